#include "test_environment.h"

#include "navigation/router.h"
#include "navigation/router_navigator.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <coroutine>
#include <stdexcept>

namespace {

struct Artifact {
    QString title;
};

// A routed page that remembers what it was built with.
class TestPage : public QWidget {
public:
    TestPage(QString kind, RouteState state)
        : kind(std::move(kind))
        , state(std::move(state))
    { }
    QString kind;
    RouteState state;
};

class TestShell : public QWidget {
public:
    explicit TestShell(RouterNavigator* navigator)
        : navigator(navigator)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(navigator);
    }
    RouterNavigator* navigator;
};

struct Outcome {
    bool done = false;
    std::any value;
};

QCoro::Task<> collect(QCoro::Task<std::any> task, std::shared_ptr<Outcome> outcome)
{
    outcome->value = co_await std::move(task);
    outcome->done = true;
}

std::shared_ptr<Outcome> watch(QCoro::Task<std::any> task)
{
    auto outcome = std::make_shared<Outcome>();
    collect(std::move(task), outcome);
    return outcome;
}

// Counts a navigator's observer notifications the way a depth observer does.
struct DepthCounter {
    int depth = 0;
    explicit DepthCounter(RouterNavigator* navigator, QObject* context)
    {
        QObject::connect(navigator, &RouterNavigator::pagePushed, context, [this] { ++depth; });
        QObject::connect(navigator, &RouterNavigator::pagePopped, context, [this] { --depth; });
        QObject::connect(navigator, &RouterNavigator::pageRemoved, context, [this] { --depth; });
    }
};

// A leave check whose answer the test gives when it likes.
struct LeaveQuestion {
    int asked = 0;
    bool answer = false;
    std::coroutine_handle<> waiter;

    void reply(bool value)
    {
        answer = value;
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

struct LeaveAnswer {
    LeaveQuestion* question;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { question->waiter = handle; }
    bool await_resume() const noexcept { return question->answer; }
};

Router::LeaveCheck leaveCheck(std::shared_ptr<LeaveQuestion> question)
{
    return [question]() -> QCoro::Task<bool> {
        ++question->asked;
        LeaveAnswer awaiter { question.get() };
        const bool answer = co_await awaiter;
        co_return answer;
    };
}

} // namespace

Q_DECLARE_METATYPE(RouteExtra)

class FakeAuth : public QObject {
    Q_OBJECT
public:
    bool signedIn = false;
    void set(bool value)
    {
        signedIn = value;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();
};

class TstRouter : public QObject {
    Q_OBJECT
private:
    FakeAuth _auth;
    bool _expanded = true;
    QHash<QString, int> _builds;
    std::unique_ptr<Router> _router;

    Route::Builder page(const QString& kind)
    {
        return [this, kind](const RouteState& state) -> QWidget* {
            ++_builds[kind];
            return new TestPage(kind, state);
        };
    }

