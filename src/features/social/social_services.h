#pragma once

#include "data/insights/sm_account.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

class CommentModerationPort;
class ActiveScreenContext;
class DioClient;

// The social pages' seam. A default value reads the connected accounts,
// profiles and posts through the social account service over the shared
// client, with the session's user id; tests replace single members.
struct SocialServices {
    std::function<QCoro::Task<QList<SMAccount>>(QString category)> accounts;
    std::function<QCoro::Task<FacebookProfile>(QString pageId)> facebookProfile;
    std::function<QCoro::Task<InstagramProfile>(QString accountId)> instagramProfile;
    std::function<QCoro::Task<QList<FacebookPost>>(QString pageId)> facebookPosts;
    std::function<QCoro::Task<QList<InstagramPost>>(QString accountId)> instagramPosts;
    // The comments and their moderation; unset: the port over the service.
    std::function<CommentModerationPort*()> moderation;
    // Opens an in-app location on top of the current page; unset: the router.
    std::function<void(const QString& location)> push;
    FeaturePresenter presenter; // unset members: the kit's over the page
    // The analytics page's client; unset: the shared one.
    DioClient* analyticsClient = nullptr;
    // Where the analytics page registers its snapshot; unset: the application's.
    ActiveScreenContext* screenContext = nullptr;

    QCoro::Task<QList<SMAccount>> loadAccounts(QString category) const;
    QCoro::Task<FacebookProfile> loadFacebookProfile(QString pageId) const;
    QCoro::Task<InstagramProfile> loadInstagramProfile(QString accountId) const;
    QCoro::Task<QList<FacebookPost>> loadFacebookPosts(QString pageId) const;
    QCoro::Task<QList<InstagramPost>> loadInstagramPosts(QString accountId) const;
    CommentModerationPort* moderationPort() const;
    void open(const QString& location) const;
};
