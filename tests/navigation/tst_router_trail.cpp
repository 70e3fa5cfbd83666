#include "test_environment.h"

#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "navigation/router_trail.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The trail a router keeps behind Back, as each kind of step writes it, and
// the back step the router takes from it.
class TstRouterTrail : public QObject {
    Q_OBJECT

    std::unique_ptr<Router> _router;
    bool _rehearsing = false; // "/rehearsal/…" is walked past while set
    bool _locked = false; // "/tasks" and below redirect to "/help" while set

    static Route::Builder label(const QString& kind)
    {
        return [kind](const RouteState& state) {
            auto* page = new QLabel(state.location);
            page->setObjectName(kind);
            return page;
        };
    }

    std::vector<Route> routes()
    {
        std::vector<Route> routes;
        routes.push_back(Route::page(QStringLiteral("/login"), label(QStringLiteral("login"))));
        routes.push_back(Route::page(QStringLiteral("/help"), label(QStringLiteral("help"))));
        routes.push_back(Route::page(QStringLiteral("/lab"), label(QStringLiteral("lab"))));
        routes.push_back(Route::page(QStringLiteral("/rehearsal/:step"), label(QStringLiteral("rehearsal"))));
        routes.push_back(Route::redirectOnly(QStringLiteral("/old"),
            [](const RouteState&) { return std::optional<QString>(QStringLiteral("/tasks")); }));
        routes.push_back(Route::page(QStringLiteral("/secret"), label(QStringLiteral("secret")))
                             .withGuard([](const RouteState&) {
                                 return std::optional<QString>(QStringLiteral("/help"));
                             }));

        std::vector<Route> children;
        children.push_back(Route::page(QStringLiteral("/dashboard"), label(QStringLiteral("dashboard"))));
        children.push_back(Route::page(QStringLiteral("/tasks"), label(QStringLiteral("tasks")),
            { Route::page(QStringLiteral(":id"), label(QStringLiteral("task"))) })
                               .withRedirect([this](const RouteState&) -> std::optional<QString> {
                                   return _locked ? std::optional<QString>(QStringLiteral("/help"))
                                                  : std::nullopt;
                               }));
        children.push_back(Route::page(QStringLiteral("/contacts"), label(QStringLiteral("contacts")),
            { Route::page(QStringLiteral(":id"), label(QStringLiteral("contact")),
                { Route::page(QStringLiteral("edit"), label(QStringLiteral("edit"))) }) }));
        routes.push_back(Route::shell(
            QStringLiteral("shell"),
            [](const RouteState&, RouterNavigator* navigator) {
                auto* shell = new QWidget;
                (new QVBoxLayout(shell))->addWidget(navigator);
                return shell;
            },
            std::move(children)));
        return routes;
    }

    void start()
    {
        _router.reset();
        _rehearsing = false;
        _locked = false;
        RouterOptions options;
        options.initialLocation = QStringLiteral("/dashboard");
        options.routes = routes();
        options.trail = RouterTrail::Rules {
            [](const QString& location) { return location == u"/login"; },
            [this](const QString& location) { return _rehearsing && location.startsWith(u"/rehearsal/"); },
        };
        options.home = [] { return QStringLiteral("/dashboard"); };
        _router = std::make_unique<Router>(std::move(options));
    }

    // Runs one step written as "verb location".
    void step(const QString& step)
    {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString location = step.section(QLatin1Char(' '), 1);
        if (verb == u"go")
            _router->go(location);
        else if (verb == u"push")
            _router->push(location); // the result is not awaited
        else if (verb == u"replace")
            _router->replace(location);
        else if (verb == u"pop")
            _router->pop();
        else if (verb == u"back")
            _router->back();
        else if (verb == u"lock") {
            _locked = true;
            _router->refresh();
        } else if (verb == u"rehearse")
            _rehearsing = true;
        else if (verb == u"rehearsed")
            _rehearsing = false;
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }

    QWidget* visiblePage() const
    {
        QWidget* top = _router->rootNavigator()->currentPage();
        if (RouterNavigator* shell = _router->navigator(QStringLiteral("shell"));
            shell && top && top->isAncestorOf(shell))
            top = shell->currentPage();
        return top;
    }