    std::vector<Route> routes()
    {
        const auto to = [](const QString& location) {
            return [location](const RouteState&) -> std::optional<QString> { return location; };
        };
        std::vector<Route> routes;
        routes.push_back(Route::page(QStringLiteral("/login"), page(QStringLiteral("login"))));
        routes.push_back(Route::page(QStringLiteral("/contact"), page(QStringLiteral("contact"))));
        routes.push_back(Route::redirectOnly(QStringLiteral("/help"), to(QStringLiteral("/contact"))));
        routes.push_back(Route::page(QStringLiteral("/editor/:fileId"), page(QStringLiteral("editor")))
                             .withTransition({ PageTransition::Kind::fade, 250, 300 }));
        routes.push_back(Route::redirectOnly(QStringLiteral("/loop-a"), to(QStringLiteral("/loop-b"))));
        routes.push_back(Route::redirectOnly(QStringLiteral("/loop-b"), to(QStringLiteral("/loop-a"))));
        // /hop/N redirects to /hop/N+1 up to /hop/4, which shows a page.
        routes.push_back(Route::page(QStringLiteral("/hop/:n"), page(QStringLiteral("hop")))
                             .withRedirect([](const RouteState& state) -> std::optional<QString> {
                                 const int n = state.pathParameter(QStringLiteral("n")).toInt();
                                 if (n >= 4)
                                     return std::nullopt;
                                 return QStringLiteral("/hop/%1").arg(n + 1);
                             }));
        routes.push_back(
            Route::page(QStringLiteral("/broken"), [](const RouteState&) -> QWidget* { return nullptr; }));
        routes.push_back(Route::page(QStringLiteral("/throws"),
            [](const RouteState&) -> QWidget* { throw std::runtime_error("boom"); }));
        // /vault refuses everyone and sends them to the dashboard.
        routes.push_back(Route::page(QStringLiteral("/vault"), page(QStringLiteral("vault")))
                             .withGuard([](const RouteState&) -> std::optional<QString> {
                                 return QStringLiteral("/dashboard");
                             }));
        routes.push_back(Route::redirectOnly(QStringLiteral("/no-page"),
            [](const RouteState&) -> std::optional<QString> { return std::nullopt; }));
        routes.push_back(Route::page(QStringLiteral("/bounce"), [this](const RouteState& state) -> QWidget* {
            _router->go(QStringLiteral("/dashboard"));
            return new TestPage(QStringLiteral("bounce"), state);
        }));

        std::vector<Route> children;
        children.push_back(Route::page(QStringLiteral("/dashboard"), page(QStringLiteral("dashboard"))));
        children.push_back(Route::page(QStringLiteral("/tasks"), page(QStringLiteral("tasks"))));
        children.push_back(Route::page(QStringLiteral("/tasks/:id"), page(QStringLiteral("task")))
                               .withTransition({ PageTransition::Kind::slideFromRight, 300, 300 }));
        children.push_back(Route::page(QStringLiteral("/docs"), page(QStringLiteral("docs")))
                               .withPageKey([](const RouteState& state) { return state.matchedLocation; }));
        children.push_back(Route::page(QStringLiteral("/team"), page(QStringLiteral("team")),
            { Route::page(QStringLiteral("member/:userId"), page(QStringLiteral("member")),
                { Route::page(QStringLiteral("edit"), page(QStringLiteral("edit"))) }) }));
        children.push_back(Route::page(QStringLiteral("/settings"), page(QStringLiteral("settings")),
            { Route::page(QStringLiteral("accounts"), page(QStringLiteral("accounts"))),
                Route::page(QStringLiteral("theme"), page(QStringLiteral("theme"))),
                Route::redirectOnly(QStringLiteral("screen-awareness"), to(QStringLiteral("/settings"))) })
                               .withRedirect([this](const RouteState& state) -> std::optional<QString> {
                                   if (state.fullPath == QLatin1String("/settings") && _expanded)
                                       return QStringLiteral("/settings/accounts");
                                   return std::nullopt;
                               }));
        children.push_back(Route::page(QStringLiteral("/cameras"), page(QStringLiteral("cameras")),
            { Route::page(QStringLiteral(":cameraId"), page(QStringLiteral("camera"))) }));
        children.push_back(
            Route::redirectOnly(QStringLiteral("/farm/shed/:shedId"), [](const RouteState& state) {
                return std::optional<QString>(
                    QStringLiteral("/cameras/") + state.pathParameter(QStringLiteral("shedId")));
            }));
        routes.push_back(Route::shell(
            QStringLiteral("shell"),
            [this](const RouteState&, RouterNavigator* navigator) -> QWidget* {
                ++_builds[QStringLiteral("shell")];
                return new TestShell(navigator);
            },
            std::move(children)));
        return routes;
    }

    std::optional<QString> redirect(const RouteState& state) const
    {
        if (state.path == QLatin1String("/"))
            return _auth.signedIn ? QStringLiteral("/dashboard") : QStringLiteral("/login");
        if (_auth.signedIn) {
            if (state.fullPath == QLatin1String("/login"))
                return QStringLiteral("/dashboard");
            return std::nullopt;
        }
        static const QStringList open { QStringLiteral("/login"), QStringLiteral("/contact"),
            QStringLiteral("/help") };
        if (open.contains(state.fullPath))
            return std::nullopt;
        return QStringLiteral("/login");
    }

    void start(const QString& initial, bool signedIn, int redirectLimit = 10,
        std::optional<RouterTrail::Rules> trail = std::nullopt)
    {
        _router.reset();
        _builds.clear();
        _auth.signedIn = signedIn;
        RouterOptions options;
        options.initialLocation = initial;
        options.routes = routes();
        options.redirect = [this](const RouteState& state) { return redirect(state); };
        options.errorBuilder = page(QStringLiteral("error"));
        options.redirectLimit = redirectLimit;
        options.trail = std::move(trail);
        _router = std::make_unique<Router>(std::move(options));
        _router->refreshOn(&_auth, &FakeAuth::changed);
    }

    // The page on screen: the root navigator's top, or the top of the shell inside it.
    TestPage* visible() const
    {
        QWidget* top = _router->rootNavigator()->currentPage();
        if (auto* shell = dynamic_cast<TestShell*>(top))
            top = shell->navigator->currentPage();
        return dynamic_cast<TestPage*>(top);
    }
    QString visibleKind() const { return visible() ? visible()->kind : QString(); }
    TestShell* shell() const { return dynamic_cast<TestShell*>(_router->rootNavigator()->pageAt(0)); }
    RouterNavigator* shellNavigator() const { return _router->navigator(QStringLiteral("shell")); }

private Q_SLOTS:
    void init() { _expanded = true; }
    void cleanup()
    {
        _router.reset();
        // Deliver pending push results and deletions before the next test.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("kind");
        QTest::newRow("signed out, shell page") << false << "/tasks"
                                                << "/login"
                                                << "login";
        QTest::newRow("signed out, open page") << false << "/contact"
                                               << "/contact"
                                               << "contact";
        QTest::newRow("signed out, route redirect") << false << "/help"
                                                    << "/contact"
                                                    << "contact";
        QTest::newRow("signed out, unmatched") << false << "/nowhere"
                                               << "/login"
                                               << "login";
        QTest::newRow("signed out, root") << false << "/"
                                          << "/login"
                                          << "login";
        QTest::newRow("signed in, login") << true << "/login"
                                          << "/dashboard"
                                          << "dashboard";
        QTest::newRow("signed in, root") << true << "/"
                                         << "/dashboard"
                                         << "dashboard";
        QTest::newRow("route redirect with parameter") << true << "/farm/shed/7"
                                                       << "/cameras/7"
                                                       << "camera";
        QTest::newRow("child redirect, then parent redirect") << true << "/settings/screen-awareness"
                                                              << "/settings/accounts"
                                                              << "accounts";
        QTest::newRow("parent redirect sees the child pattern") << true << "/settings/theme"
                                                                << "/settings/theme"
                                                                << "theme";
        QTest::newRow("chain within the limit") << true << "/hop/0"
                                                << "/hop/4"
                                                << "hop";
    }
    void redirects()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        QFETCH(QString, kind);

