#include "ui/social/comment_moderation_port.h"

#include "data/insights/sm_account_service.h"

SMAccountModeration::SMAccountModeration(SMAccountService* service)
    : m_service(service)
{ }

QCoro::Task<QList<SocialComment>> SMAccountModeration::comments(
    bool facebook, QString accountId, QString postId)
{
    QList<SocialComment> out;
    if (facebook) {
        const QList<FacebookComment> read = co_await m_service->getFacebookComments(accountId, postId);
        for (const auto& c : read)
            out << c;
    } else {
        const QList<InstagramComment> read = co_await m_service->getInstagramComments(accountId, postId);
        for (const auto& c : read)
            out << c;
    }
    co_return out;
}

QCoro::Task<> SMAccountModeration::hide(bool facebook, QString accountId, QString commentId, bool hidden)
{
    if (facebook)
        co_await m_service->hideFacebookComment(accountId, commentId, hidden);
    else
        co_await m_service->hideInstagramComment(accountId, commentId, hidden);
}

QCoro::Task<> SMAccountModeration::remove(bool facebook, QString accountId, QString commentId)
{
    if (facebook)
        co_await m_service->deleteFacebookComment(accountId, commentId);
    else
        co_await m_service->deleteInstagramComment(accountId, commentId);
}

QCoro::Task<> SMAccountModeration::reply(bool facebook, QString accountId, QString commentId, QString message)
{
    if (facebook)
        co_await m_service->replyToFacebookComment(accountId, commentId, message);
    else
        co_await m_service->replyToInstagramComment(accountId, commentId, message);
}
