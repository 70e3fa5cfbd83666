#include "features/settings/push_diagnostics.h"

#include "base/async.h"
#include "net/dio_client.h"
#include "notifications/notification_service.h"

#include <QPointer>

#include <stdexcept>

namespace push_diagnostics {

Json tokenDiagnostics(const QDateTime& now)
{
    return Json { { "timestamp", json::toStd(now.toString(Qt::ISODateWithMs)) }, { "platform", "desktop" },
        { "firebase", "not_supported" } };
}

namespace {

QCoro::Task<Json> post(DioClient* client, QString path, Json body, Json diagnostics)
{
    QString failure;
    try {
        const HttpResponse response = co_await client->post(std::move(path), std::move(body));
        const Json& reply = json::asObject(response.body());
        const Json* data = json::find(reply, "data");
        co_return Json { { "success", true }, { "serverResponse", data ? *data : Json() },
            { "diagnostics", diagnostics } };
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    co_return Json { { "success", false }, { "error", json::toStd(failure) },
        { "diagnostics", tokenDiagnostics(QDateTime::currentDateTime()) } };
}

} // namespace

QCoro::Task<Json> verifyServerCredentials(DioClient* client, Json diagnostics)
{
    Json body = diagnostics;
    co_return co_await post(client, QStringLiteral("/push-notification/verify-credentials"), std::move(body),
        std::move(diagnostics));
}

QCoro::Task<Json> sendTestNotification(DioClient* client, Json diagnostics)
{
    const Json* token = json::find(diagnostics, "fcmToken");
    const Json* environment = json::find(diagnostics, "apnsEnvironment");
    Json body { { "deviceToken", token ? *token : Json() }, { "platform", "ANDROID" },
        { "environment", environment ? *environment : Json() } };
    co_return co_await post(
        client, QStringLiteral("/push-notification/send-test"), std::move(body), std::move(diagnostics));
}

QString recordTime(const Json& record, const QDateTime& now)
{
    QDateTime when = now;
    if (const std::optional<QString> text = json::lenientString(record, "timestamp")) {
        if (const std::optional<QDateTime> parsed = json::parseDateTime(*text))
            when = parsed->toLocalTime();
    }
    return QStringLiteral("Time: %1/%2 %3:%4")
        .arg(when.date().day())
        .arg(when.date().month())
        .arg(when.time().hour())
        .arg(when.time().minute());
}

} // namespace push_diagnostics

PushDiagnosticsViewModel::PushDiagnosticsViewModel(Services services, QObject* parent)
    : StateViewModel<PushDiagnosticsState>(parent)
    , _services(std::move(services))
{
    if (!_services.client)
        _services.client = &DioClient::instance();
    if (!_services.failedNotifications)
        _services.failedNotifications
            = [] { return NotificationService::instance().getFailedNotifications(); };
    if (!_services.clearFailedNotifications)
        _services.clearFailedNotifications
            = [] { return NotificationService::instance().clearFailedNotifications(); };
    if (!_services.simulate)
        _services.simulate = &NotificationPayloadTester::simulateNotification;
    if (!_services.registerDevice)
        _services.registerDevice = []() -> QCoro::Task<> { co_return; };
    if (!_services.requestPermission) {
        _services.requestPermission = []() -> QCoro::Task<> {
            throw std::runtime_error("No push-messaging client is available in this desktop build");
            co_return;
        };
    }
    if (!_services.now)
        _services.now = [] { return QDateTime::currentDateTime(); };
}

void PushDiagnosticsViewModel::write(const QString& line)
{
    _state.lines << line;
    Q_EMIT changed();
}

bool PushDiagnosticsViewModel::begin(const QString& line)
{
    if (_state.busy)
        return false;
    _state.busy = true;
    _state.lines << line;
    Q_EMIT changed();
    return true;
}

void PushDiagnosticsViewModel::end(bool scroll)
{
    update(&PushDiagnosticsState::busy, false);
    if (scroll)
        Q_EMIT scrollRequested();
}

void PushDiagnosticsViewModel::start()
{
    runInitialDiagnostics();
    loadFailedNotifications();
}

void PushDiagnosticsViewModel::runInitialDiagnostics()
{
    if (begin(QStringLiteral("📊 Running initial FCM diagnostics...")))
        runDetached(doInitial());
}

QCoro::Task<> PushDiagnosticsViewModel::doInitial()
{
    const Json diagnostics = push_diagnostics::tokenDiagnostics(_services.now());
    write(QStringLiteral("✅ Initial diagnostics complete"));
    const std::optional<QString> mode = json::printedAt(diagnostics, "buildMode");
    write(QStringLiteral("📱 Build mode: ") + mode.value_or(QStringLiteral("null")));
    write(QStringLiteral("🔧 Platform: ")
        + json::printedAt(diagnostics, "platform").value_or(QStringLiteral("null")));
    write(QStringLiteral("⚠️ FCM token not available"));
    end(true);
    co_return;
}

void PushDiagnosticsViewModel::loadFailedNotifications()
{
    write(QStringLiteral("📋 Loading failed notifications history..."));
    try {
        _state.failed = _services.failedNotifications();
        write(QStringLiteral("✅ Loaded ") + QString::number(_state.failed.size())
            + QStringLiteral(" failed notification records"));
    } catch (const std::exception& e) {
        write(QStringLiteral("❌ Error loading failed notifications: ") + QString::fromUtf8(e.what()));
    }
    Q_EMIT scrollRequested();
}

void PushDiagnosticsViewModel::clearFailedNotifications()
{
    if (begin(QStringLiteral("🧹 Clearing failed notifications history...")))
        runDetached(doClear());
}

QCoro::Task<> PushDiagnosticsViewModel::doClear()
{
    const QPointer<PushDiagnosticsViewModel> self(this);
    auto clear = _services.clearFailedNotifications;
    QString failure;
    bool ok = true;
    try {
        co_await clear();
    } catch (const std::exception& e) {
        ok = false;
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (ok) {
        _state.failed.clear();
        write(QStringLiteral("✅ Failed notifications history cleared"));
    } else {
        write(QStringLiteral("❌ Error clearing failed notifications: ") + failure);
    }
    end(true);
}

void PushDiagnosticsViewModel::testNotificationType(NotificationType type)
{
    const QString name = notification_type::name(type);
    write(QStringLiteral("🔔 Testing ") + name + QStringLiteral(" notification locally..."));
    try {
        _services.simulate(name.toUpper() + QStringLiteral(" Test"),
            QStringLiteral("This is a test notification for ") + name, type);
        write(QStringLiteral("✅ Local ") + name + QStringLiteral(" notification created"));
        write(QStringLiteral("📱 Tap the notification to test navigation"));
    } catch (const std::exception& e) {
        write(QStringLiteral("❌ Error creating test notification: ") + QString::fromUtf8(e.what()));
    }
}

void PushDiagnosticsViewModel::registerDevice()
{
    if (begin(QStringLiteral("📲 Registering device...")))
        runDetached(doRegister());
}

QCoro::Task<> PushDiagnosticsViewModel::doRegister()
{
    const QPointer<PushDiagnosticsViewModel> self(this);
    auto call = _services.registerDevice;
    QString failure;
    bool ok = true;
    try {
        co_await call();
    } catch (const std::exception& e) {
        ok = false;
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    write(ok ? QStringLiteral("✅ Device registration request sent")
             : QStringLiteral("❌ Error registering device: ") + failure);
    end(true);
}

void PushDiagnosticsViewModel::verifyServerCredentials()
{
    if (begin(QStringLiteral("🔍 Verifying server FCM credentials...")))
        runDetached(doVerify());
}

QCoro::Task<> PushDiagnosticsViewModel::doVerify()
{
    const QPointer<PushDiagnosticsViewModel> self(this);
    Json diagnostics = push_diagnostics::tokenDiagnostics(_services.now());
    DioClient* client = _services.client;
    const Json result = co_await push_diagnostics::verifyServerCredentials(client, std::move(diagnostics));
    if (!self)
        co_return;
    if (json::Reader(result).exactTrue("success")) {
        write(QStringLiteral("✅ Server credentials verification successful"));
        write(QStringLiteral("📊 Server response: ")
            + QString::fromUtf8(json::dump(result.value("serverResponse", Json()))));
    } else {
        write(QStringLiteral("❌ Server credentials verification failed"));
        write(QStringLiteral("❌ Error: ") + json::lenientString(result, "error").value_or(QString()));
    }
    end(true);
}

void PushDiagnosticsViewModel::sendTestNotification()
{
    if (begin(QStringLiteral("🔔 Sending test notification...")))
        runDetached(doSendTest());
}

QCoro::Task<> PushDiagnosticsViewModel::doSendTest()
{
    const QPointer<PushDiagnosticsViewModel> self(this);
    Json diagnostics = push_diagnostics::tokenDiagnostics(_services.now());
    DioClient* client = _services.client;
    const Json result = co_await push_diagnostics::sendTestNotification(client, std::move(diagnostics));
    if (!self)
        co_return;
    if (json::Reader(result).exactTrue("success")) {
        write(QStringLiteral("✅ Test notification sent successfully"));
        write(QStringLiteral("📊 Server response: ")
            + QString::fromUtf8(json::dump(result.value("serverResponse", Json()))));
    } else {
        write(QStringLiteral("❌ Test notification failed"));
        write(QStringLiteral("❌ Error: ") + json::lenientString(result, "error").value_or(QString()));
    }
    end(true);
}

void PushDiagnosticsViewModel::requestPermissions()
{
    if (begin(QStringLiteral("🔔 Requesting notification permissions...")))
        runDetached(doPermissions());
}

QCoro::Task<> PushDiagnosticsViewModel::doPermissions()
{
    const QPointer<PushDiagnosticsViewModel> self(this);
    auto call = _services.requestPermission;
    QString failure;
    try {
        co_await call();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    write(QStringLiteral("❌ Error requesting permissions: ") + failure);
    end(false);
}