        start(QStringLiteral("/contact"), signedIn);
        _router->go(location);
        QCOMPARE(_router->currentLocation(), expected);
        QCOMPARE(visibleKind(), kind);
        QCOMPARE(visible()->state.location, expected);
    }

    void initialLocationIsRedirected()
    {
        start(QStringLiteral("/login"), true);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QCOMPARE(visibleKind(), QStringLiteral("dashboard"));
        QCOMPARE(_builds.value(QStringLiteral("login")), 0);
    }

    void unmatchedLocationShowsTheErrorPage()
    {
        start(QStringLiteral("/dashboard"), true);
        _router->go(QStringLiteral("/nowhere?x=1"));
        QCOMPARE(visibleKind(), QStringLiteral("error"));
        const RouteState& state = visible()->state;
        QCOMPARE(state.location, QStringLiteral("/nowhere?x=1"));
        QVERIFY(state.fullPath.isEmpty());
        QVERIFY(!state.error.isEmpty());
        QCOMPARE(_router->currentLocation(), QStringLiteral("/nowhere?x=1"));
        QCOMPARE(_router->rootNavigator()->depth(), 1);
        QTRY_VERIFY(!shell());
    }

    void unshowableLocations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("redirectLimit");
        QTest::addColumn<QString>("errorContains");
        QTest::newRow("redirect loop") << "/loop-a" << 10 << "loop";
        QTest::newRow("redirect limit") << "/hop/0" << 3 << "More than 3 redirects";
        QTest::newRow("builder returns null") << "/broken" << 10 << "could not be built";
        QTest::newRow("builder throws") << "/throws" << 10 << "boom";
        QTest::newRow("route without a page") << "/no-page" << 10 << "has no page";
    }
    void unshowableLocations()
    {
        QFETCH(QString, location);
        QFETCH(int, redirectLimit);
        QFETCH(QString, errorContains);

        start(QStringLiteral("/tasks"), true, redirectLimit);
        _router->go(location);
        QCOMPARE(visibleKind(), QStringLiteral("error"));
        QVERIFY2(visible()->state.error.contains(errorContains), qPrintable(visible()->state.error));
    }

    void failedPushKeepsTheStackBelow()
    {
        start(QStringLiteral("/tasks"), true);
        QPointer<QWidget> tasks = visible();
        auto outcome = watch(_router->push(QStringLiteral("/throws")));
        QCOMPARE(visibleKind(), QStringLiteral("error"));
        QVERIFY(_router->canPop());
        _router->pop();
        QCOMPARE(visible(), tasks.data());
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks"));
        QTRY_VERIFY(outcome->done);
    }

    void refreshRerunsTheRedirect()
    {
        start(QStringLiteral("/tasks"), true);
        QSignalSpy locations(_router.get(), &Router::locationChanged);
        QPointer<QWidget> tasks = visible();

        _router->refresh(); // nothing changed: no navigation, same page
        QCOMPARE(locations.count(), 0);
        QCOMPARE(visible(), tasks.data());

        _auth.set(false);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/login"));
        QCOMPARE(locations.count(), 1);
        QTRY_VERIFY(tasks.isNull());

        _auth.set(true);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QCOMPARE(locations.count(), 2);
        QCOMPARE(locations.last().first().toString(), QStringLiteral("/dashboard"));
    }

    void refreshReachesPushedPages()
    {
        start(QStringLiteral("/tasks"), true);
        _router->push(QStringLiteral("/editor/a")); // result not awaited
        QCOMPARE(_router->currentLocation(), QStringLiteral("/editor/a"));
        _auth.set(false);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/login"));
        QCOMPARE(_router->rootNavigator()->depth(), 1);
        QVERIFY(!_router->canPop());
    }

    void pushAndPopWithResult()
    {
        start(QStringLiteral("/tasks"), true);
        QPointer<QWidget> tasks = visible();
        auto outcome = watch(_router->push(QStringLiteral("/tasks/7")));

        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks/7"));
        QCOMPARE(shellNavigator()->depth(), 2);
        QVERIFY(_router->canPop());
        QVERIFY(tasks); // kept alive under the top page...
        QVERIFY(!tasks->isVisibleTo(shellNavigator())); // ...but hidden
        QPointer<QWidget> task = visible();
        QCOMPARE(visible()->state.pathParameter(QStringLiteral("id")), QStringLiteral("7"));

        _router->pop(42);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks"));
        QCOMPARE(visible(), tasks.data());
        QVERIFY(!_router->canPop());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(std::any_cast<int>(outcome->value), 42);
        QTRY_VERIFY(task.isNull());
    }

