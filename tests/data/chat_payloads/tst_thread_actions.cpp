#include "data/chat_payloads/authoring_service.h"
#include "data/chat_payloads/literal_dispatcher.h"
#include "data/chat_payloads/messaging_composer_api.h"
#include "data/chat_payloads/pending_action_api_error.h"
#include "data/chat_payloads/pending_action_snapshot.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "data/chat_payloads/setup_session_service.h"
#include "data/chat_payloads/thread_reply_sender.h"
#include "service_test_util.h"
#include "test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

Json draftRecord(const char* id, const char* status, const char* text = "Hi there")
{
    return Json { { "id", id }, { "status", status }, { "createdAt", "2026-03-01T10:00:00Z" },
        { "payload", Json { { "draftText", text }, { "channel", "whatsapp" } } } };
}

Json listReply(const Json& items)
{
    return Json { { "status", "success" }, { "data", Json { { "items", items } } } };
}

QStringList statuses(const PendingActionsForThreadService& service)
{
    QStringList out;
    for (const PendingActionSnapshot& s : service.items())
        out << s.id + QLatin1Char('=') + s.status + (s.sending ? QStringLiteral("*") : QString());
    return out;
}

} // namespace

class TstThreadActions : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

    std::unique_ptr<PendingActionsForThreadService> loadedService(const Json& items)
    {
        _f->api.onJson("GET", "/pending-actions", 200, listReply(items));
        auto service = std::make_unique<PendingActionsForThreadService>(
            QStringLiteral("WHATSAPP"), QStringLiteral("+15550100"), _f->client.get());
        runTask(service->refresh());
        _f->api.clearRecord();
        return service;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup()
    {
        LiteralDispatcher::setDefaultSender({});
        _f.reset();
    }

    // --- Setup sessions ------------------------------------------------------

    void openSessionSendsKindHintAndContext_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<int>("hint");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty context sends no context key")
            << QByteArray("{}") << int(SetupOriginHint::newSession)
            << QByteArray(R"({"kind":"strategy","originHint":"new"})");
        QTest::newRow("context kept in order")
            << QByteArray(R"({"goalId":"g1","existingStrategyId":"s1"})")
            << int(SetupOriginHint::restrategize)
            << QByteArray(
                   R"({"kind":"strategy","originHint":"restrategize","context":{"goalId":"g1","existingStrategyId":"s1"}})");
        QTest::newRow("typed from the dashboard")
            << QByteArray(R"({"goalId":"g1"})") << int(SetupOriginHint::dashboardTyped)
            << QByteArray(R"({"kind":"strategy","originHint":"dashboard-typed","context":{"goalId":"g1"}})");
    }
    void openSessionSendsKindHintAndContext()
    {
        QFETCH(QByteArray, context);
        QFETCH(int, hint);
        QFETCH(QByteArray, body);
        _f->api.onJson(
            "POST", "/setup/sessions", 200, Json { { "data", Json { { "conversationId", "conv-1" } } } });
        const SetupSessionService service(_f->client.get());
        const SetupSessionHandle handle
            = runTask(service.openSession(*json::parse(context), SetupKind::strategy, SetupOriginHint(hint)));
        QCOMPARE(handle.conversationId, QStringLiteral("conv-1"));
        QCOMPARE(bodyOf(_f->api.lastRequest("POST", "/setup/sessions")), body);
    }

    void openSessionFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("errorStatus"); // -1: none
        QTest::newRow("null data") << 200 << QByteArray(R"({"data":null})")
                                   << "Empty response from setup session open" << 200;
        QTest::newRow("data is a list")
            << 200 << QByteArray(R"({"data":[]})") << "Empty response from setup session open" << 200;
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"message":"boom"})") << "Couldn't open setup session — try again?" << -1;
    }
    void openSessionFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(int, errorStatus);
        _f->api.onJson("POST", "/setup/sessions", status, *json::parse(reply));
        const SetupSessionService service(_f->client.get());
        const auto error = thrownBy<SetupSessionException>(
            service.openSession(Json::object(), SetupKind::strategy, SetupOriginHint::newSession));
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->status().value_or(-1), errorStatus);
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[SetupSessionService] openSession failed: ")).size(), 1);
    }

    void numericConversationIdIsText()
    {
        _f->api.onJson(
            "POST", "/setup/sessions", 200, Json { { "data", Json { { "conversationId", 123 } } } });
        AuthoringService authoring { SetupSessionService(_f->client.get()) };
        QCOMPARE(runTask(authoring.openSession(Json { { "goalId", "g" } }, QStringLiteral("new"))),
            QStringLiteral("123"));

        _f->api.onJson("POST", "/setup/sessions", 200, Json { { "data", Json::object() } });
        QCOMPARE(runTask(authoring.openSession(Json::object(), QStringLiteral("edit"))), QString());
    }

    void unknownOriginHintFailsBeforeAnyRequest()
    {
        AuthoringService authoring { SetupSessionService(_f->client.get()) };
        const auto error = thrownBy<SetupSessionException>(
            authoring.openSession(Json::object(), QStringLiteral("dashboard_typed")));
        QVERIFY(error);
        QCOMPARE(error->toString(),
            QStringLiteral("SetupSessionException(null): Unknown origin hint: dashboard_typed"));
        QCOMPARE(_f->api.count(), 0);
    }

    void commitSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QString>("errorMessage");
        QTest::newRow("accepted") << 200 << QByteArray("{}") << true << QString();
        QTest::newRow("refused with a sentence")
            << 409 << QByteArray(R"({"message":"Name already used."})") << false << "Name already used.";
        QTest::newRow("refused with a blank message")
            << 400 << QByteArray(R"({"message":"   "})") << false
            << "I couldn't finish setting up this plan. Please try again.";
        QTest::newRow("accepted without 200") << 202 << QByteArray("{}") << false
                                              << "I couldn't finish setting up this plan. Please try again.";
    }
    void commitSession()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, committed);
        QFETCH(QString, errorMessage);
        _f->api.onJson("POST", "/setup/sessions/:id/commit", status, *json::parse(reply));
        const SetupSessionService service(_f->client.get());
        const SetupSessionCommitResult result = runTask(service.commitSession(
            QStringLiteral("c/1"), QStringLiteral("  Growth plan "), QStringLiteral("   ")));
        QCOMPARE(result.committed, committed);
        QCOMPARE(result.errorMessage, errorMessage);
        const FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.rawPath, QStringLiteral("/setup/sessions/c%2F1/commit"));
        QCOMPARE(bodyOf(request), QByteArray(R"({"name":"Growth plan"})"));
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), 0);
    }

    void commitWithoutServer()
    {
        _f->api.stop();
        const SetupSessionService service(_f->client.get());
        const SetupSessionCommitResult result = runTask(service.commitSession(QStringLiteral("c1"), {}, {}));
        QVERIFY(!result.committed);
        QVERIFY(!result.status);
        QCOMPARE(
            result.errorMessage, QStringLiteral("I couldn't finish setting up this plan. Please try again."));
    }

    // --- Pending action snapshots --------------------------------------------

    void snapshotReading_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("rejectionReason"); // "-" for absent
        QTest::addColumn<bool>("parsedDate");
        QTest::newRow("complete") << QByteArray(R"({"id":"a1","status":"REJECTED","rejectionReason":"tone",
                                       "createdAt":"2026-03-01T10:00:00Z","payload":{"draftText":"x"}})")
                                  << "a1"
                                  << "REJECTED"
                                  << "tone" << true;
        QTest::newRow("no status, numeric id") << QByteArray(R"({"id":17})") << "17"
                                               << "PENDING"
                                               << "-" << false;
        QTest::newRow("date that is no date, reason that is a number")
            << QByteArray(R"({"id":"a","createdAt":"yesterday","rejectionReason":4})") << "a"
            << "PENDING"
            << "-" << false;
        QTest::newRow("nothing at all") << QByteArray("{}") << ""
                                        << "PENDING"
                                        << "-" << false;
    }
    void snapshotReading()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, id);
        QFETCH(QString, status);
        QFETCH(QString, rejectionReason);
        QFETCH(bool, parsedDate);
        const QDateTime before = QDateTime::currentDateTime();
        const PendingActionSnapshot s = PendingActionSnapshot::fromJson(*json::parse(record));
        QCOMPARE(s.id, id);
        QCOMPARE(s.status, status);
        QCOMPARE(s.rejectionReason.value_or(QStringLiteral("-")), rejectionReason);
        QVERIFY(!s.sending);
        QVERIFY(s.payload.is_object());
        if (parsedDate) {
            QCOMPARE(s.createdAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).toLocalTime());
            QCOMPARE(s.createdAt.timeSpec(), Qt::LocalTime);
        } else {
            QVERIFY(
                s.createdAt >= before.addSecs(-1) && s.createdAt <= QDateTime::currentDateTime().addSecs(1));
        }
    }

    void snapshotDerivedValues_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("channel"); // "-" for absent
        QTest::addColumn<QString>("channelDisplay");
        QTest::newRow("empty channel falls back to the platform in lower case")
            << QByteArray(R"({"channel":"","platform":"WhatsApp","contactDisplay":"Ann"})") << "Ann"
            << "whatsapp"
            << "WhatsApp";
        QTest::newRow("channel compared exactly") << QByteArray(R"({"channel":"WhatsApp"})") << "this contact"
                                                  << "WhatsApp"
                                                  << "this channel";
        QTest::newRow("blank display gives the phone, untrimmed")
            << QByteArray(R"({"contactDisplay":"   ","contactPhone":" +1 555 ","channel":"instagram"})")
            << " +1 555 "
            << "instagram"
            << "Instagram DM";
        QTest::newRow("messenger") << QByteArray(R"({"platform":"Messenger"})") << "this contact"
                                   << "messenger"
                                   << "Messenger";
        QTest::newRow("facebook") << QByteArray(R"({"channel":"facebook"})") << "this contact"
                                  << "facebook"
                                  << "Messenger";
        QTest::newRow("no channel") << QByteArray(R"({"channel":3,"platform":""})") << "this contact"
                                    << "-"
                                    << "this channel";
    }
    void snapshotDerivedValues()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, recipient);
        QFETCH(QString, channel);
        QFETCH(QString, channelDisplay);
        const PendingActionSnapshot s
            = PendingActionSnapshot::fromJson(Json { { "payload", *json::parse(payload) } });
        QCOMPARE(s.recipientDisplay(), recipient);
        QCOMPARE(s.channel().value_or(QStringLiteral("-")), channel);
        QCOMPARE(s.channelDisplay(), channelDisplay);
    }

    void snapshotPayloadOfTheWrongTypeThrows()
    {
        const PendingActionSnapshot s
            = PendingActionSnapshot::fromJson(Json::parse(R"({"payload":{"draftText":5}})"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, s.draftText());
    }

    // --- The thread's service ----------------------------------------------

    void refreshAsksForTheThreadsDrafts()
    {
        _f->api.onJson("GET", "/pending-actions", 200,
            listReply(Json::array({ draftRecord("a1", "PENDING"), 5, draftRecord("a2", "EXPIRED") })));
        PendingActionsForThreadService service(
            QStringLiteral("INSTAGRAM-DM"), QStringLiteral("t 1/2"), _f->client.get());
        QSignalSpy changed(&service, &PendingActionsForThreadService::changed);
        runTask(service.refresh());

        const FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.rawTarget,
            QStringLiteral("/pending-actions?actionType=DM_REPLY&threadId=t%201%2F2&platform=INSTAGRAM-DM"
                           "&status=PENDING,APPROVED,REJECTED,EXPIRED,SUPERSEDED&limit=10"));
        QCOMPARE(
            statuses(service), QStringList({ QStringLiteral("a1=PENDING"), QStringLiteral("a2=EXPIRED") }));
        QVERIFY(service.isLoaded());
        QVERIFY(changed.count() >= 1);
    }

    void refreshKeepsDraftsUnlessTheServerSucceeds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("status error") << 200 << QByteArray(R"({"status":"error","data":{"items":[]}})")
                                      << QStringList { QStringLiteral("a1=PENDING") };
        QTest::newRow("server failure")
            << 500 << QByteArray(R"({"message":"down"})") << QStringList { QStringLiteral("a1=PENDING") };
        QTest::newRow("success without items empties the list")
            << 200 << QByteArray(R"({"status":"success"})") << QStringList {};
    }
    void refreshKeepsDraftsUnlessTheServerSucceeds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, expected);
        auto service = loadedService(Json::array({ draftRecord("a1", "PENDING") }));
        _f->api.onJson("GET", "/pending-actions", status, *json::parse(reply));
        runTask(service->refresh());
        QCOMPARE(statuses(*service), expected);
        QVERIFY(service->isLoaded());
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[PendingActionsForThreadService] refresh failed: ")).size(),
            status == 500 ? 1 : 0);
    }

    void concurrentRefreshesShareOneRequest()
    {
        QList<FakeResponder> held;
        _f->api.on("GET", "/pending-actions", [&](const FakeRequest&, FakeResponder& r) { held << r; });
        PendingActionsForThreadService service(
            QStringLiteral("WHATSAPP"), QStringLiteral("p"), _f->client.get());
        auto first = launch(service.refresh());
        auto second = launch(service.refresh());
        QVERIFY(_f->api.waitForRequests("GET", "/pending-actions", 1));
        QVERIFY(!first->done && !second->done);
        held.first().json(200, listReply(Json::array({ draftRecord("a1", "PENDING") })));
        QVERIFY(fakeWaitFor([&] { return first->done && second->done; }));
        QCOMPARE(_f->api.count("GET", "/pending-actions"), 1);
        QCOMPARE(statuses(service), QStringList { QStringLiteral("a1=PENDING") });
    }

    void approveIsOptimisticAndSentOnce()
    {
        auto service
            = loadedService(Json::array({ draftRecord("a1", "PENDING"), draftRecord("a2", "PENDING") }));
        QList<FakeResponder> held;
        _f->api.on(
            "POST", "/pending-actions/:id/approve", [&](const FakeRequest&, FakeResponder& r) { held << r; });
        _f->api.onJson("GET", "/pending-actions", 200,
            listReply(Json::array({ draftRecord("a1", "APPROVED"), draftRecord("a2", "PENDING") })));

        auto first = launch(service->approve(QStringLiteral("a1")));
        auto second = launch(service->approve(QStringLiteral("a1")));
        QCOMPARE(statuses(*service),
            QStringList({ QStringLiteral("a1=APPROVED*"), QStringLiteral("a2=PENDING") }));
        QVERIFY(_f->api.waitForRequests("POST", "/pending-actions/:id/approve", 1));
        QVERIFY(fakeWaitFor([&] { return second->done; }));
        held.first().json(200, Json { { "status", "success" } });
        QVERIFY(fakeWaitFor([&] { return first->done; }));
        QVERIFY(!first->error && !second->error);
        QCOMPARE(_f->api.count("POST", "/pending-actions/:id/approve"), 1);
        QVERIFY(!_f->api.lastRequest("POST", "/pending-actions/:id/approve").hasHeader("content-type")
            || _f->api.lastRequest("POST", "/pending-actions/:id/approve").body.isEmpty());
        // The server's view replaced the optimistic copy.
        QCOMPARE(
            statuses(*service), QStringList({ QStringLiteral("a1=APPROVED"), QStringLiteral("a2=PENDING") }));
        QVERIFY(!service->isInFlight(QStringLiteral("a1")));
    }

    void failedApproveRestoresTheDraft()
    {
        auto service = loadedService(Json::array({ draftRecord("a/1", "PENDING") }));
        _f->api.onJson("POST", "/pending-actions/:id/approve", 409,
            Json { { "message", "The 24-hour window closed" }, { "outcome", "window_closed" } });
        const auto error = thrownBy<PendingActionApiError>(service->approve(QStringLiteral("a/1")));
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("The 24-hour window closed"));
        QCOMPARE(error->outcome(), std::optional<QString>(QStringLiteral("window_closed")));
        QCOMPARE(error->status(), std::optional<int>(409));
        QCOMPARE(error->toString(),
            QStringLiteral("PendingActionApiError(status=409, outcome=window_closed, message=The 24-hour "
                           "window closed)"));
        QCOMPARE(_f->api.lastRequest("POST", "/pending-actions/:id/approve").rawPath,
            QStringLiteral("/pending-actions/a%2F1/approve"));
        QCOMPARE(statuses(*service), QStringList { QStringLiteral("a/1=PENDING") });
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[PendingActionsForThreadService] approve failed: ")).size(),
            1);
        QVERIFY(!service->isInFlight(QStringLiteral("a/1")));
    }

    void declineErrorsFallBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("outcome"); // "-" for absent
        QTest::newRow("empty message, numeric outcome")
            << 400 << QByteArray(R"({"message":"","outcome":3})") << "Could not decline the draft"
            << "-";
        QTest::newRow("body that is text")
            << 502 << QByteArray(R"("Bad gateway")") << "Could not decline the draft"
            << "-";
        QTest::newRow("outcome without message")
            << 409 << QByteArray(R"({"outcome":"pa_not_pending"})") << "Could not decline the draft"
            << "pa_not_pending";
    }
    void declineErrorsFallBack()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, outcome);
        auto service = loadedService(Json::array({ draftRecord("a1", "PENDING") }));
        _f->api.onJson("POST", "/pending-actions/:id/reject", status, *json::parse(reply));
        const auto error = thrownBy<PendingActionApiError>(service->decline(QStringLiteral("a1")));
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->outcome().value_or(QStringLiteral("-")), outcome);
        QCOMPARE(error->status(), std::optional<int>(status));
        QCOMPARE(statuses(*service), QStringList { QStringLiteral("a1=PENDING") });
    }

    void declineBody_data()
    {
        QTest::addColumn<QString>("reason"); // empty: none given
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no reason posts an empty object") << QString() << QByteArray("{}");
        QTest::newRow("own reply") << "user-sent-own-message"
                                   << QByteArray(R"({"reason":"user-sent-own-message"})");
    }
    void declineBody()
    {
        QFETCH(QString, reason);
        QFETCH(QByteArray, body);
        auto service = loadedService(Json::array({ draftRecord("a1", "PENDING") }));
        _f->api.onJson("POST", "/pending-actions/:id/reject", 200, Json { { "status", "success" } });
        _f->api.onJson(
            "GET", "/pending-actions", 200, listReply(Json::array({ draftRecord("a1", "REJECTED") })));
        runTask(service->decline(
            QStringLiteral("a1"), reason.isEmpty() ? std::nullopt : std::optional<QString>(reason)));
        QCOMPARE(bodyOf(_f->api.lastRequest("POST", "/pending-actions/:id/reject")), body);
        QCOMPARE(statuses(*service), QStringList { QStringLiteral("a1=REJECTED") });
    }

    void actionsOnUnknownDraftsSendNothing()
    {
        auto service = loadedService(Json::array({ draftRecord("a1", "PENDING") }));
        runTask(service->approve(QStringLiteral("zz")));
        runTask(service->decline(QStringLiteral("zz")));
        QCOMPARE(_f->api.count(), 0);
    }

    void upsertReplacesOrAppends()
    {
        PendingActionsForThreadService service(
            QStringLiteral("WHATSAPP"), QStringLiteral("p"), _f->client.get());
        QSignalSpy changed(&service, &PendingActionsForThreadService::changed);
        service.upsertSnapshot(PendingActionSnapshot::fromJson(draftRecord("a1", "PENDING", "one")));
        service.upsertSnapshot(PendingActionSnapshot::fromJson(draftRecord("a2", "PENDING")));
        service.upsertSnapshot(PendingActionSnapshot::fromJson(draftRecord("a1", "PENDING", "rewritten")));
        QVERIFY(service.isLoaded());
        QCOMPARE(changed.count(), 3);
        QCOMPARE(service.items().size(), 2);
        QCOMPARE(service.items().first().draftText(), std::optional<QString>(QStringLiteral("rewritten")));
    }

    void disposedServiceIgnoresLateAnswers()
    {
        auto service = loadedService(Json::array({ draftRecord("a1", "PENDING") }));
        QList<FakeResponder> held;
        _f->api.on(
            "POST", "/pending-actions/:id/approve", [&](const FakeRequest&, FakeResponder& r) { held << r; });
        QSignalSpy changed(service.get(), &PendingActionsForThreadService::changed);
        auto approving = launch(service->approve(QStringLiteral("a1")));
        QVERIFY(_f->api.waitForRequests("POST", "/pending-actions/:id/approve", 1));
        const QStringList before = statuses(*service);
        service->dispose();
        const int changesAtDispose = changed.count();
        held.first().json(500, Json { { "message", "late" } });
        QVERIFY(fakeWaitFor([&] { return approving->done; }));
        // The failure comes back as it was, not as the thread's error.
        bool rawHttpError = false;
        try {
            std::rethrow_exception(approving->error);
        } catch (const HttpError&) {
            rawHttpError = true;
        } catch (...) { }
        QVERIFY(rawHttpError);
        QCOMPARE(statuses(*service), before);
        QCOMPARE(changed.count(), changesAtDispose);
        runTask(service->refresh());
        QCOMPARE(_f->api.count("GET", "/pending-actions"), 0);
    }

    void deletedServiceDuringRefreshIsSafe()
    {
        QList<FakeResponder> held;
        _f->api.on("GET", "/pending-actions", [&](const FakeRequest&, FakeResponder& r) { held << r; });
        auto service = std::make_unique<PendingActionsForThreadService>(
            QStringLiteral("WHATSAPP"), QStringLiteral("p"), _f->client.get());
        auto first = launch(service->refresh());
        auto waiting = launch(service->refresh());
        QVERIFY(_f->api.waitForRequests("GET", "/pending-actions", 1));
        service.reset();
        QVERIFY(fakeWaitFor([&] { return waiting->done; }));
        held.first().json(200, listReply(Json::array({ draftRecord("a1", "PENDING") })));
        QVERIFY(fakeWaitFor([&] { return first->done; }));
        QVERIFY(!first->error && !waiting->error);
    }

    // --- Literal sends -------------------------------------------------------

    void literalSendRoutesByChannel_data()
    {
        QTest::addColumn<int>("channel"); // 0 WhatsApp, 1 Messenger, 2 Instagram
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("whatsapp") << 0 << "/whatsapp/messaging/conversations/%2B1%20555/reply"
                                  << QByteArray(R"({"message":"On my way"})");
        QTest::newRow("messenger")
            << 1 << "/social-messaging/conversations/c%2F9/reply"
            << QByteArray(
                   R"({"platform":"facebook","pageId":"pg","recipientId":"r1","message":"On my way"})");
        QTest::newRow("instagram with its account")
            << 2 << "/social-messaging/conversations/c%2F9/reply"
            << QByteArray(
                   R"({"platform":"instagram","pageId":"pg","igAccountId":"ig1","recipientId":"r1","message":"On my way"})");
    }
    void literalSendRoutesByChannel()
    {
        QFETCH(int, channel);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        _f->api.onJson("POST", "*", 200, Json { { "status", "success" } });
        QStringList sent;
        auto onSent = [&](const QString& text) { sent << text; };
        const LiteralSendBinding binding = channel == 0
            ? LiteralSendBinding::whatsappDm(QStringLiteral("+1 555"), QStringLiteral("Ann"), onSent)
            : channel == 1 ? LiteralSendBinding::fbDm(QStringLiteral("c/9"), QStringLiteral("pg"),
                  QStringLiteral("r1"), QStringLiteral("Ann"), onSent)
                           : LiteralSendBinding::igDm(QStringLiteral("c/9"), QStringLiteral("pg"),
                               QStringLiteral("ig1"), QStringLiteral("r1"), QStringLiteral("Ann"), onSent);
        runTask(LiteralDispatcher::send(
            std::make_shared<DioThreadReplySender>(_f->client.get()), binding, QStringLiteral("On my way")));
        const FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.rawPath, path);
        QCOMPARE(bodyOf(request), body);
        QCOMPARE(sent, QStringList { QStringLiteral("On my way") });
    }

    void literalSendDropsAttachmentsWithALogLine()
    {
        _f->api.onJson("POST", "*", 200, Json::object());
        LiteralDispatcher::setDefaultSender(std::make_shared<DioThreadReplySender>(_f->client.get()));
        runTask(LiteralDispatcher::send(
            LiteralSendBinding::whatsappDm(QStringLiteral("555"), QStringLiteral("Bo")), QStringLiteral("Hi"),
            QList<Attachment> { Attachment {}, Attachment {} }));
        QCOMPARE(_f->debugLines
                     .filter(QStringLiteral(
                         "[LiteralDispatcher] WhatsApp DM ignoring 2 attachment(s) — Phase 2 work."))
                     .size(),
            1);
        QCOMPARE(bodyOf(_f->api.lastRequest()), QByteArray(R"({"message":"Hi"})"));
    }

    void literalSendRefusals()
    {
        auto sender = std::make_shared<DioThreadReplySender>(_f->client.get());
        LiteralSendBinding review;
        review.kind = QStringLiteral("pending_action_draft");
        const auto unsupported = thrownBy<UnsupportedLiteralSendError>(
            LiteralDispatcher::send(sender, review, QStringLiteral("x")));
        QVERIFY(unsupported);
        QCOMPARE(QString::fromUtf8(unsupported->what()),
            QStringLiteral(
                "No literal-send route for kind=pending_action_draft. Phase 2/3 channel — register a "
                "sender in LiteralDispatcher._table."));

        bool called = false;
        const LiteralSendBinding noPage = LiteralSendBinding::fbDm(QStringLiteral("c1"), std::nullopt,
            QStringLiteral("r1"), QStringLiteral("Ann"), [&](const QString&) { called = true; });
        QVERIFY(thrownBy<MissingLiteralTargetError>(
            LiteralDispatcher::send(sender, noPage, QStringLiteral("x"))));
        const LiteralSendBinding emptyPhone
            = LiteralSendBinding::whatsappDm(QString(), QStringLiteral("Ann"));
        QVERIFY(thrownBy<MissingLiteralTargetError>(
            LiteralDispatcher::send(sender, emptyPhone, QStringLiteral("x"))));
        QCOMPARE(_f->api.count(), 0);

        _f->api.onJson("POST", "*", 500, Json { { "message", "down" } });
        const LiteralSendBinding ok = LiteralSendBinding::fbDm(QStringLiteral("c1"), QStringLiteral("p"),
            QStringLiteral("r"), QStringLiteral("Ann"), [&](const QString&) { called = true; });
        QVERIFY(thrownBy<HttpError>(LiteralDispatcher::send(sender, ok, QStringLiteral("x"))));
        QVERIFY(!called);
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[SocialMessagingService] sendReply error: ")).size(), 1);
    }

    void literalSendWithoutASenderSendsNothing()
    {
        // Nothing installed (the application installs its own at start-up),
        // and a null sender given: both fail before anything is sent.
        _f->api.onJson("POST", "*", 200, Json::object());
        bool called = false;
        const LiteralSendBinding binding = LiteralSendBinding::whatsappDm(
            QStringLiteral("555"), QStringLiteral("Bo"), [&](const QString&) { called = true; });
        QVERIFY(thrownBy<std::logic_error>(LiteralDispatcher::send(binding, QStringLiteral("Hi"))));
        QVERIFY(thrownBy<std::logic_error>(LiteralDispatcher::send(nullptr, binding, QStringLiteral("Hi"))));
        QVERIFY(!called);
        QCOMPARE(_f->api.count(), 0);
    }

    // --- Drafting ----------------------------------------------------------

    void draftingBodies_data()
    {
        QTest::addColumn<bool>("regenerate");
        QTest::addColumn<QString>("guidance"); // "-" for none
        QTest::addColumn<QString>("account"); // "-" for none
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("blank guidance and account")
            << false << "   "
            << "  "
            << "/pending-actions/threads/%2B1%20555/draft" << QByteArray(R"({"platform":"WHATSAPP"})");
        QTest::newRow("trimmed guidance and account")
            << false << " warmer "
            << " pg1 "
            << "/pending-actions/threads/%2B1%20555/draft"
            << QByteArray(R"({"platform":"WHATSAPP","guidance":"warmer","platformAccountId":"pg1"})");
        QTest::newRow("regenerate with guidance")
            << true << "  shorter please "
            << "-"
            << "/pending-actions/pa%2F1/regenerate-draft" << QByteArray(R"({"guidance":"shorter please"})");
        QTest::newRow("regenerate without guidance")
            << true << "-"
            << "-"
            << "/pending-actions/pa%2F1/regenerate-draft" << QByteArray("{}");
    }
    void draftingBodies()
    {
        QFETCH(bool, regenerate);
        QFETCH(QString, guidance);
        QFETCH(QString, account);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        auto opt = [](const QString& s) {
            return s == QLatin1String("-") ? std::nullopt : std::optional<QString>(s);
        };
        _f->api.onJson("POST", "*", 200,
            Json { { "status", "success" }, { "data", draftRecord("new", "PENDING", "Draft") } });
        const MessagingComposerApi api(_f->client.get());
        const PendingActionSnapshot draft = regenerate
            ? runTask(api.regenerateDraft(QStringLiteral("pa/1"), opt(guidance)))
            : runTask(api.draftForThread(
                QStringLiteral("+1 555"), QStringLiteral("WHATSAPP"), opt(account), opt(guidance)));
        QCOMPARE(draft.id, QStringLiteral("new"));
        QCOMPARE(draft.draftText(), std::optional<QString>(QStringLiteral("Draft")));
        QCOMPARE(_f->api.lastRequest().rawPath, path);
        QCOMPARE(bodyOf(_f->api.lastRequest()), body);
    }

    void draftingFailures()
    {
        const MessagingComposerApi api(_f->client.get());
        _f->api.onJson("POST", "*", 422, Json { { "code", "cold_start_no_seed" } });
        auto cold = thrownBy<ColdStartNoSeedError>(api.regenerateDraft(QStringLiteral("p"), std::nullopt));
        QVERIFY(cold);
        QCOMPARE(cold->toString(), QStringLiteral("cold_start_no_seed: no thread context and no guidance"));
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[MessagingComposerApi] cold_start_no_seed: ")).size(), 1);

        _f->api.onJson("POST", "*", 422,
            Json { { "code", "cold_start_no_seed" }, { "message", "Say something first" } });
        cold = thrownBy<ColdStartNoSeedError>(
            api.draftForThread(QStringLiteral("t"), QStringLiteral("FACEBOOK"), {}));
        QVERIFY(cold);
        QCOMPARE(cold->toString(), QStringLiteral("Say something first"));

        _f->api.onJson("POST", "*", 403, Json { { "code", "forbidden" } });
        const auto http
            = thrownBy<HttpError>(api.draftForThread(QStringLiteral("t"), QStringLiteral("FACEBOOK"), {}));
        QVERIFY(http);
        QCOMPARE(http->status(), std::optional<int>(403));

        _f->api.onJson("POST", "*", 200, Json { { "status", "success" }, { "data", Json::array() } });
        auto shape = thrownBy<ComposerFormatError>(api.regenerateDraft(QStringLiteral("p"), std::nullopt));
        QVERIFY(shape);
        QVERIFY(QString::fromUtf8(shape->what())
                    .startsWith(QStringLiteral("Composer endpoint returned an unexpected body shape: ")));

        _f->api.onReply("POST", "*", FakeReply::text(200, QByteArrayLiteral("ok")));
        shape = thrownBy<ComposerFormatError>(api.regenerateDraft(QStringLiteral("p"), std::nullopt));
        QVERIFY(shape);
        QCOMPARE(
            QString::fromUtf8(shape->what()), QStringLiteral("Composer endpoint returned non-object body"));
    }
};

VESK_TEST_MAIN(TstThreadActions)
#include "tst_thread_actions.moc"
