#include "data/core/notification_type.h"
#include "fake_host.h"
#include "navigation/route_declarations.h"
#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "notifications/desktop_notifier.h"
#include "notifications/notification_service.h"
#include "platform/memory_preferences_store.h"
#include "signed_in_session.h"
#include "test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The application's route table with a plain page for every page row, the
// shell's pages inside a plain shell.
std::unique_ptr<Router> applicationRouter()
{
    RouteRegistry::clearForTesting();
    QStringList stack;
    for (const RouteDeclaration& row : routeDeclarations()) {
        while (stack.size() > row.depth)
            stack.removeLast();
        const QString full = row.depth == 0 ? row.pattern : stack.last() + QLatin1Char('/') + row.pattern;
        stack << full;
        if (row.kind == RouteKind::page)
            RouteRegistry::setPage(full, [](const RouteState& state) { return new QLabel(state.location); });
    }
    AppRouteContext context;
    context.windowExpanded = [] { return true; };
    context.breakpointHome = [] { return QStringLiteral("/dashboard"); };
    context.production = [] { return true; };
    context.demoWorkspace = [] { return false; };
    AppRouteSet set = buildAppRoutes(context);
    RouterOptions options;
    options.initialLocation = QStringLiteral("/dashboard");
    options.routes = std::move(set.root);
    options.routes.push_back(Route::shell(
        QStringLiteral("shell"),
        [](const RouteState&, RouterNavigator* navigator) {
            auto* shell = new QWidget;
            (new QVBoxLayout(shell))->addWidget(navigator);
            return shell;
        },
        std::move(set.shellChildren)));
    return std::make_unique<Router>(std::move(options));
}

} // namespace

