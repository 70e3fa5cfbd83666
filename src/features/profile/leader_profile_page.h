#pragma once

#include "features/profile/profile_services.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class LeaderProfileViewModel;
class QVBoxLayout;

// The leader card's avatar: a rounded square in a ring of the gradient
// 0xFF3D4A94 to 0xFF6A3D94; the "avatar" picture (cover) once it arrived,
// fetched only over http or https, else the name's initial in white bold on
// the same gradient.
class LeaderAvatar : public QWidget {
    Q_OBJECT
public:
    LeaderAvatar(const QString& initial, const QString& picture, QWidget* parent = nullptr);
    QString initial() const { return _initial; }
    bool showsPicture() const { return !_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _initial;
    QImage _picture;
};

// "/unified-home/profile", "Set your priorities", under the narrow home: the
// leader card, then the sections the member's permissions allow. A quick
// swipe to the left on a narrow window goes home.
class LeaderProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit LeaderProfilePage(ProfileServices services = {}, QWidget* parent = nullptr);
    ~LeaderProfilePage() override;

    LeaderProfileViewModel* viewModel() const { return _model; }
    QWidget* content() const { return _content; }
    // Whether a horizontal drag of `dx` pixels over `ms` milliseconds is a
    // quick swipe to the left (faster than 500 px/s).
    static bool isQuickLeftSwipe(qreal dx, qint64 ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void goHome();

    ProfileServices _services;
    LeaderProfileViewModel* _model;
    QVBoxLayout* _column = nullptr;
    QPointer<QWidget> _content;
    QPointer<QWidget> _competitors;
    QString _home;
    QPointF _dragStart;
    qint64 _dragStartMs = -1;
};
