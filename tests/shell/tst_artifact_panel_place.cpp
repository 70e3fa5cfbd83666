// The artifact panel's place in the desktop shell: its width, the drag
// handle's gestures, the guard that closes the panel, and the panel over the
// whole window when the window is narrow.

#include "account_state/auth_state.h"
#include "base/after_frame.h"
#include "buses/area_freshness_bus.h"
#include "buses/menu_counts_bus.h"
#include "data/artifacts/url_artifacts.h"
#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "platform/memory_window_manager.h"
#include "shell/app_router.h"
#include "shell/artifact_panel_place.h"
#include "shell/desktop_shell.h"
#include "shell/shell_slots.h"
#include "support/back_input.h"
#include "test_environment.h"
#include "ui/artifact_panel/artifact_panel.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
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

// The header's close button of a shown panel.
PanelIconButton* closeButton(QWidget* place)
{
    const QList<PanelIconButton*> buttons = place->findChildren<PanelIconButton*>();
    for (PanelIconButton* button : buttons) {
        if (button->isVisible() && button->icon() == KitIcon::close)
            return button;
    }
    return nullptr;
}

bool covers(QWidget* place, QWidget* host, QPoint at)
{
    QWidget* top = host->childAt(at);
    return top && (top == place || place->isAncestorOf(top));
}

} // namespace

class TstArtifactPanelPlace : public QObject {
    Q_OBJECT

    ArtifactPanelController& ctrl() { return testPanel(); }

private Q_SLOTS:
    void initTestCase()
    {
        WindowManager::setInstance(std::make_shared<MemoryWindowManager>());
        MenuCountsBus::instance().setFetchForTesting(
            []() -> QCoro::Task<Json> { co_return Json::parse(R"({"status":"ok","data":{}})"); });
        AreaFreshnessBus::instance().setSourcesForTesting(
            []() -> QCoro::Task<std::optional<FreshnessBeacon>> { co_return std::nullopt; },
            [] { return std::optional<QString>(); });
    }
    void init() { ctrl().resetForTesting(); }
    void cleanup() { ctrl().resetForTesting(); }

    void widthFollowsTheWindowAndTheStoredWidth()
    {
        QWidget window;
        window.resize(1296, 800); // 1,000 left beside the rail and menus
        auto* place = new ArtifactPanelPlace(ctrl(), &window);
        window.show();
        QCOMPARE(place->targetWidth(), 0);
        ctrl().openFromBytes("a\n1\n", "t.csv");
        QTRY_COMPARE(place->targetWidth(), 450 + ArtifactPanelDragHandle::stripWidth);
        QTRY_COMPARE(place->width(), place->targetWidth());

        // Dragging 50 pixels to the left on a 600-pixel panel asks for 650.
        ctrl().setWidth(600);
        emit place->handle()->dragStarted();
        emit place->handle()->dragged(-50);
        QCOMPARE(ctrl().width(), std::optional<double>(650));
        QVERIFY(place->handle()->isDragging());
        emit place->handle()->dragEnded();
        QVERIFY(!place->handle()->isDragging());
        // Asked for past the bounds, the bound is stored.
        emit place->handle()->dragged(1000);
        QCOMPARE(ctrl().width(), std::optional<double>(430));
        emit place->handle()->dragged(-5000);
        QCOMPARE(ctrl().width(), std::optional<double>(750));

        // A double click on the strip closes the panel.
        emit place->handle()->doubleTapped();
        QVERIFY(!ctrl().current());
        QTRY_COMPARE(place->width(), 0);
    }

    void signingOutClosesThePanelAfterTheFrame()
    {
        authState().setAuthenticated(true);
        ArtifactPanelPlace place(ctrl());
        ctrl().openFromBytes("a\n1\n", "t.csv");
        authState().setAuthenticated(false);
        QVERIFY(ctrl().current()); // not inside the notification
        QTRY_VERIFY(!ctrl().current());
    }

