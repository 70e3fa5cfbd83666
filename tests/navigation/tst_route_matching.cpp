#include "test_environment.h"

#include "navigation/route_location.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"

#include <QApplication>
#include <QTest>

namespace {

QWidget* blank(const RouteState&)
{
    return new QWidget;
}

QWidget* plainShell(const RouteState&, RouterNavigator* navigator)
{
    auto* shell = new QWidget;
    navigator->setParent(shell);
    return shell;
}

std::vector<Route> table()
{
    std::vector<Route> routes;
    routes.push_back(Route::page(QStringLiteral("/login"), blank));
    routes.push_back(Route::redirectOnly(
        QStringLiteral("/help"), [](const RouteState&) { return QStringLiteral("/login"); }));
    routes.push_back(Route::page(QStringLiteral("/tasks"), blank));
    routes.push_back(Route::page(QStringLiteral("/tasks/:id"), blank));
    routes.push_back(Route::page(QStringLiteral("/reports/special"), blank));
    routes.push_back(Route::page(QStringLiteral("/reports/:reportId"), blank));
    routes.push_back(Route::page(QStringLiteral("/reviews/:provider/:reviewId"), blank));
    routes.push_back(Route::page(QStringLiteral("/team"), blank,
        { Route::page(
            QStringLiteral("member/:userId"), blank, { Route::page(QStringLiteral("edit"), blank) }) }));
    routes.push_back(Route::shell(QStringLiteral("shell"), plainShell,
        { Route::page(QStringLiteral("/dashboard"), blank),
            Route::page(QStringLiteral("/insight/:layoutId"), blank),
            Route::page(QStringLiteral("/contacts/:id"), blank),
            Route::page(
                QStringLiteral("/cameras"), blank, { Route::page(QStringLiteral(":cameraId"), blank) }) }));
    return routes;
}

} // namespace