    static Router::LeaveCheck answering(bool mayLeave, int* asked)
    {
        return [mayLeave, asked]() -> QCoro::Task<bool> {
            ++*asked;
            co_return mayLeave;
        };
    }

private Q_SLOTS:
    void cleanup()
    {
        _router.reset();
        QCoreApplication::processEvents();
    }

    // Each kind of step writes the trail its own way; what it holds then
    // decides whether Back has somewhere to go, where that is, and where
    // back() lands (the home when nothing lies behind).
    void stepsWriteTheTrail_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("trail");
        QTest::addColumn<QString>("backTo"); // "" when canGoBack() is false
        QTest::addColumn<QString>("landing");

        QTest::newRow("the first page") << QStringList {} << QStringList { "/dashboard" } << ""
                                        << "/dashboard";
        QTest::newRow("go after go") << QStringList { "go /tasks", "go /contacts" }
                                     << QStringList { "/dashboard", "/tasks", "/contacts" } << "/tasks"
                                     << "/tasks";
        QTest::newRow("go to the same place again") << QStringList { "go /tasks", "go /tasks" }
                                                    << QStringList { "/dashboard", "/tasks" } << "/dashboard"
                                                    << "/dashboard";
        QTest::newRow("push in the shell") << QStringList { "go /tasks", "push /tasks/7" }
                                           << QStringList { "/dashboard", "/tasks", "/tasks/7" } << "/tasks"
                                           << "/tasks";
        QTest::newRow("push over the shell") << QStringList { "go /tasks", "push /help" }
                                             << QStringList { "/dashboard", "/tasks", "/help" } << "/tasks"
                                             << "/tasks";
        QTest::newRow("pop drops the page that left")
            << QStringList { "go /tasks", "push /tasks/7", "pop" } << QStringList { "/dashboard", "/tasks" }
            << "/dashboard"
            << "/dashboard";
        QTest::newRow("a form closed after its save is gone")
            << QStringList { "go /contacts", "push /contacts/c1", "push /contacts/c1/edit", "pop", "pop" }
            << QStringList { "/dashboard", "/contacts" } << "/dashboard"
            << "/dashboard";
        QTest::newRow("replace takes the place of the page")
            << QStringList { "push /contacts", "replace /contacts/c1" }
            << QStringList { "/dashboard", "/contacts/c1" } << "/dashboard"
            << "/dashboard";
        QTest::newRow("a refresh that moves on takes the place of the page")
            << QStringList { "go /contacts", "go /tasks", "lock" }
            << QStringList { "/dashboard", "/contacts", "/help" } << "/contacts"
            << "/contacts";
        QTest::newRow("a redirect is not a step of its own")
            << QStringList { "go /old" } << QStringList { "/dashboard", "/tasks" } << "/dashboard"
            << "/dashboard";
        QTest::newRow("a refused push leaves the page")
            << QStringList { "go /tasks", "push /secret" } << QStringList { "/dashboard", "/help" }
            << "/dashboard"
            << "/dashboard";
        QTest::newRow("a fresh start leaves nothing behind")
            << QStringList { "go /tasks", "go /login", "go /contacts" } << QStringList { "/contacts" } << ""
            << "/dashboard";
        QTest::newRow("back steps shorten the trail")
            << QStringList { "go /tasks", "go /contacts", "back", "back" } << QStringList { "/dashboard" }
            << ""
            << "/dashboard";
        QTest::newRow("a page reached by back goes back where it was opened from")
            << QStringList { "go /contacts", "push /contacts/c1", "go /tasks", "back" }
            << QStringList { "/dashboard", "/contacts", "/contacts/c1" } << "/contacts"
            << "/contacts";
        QTest::newRow("a rehearsal is walked past") << QStringList { "go /lab", "rehearse", "go /rehearsal/1",
            "go /rehearsal/2", "rehearsed", "go /lab" }
                                                    << QStringList { "/dashboard", "/lab" } << "/dashboard"
                                                    << "/dashboard";
        QTest::newRow("outside a rehearsal its pages are steps")
            << QStringList { "go /lab", "go /rehearsal/1" }
            << QStringList { "/dashboard", "/lab", "/rehearsal/1" } << "/lab"
            << "/lab";
    }
    void stepsWriteTheTrail()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, trail);
        QFETCH(QString, backTo);
        QFETCH(QString, landing);
        start();
        for (const QString& s : steps)
            step(s);
        QVERIFY(_router->trail());
        QCOMPARE(_router->trail()->locations(), trail);
        QCOMPARE(_router->canGoBack(), !backTo.isEmpty());
        QCOMPARE(_router->backLocation().value_or(QString()), backTo);
        const QString before = _router->currentLocation();
        _router->back();
        QCOMPARE(_router->currentLocation(), landing);
        if (landing != before)
            QCOMPARE(_router->lastStep(), NavigationStep::pop);
    }

    // The trail takes the new location before anyone hears of it: a slot of
    // locationChanged (a bar deciding on its back arrow) reads the answer
    // for the page now shown.
    void listenersSeeTheTrailOfTheNewLocation()
    {
        start();
        std::optional<QString> seen;
        connect(_router.get(), &Router::locationChanged, this, [&] { seen = _router->backLocation(); });
        _router->go(QStringLiteral("/tasks"));
        QCOMPARE(seen.value_or(QString()), QStringLiteral("/dashboard"));
        _router->back();
        QVERIFY(!seen);
    }

    // A leave check that says no keeps the page and the trail as they were,
    // whichever step asked to leave; on yes the same step goes through.
    void aRefusedLeaveLeavesTheTrail_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QStringList>("trailAfterYes");
        QTest::newRow("go") << "go /contacts"
                            << "/contacts" << QStringList { "/dashboard", "/tasks", "/tasks/7", "/contacts" };
        QTest::newRow("replace") << "replace /contacts"
                                 << "/contacts" << QStringList { "/dashboard", "/tasks", "/contacts" };
        QTest::newRow("pop") << "pop"
                             << "/tasks" << QStringList { "/dashboard", "/tasks" };
        QTest::newRow("back") << "back"
                              << "/tasks" << QStringList { "/dashboard", "/tasks" };
    }
    void aRefusedLeaveLeavesTheTrail()
    {
        QFETCH(QString, leave);
        QFETCH(QString, landing);
        QFETCH(QStringList, trailAfterYes);
        for (const bool mayLeave : { false, true }) {
            start();
            step(QStringLiteral("go /tasks"));
            step(QStringLiteral("push /tasks/7"));
            const QStringList before = _router->trail()->locations();
            int asked = 0;
            _router->setLeaveCheck(visiblePage(), answering(mayLeave, &asked));
            step(leave);
            QTRY_VERIFY(!_router->isAskingToLeave());
            QCOMPARE(asked, 1);
            if (mayLeave) {
                QCOMPARE(_router->currentLocation(), landing);
                QCOMPARE(_router->trail()->locations(), trailAfterYes);
            } else {
                QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks/7"));
                QCOMPARE(_router->trail()->locations(), before);
                QCOMPARE(_router->backLocation().value_or(QString()), QStringLiteral("/tasks"));
            }
        }
    }

    // A router given no trail keeps none: Back leads to the page under the
    // top page, else to the fallback.
    void withoutATrailBackLeadsDown()
    {
        RouterOptions options;
        options.initialLocation = QStringLiteral("/dashboard");
        options.routes = routes();
        _router = std::make_unique<Router>(std::move(options));
        QVERIFY(!_router->trail());
        _router->go(QStringLiteral("/contacts/c1"));
        QVERIFY(!_router->canGoBack());
        _router->backOr(QStringLiteral("/help"));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/contacts"));
        _router->backOr(QStringLiteral("/help"));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/help"));
        _router->back(); // no home: stays
        QCOMPARE(_router->currentLocation(), QStringLiteral("/help"));
    }
};

VESK_TEST_MAIN(TstRouterTrail)
#include "tst_router_trail.moc"
