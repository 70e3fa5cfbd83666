#pragma once

#include "base/json.h"
#include "base/view_model.h"
#include "data/core/notification_type.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>

class DioClient;

namespace push_diagnostics {

// What this build knows of its push set-up: no token, no build mode.
Json tokenDiagnostics(const QDateTime& now);
// POST the diagnostics to "/push-notification/verify-credentials": {success,
// serverResponse | error, diagnostics}; never throws.
QCoro::Task<Json> verifyServerCredentials(DioClient* client, Json diagnostics);
// POST {deviceToken, platform "ANDROID", environment} (the token and the
// environment are null here) to "/push-notification/send-test"; never throws.
QCoro::Task<Json> sendTestNotification(DioClient* client, Json diagnostics);
// "Time: " text of a failed record: day/month hour:minute without leading zeros.
QString recordTime(const Json& record, const QDateTime& now);

} // namespace push_diagnostics

struct PushDiagnosticsState {
    QStringList lines;
    bool busy = false;
    QList<Json> failed;
};

// "/debug/fcm": every step writes its lines into the log.
class PushDiagnosticsViewModel : public StateViewModel<PushDiagnosticsState> {
    Q_OBJECT
public:
    struct Services {
        DioClient* client = nullptr; // unset: the shared client
        std::function<QList<Json>()> failedNotifications; // unset: NotificationService
        std::function<QCoro::Task<>()> clearFailedNotifications;
        std::function<void(const QString& title, const QString& body, NotificationType type)> simulate;
        std::function<QCoro::Task<>()> registerDevice; // this build: completes at once
        // Asks the push-messaging client for notification permission; this
        // build has none and throws.
        std::function<QCoro::Task<>()> requestPermission;
        std::function<QDateTime()> now;
        // The page's "open /dashboard" (it replaces the location); unset: the page's router.
        std::function<void(const QString& location)> open;
    };

    explicit PushDiagnosticsViewModel(Services services, QObject* parent = nullptr);

    void start(); // the initial diagnostics and the failed-notification history
    void runInitialDiagnostics();
    void loadFailedNotifications();
    void clearFailedNotifications();
    void testNotificationType(NotificationType type);
    void registerDevice();
    void verifyServerCredentials();
    void requestPermissions();
    void sendTestNotification();

Q_SIGNALS:
    // A step asks for the log to scroll to its end.
    void scrollRequested();

private:
    void write(const QString& line);
    bool begin(const QString& line);
    void end(bool scroll);
    QCoro::Task<> doInitial();
    QCoro::Task<> doClear();
    QCoro::Task<> doRegister();
    QCoro::Task<> doVerify();
    QCoro::Task<> doSendTest();
    QCoro::Task<> doPermissions();

    Services _services;
};