    void pushCompletesEmptyWhenThePageLeavesOtherwise()
    {
        start(QStringLiteral("/tasks"), true);
        auto byGo = watch(_router->push(QStringLiteral("/tasks/1")));
        _router->go(QStringLiteral("/dashboard"));
        QTRY_VERIFY(byGo->done);
        QVERIFY(!byGo->value.has_value());

        auto byReplace = watch(_router->push(QStringLiteral("/tasks/2")));
        _router->replace(QStringLiteral("/tasks/3"));
        QTRY_VERIFY(byReplace->done);
        QVERIFY(!byReplace->value.has_value());

        auto byRouterEnd = watch(_router->push(QStringLiteral("/tasks/4")));
        _router.reset();
        QTRY_VERIFY(byRouterEnd->done);
        QVERIFY(!byRouterEnd->value.has_value());
    }

    void popWithNothingToPopDoesNothing()
    {
        start(QStringLiteral("/tasks"), true);
        QPointer<QWidget> tasks = visible();
        QSignalSpy stack(_router.get(), &Router::stackChanged);
        QVERIFY(!_router->canPop());
        _router->pop(1);
        QCOMPARE(visible(), tasks.data());
        QCOMPARE(stack.count(), 0);
    }

    void backOrPopsWithItsResultElseGoesToTheFallback()
    {
        start(QStringLiteral("/tasks"), true);
        QPointer<QWidget> tasks = visible();
        auto outcome = watch(_router->push(QStringLiteral("/tasks/7")));
        _router->backOr(QStringLiteral("/dashboard"), 7);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks"));
        QCOMPARE(visible(), tasks.data());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(std::any_cast<int>(outcome->value), 7);

        QVERIFY(!_router->canPop());
        _router->backOr(QStringLiteral("/dashboard"));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QCOMPARE(_router->rootNavigator()->depth(), 1);
    }

    void goReplacesTheStack()
    {
        start(QStringLiteral("/tasks"), true);
        watch(_router->push(QStringLiteral("/tasks/1")));
        watch(_router->push(QStringLiteral("/editor/e")));
        QCOMPARE(_router->rootNavigator()->depth(), 2);
        _router->go(QStringLiteral("/tasks/9"));
        QCOMPARE(_router->rootNavigator()->depth(), 1);
        QCOMPARE(shellNavigator()->depth(), 1);
        QCOMPARE(visibleKind(), QStringLiteral("task"));
        QVERIFY(!_router->canPop());
    }

    void rootPagePushedOverTheShell()
    {
        start(QStringLiteral("/tasks"), true);
        QPointer<TestShell> theShell = shell();
        auto outcome = watch(_router->push(QStringLiteral("/editor/f1")));
        QCOMPARE(_router->rootNavigator()->depth(), 2);
        QCOMPARE(shellNavigator()->depth(), 1);
        QCOMPARE(visibleKind(), QStringLiteral("editor"));

        _router->pop(QStringLiteral("saved"));
        QCOMPARE(shell(), theShell.data());
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks"));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(std::any_cast<QString>(outcome->value), QStringLiteral("saved"));
    }

    // After a full-window page, the page shown again (a shell built anew, or
    // the one under a popped page) is in the window's accessibility tree and
    // shown there; the full-window page left it.
    void thePageShownAfterAFullWindowPageIsInTheAccessibilityTree_data()
    {
        QTest::addColumn<QString>("away"); // how the full-window page comes
        QTest::addColumn<QString>("back"); // how the shell's page comes back
        QTest::newRow("go to it, go home") << "go /editor/f1"
                                           << "go /tasks";
        QTest::newRow("no page, go home") << "go /nowhere"
                                          << "go /dashboard";
        QTest::newRow("pushed, popped") << "push /editor/f1"
                                        << "pop";
    }
    void thePageShownAfterAFullWindowPageIsInTheAccessibilityTree()
    {
        QFETCH(QString, away);
        QFETCH(QString, back);
        start(QStringLiteral("/tasks"), true);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(_router->rootNavigator());
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto move = [this](const QString& how) {
            const QString location = how.section(u' ', 1);
            if (how.startsWith(u"go"))
                _router->go(location);
            else if (how.startsWith(u"push"))
                watch(_router->push(location));
            else
                _router->pop();
        };
        // Reached from the window through the children the tree reports, every
        // step shown.
        const auto inTree = [&window](const QWidget* target) {
            std::function<bool(QAccessibleInterface*)> reach = [&](QAccessibleInterface* node) {
                if (!node || node->state().invisible)
                    return false;
                if (node->object() == target)
                    return true;
                for (int i = 0; i < node->childCount(); ++i) {
                    if (reach(node->child(i)))
                        return true;
                }
                return false;
            };
            return reach(QAccessible::queryAccessibleInterface(&window));
        };
        QVERIFY(inTree(visible()));
        move(away);
        QPointer<QWidget> full = _router->rootNavigator()->currentPage();
        QVERIFY(inTree(full));
        move(back);
        QTRY_COMPARE(visibleKind(), back == u"pop" ? QStringLiteral("tasks") : back.section(u'/', 1));
        QVERIFY(inTree(visible()));
        QVERIFY(inTree(shell()));
        QVERIFY(!full || !inTree(full));
        column->removeWidget(_router->rootNavigator());
        _router->rootNavigator()->setParent(nullptr);
    }

