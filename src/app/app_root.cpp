#include "app/app_root.h"

#include "account_state/scope_context_view_model.h"
#include "account_state/service_locator.h"
#include "account_state/team_context_view_model.h"
#include "app/app_links.h"
#include "app/app_modules.h"
#include "app/app_registration.h"
#include "app/app_window.h"
#include "app/artifact_panel_install.h"
#include "app/chat_changes_to_feed.h"
#include "app/feature_ports.h"
#include "auth/navigation_context.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/chat/chat_service.h"
#include "data/dashboard/widget_orchestrator.h"
#include "data/desktop_context/desktop_context_service.h"
#include "features/dashboard/dashboard_links.h"
#include "logging/file_logger.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "notifications/notification_service.h"
#include "platform/secure_store.h"
#include "platform/window_manager.h"
#include "reports/crash_report_service.h"
#include "reports/diagnostics_reporter.h"
#include "shell/app_router.h"
#include "shell/shell_slots.h"
#include "shell/top_bar_actions.h"
#include "system/connectivity_service.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/chat_cards/conversation_files_icon.h"
#include "ui/chat_cards/link_cards.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast.h"
#include "ui/markdown/markdown_link_handler.h"
#include "ui/proposal_cards/media_thumbnails.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_provider.h"
#include "update/update_service.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <utility>

namespace {
bool g_deferredScheduled = false;
}

MyApp::MyApp(AppWindow* window, QObject* parent, std::function<void()> beforeFirstPage)
    : QObject(parent)
    , _window(window)
    , _beforeFirstPage(std::move(beforeFirstPage))
{
    connect(
        &WindowManager::instance(), &WindowManager::lifecycleStateChanged, this, &MyApp::onLifecycleChanged);
    // The application-wide notifiers this build provides, created on first
    // read: theme mode and zoom.
    ThemeProvider::instance();
    ZoomProvider::instance();
    // The scope follows every team switch.
    TeamContextViewModel::instance().setActiveTeamChangedCallback(
        [] { ScopeContextViewModel::instance().onActiveTeamChanged(); });
    // What ends with the account scope (sign-out, team switch) beside the
    // core's own state.
    registerAccountScopeParts();
    NavigationContext::setToastPresenter(
        [](const QString& title, const QString& message, std::chrono::milliseconds duration) {
            ToastOptions options;
            options.variant = ToastVariant::warning;
            options.message = message;
            options.duration = duration;
            showToast(OverlayHost::application(), title, options);
        });
    // What the assistant changed reaches the pages through the account
    // scope's change feed; Ctrl + full stop and the View menu toggle the
    // document panel.
    static ChatChangesToFeed chatChanges;
    ChatService::setEntityRefreshTarget(&chatChanges);
    // The screen the leader was just looking at, when the engine captures
    // (it stays off in this build, so no turn carries it).
    ChatService::setDesktopContextProvider([]() -> std::optional<Json> {
        const DesktopContextService* engine = DesktopContextService::instance();
        return engine ? engine->currentContextForChat() : std::nullopt;
    });
    // A card the dashboard's stream reports as failed reaches the failed-card bus.
    AppModules::linkStreamNoticesToTheBuses();
    ShellSlots::instance().toggleArtifactPanel = [] { applicationArtifactPanel().toggleVisibility(); };
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { build(); });
    createRouter();
    build();
}

MyApp::~MyApp() = default;

void MyApp::createRouter()
{
    if (!_window)
        return;
    // Every page the application has registers its route before the table
    // is built: the shell's own, then each feature module's.
    registerApplicationRoutes();
    // The pages one feature shows of another's: on a wide window
    // "/unified-home?conversationId=..." shows the conversation, a narrow one
    // the narrow home, whose conversation mode shows the chat.
    installFeaturePorts();
    if (_beforeFirstPage)
        std::exchange(_beforeFirstPage, {})();
    const AppRouter::Built built = AppRouter::createRouter(_window);
    _router = built.router;
    _window->setContent(built.frame);
    NotificationService::instance().setRouter(_router);
    // Links tapped in any markdown view: in-app record pages through this
    // router, documents to the panel, the rest outside the application.
    app_links::install(_router, MarkdownLinkHandler::instance());
    // The chat cards: standalone links in replies become link cards, record
    // cards ask for their pages through the same router, and the top bar
    // shows a conversation's files.
    LinkCardRouter::install(MarkdownLinkHandler::instance());
    proposal_cards::registerPayloadKinds(&dashboard_links::open);
    // The cards' media previews come through the application's client.
    media_thumbnails::setFetch([](QString address, RequestOptions options) -> QCoro::Task<QByteArray> {
        const HttpResponse response = co_await DioClient::instance().get(address, options);
        co_return response.rawBody();
    });
    QPointer<Router> router(_router);
    QObject::disconnect(&ChatCardIntents::instance(), &ChatCardIntents::routeRequested, nullptr, nullptr);
    QObject::connect(&ChatCardIntents::instance(), &ChatCardIntents::routeRequested, _router,
        [router](const QString& location) {
            if (router && router->canMatch(location))
                runDetached(router->push(location));
        });
    ConversationFilesSlot::setFactory(&ConversationFilesIcon::create);
}

void MyApp::build()
{
    if (!_window)
        return;
    if (!g_deferredScheduled) {
        g_deferredScheduled = true;
        _window->afterContentFrame(this, [this] { runDetached(runDeferredInitialization()); });
    }
    _window->update();
}

void MyApp::onLifecycleChanged(const QString& stateName)
{
    runDetached(FileLogger::log(QStringLiteral("[LIFECYCLE] state=") + stateName));
    if (stateName == lifecycleStateName(AppLifecycleState::resumed)) {
        runDetached(probeKeychainOnResume());
        runDetached(UpdateService::instance().checkForUpdate());
    }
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
    QString notificationError;
    try {
        co_await NotificationService::instance().init();
    } catch (const std::exception& e) {
        notificationError = QString::fromUtf8(e.what());
    }
    if (notificationError.isNull())
        debugPrint(QStringLiteral("[MAIN] \u2705 NotificationService fully initialized (deferred)"));
    else
        debugPrint(QStringLiteral("[MAIN] \u274C NotificationService full initialization failed: ")
            + notificationError);
    if (!guard)
        co_return;
    try {
        ConnectivityService::instance().init();
        debugPrint(QStringLiteral("[MAIN] \u2705 ConnectivityService initialized (deferred)"));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[MAIN] \u274C ConnectivityService initialization failed: ")
            + QString::fromUtf8(e.what()));
    }
    runDetached(DiagnosticsReporter::flushQueued());
    CrashReportService::instance().flushPending();
    // The dashboard engine and its providers, handed to the service locator.
    try {
        co_await AppModules::initialize();
        NotificationService::instance().setDigestRefresher([]() -> QCoro::Task<> {
            if (ServiceLocator::instance().hasWidgetOrchestrator())
                co_await ServiceLocator::instance().widgetOrchestrator().refreshModule(
                    QStringLiteral("digest"));
        });
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[MAIN] \u274C Module registration failed: ") + QString::fromUtf8(e.what()));
    }
    if (!guard)
        co_return;
    debugPrint(QStringLiteral("[MAIN] \u2705 Deferred initialization complete"));
    if (guard)
        Q_EMIT deferredInitializationFinished();
    co_return;
}