    void overlaidItCoversItsParentWhileSomethingIsShown()
    {
        QWidget host;
        host.resize(800, 600);
        auto* underneath = new QLabel(QStringLiteral("page"), &host);
        underneath->setGeometry(host.rect());
        auto* place = new ArtifactPanelPlace(ctrl(), &host);
        place->setOverlaid(true);
        host.show();
        QVERIFY(place->isHidden());
        QVERIFY(!covers(place, &host, { 400, 300 }));

        ctrl().openFromBytes("a\n1\n", "t.csv");
        QTRY_VERIFY(place->isVisible());
        QCOMPARE(place->geometry(), host.rect());
        QTRY_COMPARE(
            place->panel()->geometry(), host.rect().adjusted(0, ArtifactPanelPlace::overlayTopInset, 0, 0));
        QVERIFY(covers(place, &host, { 400, 300 }));
        QVERIFY(covers(place, &host, { 5, 595 }));
        QVERIFY(!place->handle()->isVisible());
        QTRY_COMPARE(place->panel()->width(), host.width());
        host.resize(640, 900);
        QTRY_COMPARE(place->geometry(), host.rect());

        // Its own close button closes it and gives the page back.
        PanelIconButton* close = closeButton(place);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!ctrl().current());
        QTRY_VERIFY(place->isHidden());
        QVERIFY(!covers(place, &host, { 400, 300 }));

