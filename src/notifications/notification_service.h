#pragma once

#include "base/json.h"
#include "data/core/notification_type.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class DioClient;
class Router;

// The route a notification payload selects and the line logged for it.
struct NotificationRoute {
    QString location;
    QString logLine; // empty for the "/updates/" routes
};

// The client side of push notifications. On this desktop build push delivery
// is not set up; the service marks notifications read on the server, reads
// and clears the failed-notification history, and turns a notification
// payload into the page to open.
class NotificationService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* failedNotificationsKey = "failed_notifications";

    explicit NotificationService(QObject* parent = nullptr);
    static NotificationService& instance();

    // Debug line "[NOTIFICATION] ⏭️ initCritical skipped (desktop platform)".
    QCoro::Task<> initCritical();
    // Debug line "[NOTIFICATION] ⏭️ init skipped (desktop platform)".
    QCoro::Task<> init();

    // The application root stores its router here each time it builds its
    // frame; until then routing does nothing.
    void setRouter(Router* router);
    // Tests: navigation by replacing the current location.
    void setNavigator(std::function<void(const QString& location)> navigate)
    {
        _navigate = std::move(navigate);
    }

    // PUT "/push-notification/" + id + "/read" while signed in. Never fails.
    QCoro::Task<> markNotificationAsRead(QString id);
    // PUT "/push-notification/read-all" while signed in. Never fails.
    QCoro::Task<> markAllAsRead();

    // The failed-notification history in stored order; empty when any
    // element is not a JSON object.
    QList<Json> getFailedNotifications();
    QCoro::Task<> clearFailedNotifications();

    // Opens the page `payload` selects, replacing the current location. A
    // "conversationId" that is not text throws json::TypeError before any
    // page opens.
    void _navigateBasedOnNotification(const Json& payload);
    // The route of a payload (ids percent-encoded as one path segment, query
    // values encoded). Throws like _navigateBasedOnNotification.
    static NotificationRoute routeFor(const Json& payload);

    // The service's log filter: only lines with one of "❌", "Error",
    // "Failed", "Cannot navigate", "Navigating", "🧭", "🏷️", "🆔" reach the
    // file log; every other line is dropped.
    static void _logNotification(const QString& line);
    static bool keepsLogLine(const QString& line);

    // --- Seams.
    void setClient(DioClient* client) { _client = client; }
    // Whether a user is signed in (default: the authentication service holds a user).
    void setSignedInCheck(std::function<bool()> check) { _signedIn = std::move(check); }
    // Refreshes the dashboard's "digest" tile (installed by the application
    // with the service locator's WidgetOrchestrator).
    void setDigestRefresher(std::function<QCoro::Task<>()> refresh) { _refreshDigest = std::move(refresh); }

private:
    void _navigateToNotificationsPage();
    QCoro::Task<> _refreshDigestWidgetData();
    bool isSignedIn() const;
    DioClient& client() const;

    std::function<void(const QString&)> _navigate;
    std::function<bool()> _signedIn;
    std::function<QCoro::Task<>()> _refreshDigest;
    DioClient* _client = nullptr;
};

// Sample payloads for the push diagnostics page.
class NotificationPayloadTester {
public:
    // A payload in the shape of a mobile push message.
    static Json generatePayload(const QString& title, const QString& body, NotificationType type);
    // Builds the payload and hands it to the desktop notifier as a local
    // notification; throws DesktopNotifierError since that facility is not
    // set up in this build.
    static void simulateNotification(const QString& title, const QString& body, NotificationType type);
};
