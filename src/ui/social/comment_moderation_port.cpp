#include "ui/social/comment_moderation_port.h"

#include <stdexcept>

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

QCoro::Task<Json> CommentModerationPort::postInsights(
    QString platform, QString accountId, QString postId, std::optional<QString> contentType)
{
    Q_UNUSED(accountId);
    Q_UNUSED(postId);
    Q_UNUSED(contentType);
    throw std::runtime_error("no insights for " + platform.toStdString());
    co_return Json::object();
}

QCoro::Task<Json> SMAccountModeration::postInsights(
    QString platform, QString accountId, QString postId, std::optional<QString> contentType)
{
    if (platform == QLatin1String("FACEBOOK"))
        co_return co_await m_service->getFacebookPostInsights(accountId, postId, contentType);
    if (platform == QLatin1String("INSTAGRAM"))
        co_return co_await m_service->getInstagramPostInsights(accountId, postId);
    if (platform == QLatin1String("LINKEDIN"))
        co_return co_await m_service->getLinkedInPostInsights(accountId, postId);
    throw std::runtime_error("no insights for " + platform.toStdString());
}
