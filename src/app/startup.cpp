#include "app/startup.h"

#include "account_state/auth_state.h"
#include "app/app_http_ui.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "app/error_hooks.h"
#include "auth/auth_service.h"
#include "auth/web_auth_window.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/artifacts/video_tools_manager.h"
#include "data/chat_payloads/hitl_draft_cache.h"
#include "data/chat_payloads/literal_dispatcher.h"
#include "data/chat_payloads/thread_reply_sender.h"
#include "data/connections/oauth_connection_service.h"
#include "logging/console_log_service.h"
#include "logging/file_logger.h"
#include "logging/qt_message_routing.h"
#include "net/dio_client.h"
#include "net/remote_image_loader.h"
#include "notifications/notification_service.h"
#include "platform/crash_writer.h"
#include "platform/desktop_window_manager.h"
#include "platform/hive_bootstrap.h"
#include "platform/keyring_library.h"
#include "platform/secure_store.h"
#include "system/ai_consent_display_marker.h"
#include "system/app_version.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"
#include "ui/style/bundled_fonts.h"
#include "ui/style/scroll_bar_style.h"
#include "update/update_service.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

QString what(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

void logWindowManagerFailure(const QString& step, const QString& error)
{
    const QString text = QStringLiteral("Window manager ") + step + QStringLiteral(" failed: ") + error;
    debugPrint(QStringLiteral("[MAIN] \u26A0\uFE0F ") + text);
    runDetached(FileLogger::log(QStringLiteral("[MAIN] ") + text));
}

QCoro::Task<> probeKeychainOnColdStart()
{
    QString line;
    try {
        SecureStore& store = SecureStore::instance();
        // The three go to the keyring together; their answers are taken in turn.
        auto accessRead = store.read(QStringLiteral("access_token"));
        auto refreshRead = store.read(QStringLiteral("refresh_token"));
        auto expiryRead = store.read(QStringLiteral("token_expires_at"));
        const auto access = co_await std::move(accessRead);
        const auto refresh = co_await std::move(refreshRead);
        const auto expiry = co_await std::move(expiryRead);
        auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
        line = QStringLiteral("[COLD_START] Keychain probe: access=") + flag(access.has_value())
            + QStringLiteral(" refresh=") + flag(refresh.has_value()) + QStringLiteral(" expiry=")
            + expiry.value_or(QStringLiteral("null"));
    } catch (const std::exception& e) {
        line = QStringLiteral("[COLD_START] Keychain probe FAILED: ") + what(e);
    }
    co_await FileLogger::log(line);
}

// Steps 3 to 22 of the start-up; the event loop runs while they wait.
QCoro::Task<> startUp(QPointer<AppWindow> window, std::shared_ptr<MyApp>* root, StartupHooks hooks)
{
    EnvConfig::init();
    AiConsentDisplayMarker::warm();
    // Its marker goes to the disk while the window comes up.
    AuthService::beginSecureStoreResetAhead();

    // The window shows as soon as the window manager is ready; until the
    // root's frame replaces it, it shows the waiting state.
    if (window)
        window->showWaiting();
    WindowManager& windows = WindowManager::instance();
    try {
        co_await windows.initialize();
    } catch (const std::exception& e) {
        logWindowManagerFailure(QStringLiteral("initialization"), what(e));
    }
    try {
        windows.waitUntilReadyToShow([&windows] {
            windows.show();
            windows.focus();
        });
    } catch (const std::exception& e) {
        logWindowManagerFailure(QStringLiteral("ready-to-show registration"), what(e));
    }
    QTimer::singleShot(5000, &windows, [&windows] {
        try {
            if (!windows.isVisible()) {
                windows.show();
                windows.focus();
            }
        } catch (...) { }
    });

    ConsoleLogService::instance().initialize();
    debugPrint(QStringLiteral("[MAIN] \u2705 Qt widgets binding initialized"));
    // Toolkit errors reach VeskApplication::notify; asynchronous ones the hook.
    error_hooks::installAsyncErrorHook();
    AppVersion::initialize();
    CrashWriter::install({ AppVersion::version(), AppVersion::buildNumber() });
    // The waiting spinner's first animation would make the GUI thread's
    // animation timers as the window shows; they are made before, while
    // nothing waits on this thread.
    KitAnimation::prepareThread();

    // The probe's reads go to the keyring first; on a first start, the
    // reset's removals follow them while the window paints.
    QCoro::Task<> probe = probeKeychainOnColdStart();
    AuthService::beginSecureStoreRemovalsAhead();
    co_await std::move(probe);

    debugPrint(
        QStringLiteral("[MAIN] \u23ED\uFE0F Skipping push messaging setup: not supported on this platform"));
    co_await FileLogger::log(
        QStringLiteral("[MAIN] Skipping push messaging setup: not supported on this platform"));

    debugPrint(QStringLiteral("[MAIN] About to initialize DioClient..."));
    try {
        co_await DioClient::instance().init();
        debugPrint(QStringLiteral("[MAIN] \u2705 DioClient initialization completed successfully"));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[MAIN] \u274C DioClient initialization failed: ") + what(e));
    }

    debugPrint(QStringLiteral("[MAIN] About to initialize NotificationService (critical only)..."));
    co_await NotificationService::instance().initCritical();
    debugPrint(QStringLiteral("[MAIN] \u2705 NotificationService critical initialization complete"));

    AuthService::instance().setWebAuthenticatorFactory(WebAuthWindow::factory());
    // The same window serves the consent of an outside account's connection.
    OAuthConnectionService::setClient(&DioClient::instance());
    OAuthConnectionService::setWebAuthenticatorFactory(WebAuthWindow::factory());
    // The composer's literal replies and the approval cards' draft keys go
    // through the application's client too.
    LiteralDispatcher::setDefaultSender(std::make_shared<DioThreadReplySender>(&DioClient::instance()));
    HitlDraftCache::setClient(&DioClient::instance());
    debugPrint(QStringLiteral("[MAIN] About to initialize AuthService..."));
    co_await AuthService::instance().initialize();
    const bool signedIn = AuthService::instance().currentUser().has_value();
    authState().setAuthenticated(signedIn);
    debugPrint(QStringLiteral("[MAIN] \u2705 AuthService initialized, authenticated: ")
        + (signedIn ? QStringLiteral("true") : QStringLiteral("false")));

    debugPrint(QStringLiteral("[MAIN] AppModules and FileLogger will initialize after first frame"));
    co_await FileLogger::log(QStringLiteral("[APP_START] Application started - logging system initialized"));

    debugPrint(QStringLiteral("[MAIN] \U0001F389 Running app..."));
    if (!window)
        co_return;
    // The interface faces, read ahead on their own thread, are waited for
    // once the root has registered its routes, just before the first page.
    *root = std::make_shared<MyApp>(window.data(), nullptr, [] { AppTheme::loadInterfaceFonts(); });
    // The update check (TLS set-up and the certificate store) waits for the
    // page to be on screen. So do the faces of documents and code, and the quiet look for a newer
    // build of the video tools (nothing is asked when none is installed).
    window->afterContentFrame(window.data(), [] {
        AppTheme::loadReadingFonts();
        runDetached(UpdateService::instance().checkForUpdate());
        runDetached(VideoToolsManager::instance().checkForUpdate());
    });
    if (hooks.onFirstFrame)
        window->afterFirstFrame(window.data(), hooks.onFirstFrame);
    debugPrint(QStringLiteral("[MAIN] \U0001F389 App is now running!"));
}

} // namespace