    void shellLocationPushedOverARootPage()
    {
        start(QStringLiteral("/tasks"), true);
        watch(_router->push(QStringLiteral("/editor/f1")));
        auto outcome = watch(_router->push(QStringLiteral("/tasks/3")));
        // The shell under the editor is not on screen: a shell comes on top with the page.
        QCOMPARE(_router->rootNavigator()->depth(), 3);
        QCOMPARE(visibleKind(), QStringLiteral("task"));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks/3"));
        _router->pop(5);
        QCOMPARE(visibleKind(), QStringLiteral("editor"));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(std::any_cast<int>(outcome->value), 5);
    }

    void shellIsKeptWhileChildrenChange()
    {
        start(QStringLiteral("/dashboard"), true);
        QPointer<TestShell> theShell = shell();
        QPointer<QWidget> dashboard = visible();
        QVERIFY(theShell);
        QCOMPARE(RouterNavigator::of(dashboard), shellNavigator());
        QCOMPARE(Router::of(dashboard), _router.get());

        _router->go(QStringLiteral("/tasks"));
        _router->go(QStringLiteral("/team/member/u1"));
        QCOMPARE(shell(), theShell.data());
        QCOMPARE(_builds.value(QStringLiteral("shell")), 1);
        QTRY_VERIFY(dashboard.isNull());

        _router->go(QStringLiteral("/contact"));
        QTRY_VERIFY(theShell.isNull());
        _router->go(QStringLiteral("/tasks"));
        QCOMPARE(_builds.value(QStringLiteral("shell")), 2);
    }

    void childLocationStacksItsParents()
    {
        start(QStringLiteral("/dashboard"), true);
        _router->go(QStringLiteral("/team/member/u1/edit?tab=roles"));
        RouterNavigator* navigator = shellNavigator();
        QCOMPARE(navigator->depth(), 3);

        auto* team = dynamic_cast<TestPage*>(navigator->pageAt(0));
        auto* member = dynamic_cast<TestPage*>(navigator->pageAt(1));
        auto* edit = dynamic_cast<TestPage*>(navigator->pageAt(2));
        QVERIFY(team && member && edit);
        QCOMPARE(member->state.matchedLocation, QStringLiteral("/team/member/u1"));
        QCOMPARE(member->state.fullPath, QStringLiteral("/team/member/:userId/edit"));
        QCOMPARE(member->state.pathParameter(QStringLiteral("userId")), QStringLiteral("u1"));
        QCOMPARE(edit->state.location, QStringLiteral("/team/member/u1/edit?tab=roles"));
        QCOMPARE(edit->state.queryParameter(QStringLiteral("tab")), QStringLiteral("roles"));

        QVERIFY(_router->canPop());
        _router->pop();
        QCOMPARE(_router->currentLocation(), QStringLiteral("/team/member/u1"));
        QCOMPARE(_router->currentState().fullPath, QStringLiteral("/team/member/:userId"));
        QCOMPARE(visible(), member);
    }

    void pageKeys()
    {
        start(QStringLiteral("/tasks/1"), true);
        QSignalSpy locations(_router.get(), &Router::locationChanged);
        QPointer<QWidget> first = visible();

        _router->go(QStringLiteral("/tasks/1"));
        QCOMPARE(visible(), first.data());
        QCOMPARE(_builds.value(QStringLiteral("task")), 1);
        QCOMPARE(locations.count(), 0);

        _router->go(QStringLiteral("/tasks/1"), RouteExtra::of(Artifact { QStringLiteral("new input") }));
        QVERIFY(visible() != first.data());
        QCOMPARE(_builds.value(QStringLiteral("task")), 2);

        _router->go(QStringLiteral("/tasks/2"));
        QCOMPARE(_builds.value(QStringLiteral("task")), 3);

        _router->go(QStringLiteral("/tasks?filter=a"));
        QPointer<QWidget> filtered = visible();
        _router->go(QStringLiteral("/tasks?filter=b"));
        QVERIFY(visible() != filtered.data());
        QCOMPARE(visible()->state.queryParameter(QStringLiteral("filter")), QStringLiteral("b"));
    }

    void parentPageSurvivesGoingToItsChild()
    {
        start(QStringLiteral("/team"), true);
        QPointer<QWidget> team = visible();
        _router->go(QStringLiteral("/team/member/u1"));
        QCOMPARE(shellNavigator()->pageAt(0), team.data());
        QCOMPARE(_builds.value(QStringLiteral("team")), 1);
        _router->go(QStringLiteral("/team"));
        QCOMPARE(visible(), team.data());
        QCOMPARE(_builds.value(QStringLiteral("team")), 1);
    }

