#include "features/social/social_services.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "data/insights/sm_account_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/social/comment_moderation_port.h"

namespace {

// The user id the social host's calls carry: the session context's, else
// the signed-in user's. The host must still authorise by the token.
QString socialRequestUserId()
{
    const auto& context = AuthService::instance().sessionContext();
    if (context && !context->userId.isEmpty())
        return context->userId;
    const auto& user = AuthService::instance().currentUser();
    return user ? user->id : QString();
}

SMAccountService& socialAccountService()
{
    static SMAccountService service(&DioClient::instance(), socialRequestUserId);
    return service;
}

} // namespace

QCoro::Task<QList<SMAccount>> SocialServices::loadAccounts(QString category) const
{
    return accounts ? accounts(std::move(category)) : socialAccountService().getAccounts(std::move(category));
}

QCoro::Task<FacebookProfile> SocialServices::loadFacebookProfile(QString pageId) const
{
    return facebookProfile ? facebookProfile(std::move(pageId))
                           : socialAccountService().getFacebookProfile(std::move(pageId));
}

QCoro::Task<InstagramProfile> SocialServices::loadInstagramProfile(QString accountId) const
{
    return instagramProfile ? instagramProfile(std::move(accountId))
                            : socialAccountService().getInstagramProfile(std::move(accountId));
}

QCoro::Task<QList<FacebookPost>> SocialServices::loadFacebookPosts(QString pageId) const
{
    return facebookPosts ? facebookPosts(std::move(pageId))
                         : socialAccountService().getFacebookPosts(std::move(pageId));
}

QCoro::Task<QList<InstagramPost>> SocialServices::loadInstagramPosts(QString accountId) const
{
    return instagramPosts ? instagramPosts(std::move(accountId))
                          : socialAccountService().getInstagramPosts(std::move(accountId));
}

CommentModerationPort* SocialServices::moderationPort() const
{
    if (moderation)
        return moderation();
    static SMAccountModeration port(&socialAccountService());
    return &port;
}

void SocialServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}
