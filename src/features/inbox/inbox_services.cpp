#include "features/inbox/inbox_services.h"

#include "base/async.h"
#include "data/email_inbox/inbox_service.h"
#include "logging/file_logger.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "notifications/notification_inbox.h"
#include "notifications/notification_service.h"
#include "shell/context_utils.h"

#include <QPointer>

QCoro::Task<InboxThreadList> InboxServices::fetchThreads(std::optional<QString> classification,
    std::optional<QString> provider, std::optional<QString> cursor) const
{
    if (listThreads) {
        auto call = listThreads;
        co_return co_await call(std::move(classification), std::move(provider), std::move(cursor));
    }
    const InboxService service(&DioClient::instance());
    co_return co_await service.listThreads(std::move(classification), std::move(provider), std::move(cursor));
}

QCoro::Task<std::optional<EmailThreadDetail>> InboxServices::fetchThread(QString threadKey) const
{
    if (getThread) {
        auto call = getThread;
        co_return co_await call(std::move(threadKey));
    }
    const InboxService service(&DioClient::instance());
    co_return co_await service.getThread(std::move(threadKey));
}

QCoro::Task<int> InboxServices::askResync() const
{
    if (resync) {
        auto call = resync;
        co_return co_await call();
    }
    const InboxService service(&DioClient::instance());
    co_return co_await service.resync();
}

QCoro::Task<QList<NotificationModel>> InboxServices::fetchNotifications(QStringList types) const
{
    if (notifications) {
        auto call = notifications;
        co_return co_await call(std::move(types));
    }
    co_return co_await notification_inbox::fetch(&DioClient::instance(), std::move(types));
}

QCoro::Task<> InboxServices::markNotificationRead(QString id) const
{
    if (markRead) {
        auto call = markRead;
        co_await call(std::move(id));
        co_return;
    }
    co_await NotificationService::instance().markNotificationAsRead(std::move(id));
}

QCoro::Task<> InboxServices::markEveryNotificationRead() const
{
    if (markAllRead) {
        auto call = markAllRead;
        co_await call();
        co_return;
    }
    co_await NotificationService::instance().markAllAsRead();
}

QDateTime InboxServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}

void InboxServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

void InboxServices::replace(const QString& location) const
{
    if (go) {
        go(location);
        return;
    }
    if (Router* router = appRouter())
        router->go(location);
}

void InboxServices::showSnack(const QString& message) const
{
    if (snack)
        snack(message);
}

InboxServices InboxServices::overPage(QWidget* page) const
{
    InboxServices services = *this;
    if (!services.snack) {
        services.snack = [page = QPointer<QWidget>(page)](const QString& message) {
            ContextUtils::safeShowSnackBar(page.data(), message);
        };
    }
    return services;
}

void InboxServices::log(const QString& line) const
{
    if (fileLog)
        fileLog(line);
    else
        runDetached(FileLogger::log(line));
}
