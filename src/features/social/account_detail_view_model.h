#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/insights/sm_account.h"
#include "features/social/social_services.h"
#include "ui/social/profile_header.h"

#include <QCoro/QCoroTask>

#include <optional>

struct AccountDetailState {
    // The two loads run side by side and fail apart; what each gave stays
    // in the platform's fields below.
    LoadOnly profile;
    LoadOnly posts;
    std::optional<FacebookProfile> facebookProfile;
    QList<FacebookPost> facebookPosts;
    std::optional<InstagramProfile> instagramProfile;
    QList<InstagramPost> instagramPosts;
    quint64 postsVersion = 0; // moves on with every list handed to the post list
};

// What the profile header shows.
struct AccountProfileView {
    std::optional<QString> avatarUrl;
    QString name;
    std::optional<QString> subtitle;
    QList<ProfileStat> stats;
};

// One connected account's page ("/your-activity/:platform/:platformUserId"):
// a Facebook page's or Instagram account's profile and posts, loaded side by
// side; any other platform loads nothing.
class AccountDetailViewModel : public StateViewModel<AccountDetailState> {
    Q_OBJECT
public:
    AccountDetailViewModel(SocialServices services, QString platform, QString platformUserId,
        std::optional<QString> focusPostId, QObject* parent = nullptr);

    const QString& platform() const { return _platform; }
    const QString& platformUserId() const { return _platformUserId; }
    const std::optional<QString>& focusPostId() const { return _focus; }
    bool isFacebook() const;
    bool isSupported() const;
    QString title() const;
    // The header once a profile is held.
    std::optional<AccountProfileView> profileView() const;

    void start();
    QCoro::Task<> refresh();
    void retryProfile();
    void retryPosts();

    QCoro::Task<> loadProfile();
    QCoro::Task<> loadPosts();

    // "Could not load profile: <error>" up to 100 characters of error, else
    // without it.
    static QString profileErrorText(const QString& error);

private:
    SocialServices _services;
    QString _platform;
    QString _platformUserId;
    std::optional<QString> _focus;
};