class TstNotificationRouting : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _session;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.start(_host.url());
    }
    void init() { _host.clearRecord(); }

    void routes_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("route");
        QTest::newRow("type fallback digest") << R"({"type":"digest_ready"})"
                                              << "/digest/latest";
        QTest::newRow("digest id") << R"({"notificationType":"CONTENT_READY","digestId":"d/1"})"
                                   << "/digest/d%2F1";
        QTest::newRow("no type") << "{}"
                                 << "/notifications";
        QTest::newRow("social content record")
            << R"({"type":"TWEET","contentRecordId":"c1","conversationId":"x"})"
            << "/updates/c1";
        QTest::newRow("social empty record")
            << R"({"type":"TWEET","contentRecordId":"","conversationId":"x"})"
            << "/conversation/x?from=notifications";
        QTest::newRow("social feed") << R"({"type":"REEL"})"
                                     << "/feed/instagram";
        QTest::newRow("empty conversation id") << R"({"type":"CONVERSATION","conversationId":""})"
                                               << "/conversation/?from=notifications";
        QTest::newRow("pending empty list") << R"({"type":"PENDING_APPROVAL","pendingActionIds":[]})"
                                            << "/notifications";
        QTest::newRow("pending list") << R"({"type":"PENDING_APPROVAL","pendingActionIds":["a"]})"
                                      << "/approvals";
        QTest::newRow("engagement empty list") << R"({"type":"ENGAGEMENT_ALERT","pendingActionIds":[]})"
                                               << "/approvals?vesk=engagement";
        QTest::newRow("engagement filter encoded")
            << R"({"type":"ENGAGEMENT_ALERT","pendingActionIds":"1","filter":"a&b"})"
            << "/approvals?vesk=a%26b";
        QTest::newRow("engagement no user") << R"({"type":"ENGAGEMENT_ALERT","platform":"x"})"
                                            << "/your-activity";
        QTest::newRow("engagement post")
            << R"({"type":"ENGAGEMENT_ALERT","platform":"x","platformUserId":"u","postId":"p"})"
            << "/your-activity/x/u?post=p";
        QTest::newRow("broadcast saga conv")
            << R"({"type":"BROADCAST_COMPLETE","sagaId":"s","conversationId":"c"})"
            << "/broadcast/saga/s?conversationId=c";
        QTest::newRow("broadcast saga") << R"({"type":"BROADCAST_COMPLETE","sagaId":"s"})"
                                        << "/broadcast/saga/s";
        QTest::newRow("broadcast call") << R"({"type":"BROADCAST_COMPLETE","pendingActionId":"p"})"
                                        << "/pending-action/p";
        QTest::newRow("vendor locations")
            << R"({"type":"ACCOUNT","newVendorLocationCount":2,"connectionId":"k"})"
            << "/vendor-locations/k";
        QTest::newRow("dm") << R"({"type":"DM"})"
                            << "/messaging";
        QTest::newRow("special day") << R"({"type":"SPECIAL_DAY"})"
                                     << "/contacts";
        QTest::newRow("id with slash stays one segment")
            << R"({"type":"CONVERSATION","conversationId":"../admin"})"
            << "/conversation/..%2Fadmin?from=notifications";
    }
    void routes()
    {
        QFETCH(QString, payload);
        QFETCH(QString, route);
        NotificationService service;
        QStringList opened;
        service.setNavigator([&](const QString& location) { opened << location; });
        service._navigateBasedOnNotification(*json::parse(payload));
        QCOMPARE(opened, QStringList { route });
    }

    // Every kind, with each member its routing reads (alone and beside a
    // conversation), leads to a page of the route table: never to the
    // not-found page showing the route.
    void everyKindLeadsToAPage()
    {
        const std::unique_ptr<Router> router = applicationRouter();
        const QList<Json> members { Json::object(), Json { { "contentRecordId", "c1" } },
            Json { { "digestId", "d1" } }, Json { { "pendingActionId", "p1" } },
            Json { { "pendingActionIds", Json::array({ "p1" }) } },
            Json { { "pendingActionIds", Json::array() } }, Json { { "sagaId", "s1" } },
            Json { { "newVendorLocationCount", 2 }, { "connectionId", "k1" } },
            Json { { "platform", "x" }, { "platformUserId", "u1" }, { "postId", "9" } },
            Json { { "platform", "x" } }, Json { { "filter", "engagement" } } };
        for (const NotificationType type : notification_type::all()) {
            for (const bool withConversation : { false, true }) {
                for (const Json& extra : members) {
                    Json payload = extra;
                    payload["notificationType"] = json::toStd(notification_type::name(type));
                    if (withConversation)
                        payload["conversationId"] = "conv-1";
                    const QString location = NotificationService::routeFor(payload).location;
                    router->go(location);
                    const RouteState state = router->currentState();
                    const QString what = QString::fromUtf8(json::dump(payload)) + QStringLiteral(" -> ")
                        + location + QStringLiteral(" -> ") + state.location;
                    QVERIFY2(state.error.isEmpty(), qPrintable(what + QStringLiteral(": ") + state.error));
                    QVERIFY2(!state.fullPath.isEmpty(), qPrintable(what));
                }
            }
        }
    }

    // A watched page's new post without a record of its own opens the
    // developments page, where those posts are listed.
    void aFeedNotificationOpensTheDevelopmentsPage()
    {
        const std::unique_ptr<Router> router = applicationRouter();
        for (const NotificationType type : { NotificationType::NEW_TWEET, NotificationType::NEW_NEWS,
                 NotificationType::NEW_REEL, NotificationType::NEW_YOUTUBE_VIDEO,
                 NotificationType::NEW_FACEBOOK_POST, NotificationType::NEW_INSTAGRAM_POST,
                 NotificationType::NEW_REDDIT_POST, NotificationType::NEW_LINKEDIN_POST }) {
            const Json payload { { "notificationType", json::toStd(notification_type::name(type)) } };
            router->go(NotificationService::routeFor(payload).location);
            QCOMPARE(router->currentLocation(), QStringLiteral("/updates"));
        }
    }

    void conversationIdOfWrongTypeFails()
    {
        NotificationService service;
        QStringList opened;
        service.setNavigator([&](const QString& location) { opened << location; });
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, service._navigateBasedOnNotification(Json { { "conversationId", 3 } }));
        QVERIFY(opened.isEmpty());
    }

    void withoutRouterNothingOpens()
    {
        NotificationService service;
        service._navigateBasedOnNotification(Json { { "type", "DM" } }); // must not crash
    }

    void logFilter_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("kept");
        QTest::newRow("navigating") << "[NOTIFICATION] 💬 Navigating to messaging (incoming DM)" << true;
        QTest::newRow("payload dump") << "[NOTIFICATION] 📦 Payload: {}" << false;
        QTest::newRow("cleared") << "[NOTIFICATION] 🧹 Cleared failed notifications history" << false;
        QTest::newRow("type") << "[NOTIFICATION] 🏷️ Type: x" << true;
        QTest::newRow("failed") << "[NOTIFICATION] ⚠️ Failed to clear" << true;
    }
    void logFilter()
    {
        QFETCH(QString, line);
        QFETCH(bool, kept);
        QCOMPARE(NotificationService::keepsLogLine(line), kept);
    }

    void failedHistory()
    {
        auto prefs = std::make_shared<MemoryPreferencesStore>();
        PreferencesStore::setInstance(prefs);
        NotificationService service;
        prefs->setStringList(QStringLiteral("failed_notifications"), { R"({"a":1})", R"({"b":2})" });
        QCOMPARE(service.getFailedNotifications().size(), 2);
        prefs->setStringList(QStringLiteral("failed_notifications"), { R"({"a":1})", R"([1])" });
        QVERIFY(service.getFailedNotifications().isEmpty());
        QCoro::waitFor(service.clearFailedNotifications());
        QVERIFY(!prefs->contains(QStringLiteral("failed_notifications")));
    }

    void markAsReadSignedOutSendsNothing()
    {
        NotificationService service;
        service.setSignedInCheck([] { return false; });
        QCoro::waitFor(service.markNotificationAsRead(QStringLiteral("n1")));
        QCoro::waitFor(service.markAllAsRead());
        QCOMPARE(_host.count(), 0);
    }
    // The host above is the one the reads would reach.
    void markAsReadSignedInReachesTheHost()
    {
        _host.onJson("PUT", "/push-notification/:id/read", 200, Json::object());
        _host.onJson("PUT", "/push-notification/read-all", 200, Json::object());
        NotificationService service;
        service.setSignedInCheck([] { return true; });
        QCoro::waitFor(service.markNotificationAsRead(QStringLiteral("n1")));
        QCoro::waitFor(service.markAllAsRead());
        QCOMPARE(_host.count("PUT", "/push-notification/n1/read"), 1);
        QCOMPARE(_host.count("PUT", "/push-notification/read-all"), 1);
    }

    void samplePayloadAndSimulation()
    {
        const Json p = NotificationPayloadTester::generatePayload(
            QStringLiteral("T"), QStringLiteral("B"), NotificationType::CONTENT_READY);
        QVERIFY(p["data"]["type"] == Json("digest_ready"));
        QVERIFY(p["data"]["digestId"] == Json("test-digest-123"));
        QVERIFY(p["apns"]["payload"]["aps"]["badge"] == Json(1));
        QVERIFY(p["android"]["notification"]["channel_id"] == Json("high_importance_channel"));
        QVERIFY_THROWS_EXCEPTION(DesktopNotifierError,
            NotificationPayloadTester::simulateNotification(
                QStringLiteral("T"), QStringLiteral("B"), NotificationType::INCOMING_DM));
    }
};

VESK_TEST_MAIN(TstNotificationRouting)
#include "tst_notification_routing.moc"
