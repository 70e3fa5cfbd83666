// The application root as the entry points build it: its router's first
// location by window width, the links of markdown views and the start-up's
// waiting state.
#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "app/app_http_ui.h"
#include "app/app_links.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "app/chat_changes_to_feed.h"
#include "base/debug_print.h"
#include "fake_wait.h"
#include "feed_recorder.h"
#include "navigation/router.h"
#include "paint_regions.h"
#include "platform/memory_preferences_store.h"
#include "test_environment.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/markdown/markdown_link_handler.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

SessionTeamMembership team()
{
    SessionTeamMembership membership;
    membership.leaderId = QStringLiteral("L1");
    membership.operatorId = membership.leaderId;
    membership.leaderName = QStringLiteral("Ann Lee");
    // Every page is open to this member: the links below are not guarded away.
    membership.permissions = TeamMemberPermissions::all(true);
    return membership;
}

} // namespace

class TstAppRoot : public QObject {
    Q_OBJECT

    std::unique_ptr<AppWindow> _window;
    std::unique_ptr<MyApp> _root;

    Router* startSignedIn(int width, int height)
    {
        TeamContextViewModel::instance().setCurrentTeam(QStringLiteral("L1"), team());
        authState().setAuthenticated(true);
        _window = std::make_unique<AppWindow>();
        _window->resize(width, height);
        _root = std::make_unique<MyApp>(_window.get());
        return appRouter();
    }

private Q_SLOTS:
    void initTestCase()
    {
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        setDebugPrint([](const QString&) {});
    }
    void cleanup()
    {
        _root.reset();
        _window.reset();
        authState().setAuthenticated(false);
        TeamContextViewModel::instance().clearAndNavigateToPersonal();
    }

    // The wrong-app dialog is answered, never brushed away: a click beside
    // it and Esc leave it open, "OK" closes it; its title has the warning
    // triangle in the warning colour.
    // The chat stream's entity changes reach the change feed with the ids it
    // named, one change each; a notice naming no record is a change of any
    // record of its kind.
    void chatEntityChangesReachTheFeedWithTheirIds()
    {
        FeedRecorder recorder;
        ChatChangesToFeed target;
        target.notifyGoalsChanged({ QStringLiteral("g1"), QStringLiteral("g2") });
        target.notifySubjectsChanged({});
        target.notifySourceAdaptersChanged({ QStringLiteral("a1") });
        ChangeFeed::current().flush();
        QCOMPARE(recorder.deliveries, 1);
        const QList<Change> expected { { ChangeKind::goal, QStringLiteral("g1"), ChangeWhat::updated },
            { ChangeKind::goal, QStringLiteral("g2"), ChangeWhat::updated },
            { ChangeKind::subject, QString(), ChangeWhat::updated },
            { ChangeKind::sourceAdapter, QStringLiteral("a1"), ChangeWhat::updated } };
        QCOMPARE(recorder.changes, expected);
    }

