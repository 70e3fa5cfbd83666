#include "app/app_root.h"

#include "app/app_window.h"
#include "platform/secure_store.h"
#include "platform/window_manager.h"
#include "services/logging/file_logger.h"
#include "services/system/connectivity_service.h"
#include "theme/theme_provider.h"
#include "theme/zoom_provider.h"
#include "utils/async.h"
#include "utils/debug_print.h"

namespace {
bool g_deferredScheduled = false;
}

MyApp::MyApp(AppWindow* window, QObject* parent)
    : QObject(parent)
    , _window(window)
{
    connect(&WindowManager::instance(), &WindowManager::lifecycleStateChanged, this, &MyApp::onLifecycleChanged);
    // The application-wide notifiers this build provides, created on first
    // read: theme mode and zoom.
    ThemeProvider::instance();
    ZoomProvider::instance();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { build(); });
    build();
}

MyApp::~MyApp() = default;

void MyApp::build()
{
    if (!_window)
        return;
    if (!g_deferredScheduled) {
        g_deferredScheduled = true;
        _window->afterFirstFrame(this, [this] { runDetached(runDeferredInitialization()); });
    }
    _window->update();
}

void MyApp::onLifecycleChanged(const QString& stateName)
{
    runDetached(FileLogger::log(QStringLiteral("[LIFECYCLE] state=") + stateName));
    if (stateName == lifecycleStateName(AppLifecycleState::resumed))
        runDetached(probeKeychainOnResume());
}

QCoro::Task<> MyApp::probeKeychainOnResume()
{
    QString line;
    try {
        const auto access = co_await SecureStore::instance().read(QStringLiteral("access_token"));
        const auto refresh = co_await SecureStore::instance().read(QStringLiteral("refresh_token"));
        auto presence = [](const std::optional<QString>& v) {
            return v ? QStringLiteral("present") : QStringLiteral("NULL");
        };
        FileLogger::logFixedText(QStringLiteral("[LIFECYCLE_PROBE] resume: access_token=") + presence(access)
                                 + QStringLiteral(" refresh_token=") + presence(refresh));
        co_return;
    } catch (const std::exception& e) {
        line = QStringLiteral("[LIFECYCLE_PROBE] resume KEYCHAIN_ERROR: ") + QString::fromUtf8(e.what());
    }
    co_await FileLogger::log(line);
}

QCoro::Task<> MyApp::runDeferredInitialization()
{
    QPointer<MyApp> guard(this);
    debugPrint(QStringLiteral("[MAIN] \U0001F504 Starting deferred initialization..."));
    try {
        ConnectivityService::instance().init();
        debugPrint(QStringLiteral("[MAIN] \u2705 ConnectivityService initialized (deferred)"));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[MAIN] \u274C ConnectivityService initialization failed: ")
                   + QString::fromUtf8(e.what()));
    }
    debugPrint(QStringLiteral("[MAIN] \u2705 Deferred initialization complete"));
    if (guard)
        Q_EMIT deferredInitializationFinished();
    co_return;
}