int runMain(int argc, char** argv, const StartupHooks& hooks)
{
    // First of all: the keyring's library is opened and its service
    // reached while the application object and the window are made; the
    // probe's reads follow it on the keychain's thread. Waited for before
    // the application object goes.
    std::optional<QFuture<bool>> keyringLibrary = KeyringLibrary::openAhead();
    debugPrint(QStringLiteral("[MAIN] \U0001F680 App starting..."));
    VeskApplication app(argc, argv);
    if (hooks.onApplicationCreated)
        hooks.onApplicationCreated();
    VeskApplication::setApplicationName(QStringLiteral("vesk"));
    VeskApplication::setOrganizationName(QStringLiteral("Vesk"));
    installQtMessageRouting();
    // The system's font configuration is read and the interface faces
    // registered while the start-up below runs; they are in place before
    // the first page (startUp), and the faces of documents and code follow
    // that page. Nothing before it draws or measures text. (Read beside the
    // making of the application object, the configuration slowed it more
    // than it gained.)
    AppTheme::readInterfaceFontsAhead();
    VeskApplication::setStyle(new ScrollBarStyle);
    // One tooltip style: every widget's tooltip is the kit's bubble.
    KitTooltip::installForToolTips();
    // The kit's painted controls as assistive technology sees them.
    KitAccessibility::install();
    HiveBootstrap::setFileLogSink([](const QString& line) { FileLogger::logNow(line); });

    // The native window that the window manager takes over.
    auto window = std::make_unique<AppWindow>();
    OverlayHost::setApplicationHost(OverlayHost::install(window.get()));
    DioClient::instance().setUi(std::make_shared<AppHttpClientUi>());
    // Pictures of outside addresses for the kit's widgets, made on first use.
    KitImageSource::setFetcher([](const QUrl& url, QObject* context, KitImageSource::Done done) {
        static RemoteImageLoader* const loader = new RemoteImageLoader(nullptr, qApp);
        loader->fetch(url, context, std::move(done));
    });
    WindowManager::setInstance(std::make_shared<DesktopWindowManager>(window.get()));

    std::shared_ptr<MyApp> root;
    runDetached(startUp(window.get(), &root, hooks));
    const int code = app.exec();
    // Waits for the faces read ahead, had the start-up not reached the page,
    // and for the font database they go in.
    AppTheme::endFontReadAhead();
    if (keyringLibrary)
        keyringLibrary->waitForFinished();
    root.reset();
    OverlayHost::setApplicationHost(nullptr);
    WindowManager::setInstance(nullptr);
    return code;
}