    void customPageKeyKeepsThePageAndUpdatesItsState()
    {
        start(QStringLiteral("/docs?filter=recent"), true);
        QPointer<QWidget> docs = visible();
        _router->go(QStringLiteral("/docs?filter=all"));
        QCOMPARE(visible(), docs.data());
        QCOMPARE(_router->stateOf(docs)->queryParameter(QStringLiteral("filter")), QStringLiteral("all"));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/docs?filter=all"));
    }

    void extraObjects_data()
    {
        QTest::addColumn<RouteExtra>("extra");
        QTest::addColumn<QString>("title"); // "" = the page sees none
        QTest::newRow("exact class") << RouteExtra::of(Artifact { QStringLiteral("Deck") }) << "Deck";
        QTest::newRow("other class") << RouteExtra::of(QStringLiteral("Deck")) << "";
        QTest::newRow("none") << RouteExtra() << "";
    }
    void extraObjects()
    {
        QFETCH(RouteExtra, extra);
        QFETCH(QString, title);

        start(QStringLiteral("/tasks"), true);
        watch(_router->push(QStringLiteral("/editor/abc"), extra));
        const Artifact* artifact = visible()->state.extra.get<Artifact>();
        QCOMPARE(artifact ? artifact->title : QString(), title);
        QCOMPARE(visible()->state.pathParameter(QStringLiteral("fileId")), QStringLiteral("abc"));
    }

    void extraSurvivesRedirects()
    {
        start(QStringLiteral("/dashboard"), true);
        _router->go(QStringLiteral("/farm/shed/9"), RouteExtra::of(Artifact { QStringLiteral("cam") }));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/cameras/9"));
        QVERIFY(visible()->state.extra.is<Artifact>());
    }

    void locationKeepsItsEncoding()
    {
        start(QStringLiteral("/tasks"), true);
        QSignalSpy locations(_router.get(), &Router::locationChanged);
        _router->go(QStringLiteral("/tasks/a%2Fb?query=hello+world&t=your%20account"));
        QCOMPARE(locations.count(), 1);
        QCOMPARE(locations.first().first().toString(),
            QStringLiteral("/tasks/a%2Fb?query=hello+world&t=your%20account"));
        const RouteState& state = visible()->state;
        QCOMPARE(state.pathParameter(QStringLiteral("id")), QStringLiteral("a/b"));
        QCOMPARE(state.queryParameter(QStringLiteral("query")), QStringLiteral("hello world"));
        QCOMPARE(state.queryParameter(QStringLiteral("t")), QStringLiteral("your account"));
    }

    void locationLessPages()
    {
        start(QStringLiteral("/tasks"), true);
        QPointer<QWidget> sheet = new QWidget;
        auto outcome = watch(_router->pushPage(sheet, shellNavigator()));
        QCOMPARE(shellNavigator()->currentPage(), sheet.data());
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks"));
        QCOMPARE(_router->currentState().fullPath, QStringLiteral("/tasks"));
        QVERIFY(_router->canPop());

        _router->pop(QStringLiteral("picked"));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(std::any_cast<QString>(outcome->value), QStringLiteral("picked"));
        QTRY_VERIFY(sheet.isNull());

        // A navigator of another router is refused; the page is not leaked.
        RouterOptions otherOptions;
        otherOptions.routes.push_back(Route::page(QStringLiteral("/"), page(QStringLiteral("other"))));
        Router other(std::move(otherOptions));
        QPointer<QWidget> stray = new QWidget;
        auto refused = watch(_router->pushPage(stray, other.rootNavigator()));
        QTRY_VERIFY(refused->done);
        QTRY_VERIFY(stray.isNull());
    }

    void observerNotificationsTrackTheDepth()
    {
        start(QStringLiteral("/tasks"), true);
        DepthCounter counter(shellNavigator(), this);
        counter.depth = shellNavigator()->depth();
        QPointer<RouterNavigator> navigator = shellNavigator();
        QSignalSpy replaced(navigator.data(), &RouterNavigator::pageReplaced);

        const auto step = [&](auto action) {
            action();
            return counter.depth == navigator->depth();
        };
        QVERIFY(step([&] { watch(_router->push(QStringLiteral("/tasks/1"))); }));
        QCOMPARE(counter.depth, 2);
        QVERIFY(step([&] { watch(_router->pushPage(new QWidget)); }));
        QCOMPARE(counter.depth, 3);
        QVERIFY(step([&] { _router->pop(); }));
        QVERIFY(step([&] { _router->replace(QStringLiteral("/tasks/5")); }));
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks/5"));
        QVERIFY(step([&] { _router->go(QStringLiteral("/team/member/u2/edit")); }));
        QCOMPARE(counter.depth, 3);
        QVERIFY(step([&] { _router->go(QStringLiteral("/dashboard")); }));
        QCOMPARE(counter.depth, 1);

        // The shell leaves: its navigator reports every page gone first.
        _router->go(QStringLiteral("/contact"));
        QCOMPARE(counter.depth, 0);
    }

    // A refused location never stacks its replacement on the page it was
    // asked from: the replacement takes that page's place, so Back does not
    // lead back to where the refusal began. A redirect that is no refusal
    // still pushes.
    void refusedPushTakesThePlaceOfTheVisiblePage_data()
    {
        QTest::addColumn<bool>("overAPushedPage");
        QTest::newRow("over the first page") << false;
        QTest::newRow("over a pushed page") << true;
    }