    void wrongAppDialogWaitsForItsAnswer()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OverlayHost::setApplicationHost(OverlayHost::install(&window));
        AppHttpClientUi ui;
        HttpClientUi::WrongAppPrompt prompt;
        prompt.title = QStringLiteral("Wrong App");
        prompt.message = QStringLiteral("Your account is registered on Other.");
        prompt.okLabel = QStringLiteral("OK");
        prompt.getLabel = QStringLiteral("Get Other");
        ui.showWrongAppDialog(prompt);
        QPointer<DialogEntry> dialog = qobject_cast<DialogEntry*>(OverlayHost::of(&window)->topEntry());
        QVERIFY(dialog);
        QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(dialog->isOpen());
        auto* icon = dialog->findChild<KitIconView*>(QStringLiteral("dialogTitleIcon"));
        QVERIFY(icon);
        QCOMPARE(icon->icon(), KitIcon::alertTriangle);
        QCOMPARE(icon->colour(), AppTheme::warningClr(icon));
        auto* ok = dialog->findChild<QWidget*>(QStringLiteral("cancelButton"));
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
        QTRY_VERIFY(!dialog || !dialog->isOpen());
        OverlayHost::setApplicationHost(nullptr);
    }

    void signedInMemberLandsHomeByTheWindowsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("home");
        QTest::newRow("1280 x 800") << 1280 << 800 << "/dashboard";
        QTest::newRow("1000 x 700") << 1000 << 700 << "/dashboard";
        QTest::newRow("800 x 700") << 800 << 700 << "/unified-home";
    }
    void signedInMemberLandsHomeByTheWindowsWidth()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, home);
        Router* router = startSignedIn(width, height);
        QVERIFY(router);
        QCOMPARE(router->currentLocation(), home);
    }

    void markdownLinksGoThroughTheRouter_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("location");
        const int route = int(MarkdownLinkHandler::Outcome::route);
        const int inert = int(MarkdownLinkHandler::Outcome::inert);
        QTest::newRow("task") << "/tasks/7" << route << "/tasks/7";
        QTest::newRow("task with a query: the page alone") << "/tasks/7?delete=1" << route << "/tasks/7";
        QTest::newRow("task edit: the record's page") << "/tasks/7/edit" << route << "/tasks/7";
        QTest::newRow("contact") << "/contacts/c%201" << route << "/contacts/c%201";
        QTest::newRow("a new conversation that sends") << "/conversation/new?query=hi" << inert << "";
        QTest::newRow("a team switch") << "/switching?target=x" << inert << "";
        QTest::newRow("settings page") << "/settings" << inert << "";
        QTest::newRow("a record kind's list") << "/input-streams" << route << "/input-streams";
        QTest::newRow("a list with a closing slash and a query: the list alone")
            << "/subjects/?x=1" << route << "/subjects";
        QTest::newRow("a list's neighbour") << "/input-streams-x" << inert << "";
        QTest::newRow("unknown") << "/nowhere/7" << inert << "";
        QTest::newRow("a page of the shell") << "/mentions" << route << "/mentions";
        QTest::newRow("a page with a query and a fragment: the page alone")
            << "/amplify/?tab=2#top" << route << "/amplify";
        QTest::newRow("a nested page") << "/profile/playbooks" << route << "/profile/playbooks";
        QTest::newRow("a page's neighbour") << "/mentions-x" << inert << "";
        QTest::newRow("a step of onboarding") << "/onboarding/goals" << inert << "";
        QTest::newRow("a settings page") << "/settings/privacy" << inert << "";
        QTest::newRow("the account's end") << "/delete-account" << inert << "";
        QTest::newRow("a developer page") << "/_dev/brand-kit" << inert << "";
    }
    void markdownLinksGoThroughTheRouter()
    {
        QFETCH(QString, href);
        QFETCH(int, outcome);
        QFETCH(QString, location);
        Router* router = startSignedIn(1280, 800);
        const QString before = router->currentLocation();
        QWidget source(_window.get());
        QCOMPARE(int(MarkdownLinkHandler::instance().handle(href, &source)), outcome);
        QTRY_COMPARE(router->currentLocation(), location.isEmpty() ? before : location);
    }

    void documentLinksWaitForThePanel()
    {
        Router* router = startSignedIn(1280, 800);
        QVERIFY(router);
        QWidget source(_window.get());
        // Without the panel's opener (the application installs one) a
        // document link is a web link.
        app_links::setDocumentOpener({});
        MarkdownLinkHandler::instance().setExternalLauncher([](const QUrl&) { return true; });
        QCOMPARE(MarkdownLinkHandler::instance().handle(QStringLiteral("https://cdn.test/a.csv"), &source),
            MarkdownLinkHandler::Outcome::external);
        QList<QUrl> opened;
        app_links::setDocumentOpener(
            [&opened](const MarkdownDocumentRequest& request) { opened << request.url; });
        QCOMPARE(MarkdownLinkHandler::instance().handle(QStringLiteral("https://cdn.test/a.csv"), &source),
            MarkdownLinkHandler::Outcome::document);
        QCOMPARE(opened, QList<QUrl> { QUrl(QStringLiteral("https://cdn.test/a.csv")) });
        app_links::setDocumentOpener({});
        MarkdownLinkHandler::instance().setExternalLauncher({});
    }

    void documentFormats_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("format");
        QTest::newRow("extension") << "https://cdn.test/files/Report.PDF"
                                   << "pdf";
        QTest::newRow("format query") << "https://cdn.test/download?format=xlsx"
                                      << "xlsx";
        QTest::newRow("ext query") << "https://cdn.test/download?ext=csv"
                                   << "csv";
        QTest::newRow("signed pdf") << "https://cdn.test/files/9/pdf?sig=abc"
                                    << "pdf";
        QTest::newRow("unsigned pdf segment") << "https://cdn.test/files/9/pdf"
                                              << "";
        QTest::newRow("web page") << "https://example.test/about"
                                  << "";
        QTest::newRow("image") << "https://cdn.test/a.png"
                               << "";
    }
    void documentFormats()
    {
        QFETCH(QString, url);
        QFETCH(QString, format);
        QCOMPARE(app_links::documentFormatOf(QUrl(url)), format);
    }

    void waitingStateUntilTheFrameArrives()
    {
        AppWindow window;
        window.showWaiting();
        QVERIFY(window.isWaiting());
        QVERIFY(window.content()->findChild<CircularLoader*>());
        auto* frame = new QWidget;
        window.setContent(frame);
        QVERIFY(!window.isWaiting());
        QCOMPARE(window.content(), frame);
    }

    // What waits for the page (the deferred start-up work) does not run on
    // the waiting state's frame, only after the first frame of the page.
    void contentFrameIsNotTheWaitingFrame()
    {
        AppWindow window;
        window.showWaiting();
        int ran = 0;
        window.afterContentFrame(&window, [&ran] { ++ran; });
        QSignalSpy first(&window, &AppWindow::firstFramePainted);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(first.count(), 1);
        window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(ran, 0);
        window.setContent(new QWidget);
        QTRY_COMPARE(ran, 1);
        // Once painted, a later caller runs after the current frame.
        window.afterContentFrame(&window, [&ran] { ++ran; });
        QTRY_COMPARE(ran, 2);
        window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(ran, 2);
    }

    // A change deep in nested layouts (a part hidden at the bottom of a
    // column of columns) is painted with every level laid out again: the
    // first frame after it shows the column at its new height, not the
    // remaining content stretched into the old one.
    void aFrameIsPaintedWithEveryLayoutSettled()
    {
        AppWindow window;
        window.resize(600, 500);
        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        pageColumn->addWidget(new QWidget, 1);
        // Six columns, each in the one before, the last holding a part that
        // goes and the one watched.
        QWidget* holder = page;
        QVBoxLayout* holderColumn = pageColumn;
        for (int level = 0; level < 6; ++level) {
            auto* column = new QWidget;
            holderColumn->addWidget(column);
            holder = column;
            holderColumn = new QVBoxLayout(column);
            holderColumn->setContentsMargins(0, 0, 0, 0);
            holderColumn->setSpacing(0);
        }
        auto* goes = new QWidget;
        goes->setFixedHeight(40);
        auto* watched = new QWidget;
        watched->setMinimumHeight(30);
        FirstPaintHeight painted;
        watched->installEventFilter(&painted);
        holderColumn->addWidget(goes);
        holderColumn->addWidget(watched);
        window.setContent(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(watched->height(), 30);
        QVERIFY(fakeSettle());
        painted.reset();
        goes->hide();
        QTRY_VERIFY(painted.height >= 0);
        QVERIFY(fakeSettle()); // every later turn of the event loop has run
        QCOMPARE(watched->height(), 30);
        QCOMPARE(painted.height, 30);
        QCOMPARE(holder->height(), 30);
    }

    // A part of the page that asks to be repainted every 2 ms (a streamed
    // reply, say) is painted about once per screen refresh, and its last
    // state still reaches the screen.
    void paintsAtMostOnceARefresh()
    {
        struct Counting : QWidget {
            int paints = 0;
            int shown = -1;
            int state = 0;
            void paintEvent(QPaintEvent*) override
            {
                ++paints;
                shown = state;
            }
        };
        AppWindow window;
        auto* page = new Counting;
        window.setContent(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool onScreen = false;
        window.afterContentFrame(&window, [&onScreen] { onScreen = true; });
        QTRY_VERIFY(onScreen);
        page->paints = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200) {
            ++page->state;
            page->update();
            QTest::qWait(2);
        }
        const qint64 spent = clock.elapsed();
        QTRY_COMPARE(page->shown, page->state);
        const qreal hertz = window.screen() ? window.screen()->refreshRate() : 60;
        const int refreshes = int(spent * hertz / 1000) + 2;
        QVERIFY2(page->paints <= refreshes,
            qPrintable(QStringLiteral("%1 paints in %2 ms").arg(page->paints).arg(spent)));
        QVERIFY(page->paints >= 3);
    }
};

VESK_TEST_MAIN(TstAppRoot)
#include "tst_app_root.moc"
