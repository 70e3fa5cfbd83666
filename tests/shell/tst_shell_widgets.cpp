#include "account_state/auth_state.h"
#include "buses/area_freshness_bus.h"
#include "buses/menu_counts_bus.h"
#include "config/brand_config.h"
#include "data/attachments/attachment_staging_controller.h"
#include "logging/console_log_service.h"
#include "navigation/page_chrome.h"
#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "platform/memory_window_manager.h"
#include "shell/app_router.h"
#include "shell/compact_assistant_page.h"
#include "shell/debug_console.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "shell/menu_list_column.h"
#include "shell/not_found_page.h"
#include "shell/page_scaffold.h"
#include "shell/page_top_bar.h"
#include "shell/shell_composer_slot.h"
#include "shell/shell_icon_button.h"
#include "shell/shell_slots.h"
#include "shell/update_notices.h"
#include "shell/user_avatar_slot.h"
#include "shell/windows_caption_overlay.h"
#include "test_environment.h"
#include "ui/composer/composer.h"
#include "ui/composer/floating_composer_host.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_provider.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_policy.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <cstdlib>

namespace {

class FakeUpdateSource : public UpdateSource {
public:
    std::optional<UpdateInfo> update;
    bool required = false;
    UpdateProgress state;
    int triggers = 0;
    std::optional<UpdateInfo> availableUpdate() const override { return update; }
    bool updateRequired() const override { return required; }
    UpdateProgress progress() const override { return state; }
    void setProgress(const UpdateProgress& p) override
    {
        state = p;
        emit progressChanged();
    }
    QCoro::Task<UpdateCheckOutcome> checkUserInitiated() override { co_return UpdateCheckOutcome::upToDate; }
    void triggerDesktopUpdate() override { ++triggers; }
    int prepares = 0;
    void startDownloadAndPrepare() override { ++prepares; }
    void restartToUpdate() override { }
    void announce(const QString& version, bool withDownload)
    {
        UpdateInfo info;
        info.version = version;
        if (withDownload)
            info.descriptor
                = PlatformDownloadDescriptor { QStringLiteral("https://x/y"), QStringLiteral("ab"), {} };
        update = info;
        emit availableUpdateChanged();
    }
};

QWidget* page(const RouteState& state)
{
    auto* label = new QLabel(state.location);
    label->setObjectName(QStringLiteral("page"));
    return label;
}

// The signed-in shell with the application's composer, on "/tasks" (built
// by `tasksPage`), in a window of `size`; signed out and put away again.
struct SignedInShell {
    ShellSlots saved = ShellSlots::instance();
    AppRouter::Built built;
    std::unique_ptr<QWidget> frame;
    DesktopShellV2* shell = nullptr;
    FloatingComposerHost* host = nullptr;

    explicit SignedInShell(QSize size, Route::Builder tasksPage = page)
    {
        installComposerSlot();
        RouteRegistry::clearForTesting();
        for (const char* path : { "/login", "/dashboard", "/conversation/new", "/notifications" })
            RouteRegistry::setPage(QString::fromLatin1(path), page);
        RouteRegistry::setPage(QStringLiteral("/tasks"), std::move(tasksPage));
        ShellChromeState::instance().resetForTesting();
        authState().setAuthenticated(false);
        built = AppRouter::createRouter();
        frame.reset(built.frame);
        frame->resize(size);
        frame->show();
        authState().setAuthenticated(true);
        built.router->go(QStringLiteral("/tasks"));
        QCoreApplication::processEvents();
        shell = frame->findChild<DesktopShellV2*>();
        host = shell ? qobject_cast<FloatingComposerHost*>(shell->composerHost()) : nullptr;
    }
    ~SignedInShell()
    {
        authState().setAuthenticated(false);
        if (!QTest::qWaitFor([this] { return built.router->currentLocation() == QStringLiteral("/login"); }))
            qWarning("signing out did not return to /login");
        frame.reset();
        setAppRouter(nullptr);
        ShellSlots::instance() = saved;
    }
};

} // namespace

class TestShellWidgets : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<MemoryWindowManager> _wm;

