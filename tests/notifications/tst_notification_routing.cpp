#include "fake_host.h"
#include "notifications/desktop_notifier.h"
#include "notifications/notification_service.h"
#include "platform/memory_preferences_store.h"
#include "signed_in_session.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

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
