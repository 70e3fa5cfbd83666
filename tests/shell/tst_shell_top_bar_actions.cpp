#include "account_state/account_scope.h"
#include "account_state/auth_state.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "navigation/page_chrome.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "platform/memory_preferences_store.h"
#include "platform/memory_window_manager.h"
#include "platform/platform_folders.h"
#include "platform/preferences_store.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/page_top_bar.h"
#include "shell/shell_slots.h"
#include "shell/top_bar_actions.h"
#include "shell/update_notices.h"
#include "shell/windows_menu_buttons.h"
#include "system/app_version.h"
#include "test_environment.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_provider.h"
#include "update/update_service.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

QWidget* page(const RouteState& state)
{
    return new QLabel(state.location);
}

// A router over a few plain pages, made the application's router.
struct RouterFixture {
    std::unique_ptr<Router> router;
    RouterFixture()
    {
        RouterOptions options;
        options.initialLocation = QStringLiteral("/dashboard");
        for (const char* path : { "/dashboard", "/goals", "/profile/help", "/settings/contact", "/contact" })
            options.routes.push_back(Route::page(QString::fromLatin1(path), page));
        router = std::make_unique<Router>(std::move(options));
        setAppRouter(router.get());
    }
    ~RouterFixture() { setAppRouter(nullptr); }
};

// The toasts of `window` as "title|message", the one on screen first.
QStringList toastsOf(QWidget* window)
{
    QStringList out;
    OverlayHost* host = OverlayHost::of(window);
    if (!host || !host->hasToastStack())
        return out;
    QList<ToastItem> items;
    for (AnimatedToast* toast : host->toastStack()->toasts())
        items << toast->item();
    items << host->toastStack()->waiting();
    for (const ToastItem& item : items)
        out << item.title + QLatin1Char('|') + item.message;
    return out;
}

} // namespace

class TestShellTopBarActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        WindowManager::setInstance(std::make_shared<MemoryWindowManager>());
    }

    void init()
    {
        ShellChromeState::instance().resetForTesting();
        testPanel().resetForTesting();
        ConversationFilesSlot::setFactory({});
    }

    void themeToggleFollowsMode_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<KitIcon>("icon");
        QTest::addColumn<ThemeMode>("next");
        QTest::newRow("system") << ThemeMode::system << "Theme: System" << KitIcon::monitor
                                << ThemeMode::light;
        QTest::newRow("light") << ThemeMode::light << "Theme: Light" << KitIcon::sun << ThemeMode::dark;
        QTest::newRow("dark") << ThemeMode::dark << "Theme: Dark" << KitIcon::moon << ThemeMode::system;
    }
    void themeToggleFollowsMode()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QString, tooltip);
        QFETCH(KitIcon, icon);
        QFETCH(ThemeMode, next);
        ThemeProvider::instance().setThemeMode(mode);
        TopBar::ThemeToggleAction toggle;
        QCOMPARE(toggle.toolTip(), tooltip);
        QVERIFY(!toggle.isActive());
        QCOMPARE(TopBar::ThemeToggleAction::iconFor(mode), icon);
        emit toggle.activated();
        QCOMPARE(ThemeProvider::instance().themeMode(), next);
        // The button follows the mode it just set.
        QCOMPARE(toggle.toolTip(), TopBar::ThemeToggleAction::tooltipFor(next));
    }

    void terminalToggleFollowsConsole()
    {
        TopBar::TerminalToggleAction toggle;
        QCOMPARE(toggle.toolTip(), QStringLiteral("Show console"));
        QVERIFY(!toggle.isActive());
        emit toggle.activated();
        QVERIFY(ShellChromeState::instance().consoleVisible());
        QCOMPARE(toggle.toolTip(), QStringLiteral("Hide console"));
        QVERIFY(toggle.isActive());
        QCOMPARE(toggle.glyphColour(), QColor::fromRgba(TopBar::TerminalToggleAction::activeTint));
        // Closed elsewhere (the console's own close button): the button follows.
        ShellChromeState::instance().toggleConsole();
        QCOMPARE(toggle.toolTip(), QStringLiteral("Show console"));
        QVERIFY(!toggle.isActive());
    }

    void middleColumnToggle()
    {
        MiddleColumnToggle toggle;
        QCOMPARE(toggle.toolTip(), QStringLiteral("Hide conversation list"));
        emit toggle.activated();
        QVERIFY(ShellChromeState::instance().middleColumnCollapsed());
        QCOMPARE(toggle.toolTip(), QStringLiteral("Show conversation list"));
        QVERIFY(MiddleColumnToggle::iconFor(true) != MiddleColumnToggle::iconFor(false));
        ShellChromeState::instance().toggleMiddleColumn();
        QCOMPARE(toggle.toolTip(), QStringLiteral("Hide conversation list"));
    }

    void openArtifactAction()
    {
        OpenArtifactAction action(&testPanel());
        QVERIFY(!action.applies());
        ArtifactPanelController& panel = testPanel();
        panel.open(PanelArtifact { QStringLiteral("a1"), QStringLiteral("Plan"), {} });
        QVERIFY(action.applies());
        QCOMPARE(action.toolTip(), QStringLiteral("Hide document panel"));
        emit action.activated();
        QVERIFY(!panel.isVisible());
        QVERIFY(!panel.isShown());
        QCOMPARE(action.toolTip(), QStringLiteral("Show document panel"));
        QVERIFY(OpenArtifactAction::iconFor(true) != OpenArtifactAction::iconFor(false));
        emit action.activated();
        QVERIFY(panel.isShown());
    }

    void helpAddress_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::newRow("topic") << "/goals"
                               << "/profile/help?topic=goalsStrategy";
        QTest::newRow("below a prefix") << "/goals/g1/edit"
                                        << "/profile/help?topic=goalsStrategy";
        QTest::newRow("query ignored") << "/tasks?view=board"
                                       << "/profile/help?topic=office";
        QTest::newRow("same letters, no slash") << "/goalsx"
                                                << "/profile/help";
        QTest::newRow("no topic") << "/nowhere-known"
                                  << "/profile/help";
        QTest::newRow("settings accounts") << "/settings/accounts"
                                           << "/profile/help?topic=accounts";
    }
    void helpAddress()
    {
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QCOMPARE(ShellHelpAction::locationFor(location), expected);
        QCOMPARE(DesktopMainPaneTopBar::helpLocationFor(location), expected);
    }

    void shellHelpGoesToTopic()
    {
        RouterFixture fixture;
        fixture.router->go(QStringLiteral("/goals"));
        ShellHelpAction help;
        QCOMPARE(help.toolTip(), QStringLiteral("Help"));
        emit help.activated();
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/profile/help?topic=goalsStrategy"));
    }

    void contactHelpAction_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("signed in") << true << "/settings/contact";
        QTest::newRow("signed out") << false << "/contact";
    }
    void contactHelpAction()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, expected);
        RouterFixture fixture;
        authState().setAuthenticated(signedIn);
        TopBar::HelpAction help;
        QCOMPARE(help.toolTip(), QStringLiteral("Contact us"));
        emit help.activated();
        QTRY_COMPARE(fixture.router->currentLocation(), expected);
        // Pushed, so back returns to the page it was opened from.
        QVERIFY(fixture.router->canPop());
        authState().setAuthenticated(false);

        int taps = 0;
        TopBar::HelpAction custom(nullptr, [&taps] { ++taps; });
        fixture.router->go(QStringLiteral("/dashboard"));
        emit custom.activated();
        QCOMPARE(taps, 1);
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/dashboard"));
    }

    void topBarActions()
    {
        RouterFixture fixture;
        DesktopMainPaneTopBar bar(&testPanel());
        bar.resize(1280, 52);
        QCOMPARE(bar.shownActions(), (QList<QWidget*> { bar.middleColumnToggle(), bar.helpAction() }));

        // An open artifact adds the document panel toggle after the middle-column toggle.
        testPanel().open(PanelArtifact { QStringLiteral("a1"), {}, {} });
        QTRY_COMPARE(bar.shownActions(),
            (QList<QWidget*> { bar.middleColumnToggle(), bar.openArtifactAction(), bar.helpAction() }));

        // A page that hides the shell toggles keeps its own actions and help.
        auto* own = new QLabel(QStringLiteral("own"));
        PageChrome chrome;
        chrome.title = QStringLiteral("Plan");
        chrome.actions = { own };
        chrome.hideShellToggles = true;
        const auto handle = PageChromeRegistry::instance().push(chrome);
        QTRY_COMPARE(bar.shownActions(), (QList<QWidget*> { own, bar.helpAction() }));
        QVERIFY(!bar.middleColumnToggle()->isVisible());
        // The hidden toggles stay the bar's own (nothing is orphaned).
        QVERIFY(bar.isAncestorOf(bar.middleColumnToggle()));
        PageChromeRegistry::instance().pop(handle);
        QTRY_COMPARE(bar.shownActions().size(), 3);
        delete own;

        testPanel().close();
        QTRY_COMPARE(bar.shownActions(), (QList<QWidget*> { bar.middleColumnToggle(), bar.helpAction() }));
    }

    void windowsMenuRowsRunTheirAction_data()
    {
        QTest::addColumn<bool>("fileMenu");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("effect");
        QTest::newRow("check for updates") << true << "Check for Updates…"
                                           << "update check";
        QTest::newRow("settings") << true << "Settings…"
                                  << "settings";
        QTest::newRow("exit") << true << "Exit"
                              << "closed";
        QTest::newRow("dark mode") << false << "Toggle Dark Mode"
                                   << "theme";
        QTest::newRow("document panel") << false << "Toggle Document Panel"
                                        << "panel";
        QTest::newRow("console") << false << "Toggle Console"
                                 << "console";
        QTest::newRow("zoom in") << false << "Zoom In"
                                 << "zoom in";
        QTest::newRow("zoom out") << false << "Zoom Out"
                                  << "zoom out";
        QTest::newRow("actual size") << false << "Actual Size"
                                     << "actual size";
    }
    void windowsMenuRowsRunTheirAction()
    {
        QFETCH(bool, fileMenu);
        QFETCH(QString, row);
        QFETCH(QString, effect);
        RouterOptions options;
        options.initialLocation = QStringLiteral("/dashboard");
        for (const char* path : { "/dashboard", "/settings/accounts" })
            options.routes.push_back(Route::page(QString::fromLatin1(path), page));
        Router router(std::move(options));
        setAppRouter(&router);
        int updateChecks = 0;
        WindowsMenuButtons::setUpdateCheck([&updateChecks](QWidget*) { ++updateChecks; });
        int panelToggles = 0;
        ShellSlots::instance().toggleArtifactPanel = [&panelToggles] { ++panelToggles; };
        WindowManager::instance().show();
        // Two steps in, so that zooming out and the actual size differ.
        ZoomProvider::instance().reset();
        ZoomProvider::instance().zoomIn();
        ZoomProvider::instance().zoomIn();
        const double zoom = ZoomProvider::instance().factor();
        const ThemeMode theme = ThemeProvider::instance().themeMode();
        const auto restore = qScopeGuard([theme] {
            ZoomProvider::instance().reset();
            ThemeProvider::instance().setThemeMode(theme);
            ShellSlots::instance().toggleArtifactPanel = {};
            WindowsMenuButtons::setUpdateCheck({});
            setAppRouter(nullptr);
        });

        QWidget window;
        OverlayHost::install(&window);
        auto* buttons = new WindowsMenuButtons(&window);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* label = fileMenu ? buttons->fileLabel() : buttons->viewLabel();
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        auto* popup = qobject_cast<PopupEntry*>(OverlayHost::of(&window)->topEntry());
        QVERIFY(popup);
        auto* menu = qobject_cast<ElegantPopupMenu*>(popup->card());
        QVERIFY(menu);
        PopupMenuRow* tapped = nullptr;
        for (PopupMenuRow* candidate : menu->rows()) {
            if (candidate->data().label == row)
                tapped = candidate;
        }
        QVERIFY(tapped);
        QTest::mouseClick(tapped, Qt::LeftButton, Qt::NoModifier, tapped->rect().center());

        QStringList effects;
        if (updateChecks > 0)
            effects << QStringLiteral("update check");
        if (router.currentLocation() == QStringLiteral("/settings/accounts"))
            effects << QStringLiteral("settings");
        if (!WindowManager::instance().isVisible())
            effects << QStringLiteral("closed");
        if (ThemeProvider::instance().themeMode() != theme)
            effects << QStringLiteral("theme");
        if (panelToggles > 0)
            effects << QStringLiteral("panel");
        if (ShellChromeState::instance().consoleVisible())
            effects << QStringLiteral("console");
        const double zoomed = ZoomProvider::instance().factor();
        if (zoomed > zoom)
            effects << QStringLiteral("zoom in");
        else if (qFuzzyCompare(zoomed, ZoomProvider::resetFactor))
            effects << QStringLiteral("actual size");
        else if (zoomed < zoom)
            effects << QStringLiteral("zoom out");
        QCOMPARE(effects, QStringList { effect });
    }

    // "Check for Updates…" with nothing installed in its place asks the
    // manifest host now and tells the outcome: the download with its card,
    // the latest-version toast, or the failure toast.
    void checkForUpdatesAsksTheManifestHost_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("manifestVersion");
        QTest::addColumn<bool>("downloads");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("newer: the download and its card") << 200 << "1.0.1" << true << QStringList();
        QTest::newRow("same version: up to date")
            << 200 << "1.0.0" << false << QStringList { QStringLiteral("You're on the latest version.|") };
        QTest::newRow("server error")
            << 500 << "1.0.1" << false
            << QStringList { QStringLiteral("Couldn't check for updates.|Please try again.") };
    }
    void checkForUpdatesAsksTheManifestHost()
    {
        QFETCH(int, status);
        QFETCH(QString, manifestVersion);
        QFETCH(bool, downloads);
        QFETCH(QStringList, toasts);

        FakeHost host;
        QVERIFY(host.start());
        QTemporaryDir temp;
        PlatformFolders::overrideForTesting(temp.path(), temp.path(), temp.path());
        const QString applicationVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        AppVersion::resetForTesting();
        AppVersion::initialize();
        qputenv("NUVORO_UPDATE_MANIFEST_URL",
            host.url(QStringLiteral("/nuvoro/latest.json")).toString().toUtf8());
        UpdateService& service = UpdateService::instance();
        service.resetForTesting();
        const auto restore = qScopeGuard([&service, applicationVersion] {
            service.resetForTesting();
            qunsetenv("NUVORO_UPDATE_MANIFEST_URL");
            PlatformFolders::overrideForTesting({}, {}, {});
            QCoreApplication::setApplicationVersion(applicationVersion);
            AppVersion::resetForTesting();
        });
        const QByteArray installer = QByteArray("#!/bin/sh\necho installer\n").repeated(50);
        const QString digest
            = QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
        const Json manifest { { "version", json::toStd(manifestVersion) },
            { "platforms",
                { { json::toStd(UpdateService::platformKey()),
                    { { "url", json::toStd(host.url(QStringLiteral("/files/setup")).toString()) },
                        { "sha256", json::toStd(digest) }, { "size", installer.size() } } } } } };
        if (status == 200)
            host.onJson("GET", "/nuvoro/latest.json", 200, manifest);
        else
            host.onJson("GET", "/nuvoro/latest.json", status, Json { { "error", "down" } });
        host.onReply("GET", "/files/setup", FakeReply::text(200, installer, "application/octet-stream"));

        QWidget window;
        OverlayHost::install(&window);
        auto* buttons = new WindowsMenuButtons(&window);
        auto* card = new UpdateProgressCard(&window);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        buttons->runFileItem(WindowsMenuButtons::FileAction::checkForUpdates);
        QVERIFY(host.waitForRequests("GET", "/nuvoro/latest.json", 1));
        if (downloads) {
            QVERIFY(host.waitForRequests("GET", "/files/setup", 1));
            QTRY_COMPARE(toString(service.progress().phase), toString(UpdatePhase::readyToInstall));
            QVERIFY(card->isVisible());
            QCOMPARE(card->titleText(), QStringLiteral("Update ready"));
        } else {
            QTRY_COMPARE(toastsOf(&window), toasts);
            QVERIFY(host.expectNoRequest("GET", "/files/setup"));
            QCOMPARE(toString(service.progress().phase), toString(UpdatePhase::idle));
            QVERIFY(!card->isVisible());
        }
        QCOMPARE(toastsOf(&window), toasts);
    }

    void filesSlotFollowsConversation()
    {
        QStringList built;
        ConversationFilesSlot::setFactory([&built](const QString& id, int popupWidth) -> QWidget* {
            built << id + QLatin1Char('@') + QString::number(popupWidth);
            return new QLabel(id);
        });
        RouterFixture fixture;
        DesktopMainPaneTopBar bar(&testPanel());
        ArtifactPanelController& panel = testPanel();
        QVERIFY(!bar.filesSlot()->hasContent());

        panel.setActiveConversation(QStringLiteral("c1"));
        QTRY_COMPARE(bar.shownActions().value(0), bar.filesSlot());
        QCOMPARE(built, QStringList { QStringLiteral("c1@320") });

        // A notification without a new id keeps the same icon; a new id builds a fresh one.
        QWidget* first = bar.filesSlot()->content();
        panel.toggleVisibility();
        QCOMPARE(bar.filesSlot()->content(), first);
        // The panel's notice may wait for the end of a frame in progress.
        panel.setActiveConversation(QStringLiteral("c2"));
        QTRY_COMPARE(built, (QStringList { QStringLiteral("c1@320"), QStringLiteral("c2@320") }));

        // An empty id shows nothing.
        panel.setActiveConversation(QString());
        QTRY_VERIFY(!bar.filesSlot()->hasContent());
        QTRY_VERIFY(!bar.shownActions().contains(bar.filesSlot()));
        panel.toggleVisibility();
        // The factory holds this test's list: later tests must not reach it.
        ConversationFilesSlot::setFactory({});
    }

    // A member acting for one leader has a conversation in view with its
    // files on offer; a team switch takes the chat page off (the switching
    // page) and ends the account scope. Either step alone must leave nothing
    // of that conversation on offer in the top bar the next team sees.
    void filesOfTheTeamLeftAreNoLongerOffered_data()
    {
        QTest::addColumn<bool>("pageLeaves");
        QTest::addColumn<bool>("scopeEnds");
        QTest::newRow("team switch") << true << true;
        QTest::newRow("the conversation page leaves") << true << false;
        QTest::newRow("the scope ends under the page") << false << true;
    }

    void filesOfTheTeamLeftAreNoLongerOffered()
    {
        QFETCH(bool, pageLeaves);
        QFETCH(bool, scopeEnds);
        ConversationFilesSlot::setFactory(
            [](const QString& id, int) -> QWidget* { return new QLabel(id + QStringLiteral(": 5 files")); });
        auto unset = qScopeGuard([] { ConversationFilesSlot::setFactory({}); });
        ArtifactPanelController& panel = testPanel();
        const int reset = AccountScope::addReset(QStringLiteral("test panel"), AccountScope::Binding::team,
            [&panel] { panel.clearAccountState(); });
        auto unregister = qScopeGuard([reset] { AccountScope::removeReset(reset); });
        RouterFixture fixture;
        DesktopMainPaneTopBar bar(&panel);

        panel.setActiveConversation(QStringLiteral("conv-noor"));
        QTRY_VERIFY(bar.shownActions().contains(bar.filesSlot()));

        if (pageLeaves)
            panel.setActiveConversation(std::nullopt);
        if (scopeEnds) {
            auto ended = AccountScope::end(ScopeEnd::teamSwitch);
            QVERIFY(fakeSettle());
        }
        fixture.router->go(QStringLiteral("/goals"));
        QTRY_VERIFY(!bar.filesSlot()->hasContent());
        QTRY_VERIFY(!bar.shownActions().contains(bar.filesSlot()));
        QVERIFY(!panel.activeConversationId());
    }

    void filesSlotEmptyWithoutFactory()
    {
        ConversationFilesSlot slot(&testPanel());
        testPanel().setActiveConversation(QStringLiteral("c1"));
        QVERIFY(!slot.hasContent());
    }

    void leavingConversationClosesPanel()
    {
        ArtifactPanelController& panel = testPanel();
        panel.setActiveConversation(QStringLiteral("c1"));
        panel.open(PanelArtifact { QStringLiteral("a1"), {}, {} });
        panel.setActiveConversation(std::nullopt);
        QVERIFY(panel.openArtifact()); // only after the frame
        QTRY_VERIFY(!panel.openArtifact());

        // Something opened in the same frame is kept.
        panel.setActiveConversation(QStringLiteral("c1"));
        panel.open(PanelArtifact { QStringLiteral("a1"), {}, {} });
        panel.setActiveConversation(std::nullopt);
        panel.open(PanelArtifact { QStringLiteral("a2"), {}, {} });
        QVERIFY(fakeSettle());
        QCOMPARE(panel.openArtifact()->id, QStringLiteral("a2"));
    }

    void loadsAndGenerations()
    {
        ArtifactPanelController& panel = testPanel();
        RouterFixture fixture;
        DesktopMainPaneTopBar bar(&testPanel()); // links the panel to the middle column
        const int first = panel.beginLoad(QStringLiteral("Deck"));
        QVERIFY(panel.isShown());
        QVERIFY(ShellChromeState::instance().middleColumnCollapsed());
        const int second = panel.beginLoad();
        QVERIFY(second > first);
        // A late failure of the first load does not touch the second.
        panel.failLoad(first, QStringLiteral("old"));
        QVERIFY(panel.isLoading());
        QVERIFY(!panel.loadError());
        panel.closeIfStillOnGeneration(first);
        QVERIFY(panel.isLoading());
        panel.failLoad(second, QStringLiteral("This link timed out"));
        QCOMPARE(panel.loadError(), std::optional(QStringLiteral("This link timed out")));
        QVERIFY(panel.isShown()); // the failure is shown in the panel
        panel.closeIfStillOnGeneration(second);
        QVERIFY(!panel.isShown());
        QVERIFY(!ShellChromeState::instance().middleColumnCollapsed());
    }
};

VESK_TEST_MAIN(TestShellTopBarActions)
#include "tst_shell_top_bar_actions.moc"