private slots:
    void initTestCase()
    {
        _wm = std::make_shared<MemoryWindowManager>();
        WindowManager::setInstance(_wm);
        // The shell's menus load their counts and markers: answer them here.
        MenuCountsBus::instance().setFetchForTesting(
            []() -> QCoro::Task<Json> { co_return Json::parse(R"({"status":"ok","data":{}})"); });
        AreaFreshnessBus::instance().setSourcesForTesting(
            []() -> QCoro::Task<std::optional<FreshnessBeacon>> { co_return std::nullopt; },
            [] { return std::optional<QString>(); });
    }
    void cleanup()
    {
        BrandConfig::resetForTesting();
        UpdateSource::setOverride(nullptr);
    }

    void captionButtonsCallWindowManager()
    {
        WindowsCaptionOverlay overlay(new QWidget);
        overlay.resize(1000, 600);
        overlay.show();
        QVERIFY(overlay.dragArea()->isVisible());
        QCOMPARE(overlay.closeButton()->geometry(), QRect(1000 - 46, 0, 46, 52));
        QCOMPARE(overlay.dragArea()->width(), 1000 - 138);
        QTest::mouseClick(overlay.maximizeButton(), Qt::LeftButton);
        QVERIFY(_wm->isMaximized());
        QCOMPARE(overlay.maximizeButton()->kind(), CaptionButton::Kind::restore);
        QTest::mouseClick(overlay.maximizeButton(), Qt::LeftButton);
        QVERIFY(!_wm->isMaximized());
        _wm->maximize(); // by the system: the button follows
        QCOMPARE(overlay.maximizeButton()->kind(), CaptionButton::Kind::restore);
        _wm->restore();
        QTest::mouseClick(overlay.minimizeButton(), Qt::LeftButton);
        QVERIFY(_wm->isMinimized());
        _wm->restore();
        const int drags = _wm->dragCount();
        QTest::mousePress(overlay.dragArea(), Qt::LeftButton);
        QCOMPARE(_wm->dragCount(), drags + 1);
        QTest::mouseDClick(overlay.dragArea(), Qt::LeftButton);
        QVERIFY(_wm->isMaximized());
        _wm->restore();
        shellTopBarMounted().setValue(true);
        QVERIFY(!overlay.dragArea()->isVisible());
        shellTopBarMounted().setValue(false);
    }

    // The drag area lies over the page's own top bar: its controls keep
    // their clicks, the rest of the strip drags the window.
    void dragAreaLetsThePagesControlsTakeTheirClicks()
    {
        auto* page = new QWidget;
        auto* button = new QPushButton(QStringLiteral("Contact us"), page);
        button->setGeometry(700, 10, 120, 32);
        WindowsCaptionOverlay overlay(page);
        overlay.resize(1000, 600);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QSignalSpy clicked(button, &QPushButton::clicked);
        const int drags = _wm->dragCount();
        QTest::mouseClick(overlay.windowHandle(), Qt::LeftButton, {}, QPoint(760, 26));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(_wm->dragCount(), drags);
        QTest::mousePress(overlay.windowHandle(), Qt::LeftButton, {}, QPoint(300, 26));
        QTest::mouseRelease(overlay.windowHandle(), Qt::LeftButton, {}, QPoint(300, 26));
        QCOMPARE(_wm->dragCount(), drags + 1);
        // Below the strip nothing drags.
        QTest::mousePress(overlay.windowHandle(), Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseRelease(overlay.windowHandle(), Qt::LeftButton, {}, QPoint(300, 200));
        QCOMPARE(_wm->dragCount(), drags + 1);
    }

    // Narrow, the whole window zooms, caption buttons included: they stay
    // side by side, flush with the window's right edge, each taking its own
    // clicks, and the drag area stops where they start. Wide, they keep
    // their size.
    void captionButtonsTileAtTheWindowsZoom_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("steps"); // zoom steps of 0.1 from 1.0
        QTest::addColumn<int>("buttonWidth");
        QTest::newRow("narrow at 2.0") << QSize(800, 700) << 10 << 92;
        QTest::newRow("narrow at 1.5") << QSize(800, 700) << 5 << 69;
        QTest::newRow("narrow at 0.6") << QSize(800, 700) << -4 << 28;
        QTest::newRow("narrow at 1.0") << QSize(800, 700) << 0 << 46;
        QTest::newRow("wide at 2.0") << QSize(1280, 800) << 10 << 46;
    }
    void captionButtonsTileAtTheWindowsZoom()
    {
        QFETCH(QSize, size);
        QFETCH(int, steps);
        QFETCH(int, buttonWidth);
        ZoomProvider::instance().reset();
        SignedInShell signedIn(size);
        auto* overlay = qobject_cast<WindowsCaptionOverlay*>(signedIn.frame.get());
        QVERIFY(overlay);
        QVERIFY(QTest::qWaitForWindowExposed(overlay));
        for (int i = 0; i < std::abs(steps); ++i) {
            if (steps > 0)
                ZoomProvider::instance().zoomIn();
            else
                ZoomProvider::instance().zoomOut();
        }
        QCoreApplication::processEvents();
        const QList<CaptionButton*> buttons
            = { overlay->minimizeButton(), overlay->maximizeButton(), overlay->closeButton() };
        int x = overlay->width() - 3 * buttonWidth;
        for (CaptionButton* button : buttons) {
            QTRY_COMPARE(button->width(), buttonWidth);
            QCOMPARE(button->x(), x);
            x += buttonWidth;
        }
        QCOMPARE(x, overlay->width());
        if (overlay->dragArea()->isVisible())
            QCOMPARE(overlay->dragArea()->geometry().right() + 1, buttons.first()->x());
        // A click at each button's middle reaches that button.
        QTest::mouseClick(overlay->windowHandle(), Qt::LeftButton, {}, buttons.at(1)->geometry().center());
        const bool maximized = _wm->isMaximized();
        _wm->restore();
        QTest::mouseClick(overlay->windowHandle(), Qt::LeftButton, {}, buttons.at(0)->geometry().center());
        const bool minimized = _wm->isMinimized();
        _wm->restore();
        ZoomProvider::instance().reset();
        QVERIFY(maximized);
        QVERIFY(minimized);
    }

    void captionColours()
    {
        CaptionButton close(CaptionButton::Kind::close, {});
        close.show();
        QCOMPARE(close.backgroundColour(), QColor(Qt::transparent));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&close, &enter);
        QCOMPARE(close.backgroundColour(), QColor::fromRgba(0xFFC42B1C));
        QCOMPARE(close.iconColour(), QColor(Qt::white));
        QTest::mousePress(&close, Qt::LeftButton);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&close, &leave);
        QVERIFY(!close.isHovered());
        QVERIFY(!close.isPressed());
    }

    void pageChromeStack()
    {
        PageChromeRegistry& registry = PageChromeRegistry::instance();
        registry.resetForTesting();
        auto lower = std::make_unique<PageScaffold>(
            new QWidget, PageChrome { QStringLiteral("Lower"), {}, {}, {}, false });
        auto upper = std::make_unique<PageScaffold>(
            new QWidget, PageChrome { QStringLiteral("Upper"), {}, {}, {}, false });
        QCOMPARE(registry.current().title, std::optional<QString>(QStringLiteral("Upper")));
        lower->setTitle(QStringLiteral("Lower 2")); // not the top: stays behind
        QCOMPARE(registry.current().title, std::optional<QString>(QStringLiteral("Upper")));
        upper.reset();
        QCOMPARE(registry.current().title, std::optional<QString>(QStringLiteral("Lower 2")));
        auto top = std::make_unique<PageScaffold>(
            new QWidget, PageChrome { QStringLiteral("Top"), {}, {}, {}, false });
        lower.reset(); // out of order
        QCOMPARE(registry.current().title, std::optional<QString>(QStringLiteral("Top")));
        top.reset();
        QVERIFY(!registry.current().title);
    }

    // An action the page hides after the bar placed it gives its room back:
    // the others keep their own widths.
    void hiddenActionGivesItsRoomBack()
    {
        PageTopBar bar;
        bar.resize(1000, PageTopBar::barHeight);
        auto* files = new QPushButton(QStringLiteral("3"));
        auto* keyboard = new QPushButton(QStringLiteral("Hide keyboard"));
        bar.setActions({ QPointer<QWidget>(files), QPointer<QWidget>(keyboard) });
        bar.show();
        QTRY_COMPARE(files->width(), files->sizeHint().width());
        keyboard->hide();
        QTRY_COMPARE(files->geometry().right() + files->parentWidget()->x(),
            bar.width() - PageTopBar::captionStrip - 1);
        QCOMPARE(files->width(), files->sizeHint().width());
        keyboard->show();
        QTRY_COMPARE(keyboard->width(), keyboard->sizeHint().width());
        QCOMPARE(files->width(), files->sizeHint().width());
        delete files;
        delete keyboard;
    }

    void titleWidth_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("center");
        QTest::addColumn<int>("menus");
        QTest::addColumn<int>("width");
        QTest::newRow("centre and menus") << 1200 << 200 << 120 << 288;
        // A long team name widens the pill: the title stops 12 px short of it
        // (the pill's left edge is at 483, the title starts at 182).
        QTest::newRow("a wide centre") << 1216 << 250 << 110 << 289;
        QTest::newRow("wide without centre caps") << 2000 << 0 << 0 << 320;
        QTest::newRow("tiny") << 200 << 200 << 120 << 0;
    }
    void titleWidth()
    {
        QFETCH(int, bar);
        QFETCH(int, center);
        QFETCH(int, menus);
        QFETCH(int, width);
        QCOMPARE(PageTopBar::titleWidth(bar, center, menus), width);
    }

    void updatePillAndToast()
    {
        FakeUpdateSource source;
        UpdateSource::setOverride(&source);
        QWidget host;
        host.resize(800, 600);
        auto* pill = new UpdatePill(&host);
        auto* observer = new UpdateToastObserver(&host);
        host.show();
        QVERIFY(!pill->isVisible());
        source.announce(QStringLiteral("2.0.0"), false); // no download: pill, no toast
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->tooltipText(), QStringLiteral("Update available: v2.0.0"));
        QCOMPARE(observer->toastCount(), 0);
        source.announce(QStringLiteral("2.0.0"), true);
        source.announce(QStringLiteral("2.0.0"), true);
        QCOMPARE(observer->toastCount(), 1);
        source.announce(QStringLiteral("2.1.0"), true);
        QCOMPARE(observer->toastCount(), 2);
        QTest::mouseClick(pill, Qt::LeftButton);
        QCOMPARE(source.triggers, 1);
        UpdateSource::setOverride(nullptr);
    }

    // The toast is the process's, not one shell's: a shell built anew (a
    // sign-in, leaving a full-window page) toasts no version toasted
    // before, and none comes while the update downloads or waits to be
    // installed.
    void updateToastOncePerVersionAcrossShells()
    {
        FakeUpdateSource source;
        UpdateSource::setOverride(&source);
        const auto shell = [] {
            auto host = std::make_unique<QWidget>();
            host->resize(800, 600);
            auto* observer = new UpdateToastObserver(host.get());
            host->show();
            return std::pair(std::move(host), observer);
        };
        {
            auto [host, observer] = shell();
            source.announce(QStringLiteral("1.0.1"), true);
            QCOMPARE(observer->toastCount(), 1);
        }
        {
            auto [host, observer] = shell();
            QTest::qWait(20); // the observer looks once after the frame
            source.announce(QStringLiteral("1.0.1"), true);
            QCOMPARE(observer->toastCount(), 0);
            QCOMPARE(observer->lastToastedVersion(), std::optional<QString>(QStringLiteral("1.0.1")));
        }
        // Another version, already being fetched: the progress card speaks.
        UpdateProgress ready;
        ready.phase = UpdatePhase::readyToInstall;
        for (const UpdateProgress& progress : { UpdateProgress::downloading(0.4), ready }) {
            source.setProgress(progress);
            auto [host, observer] = shell();
            source.announce(QStringLiteral("1.0.2"), true);
            QTest::qWait(20);
            QCOMPARE(observer->toastCount(), 0);
        }
        UpdateSource::setOverride(nullptr);
    }

    void updateToastFace()
    {
        BrandConfig::initialize();
        FakeUpdateSource source;
        UpdateSource::setOverride(&source);
        QWidget window;
        window.resize(900, 700);
        auto* page = new QWidget(&window);
        OverlayHost::install(&window);
        window.show();
        new UpdateToastObserver(page);
        source.announce(QStringLiteral("2.0.0"), true);
        OverlayHost* host = OverlayHost::of(page);
        QTRY_VERIFY(host->findChild<QWidget*>(QStringLiteral("updateToastCard")));
        QWidget* card = host->findChild<QWidget*>(QStringLiteral("updateToastCard"));
        QCOMPARE(
            host->toastStack()->toasts().first()->item().title, QStringLiteral("Nuvoro Vesk 2.0.0 is ready"));
        QCOMPARE(host->toastStack()->toasts().first()->item().duration, std::chrono::milliseconds(12000));
        // No notes: no message line.
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("updateToastMessage")));
        PrimaryButton* install = nullptr;
        for (auto* button : card->findChildren<PrimaryButton*>()) {
            if (button->text() == QLatin1String("Install"))
                install = button;
        }
        QVERIFY(install);
        QTest::mouseClick(install, Qt::LeftButton);
        QCOMPARE(source.prepares, 1);
        QTRY_VERIFY(host->toastStack()->toasts().isEmpty());
        UpdateSource::setOverride(nullptr);
    }

    // The new-version toast belongs to the wide shell: a narrow window shows
    // none, and the version is toasted once the window is widened. On the
    // dark page the card has an edge of its own.
    void updateToastOnlyInTheWideShell()
    {
        BrandConfig::initialize();
        FakeUpdateSource source;
        UpdateSource::setOverride(&source);
        {
            SignedInShell narrow(QSize(700, 700));
            QVERIFY(narrow.shell);
            QVERIFY(!narrow.shell->showsChrome());
            source.announce(QStringLiteral("3.0.0"), true);
            QTest::qWait(50);
            OverlayHost* host = OverlayHost::of(narrow.shell);
            QVERIFY(host);
            QVERIFY(host->toastStack() == nullptr || host->toastStack()->toasts().isEmpty());
            narrow.frame->resize(1280, 800);
            QTRY_VERIFY(narrow.shell->showsChrome());
            QTRY_VERIFY(host->toastStack() && host->toastStack()->toasts().size() == 1);
            auto* card
                = qobject_cast<ElegantCard*>(host->findChild<QWidget*>(QStringLiteral("updateToastCard")));
            QVERIFY(card);
            ThemeController::instance().setDark(true, false);
            const BoxDecoration face = card->decoration();
            ThemeController::instance().setDark(false, false);
            QVERIFY(face.border.isValid() && face.border.alpha() > 0 && face.borderWidth > 0);
            QVERIFY(face.border != face.fill);
            QCOMPARE(card->decoration().border.alpha(), 0); // the light page keeps its shadow alone
        }
        UpdateSource::setOverride(nullptr);
    }

    // The update notices and the compact strip name the running brand's product.
    void shellTextsNameTheBrand_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QString>("name");
        QTest::newRow("Nuvoro brand") << true << QStringLiteral("Nuvoro Vesk");
        QTest::newRow("Tarvenix brand") << false << QStringLiteral("Tarvenix");
    }
    void shellTextsNameTheBrand()
    {
        QFETCH(bool, nuvoro);
        QFETCH(QString, name);
        if (nuvoro)
            BrandConfig::initialize();
        FakeUpdateSource source;
        UpdateSource::setOverride(&source);
        QWidget window;
        window.resize(900, 700);
        auto* page = new QWidget(&window);
        OverlayHost::install(&window);
        auto* card = new UpdateProgressCard(&window);
        window.show();
        new UpdateToastObserver(page);
        source.announce(QStringLiteral("2.0.0"), true);
        OverlayHost* host = OverlayHost::of(page);
        QTRY_COMPARE(host->toastStack()->toasts().size(), 1);
        QCOMPARE(
            host->toastStack()->toasts().first()->item().title, name + QStringLiteral(" 2.0.0 is ready"));
        source.setProgress(UpdateProgress::downloading(0.5));
        QCOMPARE(card->titleText(), QStringLiteral("Downloading ") + name + QStringLiteral(" 2.0.0"));

        const auto blockerTexts = [](const ForceUpdateGate& gate) {
            QStringList texts;
            for (const QLabel* label : gate.blocker()->findChildren<QLabel*>())
                texts << label->text();
            return texts;
        };
        source.required = true;
        ForceUpdateGate gate(new QWidget);
        QVERIFY(gate.blocker());
        QVERIFY(blockerTexts(gate).contains(
            QStringLiteral("Version 2.0.0 includes critical improvements. Please update to keep using ")
            + name + QLatin1Char('.')));
        source.update = std::nullopt;
        emit source.availableUpdateChanged();
        QVERIFY(blockerTexts(gate).contains(
            QStringLiteral("This version is no longer supported. Please update to keep using ") + name
            + QLatin1Char('.')));

        CompactAssistantPage::Hooks hooks;
        hooks.createChatService = [](QObject*) -> ChatService* { return nullptr; };
        CompactAssistantPage compact(hooks);
        QStringList tooltips;
        for (const ShellIconButton* button : compact.strip()->findChildren<ShellIconButton*>())
            tooltips << button->toolTip();
        QVERIFY(tooltips.contains(QStringLiteral("Close ") + name));
    }

    void toastMessage_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        QTest::newRow("120 whole") << QString(120, u'a') << QString(120, u'a');
        QTest::newRow("121 cut") << QString(121, u'a') << QString(117, u'a') + QStringLiteral("...");
        QTest::newRow("trimmed") << QStringLiteral("  hi  ") << QStringLiteral("hi");
    }
    void toastMessage()
    {
        QFETCH(QString, notes);
        QFETCH(QString, message);
        QCOMPARE(UpdateToastObserver::messageFor(notes), message);
    }

    void progressCard()
    {
        FakeUpdateSource source;
        UpdateSource::setOverride(&source);
        QWidget host;
        auto* card = new UpdateProgressCard(&host);
        host.show();
        QVERIFY(!card->isVisible());
        source.setProgress(UpdateProgress::downloading(0.426));
        QVERIFY(card->isVisible());
        QCOMPARE(card->percentText(), QStringLiteral("43%"));
        QCOMPARE(card->titleText(), QStringLiteral("Downloading update"));
        QVERIFY(!card->showsClose());
        QCOMPARE(UpdateProgressCard::percentFor(0.004), QStringLiteral("0%"));
        QCOMPARE(UpdateProgressCard::percentFor(std::nullopt), QStringLiteral("0%"));
        source.setProgress(UpdateProgress::failed(QStringLiteral("Disk full")));
        QCOMPARE(card->titleText(), QStringLiteral("Update failed"));
        QVERIFY(card->showsClose());
        card->dismiss();
        QVERIFY(!card->isVisible());
        source.setProgress({ UpdatePhase::installing, std::nullopt, std::nullopt });
        QVERIFY(!card->isVisible());
        UpdateSource::setOverride(nullptr);
    }

    void forceUpdateGateBlocks()
    {
        FakeUpdateSource source;
        UpdateSource::setOverride(&source);
        auto* child = new QLabel(QStringLiteral("page"));
        ForceUpdateGate gate(child);
        gate.show();
        QVERIFY(child->isVisible());
        source.required = true;
        emit source.updateRequiredChanged();
        QVERIFY(!child->isVisible());
        QVERIFY(gate.blocker() && gate.blocker()->isVisible());
        UpdateSource::setOverride(nullptr);
    }

    void consoleFilter_data()
    {
        QTest::addColumn<int>("level"); // -1: all
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all") << -1 << "" << QStringList { "boot", "slow ERROR path", "disk error" };
        QTest::newRow("warnings and up")
            << int(LogLevel::warning) << "" << QStringList { "slow ERROR path", "disk error" };
        QTest::newRow("text case-insensitive")
            << -1 << "error" << QStringList { "slow ERROR path", "disk error" };
        QTest::newRow("not on tag") << -1 << "WRN" << QStringList {};
    }
    void consoleFilter()
    {
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        const QDateTime at = QDateTime::currentDateTime();
        const QList<ConsoleLogEntry> entries { { QStringLiteral("boot"), LogLevel::info, at },
            { QStringLiteral("slow ERROR path"), LogLevel::warning, at },
            { QStringLiteral("disk error"), LogLevel::error, at } };
        QStringList kept;
        for (const auto& e :
            DebugConsole::filter(entries, level < 0 ? std::nullopt : std::optional(LogLevel(level)), text))
            kept << e.message;
        QCOMPARE(kept, messages);
    }

    void consoleControls()
    {
        ConsoleLogService service;
        service.info(QStringLiteral("alpha"));
        service.warn(QStringLiteral("beta"));
        DebugConsole console(nullptr, &service);
        QCOMPARE(console.shownLines().size(), 2);
        console.chooseLevel(LogLevel::warning);
        QCOMPARE(console.shownLines().size(), 1);
        console.chooseLevel(LogLevel::warning); // again: all levels
        QVERIFY(!console.chosenLevel());
        console.filterField()->setText(QStringLiteral("ALP"));
        QCOMPARE(console.shownLines().size(), 1);
        console.copyAll();
        QVERIFY(QApplication::clipboard()->text().endsWith(QStringLiteral(" [INF] alpha")));
        QVERIFY(console.isCopied());
        service.error(QStringLiteral("alpine fault"));
        QTRY_COMPARE(console.shownLines().size(), 2);
        console.clear();
        QCOMPARE(console.shownLines().size(), 0);
        QCOMPARE(service.logs().size(), 0);
        QCOMPARE(DebugConsole::draggedHeight(240, -100), 340);
        QCOMPARE(DebugConsole::draggedHeight(240, -1000), 600);
        QCOMPARE(DebugConsole::draggedHeight(240, 1000), 120);
        QCOMPARE(DebugConsole::formatTime(QDateTime(QDate(2024, 1, 1), QTime(9, 5, 7, 42))),
            QStringLiteral("09:05:07.042"));
    }

    void avatarNames_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("email");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("display");
        QTest::newRow("three words") << QVariant(QStringLiteral("  ada  king lovelace ")) << QVariant()
                                     << "AL"
                                     << "ada  king lovelace";
        QTest::newRow("one word") << QVariant(QStringLiteral("ada")) << QVariant() << "A"
                                  << "ada";
        QTest::newRow("blank name") << QVariant(QStringLiteral("  ")) << QVariant(QStringLiteral("bo@x.io"))
                                    << "B"
                                    << "bo@x.io";
        QTest::newRow("nothing") << QVariant() << QVariant() << "?"
                                 << "Account";
        QTest::newRow("empty email") << QVariant() << QVariant(QString()) << "?"
                                     << "";
    }
    void avatarNames()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, email);
        QFETCH(QString, initials);
        QFETCH(QString, display);
        auto opt = [](const QVariant& v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        QCOMPARE(UserAvatarSlot::resolveInitials(opt(name), opt(email)), initials);
        QCOMPARE(UserAvatarSlot::resolveDisplayName(opt(name), opt(email)), display);
    }

    // The application frame at a wide and a narrow window.
    void shellLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("chrome");
        QTest::newRow("1280x800") << QSize(1280, 800) << true;
        QTest::newRow("800x700") << QSize(800, 700) << false;
    }
    void shellLayout()
    {
        QFETCH(QSize, size);
        QFETCH(bool, chrome);
        RouteRegistry::clearForTesting();
        for (const char* path :
            { "/login", "/dashboard", "/tasks", "/goals", "/settings/privacy", "/unified-home" })
            RouteRegistry::setPage(QString::fromLatin1(path), page);
        ShellChromeState::instance().resetForTesting();
        authState().setAuthenticated(false);
        AppRouter::Built built = AppRouter::createRouter();
        std::unique_ptr<QWidget> frame(built.frame);
        frame->resize(size);
        frame->show();
        QCOMPARE(built.router->currentLocation(), QStringLiteral("/login"));
        // Without a session context the home route is "/login" again, so go on by hand.
        authState().setAuthenticated(true);
        built.router->go(QStringLiteral("/tasks"));
        QCoreApplication::processEvents();
        auto* shell = frame->findChild<DesktopShellV2*>();
        QVERIFY(shell);
        QCOMPARE(shell->showsChrome(), chrome);
        if (chrome) {
            QCOMPARE(shell->rail()->width(), 72);
            QCOMPARE(shell->rail()->selectedMode(), std::optional(ShellMode::commandCenter));
            QTRY_COMPARE(shell->middleColumnBox()->width(), 280);
            QVERIFY(shell->mainPane()->isAncestorOf(shell->navigator()));
            QCOMPARE(shell->topBar()->height(), 52);
            QTRY_VERIFY(shellTopBarMounted().value());
            built.router->go(QStringLiteral("/dashboard"));
            QTRY_COMPARE(shell->middleColumnBox()->width(), 0);
            ShellChromeState::instance().toggleConsole();
            QVERIFY(shell->consoleStrip() && shell->consoleStrip()->isVisible());
            QCOMPARE(shell->consoleStrip()->height(), 240);
            ShellChromeState::instance().toggleConsole();
            QVERIFY(!shell->consoleStrip());
        } else {
            QVERIFY(!shell->mainPane() || !shell->mainPane()->isVisible());
            QVERIFY(shell->navigator()->isVisible());
        }
        built.router->go(QStringLiteral("/nowhere?x=1"));
        QCoreApplication::processEvents();
        auto* notFound = frame->findChild<NotFoundPage*>();
        QVERIFY(notFound);
        QCOMPARE(notFound->location(), QStringLiteral("/nowhere?x=1"));
        authState().setAuthenticated(false);
        QTRY_COMPARE(built.router->currentLocation(), QStringLiteral("/login"));
        setAppRouter(nullptr);
    }

    // The middle column's box follows the last word on it: a column that
    // was still opening (a document panel just closed, as on a team switch)
    // when the shell went to a mode without one leaves no empty band.
    void theMiddleColumnsBoxFollowsTheLastChange()
    {
        SignedInShell signedIn(QSize(1280, 800));
        DesktopShellV2* shell = signedIn.shell;
        QVERIFY(shell && shell->showsChrome());
        signedIn.built.router->go(QStringLiteral("/notifications"));
        QTRY_VERIFY(shell->middleColumn());
        QTRY_COMPARE(shell->middleColumnBox()->width(), DesktopShellV2::middleColumnWidth);
        ShellChromeState::instance().setMiddleColumnCollapsed(true); // a document opens
        QTest::qWait(300);
        QCOMPARE(shell->middleColumnBox()->width(), 0);
        ShellChromeState::instance().setMiddleColumnCollapsed(false); // it closes: opening again
        signedIn.built.router->go(QStringLiteral("/dashboard")); // the new team's home
        QTRY_VERIFY(!shell->middleColumn());
        QTest::qWait(400); // past the opening's end
        QCOMPARE(shell->middleColumnBox()->width(), 0);
    }

    void theFloatingComposerSitsUnderOrOverThePage()
    {
        SignedInShell signedIn(QSize(1280, 800));
        auto [frame, shell, host] = std::tie(signedIn.frame, signedIn.shell, signedIn.host);
        const AppRouter::Built& built = signedIn.built;
        QVERIFY(shell && shell->showsChrome());
        QVERIFY(host);
        // Wide: under the page inside the main pane, so the page needs no room.
        QVERIFY(shell->mainPane()->isAncestorOf(host));
        QVERIFY(!host->isOverlaid());
        QCOMPARE(shell->bottomClearance(), 0);
        QTRY_VERIFY(host->showsSurface());
        // A toast stays above the composer, clear of its send button.
        auto toastAboveComposer = [&] {
            OverlayHost* overlay = OverlayHost::of(frame.get());
            if (!overlay->hasToastStack() || overlay->toastStack()->isEmpty() || !host->isVisible())
                return false;
            const QRect slot = overlay->toastStack()->toasts().first()->slot();
            return slot.bottom() < host->mapTo(frame.get(), QPoint(0, 0)).y();
        };
        showSuccess(frame.get(), QStringLiteral("Saved"));
        QTRY_VERIFY(toastAboveComposer());

        // Narrow: over the bottom of the page, with the fade above the card.
        frame->resize(700, 700);
        QTRY_VERIFY(!shell->showsChrome());
        QVERIFY(!shell->mainPane()->isAncestorOf(host));
        QVERIFY(host->isOverlaid());
        QTRY_COMPARE(host->geometry().bottom(), shell->height() - 1);
        QTRY_VERIFY(toastAboveComposer());

        // Text with nothing bound opens a new conversation with it.
        QVERIFY(openNewConversationFromComposer(QStringLiteral("plan my week"), std::nullopt));
        QCOMPARE(built.router->currentLocation(), QStringLiteral("/conversation/new?query=plan+my+week"));
    }

    // A modal over the window (a row's panel, a sheet) hides the composer
    // but not its room: the page under it keeps its size, wide (the
    // composer under the page) and narrow (over it), so its rows stay put.
    void aModalKeepsThePagesRoom_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 790);
        QTest::newRow("narrow") << QSize(700, 700);
    }
    void aModalKeepsThePagesRoom()
    {
        QFETCH(QSize, size);
        SignedInShell signedIn(size);
        auto [frame, shell, host] = std::tie(signedIn.frame, signedIn.shell, signedIn.host);
        QVERIFY(shell && host);
        signedIn.built.router->go(QStringLiteral("/tasks"));
        QTRY_VERIFY(host->showsSurface() && host->isVisible() && host->height() > 0);
        RouterNavigator* navigator = shell->navigator();
        QVERIFY(navigator);
        const auto settle = [] {
            QTest::qWait(100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        };
        settle();
        const QRect page(navigator->mapTo(frame.get(), QPoint(0, 0)), navigator->size());
        // Left again whatever the checks find, for the tests after this one.
        struct Modal {
            Modal() { ModalPresence::instance().enter(); }
            ~Modal() { leave(); }
            void leave()
            {
                if (std::exchange(on, false))
                    ModalPresence::instance().exit();
            }
            bool on = true;
        } modal;
        QTRY_VERIFY(!host->isVisible());
        settle();
        QCOMPARE(QRect(navigator->mapTo(frame.get(), QPoint(0, 0)), navigator->size()), page);
        modal.leave();
        QTRY_VERIFY(host->isVisible() && host->showsSurface());
        settle();
        QCOMPARE(QRect(navigator->mapTo(frame.get(), QPoint(0, 0)), navigator->size()), page);
    }

    // Wide, the page reaches down to the composer under it, or to the pane's
    // bottom on a route without the composer: no strip is kept between them,
    // also when the window was narrow (the composer over the page) before.
    void theWidePageReachesTheComposer_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QString>("route");
        QTest::newRow("wide, composer") << QSize(1280, 790) << QStringLiteral("/tasks");
        QTest::newRow("wide, no composer") << QSize(1280, 790) << QStringLiteral("/settings/accounts");
        QTest::newRow("narrow, then wide, composer") << QSize(700, 700) << QStringLiteral("/tasks");
        QTest::newRow("narrow, then wide, no composer")
            << QSize(700, 700) << QStringLiteral("/settings/accounts");
    }
    void theWidePageReachesTheComposer()
    {
        QFETCH(QSize, first);
        QFETCH(QString, route);
        SignedInShell signedIn(first);
        auto [frame, shell, host] = std::tie(signedIn.frame, signedIn.shell, signedIn.host);
        QVERIFY(shell && host);
        // The composer has reported its height in the first form.
        QTRY_VERIFY(host->showsSurface() && host->height() > 0);
        RouteRegistry::setPage(QStringLiteral("/settings/accounts"), page);
        signedIn.built.router->go(route);
        const bool composer = route == QLatin1String("/tasks");
        QTRY_COMPARE(host->showsSurface(), composer);
        frame->resize(1280, 790);
        QTRY_VERIFY(shell->showsChrome());
        QWidget* pane = shell->mainPane();
        RouterNavigator* navigator = shell->navigator();
        QVERIFY(pane && navigator && pane->isAncestorOf(navigator));
        auto pageBottom = [&] { return navigator->mapTo(pane, QPoint(0, navigator->height())).y(); };
        auto composerTop
            = [&] { return host->isVisible() ? host->mapTo(pane, QPoint(0, 0)).y() : pane->height(); };
        if (composer)
            QTRY_VERIFY(host->isVisible() && host->height() > 0);
        QTRY_COMPARE(pageBottom(), composerTop());
    }

    // Once laid out, the composer reports its height and the shell places it
    // only when something changed: left alone, neither does anything.
    void theFloatingComposerIsQuietOnceSettled_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide, under the page") << QSize(1280, 800);
        QTest::newRow("narrow, over the page") << QSize(700, 700);
    }
    void theFloatingComposerIsQuietOnceSettled()
    {
        QFETCH(QSize, size);
        SignedInShell signedIn(size);
        auto [frame, shell, host] = std::tie(signedIn.frame, signedIn.shell, signedIn.host);
        QVERIFY(shell);
        QVERIFY(host);
        QTRY_VERIFY(host->showsSurface() && host->isVisible());
        QTest::qWait(300);

        // Reports, moves, resizes, restacking and paints of the composer.
        struct Watch : QObject {
            int placed = 0;
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                const QEvent::Type type = event->type();
                if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::ZOrderChange
                    || type == QEvent::ParentChange)
                    ++placed;
                if (type == QEvent::Paint)
                    ++paints;
                return false;
            }
        } watch;
        host->installEventFilter(&watch);
        QSignalSpy reports(host, &FloatingComposerHost::surfaceHeightChanged);
        QTest::qWait(400);
        host->removeEventFilter(&watch);
        QCOMPARE(reports.size(), 0);
        QCOMPARE(watch.placed, 0);
        QCOMPARE(watch.paints, 0);

        // A real change of height (a staged file's tile) is still reported,
        // once, and the page keeps clear of it.
        const int before = host->height();
        FloatingComposerHost::applicationStaging().add(
            Attachment::fromLocalFile(QStringLiteral("a.pdf"), QStringLiteral("a"),
                QStringLiteral("/x/a.pdf"), QStringLiteral("application/pdf"), 4)
                .copyWith({ .url = QStringLiteral("https://f/a"), .uploadStatus = UploadStatus::success }));
        QTRY_VERIFY(reports.size() >= 1);
        QTRY_VERIFY(host->height() > before);
        QTest::qWait(200);
        const qsizetype afterGrowth = reports.size();
        QTest::qWait(300);
        QCOMPARE(reports.size(), afterGrowth);
        if (!shell->showsChrome()) {
            QCOMPARE(host->geometry().bottom(), shell->height() - 1);
            QCOMPARE(shell->bottomClearance(), host->height());
        }
        FloatingComposerHost::applicationStaging().clear();

        // Hidden under a modal while the window changes size, it comes back
        // placed for the new size.
        QTRY_COMPARE(host->height(), before);
        ModalPresence::instance().enter();
        QTRY_VERIFY(!host->isVisible());
        const int shellHeight = shell->height();
        frame->resize(size.width(), size.height() - 80);
        // The shell takes the new size while the composer is hidden.
        QTRY_COMPARE(shell->height(), shellHeight - 80);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ModalPresence::instance().exit();
        QTRY_VERIFY(host->isVisible() && host->showsSurface());
        QTRY_COMPARE(host->height(), before);
        QTRY_COMPARE(host->mapTo(shell, QPoint(0, host->height())).y(), shell->height());
    }

    // Clicks reach the page wherever the composer draws nothing: everywhere
    // on a route without it (also after one that showed it), and in the
    // fade strip above its card; its card takes its own.
    void theComposerTakesOnlyTheClicksOnItsCard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("narrow") << QSize(800, 700);
    }
    void theComposerTakesOnlyTheClicksOnItsCard()
    {
        QFETCH(QSize, size);
        SignedInShell signedIn(size);
        auto [frame, shell, host] = std::tie(signedIn.frame, signedIn.shell, signedIn.host);
        QVERIFY(shell && host);
        QCOMPARE(policyForRoute(QStringLiteral("/notifications")), FloatingComposerPolicy::never);
        auto pageAt = [&](QPoint point) {
            QWidget* hit = frame->childAt(point);
            return hit && hit->objectName() == QLatin1String("page");
        };
        auto hostAt = [&](QPoint point) {
            QWidget* hit = frame->childAt(point);
            return hit && (hit == host || host->isAncestorOf(hit));
        };
        auto hostTop = [&] { return host->mapTo(frame.get(), QPoint(0, 0)).y(); };
        auto settle = [&] {
            QTest::qWait(100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        };
        const int x = frame->width() - 40; // on the page and on the composer in both forms
        QTRY_VERIFY(host->showsSurface() && host->isVisible() && host->height() > 0);
        QTRY_COMPARE(host->mapTo(frame.get(), QPoint(0, host->height())).y(), frame->height());

        for (int pass = 0; pass < 2; ++pass) {
            signedIn.built.router->go(QStringLiteral("/notifications"));
            QTRY_VERIFY(!host->showsSurface());
            settle();
            for (int fromBottom : { 2, 40, 100, 140 }) {
                const QPoint point(frame->width() / 2, frame->height() - fromBottom);
                QVERIFY2(pageAt(point),
                    qPrintable(QStringLiteral("%1 px above the bottom: %2")
                                   .arg(fromBottom)
                                   .arg(frame->childAt(point) ? QString::fromLatin1(
                                            frame->childAt(point)->metaObject()->className())
                                                              : QStringLiteral("nothing"))));
            }
            QCOMPARE(shell->bottomClearance(), 0);

            signedIn.built.router->go(QStringLiteral("/tasks"));
            QTRY_VERIFY(host->showsSurface() && host->isVisible() && host->height() > 0);
            QTRY_COMPARE(host->mapTo(frame.get(), QPoint(0, host->height())).y(), frame->height());
            settle();
            const int cardTop = hostTop() + (host->isOverlaid() ? 28 : 0);
            // The fade strip takes no click; the page ends above it.
            QVERIFY2(!hostAt(QPoint(x, cardTop - 2)), "just above the composer's card");
            QVERIFY2(pageAt(QPoint(x, hostTop() - 2)), "just above the composer");
            QVERIFY2(hostAt(QPoint(x, cardTop + 2)), "the composer's card");
            QVERIFY(hostAt(QPoint(frame->width() / 2, frame->height() - 10)));
        }
    }

    // At every zoom step the composer stays inside the window, and the zoom
    // reaches the main pane only: the page and the composer read the
    // factor, while the rail, the middle column, the shell's top bar, the
    // artifact panel's place and the window's overlays keep factor 1 and
    // their sizes. Narrow, the page is the whole window and all of it zooms.
    void theComposerStaysInsideTheWindowAtEveryZoom_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("narrow") << QSize(700, 700);
        QTest::newRow("800 px") << QSize(800, 700);
    }
    void theComposerStaysInsideTheWindowAtEveryZoom()
    {
        QFETCH(QSize, size);
        // A page whose content asks for more height than the window has once
        // zoomed in (a conversation's header, transcript and cards do).
        SignedInShell signedIn(size, [](const RouteState&) -> QWidget* {
            auto* tall = new QLabel(QStringLiteral("tall"));
            tall->setMinimumHeight(760);
            return tall;
        });
        auto [frame, host] = std::tie(signedIn.frame, signedIn.host);
        QVERIFY(signedIn.shell);
        QVERIFY(host);
        QTRY_VERIFY(host->showsSurface() && host->isVisible());
        ZoomProvider::instance().reset();
        for (int step = 0; step <= 12; ++step) {
            // The zoomed layout lands, and the composer is placed after it.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            const QRect placed(host->mapTo(frame.get(), QPoint(0, 0)), host->size());
            QVERIFY2(frame->rect().contains(placed),
                qPrintable(QStringLiteral("zoom %1: composer at %2,%3 %4x%5 in a %6x%7 window")
                               .arg(ZoomProvider::instance().factor())
                               .arg(placed.x())
                               .arg(placed.y())
                               .arg(placed.width())
                               .arg(placed.height())
                               .arg(frame->width())
                               .arg(frame->height())));
            const qreal factor = ZoomProvider::instance().factor();
            QList<QWidget*> zoomed { host, signedIn.shell->navigator() };
            zoomed << host->findChildren<QWidget*>().mid(0, 8);
            QList<QWidget*> unzoomed;
            if (signedIn.shell->showsChrome()) {
                unzoomed << signedIn.shell->rail() << signedIn.shell->topBar()
                         << OverlayHost::of(frame.get());
                QCOMPARE(signedIn.shell->rail()->width(), LeftRail::railWidth);
                // The chrome's own parts keep their size: the rail's entries,
                // the shell's top bar and its back button, the menu columns.
                for (QWidget* entry : signedIn.shell->rail()->buttons()) {
                    if (QByteArray(entry->metaObject()->className()).contains("RailIcon"))
                        QTRY_COMPARE(entry->size(), QSize(32, 32));
                }
                PageTopBar* shellBar = signedIn.shell->topBar()->bar();
                QTRY_COMPARE(shellBar->height(), PageTopBar::barHeight);
                QCOMPARE(shellBar->backButton()->size(), QSize(32, 32));
                for (MenuListColumn* column : frame->findChildren<MenuListColumn*>())
                    QTRY_COMPARE(column->width(), MenuListColumn::columnWidth);
                if (QWidget* middle = signedIn.shell->middleColumn()) {
                    unzoomed << middle;
                    QTRY_COMPARE(
                        signedIn.shell->middleColumnBox()->width(), DesktopShellV2::middleColumnWidth);
                }
                if (QWidget* panel = signedIn.shell->artifactPanelPlace())
                    unzoomed << panel;
            } else {
                zoomed << OverlayHost::of(frame.get());
                if (QWidget* panel = signedIn.shell->artifactPanelPlace())
                    zoomed << panel;
            }
            auto reads = [](QWidget* w, qreal expected) {
                return qFuzzyCompare(ZoomScope::factorAt(w), expected)
                    ? QString()
                    : QStringLiteral("%1 reads %2, not %3")
                          .arg(QString::fromLatin1(w->metaObject()->className()))
                          .arg(ZoomScope::factorAt(w))
                          .arg(expected);
            };
            for (QWidget* w : std::as_const(zoomed))
                QVERIFY2(reads(w, factor).isEmpty(), qPrintable(reads(w, factor)));
            for (QWidget* w : std::as_const(unzoomed))
                QVERIFY2(reads(w, 1.0).isEmpty(), qPrintable(reads(w, 1.0)));
            ZoomProvider::instance().zoomIn();
        }
        ZoomProvider::instance().reset();
    }

    // The shell's shortcuts (here Ctrl+Shift+D, the theme cycle) answer
    // only while the wide chrome shows: narrow they are silent, widened again
    // each press acts once, whichever form the shell was built in.
    void theShortcutsAnswerOnlyWhileWide_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        const QSize wide(1280, 800);
        const QSize narrow(800, 700);
        QTest::newRow("built wide") << QList<QSize> { wide, narrow, wide };
        QTest::newRow("built narrow") << QList<QSize> { narrow, wide, narrow, wide };
    }
    void theShortcutsAnswerOnlyWhileWide()
    {
        QFETCH(QList<QSize>, sizes);
        ThemeProvider& theme = ThemeProvider::instance();
        const ThemeMode mode = theme.themeMode();
        SignedInShell signedIn(sizes.first(), [](const RouteState&) -> QWidget* {
            auto* field = new QLineEdit;
            field->setObjectName(QStringLiteral("pageField"));
            return field;
        });
        auto [frame, shell] = std::tie(signedIn.frame, signedIn.shell);
        QVERIFY(shell);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QSignalSpy cycled(&theme, &ThemeProvider::changed);
        int expected = 0;
        for (const QSize& size : sizes) {
            const bool wide = size.width() >= 840;
            frame->resize(size);
            QTRY_COMPARE(shell->showsChrome(), wide);
            auto* field = frame->findChild<QLineEdit*>(QStringLiteral("pageField"));
            QVERIFY(field);
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
            QCoreApplication::processEvents();
            if (wide)
                ++expected;
            QCOMPARE(cycled.size(), expected);
        }
        theme.setThemeMode(mode);
    }

    void artifactWidth()
    {
        QCOMPARE(DesktopShellV2::artifactPanelWidth(1000, std::nullopt), 430.0);
        QCOMPARE(DesktopShellV2::artifactPanelWidth(2000, std::nullopt), 766.8);
        QCOMPARE(DesktopShellV2::artifactPanelWidth(1000, 900.0), 528.0);
    }

    void helpLocation()
    {
        QCOMPARE(DesktopMainPaneTopBar::helpLocationFor(QStringLiteral("/nowhere-known")),
            QStringLiteral("/profile/help"));
        QVERIFY(DesktopMainPaneTopBar::helpLocationFor(QStringLiteral("/goals"))
                    .startsWith(QStringLiteral("/profile/help?topic=")));
    }
};

VESK_TEST_MAIN(TestShellWidgets)
#include "tst_shell_widgets.moc"