        // Back beside the page: the slide width and the handle again.
        place->setOverlaid(false);
        host.resize(1296, 800);
        ctrl().openFromBytes("a\n1\n", "t.csv");
        QTRY_COMPARE(place->width(), place->targetWidth());
        QVERIFY(place->width() >= 430 && place->width() < host.width());
        QVERIFY(place->handle()->isVisible());
    }

    // Over a narrow window the panel takes the focus as it opens; the back
    // keys close it, from the panel itself or from a scroll area in it
    // (which reads Left), and the focus goes back to the page's field.
    void overlaidTheBackKeysCloseItAndGiveTheFocusBack_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("fromScrollArea");
        QTest::newRow("Esc") << "Esc" << false;
        QTest::newRow("Alt+Left") << "Alt+Left" << false;
        QTest::newRow("Back key") << "Back key" << false;
        QTest::newRow("mouse back") << "mouse back" << false;
        QTest::newRow("Alt+Left in a scroll area") << "Alt+Left" << true;
        QTest::newRow("Esc in a scroll area") << "Esc" << true;
    }
    void overlaidTheBackKeysCloseItAndGiveTheFocusBack()
    {
        QFETCH(QString, input);
        QFETCH(bool, fromScrollArea);
        QWidget host;
        host.resize(800, 600);
        auto* field = new QLineEdit(&host);
        field->setGeometry(10, 10, 200, 30);
        auto* place = new ArtifactPanelPlace(ctrl(), &host);
        // A stop after the panel, where the focus would move on as it hides.
        auto* after = new QLineEdit(&host);
        after->setGeometry(10, 50, 200, 30);
        place->setOverlaid(true);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        field->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), field);

        ctrl().openFromBytes("a\n1\n", "t.csv");
        QTRY_VERIFY(place->isVisible());
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && (focus == place || place->isAncestorOf(focus)));
        QWidget* target = focus;
        if (fromScrollArea) {
            QAbstractScrollArea* area = nullptr;
            QTRY_VERIFY((area = place->panel()->findChild<QAbstractScrollArea*>()) && area->isVisible());
            area->setFocus(Qt::MouseFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), area);
            target = area;
        }
        if (input == u"Esc")
            QTest::keyClick(target, Qt::Key_Escape);
        else
            back_input::send(input, target, target);
        QTRY_VERIFY(!ctrl().current());
        QTRY_VERIFY(place->isHidden());
        QCOMPARE(QApplication::focusWidget(), field);
    }

    // In the shell: beside the main pane on a wide window, over the whole
    // window (composer included) on a narrow one, back beside it when wide again.
    void theShellPutsThePanelOverANarrowWindow()
    {
        const ShellSlots saved = ShellSlots::instance();
        ShellSlots::instance().artifactPanel = [this] { return new ArtifactPanelPlace(ctrl()); };
        RouteRegistry::clearForTesting();
        for (const char* path : { "/login", "/dashboard", "/tasks" })
            RouteRegistry::setPage(QString::fromLatin1(path), page);
        ShellChromeState::instance().resetForTesting();
        authState().setAuthenticated(false);
        AppRouter::Built built = AppRouter::createRouter();
        std::unique_ptr<QWidget> frame(built.frame);
        frame->resize(1280, 800);
        frame->show();
        authState().setAuthenticated(true);
        built.router->go(QStringLiteral("/tasks"));
        QCoreApplication::processEvents();
        auto* shell = frame->findChild<DesktopShellV2*>();
        QVERIFY(shell && shell->showsChrome());
        auto* place = qobject_cast<ArtifactPanelPlace*>(shell->artifactPanelPlace());
        QVERIFY(place);
        QVERIFY(!place->isOverlaid());

        ctrl().openFromBytes("a\n1\n", "t.csv");
        QTRY_COMPARE(place->width(), place->targetWidth());
        QVERIFY(place->width() > 430);
        QVERIFY(!place->geometry().intersects(shell->mainPane()->geometry()));

        frame->resize(800, 700);
        QTRY_VERIFY(!shell->showsChrome());
        QVERIFY(place->isOverlaid());
        QTRY_VERIFY(place->isVisible());
        QCOMPARE(place->mapTo(shell, QPoint()), QPoint());
        QCOMPARE(place->size(), shell->size());
        // Its header, close button included, starts under the window's caption buttons.
        QCOMPARE(place->panel()->mapTo(shell, QPoint()).y(), ArtifactPanelPlace::overlayTopInset);
        QVERIFY(covers(place, shell, { 400, 350 }));
        QVERIFY(covers(place, shell, { 400, 690 })); // where the composer would be
        // Over the narrow menu button too, which its own header row would meet.
        QVERIFY(shell->narrowMenuButton()->isVisible());
        QVERIFY(covers(place, shell, shell->narrowMenuButton()->geometry().center()));
        PanelIconButton* close = closeButton(place);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(place->isHidden());
        QVERIFY(!covers(place, shell, { 400, 350 }));

        // A card clicked on the narrow window opens it again; wide, it is a column again.
        ctrl().openFromBytes("a\n1\n", "t.csv");
        QTRY_VERIFY(place->isVisible());
        frame->resize(1280, 800);
        QTRY_VERIFY(shell->showsChrome());
        QVERIFY(!place->isOverlaid());
        QTRY_COMPARE(place->width(), place->targetWidth());
        QVERIFY(!place->geometry().intersects(shell->mainPane()->geometry()));

        ctrl().close();
        authState().setAuthenticated(false);
        QTRY_COMPARE(built.router->currentLocation(), QStringLiteral("/login"));
        frame.reset();
        setAppRouter(nullptr);
        ShellSlots::instance() = saved;
    }

    // A conversation page leaves its conversation as it goes off the screen,
    // before or after the route changes. Under a full-window editor the
    // conversation has not been left: the panel stays on the picture, the
    // editor's saved version lands in it, and the conversation finds it there
    // when it comes back. Leaving for any other page closes the panel.
    void aConversationUnderAnEditorKeepsThePanel_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("hiddenFirst"); // the page goes before the route changes
        QTest::addColumn<QString>("after"); // where the editor goes; empty: nowhere
        QTest::addColumn<bool>("keeps");
        const QString image = QStringLiteral("/documents/image/img1/editor");
        const QString chat = QStringLiteral("/conversation/c1");
        const QString dashboard = QStringLiteral("/dashboard");
        QTest::newRow("image editor, back to the chat") << image << false << chat << true;
        QTest::newRow("page hidden before the route changes") << image << true << chat << true;
        QTest::newRow("magazine editor")
            << QStringLiteral("/documents/magazine/m1/editor") << false << chat << true;
        QTest::newRow("from the editor to the dashboard") << image << false << dashboard << false;
        QTest::newRow("dashboard") << dashboard << false << QString() << false;
        QTest::newRow("dashboard, page hidden first") << dashboard << true << QString() << false;
    }
    void aConversationUnderAnEditorKeepsThePanel()
    {
        QFETCH(QString, next);
        QFETCH(bool, hiddenFirst);
        QFETCH(QString, after);
        QFETCH(bool, keeps);
        RouterOptions options;
        options.initialLocation = QStringLiteral("/conversation/c1");
        auto label = [](const RouteState& state) -> QWidget* { return new QLabel(state.location); };
        for (const char* path : { "/conversation/:id", "/documents/image/:fileId/editor",
                 "/documents/magazine/:fileId/editor", "/dashboard" })
            options.routes.push_back(Route::page(QString::fromLatin1(path), label));
        Router router(std::move(options));
        ArtifactPanelPlace place(ctrl());
        place.followRouter(&router);
        // Everything the panel was asked to do after the frame has run.
        const auto settle = [this] {
            bool settled = false;
            afterFrame(this, [&settled] { settled = true; });
            return QTest::qWaitFor([&settled] { return settled; }, 5000);
        };

        ctrl().setActiveConversation(QStringLiteral("c1"));
        const QString url = QStringLiteral("http://127.0.0.1:9/poster.png");
        ctrl().openItem(OpenArtifact { QStringLiteral("item1"), QStringLiteral("Poster.png"), std::nullopt,
            UrlSource { url, std::nullopt }, DocumentFormat::image, new ImageArtifact(url),
            QStringLiteral("img1"), QStringLiteral("c1"), std::nullopt });
        if (hiddenFirst)
            ctrl().setActiveConversation(std::nullopt);
        router.go(next);
        if (!hiddenFirst)
            ctrl().setActiveConversation(std::nullopt);
        QVERIFY(settle());

        if (next.endsWith(QLatin1String("/editor"))) {
            QVERIFY(ctrl().current());
            QCOMPARE(ctrl().activeConversationId(), std::optional<QString>(QStringLiteral("c1")));
            const BoundArtifact saved { QStringLiteral("v1"), QStringLiteral("image"),
                QStringLiteral("Poster.png"), std::nullopt, BoundArtifactRole::derived,
                QStringLiteral("http://127.0.0.1:9/v1.png") };
            ctrl().applyImageDerivedVersion(saved, QStringLiteral("c1"), QStringLiteral("img1"));
            QCOMPARE(ctrl().current()->backendArtifactId, std::optional<QString>(QStringLiteral("v1")));
        }
        if (!after.isEmpty()) {
            router.go(after);
            if (after.startsWith(QLatin1String("/conversation/")))
                ctrl().setActiveConversation(QStringLiteral("c1")); // the page is back
            QVERIFY(settle());
        }
        QCOMPARE(bool(ctrl().current()), keeps);
        if (keeps)
            QCOMPARE(ctrl().current()->backendArtifactId, std::optional<QString>(QStringLiteral("v1")));
    }

    void routesThatKeepThePanel_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("conversation") << "/conversation/c1" << true;
        QTest::newRow("studio editor") << "/documents/manuscript/d1/editor" << true;
        QTest::newRow("documents list") << "/documents" << false;
        QTest::newRow("dashboard") << "/dashboard" << false;
    }
    void routesThatKeepThePanel()
    {
        QFETCH(QString, path);
        QFETCH(bool, keeps);
        QCOMPARE(ArtifactPanelPlace::keepsPanel(path), keeps);
    }
};

VESK_TEST_MAIN(TstArtifactPanelPlace)
#include "tst_artifact_panel_place.moc"
