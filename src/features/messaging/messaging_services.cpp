#include "features/messaging/messaging_services.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "data/direct_messages/social_messaging_service.h"
#include "data/insights/sm_account_service.h"
#include "logging/console_log_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/composer/dm_thread_port.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_session.h"

namespace {

QString signedInUserId()
{
    const AuthService& auth = AuthService::instance();
    if (auth.sessionContext() && !auth.sessionContext()->userId.isEmpty())
        return auth.sessionContext()->userId;
    if (auth.currentUser())
        return auth.currentUser()->id;
    return {};
}

} // namespace

QCoro::Task<QList<SMAccount>> MessagingServices::fetchAccounts(QString category) const
{
    if (accounts) {
        auto call = accounts;
        co_return co_await call(std::move(category));
    }
    SMAccountService service(&DioClient::instance(), signedInUserId);
    co_return co_await service.getAccounts(std::move(category));
}

QCoro::Task<QList<SocialConversation>> MessagingServices::fetchSocial(
    QString platform, QString pageId, std::optional<QString> igAccountId) const
{
    if (socialConversations) {
        auto call = socialConversations;
        co_return co_await call(std::move(platform), std::move(pageId), std::move(igAccountId));
    }
    const SocialMessagingService service(&DioClient::instance());
    const SocialConversationsResponse page
        = co_await service.getConversations(std::move(platform), std::move(pageId), std::move(igAccountId));
    co_return page.data;
}

QCoro::Task<QList<SocialConversation>> MessagingServices::fetchWhatsApp() const
{
    if (whatsAppConversations) {
        auto call = whatsAppConversations;
        co_return co_await call();
    }
    const WhatsAppMessagingService service(&DioClient::instance());
    const SocialConversationsResponse page = co_await service.getConversations();
    co_return page.data;
}

void MessagingServices::log(const QString& level, const QString& message) const
{
    if (console) {
        console(level, message);
        return;
    }
    const QString tag = QStringLiteral("Messaging");
    if (level == QLatin1String("error"))
        ConsoleLogService::instance().error(message, tag);
    else if (level == QLatin1String("warn"))
        ConsoleLogService::instance().warn(message, tag);
    else
        ConsoleLogService::instance().info(message, tag);
}

QDateTime MessagingServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}

void MessagingServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

NavigationContext MessagingServices::navigationFor(QWidget* page) const
{
    return navigation ? navigation(page) : NavigationContext::forWidget(page);
}

void MessagingServices::leaveThread() const
{
    if (back) {
        back();
        return;
    }
    Router* router = appRouter();
    if (!router)
        return;
    router->backOr(QStringLiteral("/messaging"));
}

PendingActionsForThreadService* MessagingServices::newPendingActions(
    QString platform, QString threadId, QObject* parent) const
{
    if (pendingActions)
        return pendingActions(std::move(platform), std::move(threadId), parent);
    return new PendingActionsForThreadService(
        std::move(platform), std::move(threadId), &DioClient::instance(), parent);
}

DmThreadTranscript* MessagingServices::newThreadTranscript(
    const DmThreadKey& key, PendingActionsForThreadService* pending, QWidget* parent) const
{
    if (threadTranscript)
        return threadTranscript(key, pending, parent);
    const dm_thread_port::Factory& factory = dm_thread_port::installed();
    return factory ? factory(key, pending, parent) : nullptr;
}

FloatingComposerSession* MessagingServices::composer() const
{
    return composerSession ? composerSession() : &AppState::composerSession();
}

FloatingComposerMetrics& MessagingServices::metrics() const
{
    return composerMetrics ? *composerMetrics : FloatingComposerMetrics::instance();
}
