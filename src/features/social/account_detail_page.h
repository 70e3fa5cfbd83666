#pragma once

#include "features/social/social_services.h"

#include <QWidget>

#include <optional>

class AccountDetailViewModel;
class QScrollArea;
class QVBoxLayout;
class SocialPostList;

// "/your-activity/:platform/:platformUserId": a Facebook page's or an
// Instagram account's profile header above its posts and their comments;
// any other platform reads "Detail view coming soon".
class AccountDetailPage : public QWidget {
    Q_OBJECT
public:
    AccountDetailPage(QString platform, QString platformUserId, std::optional<QString> focusPostId,
        SocialServices services = {}, QWidget* parent = nullptr);

    AccountDetailViewModel* viewModel() const { return _model; }
    SocialPostList* postList() const { return _posts; }
    QWidget* profileSection() const { return _profile; }
    QScrollArea* scrollArea() const { return _scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* buildProfile();
    QWidget* buildUnsupported();

    SocialServices _services;
    AccountDetailViewModel* _model;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _profile = nullptr;
    SocialPostList* _posts = nullptr;
};