    void refusedPushTakesThePlaceOfTheVisiblePage()
    {
        QFETCH(bool, overAPushedPage);
        start(QStringLiteral("/tasks"), true);
        QPointer<QWidget> tasks = visible();
        std::shared_ptr<Outcome> below;
        if (overAPushedPage)
            below = watch(_router->push(QStringLiteral("/tasks/7")));
        QPointer<QWidget> asking = visible();

        auto refused = watch(_router->push(QStringLiteral("/vault")));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QCOMPARE(visibleKind(), QStringLiteral("dashboard"));
        QCOMPARE(_builds.value(QStringLiteral("vault")), 0);
        QTRY_VERIFY(refused->done);
        QVERIFY(!refused->value.has_value());
        QTRY_VERIFY(asking.isNull());
        if (overAPushedPage) {
            QTRY_VERIFY(below->done);
            QCOMPARE(shellNavigator()->depth(), 2);
            _router->pop();
            QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks"));
            QCOMPARE(visible(), tasks.data());
        } else {
            QCOMPARE(shellNavigator()->depth(), 1);
            QVERIFY(!_router->canPop());
        }

        // A plain redirect is no refusal: its target is stacked as asked.
        _router->go(QStringLiteral("/tasks"));
        watch(_router->push(QStringLiteral("/farm/shed/3")));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/cameras/3"));
        QVERIFY(_router->canPop());
    }

    void replaceWithoutAnythingToPopIsGo()
    {
        start(QStringLiteral("/tasks"), true);
        QPointer<TestShell> theShell = shell();
        _router->replace(QStringLiteral("/dashboard"));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QCOMPARE(shell(), theShell.data());
        QVERIFY(!_router->canPop());
    }

    void navigationFromABuilderRunsAfterIt()
    {
        start(QStringLiteral("/tasks"), true);
        QSignalSpy locations(_router.get(), &Router::locationChanged);
        _router->go(QStringLiteral("/bounce"));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QCOMPARE(locations.count(), 2);
        QCOMPARE(locations.at(0).first().toString(), QStringLiteral("/bounce"));
        QCOMPARE(locations.at(1).first().toString(), QStringLiteral("/dashboard"));
    }

    void navigationFromALocationSlot()
    {
        start(QStringLiteral("/tasks"), true);
        connect(_router.get(), &Router::locationChanged, this, [this](const QString& location) {
            if (location == QLatin1String("/tasks/1"))
                _router->go(QStringLiteral("/tasks/2"));
        });
        _router->go(QStringLiteral("/tasks/1"));
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks/2"));
        QCOMPARE(visible()->state.location, QStringLiteral("/tasks/2"));
    }

