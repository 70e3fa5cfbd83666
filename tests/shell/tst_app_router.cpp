// The application's router as AppRouter builds it: declared locations whose
// pages are not built stay matchable, "Go home" never loops, and the first
// location is worked out from the window the frame sits in.
#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/onboarding/onboarding_transport.h"
#include "fake_wait.h"
#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "net/dio_client.h"
#include "platform/memory_preferences_store.h"
#include "shell/app_router.h"
#include "shell/app_scaffold.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "shell/not_found_page.h"
#include "shell/onboarding_flow.h"
#include "shell/overlays_follow_page.h"
#include "shell/page_top_bar.h"
#include "shell/shell_slots.h"
#include "test_environment.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

class TstAppRouter : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> _window;

    Router* build(int width)
    {
        _window = std::make_unique<QWidget>();
        _window->resize(width, 700);
        const AppRouter::Built built = AppRouter::createRouter(_window.get());
        auto* layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(built.frame);
        return built.router;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        setDebugPrint([](const QString&) {});
    }
    void init()
    {
        RouteRegistry::clearForTesting();
        RouteRegistry::setPage(QStringLiteral("/login"), [](const RouteState&) { return new QLabel; });
    }
    void cleanup()
    {
        _window.reset();
        authState().setAuthenticated(false);
        TeamContextViewModel::instance().clearAndNavigateToPersonal();
        RouteRegistry::clearForTesting();
    }

    // The page an action opens comes to the front: a sheet of the page it
    // was opened over closes (the pipeline's row panel under its toast's
    // "Reconnect"); a navigation that keeps the page in front keeps the
    // sheet, and so does a sheet that waits for its answer.
    void aPageOpenedFromASheetComesToTheFront_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("push a page") << "push" << true << false;
        QTest::newRow("go to a page") << "go" << true << false;
        QTest::newRow("push a page without a location") << "pushPage" << true << false;
        QTest::newRow("the same page again") << "same" << true << true;
        QTest::newRow("a sheet waiting for its answer") << "push" << false << true;
    }
    void aPageOpenedFromASheetComesToTheFront()
    {
        QFETCH(QString, how);
        QFETCH(bool, dismissible);
        QFETCH(bool, staysOpen);
        const auto label = [](const RouteState& state) -> QWidget* { return new QLabel(state.location); };
        std::vector<Route> pages;
        for (const char* path : { "/pipeline", "/settings/accounts", "/tasks" })
            pages.push_back(Route::page(QString::fromLatin1(path), label));
        RouterOptions options;
        options.initialLocation = QStringLiteral("/pipeline");
        options.routes.push_back(Route::shell(
            QStringLiteral("shell"),
            [](const RouteState&, RouterNavigator* navigator) {
                auto* shell = new QWidget;
                (new QVBoxLayout(shell))->addWidget(navigator);
                return shell;
            },
            std::move(pages)));
        QWidget window;
        window.resize(1000, 700);
        OverlayHost* host = OverlayHost::install(&window);
        auto router = std::make_unique<Router>(std::move(options));
        (new QVBoxLayout(&window))->addWidget(router->rootNavigator());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        closeOverlaysWhenThePageChanges(router.get());
        QWidget* pipeline = frontPageOf(router.get());
        QVERIFY(pipeline);
        QCOMPARE(qobject_cast<QLabel*>(pipeline)->text(), QStringLiteral("/pipeline"));

        auto sheet = showElegantSheet<bool>(
            pipeline, [](const OverlayCloser<bool>&) { return new QLabel(QStringLiteral("Row")); });
        QPointer<OverlayEntry> entry = host->topEntry();
        QVERIFY(entry);
        entry->setDismissible(dismissible);
        if (how == u"push")
            runDetached(router->push(QStringLiteral("/settings/accounts")));
        else if (how == u"go")
            router->go(QStringLiteral("/tasks"));
        else if (how == u"pushPage")
            runDetached(router->pushPage(new QLabel(QStringLiteral("studio"))));
        else
            router->go(QStringLiteral("/pipeline"));
        QCoreApplication::processEvents();
        QCOMPARE(entry && entry->isOpen(), staysOpen);
        QCOMPARE(frontPageOf(router.get()) == pipeline, how == u"same");
        if (entry) {
            entry->setDismissible(true);
            entry->dismiss();
        }
        QTRY_VERIFY(sheet.isReady());
        // A sheet opened over the new page is that page's: it stays until
        // the pages change again.
        if (how != u"same") {
            auto next = showElegantSheet<bool>(
                frontPageOf(router.get()), [](const OverlayCloser<bool>&) { return new QLabel; });
            QPointer<OverlayEntry> nextEntry = host->topEntry();
            QVERIFY(nextEntry);
            QVERIFY(fakeSettle());
            QVERIFY(nextEntry && nextEntry->isOpen());
            router->go(QStringLiteral("/pipeline"));
            QCoreApplication::processEvents();
            QVERIFY(!nextEntry || !nextEntry->isOpen());
            QTRY_VERIFY(next.isReady());
        }
        router.reset();
    }

    void unbuiltRootLocationsShowTheNotFoundPage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("landed");
        QTest::newRow("help leads to contact") << "/help"
                                               << "/contact";
        QTest::newRow("contact") << "/contact"
                                 << "/contact";
        QTest::newRow("onboarding walker") << "/onboarding/walker"
                                           << "/onboarding/walker";
    }
    void unbuiltRootLocationsShowTheNotFoundPage()
    {
        QFETCH(QString, location);
        QFETCH(QString, landed);
        Router* router = build(1280);
        QCOMPARE(router->currentLocation(), QStringLiteral("/login"));
        router->go(location);
        QCOMPARE(router->currentLocation(), landed);
        auto* page = qobject_cast<NotFoundPage*>(router->rootNavigator()->currentPage());
        QVERIFY(page);
        QCOMPARE(page->location(), landed);
    }

    // A rehearsal that runs into a missing page must not outlive "Go home":
    // otherwise the next onboarding clients still answer from it.
    void goHomeFromTheNotFoundPageEndsARehearsal()
    {
        OnboardingFlow::setInstance(std::make_shared<WalkerOnboardingFlow>());
        DioClient rehearsal;
        onboarding::setClientOverride(&rehearsal);
        Router* router = build(1280);
        router->go(QStringLiteral("/contact"));
        auto* page = qobject_cast<NotFoundPage*>(router->rootNavigator()->currentPage());
        QVERIFY(page);
        QVERIFY(onboarding::clientOverride());
        page->goHome();
        QCOMPARE(onboarding::clientOverride(), nullptr);
        onboarding::clearClientOverride();
        OnboardingFlow::setInstance(nullptr);
    }

    void signedOutStillCannotSeeOtherUnbuiltPages()
    {
        Router* router = build(1280);
        router->go(QStringLiteral("/support/enter"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/login"));
    }

    void goHomeNeverLeadsBackToItself_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("breakpointHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unbuilt onboarding home") << "/onboarding/walker"
                                                 << "/onboarding/walker"
                                                 << "/dashboard"
                                                 << "/dashboard";
        QTest::newRow("unbuilt onboarding home with a query") << "/onboarding/walker?step=2"
                                                              << "/onboarding/walker"
                                                              << "/unified-home"
                                                              << "/unified-home";
        QTest::newRow("another page") << "/nowhere"
                                      << "/dashboard"
                                      << "/dashboard"
                                      << "/dashboard";
        QTest::newRow("the width's home itself") << "/dashboard"
                                                 << "/dashboard"
                                                 << "/dashboard"
                                                 << "/unified-home";
    }
    void goHomeNeverLeadsBackToItself()
    {
        QFETCH(QString, from);
        QFETCH(QString, home);
        QFETCH(QString, breakpointHome);
        QFETCH(QString, expected);
        QCOMPARE(AppRouter::notFoundHomeFor(from, home, breakpointHome), expected);
    }

    void narrowPagesKeepAWayToNavigate()
    {
        RouteRegistry::setPage(QStringLiteral("/unified-home"), [](const RouteState&) { return new QLabel; });
        RouteRegistry::setPage(QStringLiteral("/tasks"),
            [](const RouteState&) { return new AppScaffold(QStringLiteral("Tasks"), new QLabel); });
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("L1");
        membership.permissions = TeamMemberPermissions::all(true);
        TeamContextViewModel::instance().setCurrentTeam(membership.leaderId, membership);
        authState().setAuthenticated(true);
        Router* router = build(800);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        QCOMPARE(router->currentLocation(), QStringLiteral("/unified-home"));
        auto* shell = _window->findChild<DesktopShellV2*>();
        QVERIFY(shell);
        QVERIFY(!shell->showsChrome());
        // A page without an app bar of its own: the shell's menu button.
        QTRY_VERIFY(shell->narrowMenuButton()->isVisible());
        // It sits above the page, not over the page's title.
        auto* pages = shell->findChild<RouterNavigator*>();
        QVERIFY(pages);
        QWidget* page = pages->currentPage();
        QVERIFY(page);
        const QRect button(
            shell->narrowMenuButton()->mapTo(shell, QPoint()), shell->narrowMenuButton()->size());
        QTRY_VERIFY(page->mapTo(shell, QPoint()).y() >= button.bottom());
        // A scaffolded page brings its own bar and drawer button.
        router->go(QStringLiteral("/tasks"));
        QCOMPARE(router->currentLocation(), QStringLiteral("/tasks"));
        QTRY_VERIFY(!shell->narrowMenuButton()->isVisible());
        // Wide, the rail and menus are there instead.
        router->go(QStringLiteral("/unified-home"));
        _window->resize(1280, 800);
        QTRY_VERIFY(shell->showsChrome());
        QVERIFY(!shell->narrowMenuButton()->isVisible());
    }

    void narrowWindowsShowTheStatusPillAtTheTopRight()
    {
        struct RestoreSlots {
            ShellSlots saved = ShellSlots::instance();
            ~RestoreSlots() { ShellSlots::instance() = saved; }
        } restore;
        // A pill as the feature makes it: a label in a layout, with room for
        // a shadow around it.
        QLabel* text = nullptr;
        bool unavailable = false;
        ShellSlots::instance().floatingStatusPill = [&text, &unavailable] {
            auto* pill = new QWidget;
            if (unavailable)
                pill->hide(); // as the pill does while capture is unavailable
            auto* row = new QHBoxLayout(pill);
            row->setContentsMargins(22, 16, 22, 16);
            text = new QLabel(QStringLiteral("Watching"), pill);
            row->addWidget(text);
            pill->setObjectName(QStringLiteral("pill"));
            return pill;
        };
        ShellSlots::instance().floatingStatusPillShadow = 10;
        RouteRegistry::setPage(QStringLiteral("/unified-home"), [](const RouteState&) { return new QLabel; });
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("L1");
        membership.permissions = TeamMemberPermissions::all(true);
        TeamContextViewModel::instance().setCurrentTeam(membership.leaderId, membership);
        authState().setAuthenticated(true);
        build(800);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        auto* shell = _window->findChild<DesktopShellV2*>();
        QVERIFY(shell);
        QWidget* pill = shell->statusPill();
        QVERIFY(pill);
        QTRY_VERIFY(pill->isVisible());
        // The pill (its widget less the shadow's room) 8 below the top, 12
        // from the right edge, over the page.
        auto pillRect
            = [&] { return QRect(pill->mapTo(shell, QPoint()), pill->size()).adjusted(10, 10, -10, -10); };
        QCOMPARE(pillRect().top(), 8);
        QCOMPARE(pillRect().right(), shell->width() - 1 - 12);
        QWidget* atCentre = shell->childAt(pillRect().center());
        QVERIFY(atCentre == pill || pill->isAncestorOf(atCentre));

        // A longer label: still at the right edge, wider.
        const int narrowWidth = pill->width();
        text->setText(QStringLiteral("Watching — paused for 30 minutes"));
        QTRY_VERIFY(pill->width() > narrowWidth);
        QCOMPARE(pillRect().right(), shell->width() - 1 - 12);

        // Hidden by itself (capture unavailable): the shell does not show it again.
        pill->hide();
        _window->resize(700, 700);
        QTRY_COMPARE(pillRect().right(), shell->width() - 1 - 12);
        QVERIFY(pill->isHidden());
        pill->show();

        // Wide: the rail's chip instead; the pill is gone with the bare layout.
        _window->resize(1280, 800);
        QTRY_VERIFY(shell->showsChrome());
        QVERIFY(!pill->isVisible());

        // A pill that starts hidden stays so on a narrow window.
        unavailable = true;
        build(800);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        shell = _window->findChild<DesktopShellV2*>();
        QVERIFY(shell && !shell->showsChrome());
        QTRY_VERIFY(shell->statusPill());
        QVERIFY(fakeSettle());
        QVERIFY(shell->statusPill()->isHidden());
    }

    void firstLocationReadsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("home");
        QTest::newRow("1280") << 1280 << "/dashboard";
        QTest::newRow("840") << 840 << "/dashboard";
        QTest::newRow("800") << 800 << "/unified-home";
    }
    void firstLocationReadsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, home);
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("L1");
        membership.leaderName = QStringLiteral("Ann Lee");
        TeamContextViewModel::instance().setCurrentTeam(membership.leaderId, membership);
        authState().setAuthenticated(true);
        Router* router = build(width);
        QCOMPARE(router->currentLocation(), home);
    }

    // A page that leaves with the keyboard focus in it hands the focus to the
    // page shown in its place: to the control that page sends its focus to,
    // else its first one; a page shown again, to the control it had. Never to
    // the bars around the pages. Focus on the rail stays there.
    void theFocusGoesIntoTheNextPage_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("fromRail");
        QTest::addColumn<bool>("namesItsControl");
        QTest::addColumn<QString>("landed"); // a control's name, or "rail"
        QTest::addColumn<bool>("ownBar"); // the pages have a bar of their own at their top
        QTest::newRow("go") << "go" << false << false << "tasks-first" << false;
        QTest::newRow("go to a page that names its control")
            << "go" << false << true << "tasks-field" << false;
        QTest::newRow("replace") << "replace" << false << false << "notes-first" << false;
        QTest::newRow("pop") << "pop" << false << false << "dashboard-second" << false;
        QTest::newRow("go, focus on the rail") << "go" << true << false << "rail" << false;
        QTest::newRow("pop, focus on the rail") << "pop" << true << false << "rail" << false;
        // A page with its own bar (Back, title) over the content, as an
        // onboarding step reached by Back: the focus goes into the content.
        QTest::newRow("go to a page with its own bar") << "go" << false << false << "tasks-first" << true;
        QTest::newRow("pop to a page with its own bar")
            << "pop" << false << false << "dashboard-second" << true;
    }
    void theFocusGoesIntoTheNextPage()
    {
        QFETCH(QString, move);
        QFETCH(bool, fromRail);
        QFETCH(bool, namesItsControl);
        QFETCH(QString, landed);
        QFETCH(bool, ownBar);
        const auto registerPage = [namesItsControl, ownBar](const QString& name) {
            RouteRegistry::setPage(
                QLatin1Char('/') + name, [name, namesItsControl, ownBar](const RouteState&) {
                    auto* page = new QWidget;
                    auto* column = new QVBoxLayout(page);
                    if (ownBar) {
                        auto* bar = new PageTopBar;
                        bar->setShowBack(true);
                        column->addWidget(bar);
                    }
                    auto* first = new QPushButton(name + QStringLiteral("-first"));
                    auto* second = new QPushButton(name + QStringLiteral("-second"));
                    auto* field = new QLineEdit;
                    first->setObjectName(first->text());
                    second->setObjectName(second->text());
                    field->setObjectName(name + QStringLiteral("-field"));
                    column->addWidget(first);
                    column->addWidget(second);
                    column->addWidget(field);
                    if (namesItsControl)
                        page->setFocusProxy(field);
                    return page;
                });
        };
        registerPage(QStringLiteral("dashboard"));
        registerPage(QStringLiteral("tasks"));
        registerPage(QStringLiteral("notes"));
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("L1");
        membership.permissions = TeamMemberPermissions::all(true);
        TeamContextViewModel::instance().setCurrentTeam(membership.leaderId, membership);
        authState().setAuthenticated(true);
        Router* router = build(1280);
        _window->show();
        QApplication::setActiveWindow(_window.get());
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        QCOMPARE(router->currentLocation(), QStringLiteral("/dashboard"));
        auto* shell = _window->findChild<DesktopShellV2*>();
        QVERIFY(shell);
        QTRY_VERIFY(shell->showsChrome());
        const auto named = [this](const QString& name) { return _window->findChild<QWidget*>(name); };
        QWidget* rail = shell->rail()->tabStop();
        QVERIFY(rail && rail->isVisible());

        QString leaving = QStringLiteral("dashboard-first");
        if (move != QLatin1String("go")) {
            named(QStringLiteral("dashboard-second"))->setFocus(Qt::TabFocusReason);
            router->push(QStringLiteral("/tasks")); // result not awaited
            QCOMPARE(router->currentLocation(), QStringLiteral("/tasks"));
            leaving = QStringLiteral("tasks-first");
        }
        QWidget* from = fromRail ? rail : named(leaving);
        from->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), from);
        if (move == QLatin1String("go"))
            router->go(QStringLiteral("/tasks"));
        else if (move == QLatin1String("replace"))
            router->replace(QStringLiteral("/notes"));
        else
            router->pop();
        QWidget* expected = landed == QLatin1String("rail") ? rail : named(landed);
        QVERIFY(expected);
        QCOMPARE(QApplication::focusWidget(), expected);
        QVERIFY(fakeSettle()); // the page that left is gone
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // A page opens at its top. The narrow layout's Command & Control Center
    // pushes "AI and your data" over itself: the router takes the focus from
    // the entry and gives it to the new page's first control, which on that
    // page is its privacy-policy link at the very end; the page still opens
    // at its top, by keyboard and by mouse, the first time and the next.
    void aPageOpenedFromAListOpensAtItsTop_data()
    {
        QTest::addColumn<QString>("move");
        QTest::newRow("push") << "push";
        QTest::newRow("go") << "go";
    }
    void aPageOpenedFromAListOpensAtItsTop()
    {
        QFETCH(QString, move);
        RouteRegistry::setPage(QStringLiteral("/unified-home"), [](const RouteState&) {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            auto* entry = new QPushButton(QStringLiteral("AI and your data"));
            entry->setObjectName(QStringLiteral("entry"));
            column->addWidget(entry);
            column->addStretch(1);
            return page;
        });
        RouteRegistry::setPage(QStringLiteral("/settings/ai-and-your-data"), [](const RouteState&) {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->addWidget(new QLabel(QStringLiteral("How Tarvenix uses AI")));
            column->addSpacing(1500);
            auto* link = new QPushButton(QStringLiteral("Read the full privacy policy"));
            link->setObjectName(QStringLiteral("link"));
            column->addWidget(link);
            auto* page = new CenteredScrollView(body, 600);
            page->setObjectName(QStringLiteral("aiPage"));
            return page;
        });
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("L1");
        membership.permissions = TeamMemberPermissions::all(true);
        TeamContextViewModel::instance().setCurrentTeam(membership.leaderId, membership);
        authState().setAuthenticated(true);
        Router* router = build(800);
        _window->show();
        QApplication::setActiveWindow(_window.get());
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        QCOMPARE(router->currentLocation(), QStringLiteral("/unified-home"));
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY(_window->findChild<QWidget*>(QStringLiteral("entry")));
            auto* entry = _window->findChild<QWidget*>(QStringLiteral("entry"));
            QTRY_VERIFY(entry->isVisible());
            entry->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), entry);
            if (move == QLatin1String("push"))
                router->push(QStringLiteral("/settings/ai-and-your-data")); // result not awaited
            else
                router->go(QStringLiteral("/settings/ai-and-your-data"));
            QCOMPARE(router->currentLocation(), QStringLiteral("/settings/ai-and-your-data"));
            auto* page = _window->findChild<CenteredScrollView*>(QStringLiteral("aiPage"));
            QVERIFY(page);
            QTRY_VERIFY(page->isVisible());
            QVERIFY(fakeSettle());
            QCOMPARE(QApplication::focusWidget(), page->findChild<QWidget*>(QStringLiteral("link")));
            QVERIFY(page->verticalScrollBar()->maximum() > 0);
            QCOMPARE(page->verticalScrollBar()->value(), 0);
            if (move == QLatin1String("push"))
                router->pop();
            else
                router->go(QStringLiteral("/unified-home"));
            QVERIFY(fakeSettle());
        }
    }
};

VESK_TEST_MAIN(TstAppRouter)
#include "tst_app_router.moc"