class TstRouteMatching : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        RouterOptions options;
        options.initialLocation = QStringLiteral("/login");
        options.routes = table();
        _router = std::make_unique<Router>(std::move(options));
    }
    void cleanupTestCase() { _router.reset(); }

    void matching_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("fullPath"); // "" = no match
        QTest::addColumn<QString>("parameters"); // name=value pairs joined by ","
        QTest::newRow("fixed") << "/login"
                               << "/login"
                               << "";
        QTest::newRow("redirect-only route matches") << "/help"
                                                     << "/help"
                                                     << "";
        QTest::newRow("parameter") << "/tasks/42"
                                   << "/tasks/:id"
                                   << "id=42";
        QTest::newRow("fixed before parameter") << "/reports/special"
                                                << "/reports/special"
                                                << "";
        QTest::newRow("parameter after fixed") << "/reports/77"
                                               << "/reports/:reportId"
                                               << "reportId=77";
        QTest::newRow("two parameters") << "/reviews/google/r9"
                                        << "/reviews/:provider/:reviewId"
                                        << "provider=google,reviewId=r9";
        QTest::newRow("child") << "/team/member/u1"
                               << "/team/member/:userId"
                               << "userId=u1";
        QTest::newRow("grandchild") << "/team/member/u1/edit"
                                    << "/team/member/:userId/edit"
                                    << "userId=u1";
        QTest::newRow("inside shell") << "/dashboard"
                                      << "/dashboard"
                                      << "";
        QTest::newRow("child inside shell") << "/cameras/7"
                                            << "/cameras/:cameraId"
                                            << "cameraId=7";
        QTest::newRow("encoded slash stays one segment") << "/insight/abc%2F1"
                                                         << "/insight/:layoutId"
                                                         << "layoutId=abc/1";
        QTest::newRow("plus stays in a path") << "/contacts/a+b"
                                              << "/contacts/:id"
                                              << "id=a+b";
        QTest::newRow("utf-8 in a path") << "/contacts/caf%C3%A9"
                                         << "/contacts/:id"
                                         << "id=caf\u00e9";
        QTest::newRow("query and fragment ignored") << "/tasks?x=1#top"
                                                    << "/tasks"
                                                    << "";
        QTest::newRow("trailing slash") << "/tasks/"
                                        << "/tasks"
                                        << "";
        QTest::newRow("case differs") << "/Tasks"
                                      << ""
                                      << "";
        QTest::newRow("extra segment") << "/tasks/1/more"
                                       << ""
                                       << "";
        QTest::newRow("empty segment") << "/tasks//1"
                                       << ""
                                       << "";
        QTest::newRow("double slash start") << "//tasks"
                                            << ""
                                            << "";
        QTest::newRow("relative") << "tasks"
                                  << ""
                                  << "";
        QTest::newRow("full url") << "https://evil.example/tasks"
                                  << ""
                                  << "";
        QTest::newRow("root not declared") << "/"
                                           << ""
                                           << "";
        QTest::newRow("unknown") << "/feed/twitter"
                                 << ""
                                 << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void matching()
    {
        QFETCH(QString, location);
        QFETCH(QString, fullPath);
        QFETCH(QString, parameters);

        const std::optional<RouteState> state = _router->match(location);
        QCOMPARE(_router->canMatch(location), !fullPath.isEmpty());
        if (fullPath.isEmpty()) {
            QVERIFY(!state);
            return;
        }
        QVERIFY(state);
        QCOMPARE(state->fullPath, fullPath);
        QCOMPARE(state->location, location);
        QStringList found;
        for (auto it = state->pathParameters.cbegin(); it != state->pathParameters.cend(); ++it)
            found << it.key() + QLatin1Char('=') + it.value();
        found.sort();
        QCOMPARE(found.join(QLatin1Char(',')), parameters);
    }

    void queryDecoding_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        QTest::newRow("plus is a space") << "/c?query=hello+world"
                                         << "query" << true << "hello world";
        QTest::newRow("%20 is a space") << "/s?target=your%20account"
                                        << "target" << true << "your account";
        QTest::newRow("encoded ampersand") << "/i?title=Sales+%26+Ops"
                                           << "title" << true << "Sales & Ops";
        QTest::newRow("encoded plus") << "/a?v=1%2B1"
                                      << "v" << true << "1+1";
        QTest::newRow("encoded key") << "/a?my%20key=1"
                                     << "my key" << true << "1";
        QTest::newRow("first of repeated") << "/a?k=1&k=2"
                                           << "k" << true << "1";
        QTest::newRow("no equals sign") << "/a?flag&x=1"
                                        << "flag" << true << "";
        QTest::newRow("empty value") << "/a?post="
                                     << "post" << true << "";
        QTest::newRow("value with equals") << "/a?f=a=b"
                                           << "f" << true << "a=b";
        QTest::newRow("fragment cut") << "/a?x=1#frag"
                                      << "x" << true << "1";
        QTest::newRow("empty pieces") << "/a?&&x=2&"
                                      << "x" << true << "2";
        QTest::newRow("absent") << "/a?x=1"
                                << "y" << false << "";
        QTest::newRow("no query") << "/a"
                                  << "x" << false << "";
    }
    void queryDecoding()
    {
        QFETCH(QString, location);
        QFETCH(QString, key);
        QFETCH(bool, present);
        QFETCH(QString, value);

        const RouteState state = RouteState::forLocation(location);
        QCOMPARE(state.location, location);
        QCOMPARE(state.queryValue(key).has_value(), present);
        if (present)
            QCOMPARE(*state.queryValue(key), value);
    }

    void repeatedKeysKeepEveryValue()
    {
        const RouteState state = RouteState::forLocation(QStringLiteral("/a?k=1&x=0&k=two+words"));
        QCOMPARE(state.queryParametersAll.value(QStringLiteral("k")),
            QStringList({ QStringLiteral("1"), QStringLiteral("two words") }));
        QCOMPARE(state.query, QStringLiteral("k=1&x=0&k=two+words"));
        QCOMPARE(state.path, QStringLiteral("/a"));
    }

    void encodeQueryComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << "hello world"
                               << "hello+world";
        QTest::newRow("ampersand") << "Sales & Ops"
                                   << "Sales+%26+Ops";
        QTest::newRow("reserved") << "a+b=c?d/e#f"
                                  << "a%2Bb%3Dc%3Fd%2Fe%23f";
        QTest::newRow("unreserved kept") << "Az09-._~"
                                         << "Az09-._~";
        QTest::newRow("utf-8") << "caf\u00e9"
                               << "caf%C3%A9";
        QTest::newRow("percent") << "100%"
                                 << "100%25";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encodeQueryComponent()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(route_location::encodeQueryComponent(text), encoded);
        QCOMPARE(route_location::decodeQueryComponent(encoded), text);
    }

    void builtLocationRoundTrips()
    {
        const QString text = QStringLiteral("Q3 plan: 50% + \"growth\" & more");
        const QString location
            = QStringLiteral("/conversation/new?query=") + route_location::encodeQueryComponent(text);
        const std::optional<RouteState> state = _router->match(
            QStringLiteral("/tasks/new?query=") + route_location::encodeQueryComponent(text));
        QVERIFY(state);
        QCOMPARE(state->queryParameter(QStringLiteral("query")), text);
        QCOMPARE(RouteState::forLocation(location).queryParameter(QStringLiteral("query")), text);
    }

private:
    std::unique_ptr<Router> _router;
};

VESK_TEST_MAIN(TstRouteMatching)
#include "tst_route_matching.moc"