    void transitionHookSeesEachSwitch()
    {
        start(QStringLiteral("/tasks"), true);
        QList<PageTransitionRequest> requests;
        _router->setTransitionHook(
            [&requests](const PageTransitionRequest& request) { requests << request; });

        watch(_router->push(QStringLiteral("/tasks/1")));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].navigator, shellNavigator());
        QCOMPARE(requests[0].to, shellNavigator()->currentPage());
        QVERIFY(!requests[0].reverse);
        QCOMPARE(requests[0].transition.kind, PageTransition::Kind::slideFromRight);

        QWidget* pushed = shellNavigator()->currentPage();
        _router->pop();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[1].reverse);
        QCOMPARE(requests[1].from, pushed);
        QCOMPARE(requests[1].transition.kind, PageTransition::Kind::slideFromRight);

        _router->go(QStringLiteral("/tasks")); // nothing switches
        QCOMPARE(requests.size(), 2);
    }

    // An editor pushed over the dashboard with a pending leave check.
    std::shared_ptr<LeaveQuestion> editorWithLeaveCheck()
    {
        start(QStringLiteral("/dashboard"), true);
        watch(_router->push(QStringLiteral("/editor/1")));
        auto question = std::make_shared<LeaveQuestion>();
        _router->setLeaveCheck(visible(), leaveCheck(question));
        return question;
    }

    void leaveCheckDecides_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("after");
        QTest::newRow("pop, yes") << "pop" << true << "/dashboard";
        QTest::newRow("pop, no") << "pop" << false << "/editor/1";
        QTest::newRow("go, yes") << "go" << true << "/tasks";
        QTest::newRow("go, no") << "go" << false << "/editor/1";
        QTest::newRow("replace, yes") << "replace" << true << "/contact";
        QTest::newRow("replace, no") << "replace" << false << "/editor/1";
    }

    void leaveCheckDecides()
    {
        QFETCH(QString, way);
        QFETCH(bool, answer);
        QFETCH(QString, after);
        auto question = editorWithLeaveCheck();
        if (way == QLatin1String("pop"))
            _router->pop();
        else if (way == QLatin1String("go"))
            _router->go(QStringLiteral("/tasks"));
        else
            _router->replace(QStringLiteral("/contact"));
        // Held while the page decides.
        QCOMPARE(question->asked, 1);
        QVERIFY(_router->isAskingToLeave());
        QCOMPARE(_router->currentLocation(), QStringLiteral("/editor/1"));

        question->reply(answer);
        QVERIFY(!_router->isAskingToLeave());
        QCOMPARE(_router->currentLocation(), after);
        QCOMPARE(question->asked, 1); // the navigation after a yes is not asked again
    }

    void onlyNavigationThatTakesThePageOffAsks()
    {
        start(QStringLiteral("/dashboard"), true);
        auto question = std::make_shared<LeaveQuestion>();
        // A widget inside the shell's page: its page leaving asks.
        auto* inner = new QWidget(visible());
        _router->setLeaveCheck(inner, leaveCheck(question));

        _router->go(QStringLiteral("/dashboard")); // the same page is kept
        watch(_router->push(QStringLiteral("/tasks/7"))); // covered, not taken off
        QCOMPARE(visibleKind(), QStringLiteral("task"));
        _router->pop();
        _router->refresh(); // the sign-in redirects never ask
        QCOMPARE(question->asked, 0);

        _router->runUnasked([this] { _router->go(QStringLiteral("/tasks")); });
        QCOMPARE(visibleKind(), QStringLiteral("tasks"));
        QCOMPARE(question->asked, 0);
    }

    void nestedPageLeavingAsks()
    {
        start(QStringLiteral("/dashboard"), true);
        auto question = std::make_shared<LeaveQuestion>();
        _router->setLeaveCheck(visible(), leaveCheck(question));
        _router->go(QStringLiteral("/tasks"));
        QCOMPARE(question->asked, 1);
        QCOMPARE(visibleKind(), QStringLiteral("dashboard"));
        question->reply(true);
        QCOMPARE(visibleKind(), QStringLiteral("tasks"));
        QCOMPARE(_builds.value(QStringLiteral("shell")), 1);
    }

    void oneCheckAtATime()
    {
        auto question = editorWithLeaveCheck();
        _router->pop();
        _router->go(QStringLiteral("/tasks")); // dropped: a question is open
        _router->pop();
        QCOMPARE(question->asked, 1);
        question->reply(true);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QVERIFY(!_router->canPop());

        // The check's own navigation goes through while it asks.
        auto second = editorWithLeaveCheck();
        _router->go(QStringLiteral("/tasks"));
        QCOMPARE(second->asked, 1);
        _router->runUnasked([this] { _router->pop(); });
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QCOMPARE(second->asked, 1);
    }

    // The trail's back step is a navigation the page may refuse: on no
    // the trail is kept and a later visit to the previous location is an
    // ordinary one; on yes the step back shortens the trail.
    void historyBackRefusedByTheLeaveCheck()
    {
        start(QStringLiteral("/dashboard"), true, 10, RouterTrail::Rules {});
        const RouterTrail& history = *_router->trail();
        const auto question = std::make_shared<LeaveQuestion>();
        _router->go(QStringLiteral("/tasks"));
        _router->setLeaveCheck(visible(), leaveCheck(question));

        _router->backOr(QStringLiteral("/dashboard"));
        QCOMPARE(question->asked, 1);
        question->reply(false);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks"));
        QCOMPARE(
            history.locations(), (QStringList { QStringLiteral("/dashboard"), QStringLiteral("/tasks") }));
        _router->runUnasked([this] { _router->go(QStringLiteral("/dashboard")); });
        _router->go(QStringLiteral("/tasks"));
        QCOMPARE(history.locations(),
            (QStringList { QStringLiteral("/dashboard"), QStringLiteral("/tasks"),
                QStringLiteral("/dashboard"), QStringLiteral("/tasks") }));

        const auto again = std::make_shared<LeaveQuestion>();
        _router->setLeaveCheck(visible(), leaveCheck(again));
        _router->backOr(QStringLiteral("/dashboard"));
        QCOMPARE(again->asked, 1);
        again->reply(true);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/dashboard"));
        QCOMPARE(history.locations(),
            (QStringList {
                QStringLiteral("/dashboard"), QStringLiteral("/tasks"), QStringLiteral("/dashboard") }));
    }

    void pageGoneMidQuestion()
    {
        auto question = editorWithLeaveCheck();
        QPointer<QWidget> editor = visible();
        _router->go(QStringLiteral("/tasks"));
        QCOMPARE(question->asked, 1);
        _router->runUnasked([this] { _router->go(QStringLiteral("/contact")); });
        QTRY_VERIFY(!editor);
        QVERIFY(!_router->isAskingToLeave());
        // The late answer is ignored: the waiting navigation was dropped.
        question->reply(true);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/contact"));

        // A page that is taken off (but not yet deleted) mid-question.
        auto again = editorWithLeaveCheck();
        _router->pop();
        _router->runUnasked([this] { _router->go(QStringLiteral("/tasks")); });
        again->reply(true);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/tasks"));
        QVERIFY(!_router->isAskingToLeave());

        // The router going away mid-question.
        auto last = editorWithLeaveCheck();
        _router->pop();
        _router.reset();
        last->reply(true);
    }
};

VESK_TEST_MAIN(TstRouter)
#include "tst_router.moc"
