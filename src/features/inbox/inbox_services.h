#pragma once

#include "data/core/notification_model.h"
#include "data/email_inbox/email_thread.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The inbox feature's seam (mail, notifications): a default-constructed value
// uses the application's services; tests replace single members.
struct InboxServices {
    // Unset: InboxService over the shared client. Throws on failure.
    std::function<QCoro::Task<InboxThreadList>(std::optional<QString> classification,
        std::optional<QString> provider, std::optional<QString> cursor)>
        listThreads;
    // Unset: InboxService; none when the thread cannot be had.
    std::function<QCoro::Task<std::optional<EmailThreadDetail>>(QString threadKey)> getThread;
    // Unset: InboxService. Throws on failure.
    std::function<QCoro::Task<int>()> resync;
    // Unset: the notification list over the shared client. Throws on failure.
    std::function<QCoro::Task<QList<NotificationModel>>(QStringList types)> notifications;
    // Unset: NotificationService (never fail).
    std::function<QCoro::Task<>(QString id)> markRead;
    std::function<QCoro::Task<>()> markAllRead;
    // Unset: the current local time.
    std::function<QDateTime()> now;
    // Opens an in-app location on top of the current page; unset: the router.
    std::function<void(const QString& location)> push;
    // Replaces the current location; unset: the router.
    std::function<void(const QString& location)> go;
    // A short message in the page's snack bar; the page fills it with the
    // shell's over itself. Unset: nothing is shown.
    std::function<void(const QString& message)> snack;
    // A line for the file log; unset: FileLogger.
    std::function<void(const QString& line)> fileLog;

    QCoro::Task<InboxThreadList> fetchThreads(std::optional<QString> classification,
        std::optional<QString> provider, std::optional<QString> cursor) const;
    QCoro::Task<std::optional<EmailThreadDetail>> fetchThread(QString threadKey) const;
    QCoro::Task<int> askResync() const;
    QCoro::Task<QList<NotificationModel>> fetchNotifications(QStringList types) const;
    QCoro::Task<> markNotificationRead(QString id) const;
    QCoro::Task<> markEveryNotificationRead() const;
    QDateTime currentTime() const;
    void open(const QString& location) const;
    void replace(const QString& location) const;
    void showSnack(const QString& message) const;
    // A copy whose unset page-bound members (the snack bar) act over `page`.
    InboxServices overPage(QWidget* page) const;
    void log(const QString& line) const;
};
