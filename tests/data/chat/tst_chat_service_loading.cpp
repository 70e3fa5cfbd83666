#include "base/async.h"
#include "chat_fixture.h"
#include "data/chat/conversation_service.h"
#include "fake_wait.h"
#include "held_pool.h"
#include "net/dio_client.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

// Loading and paging, normalising, run-status rehydration, result polling
// and interrupt replies.
class TstChatServiceLoading : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatFixture> _f;

    static Json interruptRecord(const char* id, const char* interruptId, const QDateTime& createdAt,
        const Json& extra = Json::object())
    {
        Json metadata = { { "type", "interrupt" }, { "interruptId", interruptId },
            { "payloadKind", "goal-proposal-v1" } };
        metadata.update(extra);
        Json record = storedMessage(id, "assistant", "Approve?", createdAt, metadata);
        record["type"] = "interrupt";
        return record;
    }

    static QStringList ids(const QList<Message>& messages)
    {
        QStringList out;
        for (const Message& m : messages)
            out << m.id;
        return out;
    }

    static Json page(int from, int count)
    {
        Json list = Json::array();
        const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
        for (int i = from; i < from + count; ++i) {
            const std::string id = QString(QStringLiteral("m%1").arg(i)).toStdString();
            list.push_back(storedMessage(id.c_str(), i % 2 ? "assistant" : "user", "text", base.addSecs(i)));
        }
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatFixture>();
        QVERIFY(_f->start());
    }
    void init() { _f->reset(); }
    void cleanupTestCase() { _f.reset(); }

    // --- Opening and reloading -----------------------------------------------------

    void openingAConversation()
    {
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c/1"), page(0, 2), 2,
            Json { { "openArtifacts", { { { "artifactId", "a1" } } } },
                { "metadata", { { "screenSnapshot", { { "route", "/goals" } } } } } });
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QSignalSpy changed(&service, &ChatService::changed);
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c/1")));
        QCOMPARE(ids(service.messages()), (QStringList { "m0", "m1" }));
        QCOMPARE(service.conversationTitle().value_or(QString()), QStringLiteral("Plan"));
        QCOMPARE(service.openArtifacts().size(), 1);
        QCOMPARE(dumped(*service.screenSnapshot()), QStringLiteral("{\"route\":\"/goals\"}"));
        QVERIFY(!service.hasMoreMessages());
        QVERIFY(!service.isLoading());
        QVERIFY(!service.isStreaming());

        const FakeRequest get = _f->host.lastRequest("GET", "/conversations/:id");
        QCOMPARE(get.rawPath, QStringLiteral("/conversations/c%2F1")); // the id stays one segment
        QCOMPARE(get.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(get.queryValue(QStringLiteral("limit")), QStringLiteral("50"));
        QCOMPARE(get.queryValue(QStringLiteral("includeArtifacts")), QStringLiteral("1"));
        QCOMPARE(_f->host.lastRequest("GET", "/conversation/:id/run-status").rawPath,
            QStringLiteral("/conversation/c%2F1/run-status"));
        QVERIFY(changed.count() >= 1);
    }

    // A conversation that arrives with more messages than the first screen
    // needs shows its newest first and then the rest: once loaded, the list
    // is what reading all of it at once gives, in order, normalised, with
    // unreadable elements left out.
    void longConversationKeepsEveryMessageInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("withTotal");
        QTest::newRow("first screen exactly") << ChatService::firstScreenMessages << false;
        QTest::newRow("one more") << ChatService::firstScreenMessages + 1 << false;
        QTest::newRow("long, total beyond the page") << 1000 << true;
        QTest::newRow("long, no total") << 1000 << false;
    }
    void longConversationKeepsEveryMessageInOrder()
    {
        QFETCH(int, count);
        QFETCH(bool, withTotal);
        const QDateTime longAgo = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
        Json list = page(0, count);
        // Among the oldest: an interrupt past its hour (normalised to
        // expired), a broadcast progress line before its acknowledgement
        // (put after it), an unreadable record and a non-record.
        list[2] = interruptRecord("m2", "i2", longAgo, { { "interruptStatus", "PENDING" } });
        list[4]
            = storedMessage("m4", "assistant", "Sending 3/10", longAgo, { { "broadcastProgress", true } });
        list[6] = Json { { "id", 6 } };
        list[7] = "not a record";
        _f->serveConversation(
            QStringLiteral("c"), list, withTotal ? std::optional<qint64>(5000) : std::nullopt);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });

        QStringList expected;
        for (int i = 0; i < count; ++i) {
            if (i != 6 && i != 7)
                expected << QStringLiteral("m%1").arg(i);
        }
        expected.swapItemsAt(4, 5); // m4 after m5, which acknowledges it

        ChatService service(&DioClient::instance());
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c")));
        QCOMPARE(ids(service.messages()), expected);
        QCOMPARE(service.messages().at(2).content,
            QStringLiteral("⏰ This action has expired (no response within 1 hour)"));
        QCOMPARE(service.hasMoreMessages(), withTotal);
        QVERIFY(!service.isLoading());
    }

    static QStringList idRange(int from, int count)
    {
        QStringList out;
        for (int i = from; i < from + count; ++i)
            out << QStringLiteral("m%1").arg(i);
        return out;
    }

    // Lets the event loop deliver whatever is still on its way (a late
    // worker result), so that a test sees what stays.
    static void drain()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // A turn sent while the older messages of a long conversation are still
    // being read: they go before everything the first screen showed, the
    // turn and its reply stay after them, and the reply goes on streaming.
    void turnSentWhileTheOlderAreReadStaysLast()
    {
        const int count = 300;
        const int first = ChatService::firstScreenMessages;
        _f->serveConversation(QStringLiteral("c-long"), page(0, count), count);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        ChatService service(&DioClient::instance());
        HeldPool pool;
        runDetached(service.initializeConversation(QStringLiteral("c-long")));
        QTRY_COMPARE(ids(service.messages()), idRange(count - first, first));
        QVERIFY(!service.isLoading());
        QVERIFY(!service.hasMoreMessages());

        _f->serveStream(token("Part"), FakeStreamEnd::Hold);
        QVERIFY(send(service, QStringLiteral("next")));
        QVERIFY(fakeWaitFor([&] { return service.messages().last().content == QLatin1String("Part"); }));
        const QString replyId = service.streamingMessageId().value_or(QString());
        QVERIFY(!replyId.isEmpty());
        QCOMPARE(service.messages().size(), first + 2);

        pool.release();
        QTRY_COMPARE(service.messages().size(), count + 2);
        QCOMPARE(ids(service.messages()).mid(0, count), idRange(0, count));
        QCOMPARE(service.messages().at(count).content, QStringLiteral("next"));
        QCOMPARE(service.messages().last().id, replyId);
        QVERIFY(service.isStreaming());
        QCOMPARE(service.streamingMessageId().value_or(QString()), replyId);
        QCoro::waitFor(service.stopGeneration());
        QCOMPARE(service.messages().size(), count + 2);
    }

    // Opening again, the same conversation or another, while the first
    // opening's older messages are still being read: the later opening's
    // list is what stays; the first one's late messages never land.
    void laterOpeningWinsOverOlderStillBeingRead_data()
    {
        QTest::addColumn<bool>("sameConversation");
        QTest::addColumn<int>("secondCount");
        QTest::newRow("same conversation, grown by one") << true << 301;
        QTest::newRow("another, short") << false << 3;
        QTest::newRow("another, long too") << false << 250;
    }
    void laterOpeningWinsOverOlderStillBeingRead()
    {
        QFETCH(bool, sameConversation);
        QFETCH(int, secondCount);
        const int count = 300;
        _f->serveConversation(QStringLiteral("c-a"), page(0, count), count);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        ChatService service(&DioClient::instance());
        std::optional<HeldPool> pool;
        pool.emplace();
        runDetached(service.initializeConversation(QStringLiteral("c-a")));
        QTRY_COMPARE(service.messages().size(), ChatService::firstScreenMessages);

        // The second conversation's ids start elsewhere, so that a message
        // of the first one is told apart.
        const int from = sameConversation ? 0 : 1000;
        const QString second = sameConversation ? QStringLiteral("c-a") : QStringLiteral("c-b");
        _f->serveConversation(second, page(from, secondCount), secondCount);
        runDetached(service.initializeConversation(second));
        const int shown = std::min(secondCount, ChatService::firstScreenMessages);
        QTRY_COMPARE(ids(service.messages()), idRange(from + secondCount - shown, shown));

        pool.reset();
        QTRY_COMPARE(ids(service.messages()), idRange(from, secondCount));
        drain();
        QCOMPARE(ids(service.messages()), idRange(from, secondCount));
        QCOMPARE(service.conversationId().value_or(QString()), second);
        QCOMPARE(service.totalMessages(), qint64(secondCount));
        QVERIFY(!service.hasMoreMessages());
        QVERIFY(!service.isLoading());
    }

    // The engine goes away (its view closed) while the older messages are
    // still being read: their late arrival touches nothing.
    void engineGoneWhileTheOlderAreRead()
    {
        _f->serveConversation(QStringLiteral("c-gone"), page(0, 300), 300);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        auto service = std::make_unique<ChatService>(&DioClient::instance());
        HeldPool pool;
        runDetached(service->initializeConversation(QStringLiteral("c-gone")));
        QTRY_COMPARE(service->messages().size(), ChatService::firstScreenMessages);
        service.reset();
        pool.release();
        drain();
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown conversation") << 404 << QByteArray("{}") << "session_not_found";
        QTest::newRow("server error") << 500 << QByteArray("{}") << "Conversation not found";
        QTest::newRow("no message list")
            << 200 << QByteArray("{\"data\":{\"id\":\"c\"}}") << "Conversation not found";
        QTest::newRow("html page") << 200 << QByteArray("<html></html>") << "Conversation not found";
    }
    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        ChatService service(&DioClient::instance());
        _f->host.onReply("GET", "/conversations/:id", FakeReply::text(status, body, "application/json"));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-x")));
        QCOMPARE(service.error().value_or(QString()), error);
        QVERIFY(!service.isLoading());
        QVERIFY(service.messages().isEmpty());
    }

    // A reload started while the first load is on its way: the first load's
    // late failure neither ends the skeleton nor shows an error; the newer
    // load's answer does what it says.
    void lateAnswerOfAnOlderLoadLeavesTheNewerOne()
    {
        ChatService service(&DioClient::instance());
        QList<FakeResponder> held;
        _f->host.on("GET", "/conversations/:id",
            [&held](const FakeRequest&, FakeResponder& responder) { held << responder; });
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        const QString id = QStringLiteral("c1");
        runDetached(service.initializeConversation(id));
        runDetached(service.initializeConversation(id));
        QTRY_COMPARE(held.size(), 2);
        QVERIFY(service.isLoading());

        held[0].json(500, Json { { "error", "down" } });
        QVERIFY(fakeSettle()); // the failure's answer arrives and is dropped
        QVERIFY(service.isLoading());
        QVERIFY(!service.error());

        held[1].json(
            200, Json { { "data", { { "id", "c1" }, { "title", "Plan" }, { "messages", page(0, 2) } } } });
        QTRY_VERIFY(!service.isLoading());
        QCOMPARE(ids(service.messages()), (QStringList { "m0", "m1" }));
        QVERIFY(!service.error());
    }

    void reloadKeepsTheStreamingReply()
    {
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-k"), page(0, 1), 1);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-k")));
        _f->serveStream(token("streaming"), FakeStreamEnd::Hold);
        QVERIFY(send(service, QStringLiteral("go")));
        QVERIFY(fakeWaitFor([&] { return service.messages().last().content == QLatin1String("streaming"); }));
        const QString replyId = *service.streamingMessageId();

        QCoro::waitFor(service.loadMessages(ChatLoadOptions::unlessStreaming()));
        QCOMPARE(service.messages().size(), 3); // nothing changed

        QCoro::waitFor(service.loadMessages());
        QCOMPARE(ids(service.messages()), (QStringList { "m0", replyId }));
        QCOMPARE(service.messages().last().content, QStringLiteral("streaming"));
        QCoro::waitFor(service.stopGeneration());
    }

    // --- Normalising ---------------------------------------------------------------

    void interruptsAreNormalised()
    {
        ChatService service(&DioClient::instance());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        _f->serveConversation(QStringLiteral("c-n"),
            Json::array({ interruptRecord(
                              "i59", "p59", now.addSecs(-59 * 60), { { "interruptStatus", "PENDING" } }),
                interruptRecord("i61", "p61", now.addSecs(-61 * 60), { { "interruptStatus", "PENDING" } }),
                interruptRecord("iold", "pold", now.addSecs(-3 * 3600)) }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-n")));
        const QList<Message> messages = service.messages();
        QCOMPARE(messages[0].content, QStringLiteral("Approve?"));
        QCOMPARE(messages[0].interruptId.value_or(QString()), QStringLiteral("p59"));
        QCOMPARE(
            messages[1].content, QStringLiteral("⏰ This action has expired (no response within 1 hour)"));
        // Expired here and now: no longer pending, no longer waiting.
        QVERIFY(messages[0].isPendingInterrupt());
        QVERIFY(!messages[1].isPendingInterrupt());
        QCOMPARE_JSON(messages[1].metadataOrEmpty()["interruptStatus"], "EXPIRED");
        QCOMPARE_JSON(messages[1].metadataOrEmpty()["resolutionKind"], "expired");
        QCOMPARE(messages[1].interruptId.value_or(QString()), QStringLiteral("p61"));
        QCOMPARE(messages[2].content, QStringLiteral("Approve?")); // no status: left as it is
    }

    void broadcastOrdering_data()
    {
        QTest::addColumn<QStringList>("kinds"); // p: broadcast progress, a: acknowledgement
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ack rises above the run")
            << QStringList { "p1", "p2", "a" } << QStringList { "a", "p1", "p2" };
        QTest::newRow("ack first stays") << QStringList { "a", "p1" } << QStringList { "a", "p1" };
        QTest::newRow("user turn is no ack") << QStringList { "p1", "u" } << QStringList { "p1", "u" };
    }
    void broadcastOrdering()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, expected);
        QList<Message> list;
        for (const QString& kind : kinds) {
            Message m;
            m.id = kind;
            if (kind.startsWith(QLatin1Char('p')))
                m.metadata = Message::shareMetadata(
                    Json { { "role", "assistant" }, { "source", "broadcast_service" } });
            else if (kind == QLatin1String("a"))
                m.metadata = Message::shareMetadata(Json { { "role", "assistant" } });
            else
                m.metadata = Message::shareMetadata(Json { { "role", "user" } });
            list << m;
        }
        QCOMPARE(ids(ChatService::applyBroadcastOrdering(list)), expected);
    }

    // --- Paging -------------------------------------------------------------------------

    void olderPagesArePrependedWithoutDuplicates()
    {
        ChatService service(&DioClient::instance());
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        _f->host.on("GET", "/conversations/:id", [](const FakeRequest& request, FakeResponder& r) {
            // Two new messages arrived since the first page: the second page
            // now overlaps it by two.
            const int pageNumber = request.queryValue(QStringLiteral("page")).toInt();
            const Json messages = pageNumber == 1 ? page(52, 50) : page(4, 50);
            r.json(200,
                Json { { "data", { { "id", "c-p" }, { "messages", messages }, { "totalMessages", 102 } } } });
        });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-p")));
        QCOMPARE(service.messages().size(), 50);
        QVERIFY(service.hasMoreMessages());

        auto first = service.loadOlderMessages();
        QVERIFY(service.isLoadingOlder());
        QVERIFY(!QCoro::waitFor(service.loadOlderMessages())); // already loading
        QVERIFY(QCoro::waitFor(std::move(first)));
        QCOMPARE(service.currentPage(), 2);
        const QStringList all = ids(service.messages());
        QCOMPARE(all.size(), 98);
        QCOMPARE(all.first(), QStringLiteral("m4"));
        QCOMPARE(all.last(), QStringLiteral("m101"));
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
        QVERIFY(service.hasMoreMessages()); // 2 × 50 < 102
        QVERIFY(!service.isLoadingOlder());
    }

    void pagingStopsAtTheTotal_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("more");
        QTest::newRow("exactly one page") << 50 << false;
        QTest::newRow("one more message") << 51 << true;
    }
    void pagingStopsAtTheTotal()
    {
        QFETCH(int, total);
        QFETCH(bool, more);
        ChatService service(&DioClient::instance());
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        _f->host.on("GET", "/conversations/:id", [total](const FakeRequest& request, FakeResponder& r) {
            const bool first = request.queryValue(QStringLiteral("page")) == QLatin1String("1");
            r.json(200,
                Json { { "data",
                    { { "id", "c" }, { "messages", first ? page(1, 50) : page(0, 1) },
                        { "totalMessages", total } } } });
        });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-t")));
        QCOMPARE(service.hasMoreMessages(), more);
        if (!more) {
            QVERIFY(!QCoro::waitFor(service.loadOlderMessages()));
            return;
        }
        QVERIFY(QCoro::waitFor(service.loadOlderMessages()));
        QVERIFY(!service.hasMoreMessages());
        QCOMPARE(service.messages().size(), 51);
    }

    void olderPageFailureKeepsThePage()
    {
        ChatService service(&DioClient::instance());
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        _f->serveConversation(QStringLiteral("c-f"), page(1, 50), 80);
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-f")));
        _f->host.onReply("GET", "/conversations/:id", FakeReply::text(404, "{}", "application/json"));
        QVERIFY(!QCoro::waitFor(service.loadOlderMessages()));
        QVERIFY(service.hasMoreMessages());
        QCOMPARE(service.currentPage(), 1);
        QVERIFY(_f->logged(QStringLiteral("[ChatService] Error loading older messages: ")));
    }

    // --- Run status ------------------------------------------------------------------

    void runningReplyIsFollowedUntilItEnds()
    {
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-run"), page(0, 1), 1);
        _f->host.onSequence("GET", "/conversation/:id/run-status",
            { FakeReply::json(200, Json { { "data", { { "active", true } } } }),
                FakeReply::json(200, Json { { "data", Json::object() } }),
                FakeReply::json(200, Json { { "data", { { "active", false } } } }) });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-run")));
        QVERIFY(service.isStreaming());
        QVERIFY(service.isRunStatusPolling());
        QCOMPARE(service.workflowStatus().value_or(QString()), QStringLiteral("Thinking..."));
        QCOMPARE(service.messages().size(), 2);
        QVERIFY(service.messages().last().id.startsWith(QLatin1String("temp-rehydrate-")));
        QVERIFY(!send(service, QStringLiteral("refused while the run goes on")));

        // The missing answer keeps polling; the false one ends it with a reload.
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }, 10'000));
        QVERIFY(!service.isRunStatusPolling());
        QCOMPARE(_f->host.count("GET", "/conversation/:id/run-status"), 3);
        QVERIFY(fakeWaitFor([&] { return service.messages().size() == 1; }));
        QVERIFY(!service.workflowStatus());
    }

    void newChatStopsTheRunStatusPoll()
    {
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-run2"), page(0, 1), 1);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", true } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-run2")));
        QVERIFY(service.isRunStatusPolling());
        service.initializeNewChat();
        QVERIFY(!service.isRunStatusPolling());
        QVERIFY(!service.isStreaming());
        QVERIFY(!service.workflowStatus());
    }

    void stoppingARehydratedRun()
    {
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-run3"), page(0, 1), 1);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", true } } } });
        _f->host.onReply("POST", "/conversation/stop", FakeReply::hang());
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-run3")));
        QCoro::waitFor(service.stopGeneration());
        QVERIFY(!service.isStreaming());
        QVERIFY(!service.isRunStatusPolling());
        QCOMPARE(service.messages().size(), 1);
        QVERIFY(_f->host.waitForRequests("POST", "/conversation/stop", 1));
        // The stop request times out after 3 s; it is only logged.
        QVERIFY(fakeWaitFor(
            [&] { return _f->logged(QStringLiteral("[ChatService] /conversation/stop failed")); }, 10'000));
    }

    // --- Result polling -------------------------------------------------------------

    void resultPollingFollowsBroadcastProgress()
    {
        ChatService service(&DioClient::instance());
        int tick = 0;
        _f->host.on("GET", "/conversations/:id", [&tick](const FakeRequest&, FakeResponder& r) {
            ++tick;
            Json progress = storedMessage("bp1", "assistant", tick < 3 ? "Sent 1 of 3" : "Completed: 3 sent",
                QDateTime::currentDateTimeUtc(), Json { { "broadcastProgress", true } });
            r.json(200,
                Json { { "data",
                    { { "id", "c-poll" }, { "messages", { progress } }, { "totalMessages", 1 } } } });
        });
        _f->serveStream(meta("c-poll") + token("Sending now")
            + line(Json { { "metadata",
                { { "type", "complete" },
                    { "poll",
                        { { "conversationId", "c-poll" }, { "interval", 30 },
                            { "reason", "broadcast" } } } } } })
            + done());
        QVERIFY(send(service, QStringLiteral("send it")));
        QVERIFY(waitIdle(service));
        QCOMPARE(
            service.pollingStatus().value_or(QString()), QStringLiteral("Waiting for broadcast results..."));
        QVERIFY(fakeWaitFor([&] { return !service.isResultPolling(); }));
        QVERIFY(!service.pollingStatus());
        // Completion reloads the conversation.
        QVERIFY(fakeWaitFor([&] { return service.messages().size() == 1; }));
        QCOMPARE(service.messages().first().content, QStringLiteral("Completed: 3 sent"));
    }

    // A progress line the poll first meets while the reply still streams is
    // shown as soon as the stream has ended, though its text never changes.
    void progressSeenWhileStreamingShowsAfterTheStream()
    {
        ChatService service(&DioClient::instance());
        _f->host.on("GET", "/conversations/:id", [](const FakeRequest&, FakeResponder& r) {
            Json progress = storedMessage("bp1", "assistant", "Sent 1 of 3", QDateTime::currentDateTimeUtc(),
                Json { { "broadcastProgress", true } });
            r.json(200,
                Json { { "data",
                    { { "id", "c-live" }, { "messages", { progress } }, { "totalMessages", 1 } } } });
        });
        const QByteArray open = meta("c-live") + token("Sending now")
            + line(Json { { "metadata",
                { { "type", "complete" },
                    { "poll",
                        { { "conversationId", "c-live" }, { "interval", 30 },
                            { "reason", "broadcast" } } } } } });
        FakeResponder stream;
        _f->host.on("POST", "/conversation/respond", [&stream, open](const FakeRequest&, FakeResponder& r) {
            r.startStream(200, { { "Content-Type", "text/event-stream" } });
            r.write(open);
            stream = r;
        });
        QVERIFY(send(service, QStringLiteral("send it")));
        // Polled while the stream is open: the list is left alone.
        QVERIFY(_f->host.waitForRequests("GET", "/conversations/:id", 2));
        QVERIFY(service.isStreaming());
        QVERIFY(std::none_of(service.messages().cbegin(), service.messages().cend(),
            [](const Message& m) { return m.id == "bp1"; }));
        stream.write(done());
        stream.end();
        QVERIFY(waitIdle(service));
        QVERIFY(fakeWaitFor([&] {
            const QList<Message> messages = service.messages();
            return std::any_of(
                messages.cbegin(), messages.cend(), [](const Message& m) { return m.id == "bp1"; });
        }));
    }

    void resultPollingGivesUpAfterItsDuration()
    {
        ChatService service(&DioClient::instance());
        _f->host.onJson("GET", "/conversations/:id", 200,
            Json { { "data", { { "id", "c" }, { "messages", Json::array() } } } });
        _f->serveStream(line(Json { { "metadata",
                            { { "type", "complete" },
                                { "poll",
                                    { { "conversationId", "c-gu" }, { "interval", 20 },
                                        { "maxDuration", 100 }, { "reason", "email" } } } } } })
            + done());
        QVERIFY(send(service, QStringLiteral("mail it")));
        QVERIFY(waitIdle(service));
        QCOMPARE(
            service.pollingStatus().value_or(QString()), QStringLiteral("Waiting for email delivery..."));
        QVERIFY(fakeWaitFor([&] { return !service.isResultPolling(); }));
        QVERIFY(!service.pollingStatus());
    }

    void pollInstructionWithoutConversationStartsNothing()
    {
        ChatService service(&DioClient::instance());
        _f->serveStream(
            line(Json { { "metadata", { { "type", "complete" }, { "poll", { { "interval", 20 } } } } } })
            + done());
        QVERIFY(send(service, QStringLiteral("x")));
        QVERIFY(waitIdle(service));
        QVERIFY(!service.isResultPolling());
        QVERIFY(!service.pollingStatus());
    }

    void reopenedBroadcastResumesPolling_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("polls");
        QTest::newRow("unfinished") << "Sent 2 of 9" << true;
        QTest::newRow("finished") << "Partial: 8 of 9" << false;
    }
    void reopenedBroadcastResumesPolling()
    {
        QFETCH(QString, content);
        QFETCH(bool, polls);
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-b"),
            Json::array({ storedMessage("bp", "assistant", content.toUtf8().constData(),
                QDateTime::currentDateTimeUtc(), Json { { "source", "broadcast_service" } }) }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-b")));
        QCOMPARE(service.isResultPolling(), polls);
        if (polls)
            QCOMPARE(service.pollingStatus().value_or(QString()),
                QStringLiteral("Waiting for broadcast results..."));
        service.dispose();
        QVERIFY(!service.isResultPolling());
    }

    // --- Interrupt replies -----------------------------------------------------------

    void interruptReplies_data()
    {
        QTest::addColumn<QString>("kind"); // which entry point
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("resolutionKind"); // empty: none written
        QTest::addColumn<QString>("resumeEvent"); // compact JSON; empty: none sent
        QTest::newRow("approve") << "approve"
                                 << "HITL_ACTION::APPROVE"
                                 << "approved"
                                 << "approved" << QString();
        QTest::newRow("reject with cancel event")
            << "cancel"
            << "HITL_ACTION::REJECT"
            << "rejected"
            << "declined"
            << "{\"kind\":\"cancel-proposal-v1\",\"proposalId\":\"p1\",\"resumeAddress\":\"node-1\","
               "\"operatorNote\":\"no thanks\"}";
        QTest::newRow("refine")
            << "refine"
            << "HITL_ACTION::REJECT"
            << "rejected"
            << "refined"
            << "{\"kind\":\"refine-proposal-v1\",\"proposalId\":\"p1\",\"instructions\":\"shorter\"}";
        QTest::newRow("mixed decisions")
            << "multi"
            << R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"approve"},"b":{"decision":"reject"}}})"
            << "partial" << QString() << QString();
        QTest::newRow("question without answers")
            << "question"
            << "HITL_ACTION::APPROVE"
            << "approved"
            << "answered"
            << "{\"kind\":\"answer-question-v1\",\"proposalId\":\"p1\",\"response\":{}}";
    }
    void interruptReplies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        QFETCH(QString, resolution);
        QFETCH(QString, resolutionKind);
        QFETCH(QString, resumeEvent);

        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-i"),
            Json::array({ interruptRecord("m-int", "p1", QDateTime::currentDateTimeUtc()) }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-i")));
        QVERIFY(service.messages().first().isPendingInterrupt());
        _f->serveStream(token("Thanks, carrying on") + done());

        bool ok = false;
        const QString id = QStringLiteral("p1");
        if (kind == QLatin1String("approve")) {
            ok = QCoro::waitFor(service.sendInterruptResponse(id, QStringLiteral("APPROVE")));
        } else if (kind == QLatin1String("cancel")) {
            InterruptResponseOptions options;
            options.resumeEvent = std::make_shared<CancelProposalEventV1>(id);
            options.resumeAddress = QStringLiteral("node-1");
            options.operatorNote = QStringLiteral("  no thanks ");
            ok = QCoro::waitFor(service.sendInterruptResponse(id, QStringLiteral("REJECT"), options));
        } else if (kind == QLatin1String("refine")) {
            ok = QCoro::waitFor(service.refineProposal(id, QStringLiteral("shorter")));
        } else if (kind == QLatin1String("multi")) {
            ok = QCoro::waitFor(service.sendInterruptResponse(id, command));
        } else {
            ok = QCoro::waitFor(service.sendQuestionResponse(id, {}));
        }
        QVERIFY(ok);

        // The card shows itself decided at once.
        const Json md = service.messages().first().metadataOrEmpty();
        QCOMPARE_JSON(md["interruptStatus"], "RESOLVED");
        QCOMPARE_JSON(md["resolution"], resolution.toStdString());
        QCOMPARE(md.contains("resolutionKind"), !resolutionKind.isEmpty());
        if (!resolutionKind.isEmpty())
            QCOMPARE_JSON(md["resolutionKind"], resolutionKind.toStdString());
        QVERIFY(!service.messages().first().isPendingInterrupt());
        QVERIFY(waitIdle(service));

        const Json body = _f->host.lastRequest("POST", "/conversation/respond").json();
        QStringList keys;
        for (const auto& [key, value] : body.items())
            keys << QString::fromStdString(key);
        QStringList expectedKeys { "history", "command", "conversationId", "isInterruptResponse",
            "interruptId" };
        if (!resumeEvent.isEmpty())
            expectedKeys << QStringLiteral("resumeEvent");
        QCOMPARE(keys, expectedKeys);
        QCOMPARE_JSON(body["history"], Json::array());
        QCOMPARE_JSON(body["command"], command.toStdString());
        QCOMPARE_JSON(body["conversationId"], "c-i");
        if (!resumeEvent.isEmpty())
            QCOMPARE(dumped(body["resumeEvent"]), resumeEvent);
        QCOMPARE(service.messages().last().content, QStringLiteral("Thanks, carrying on"));
    }

    void overlayStaysUntilTheServerResolves()
    {
        ChatService service(&DioClient::instance());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        _f->serveConversation(QStringLiteral("c-o"),
            Json::array({ interruptRecord("m-int", "p1", now, { { "interruptStatus", "PENDING" } }) }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-o")));
        _f->serveStream(done());
        QVERIFY(
            QCoro::waitFor(service.sendInterruptResponse(QStringLiteral("p1"), QStringLiteral("APPROVE"))));
        QVERIFY(waitIdle(service));

        // The server still says pending: the overlay is laid over it again.
        QCoro::waitFor(service.loadMessages());
        QCOMPARE_JSON(service.messages().first().metadataOrEmpty()["interruptStatus"], "RESOLVED");
        QVERIFY(service.optimisticResolutions().contains(QStringLiteral("p1")));

        // Once the server reports a decision, its own metadata shows.
        _f->serveConversation(QStringLiteral("c-o"),
            Json::array({ interruptRecord(
                "m-int", "p1", now, { { "interruptStatus", "REJECTED" }, { "resolution", "server" } }) }));
        QCoro::waitFor(service.loadMessages());
        QCOMPARE_JSON(service.messages().first().metadataOrEmpty()["resolution"], "server");
        QVERIFY(!service.optimisticResolutions().contains(QStringLiteral("p1")));
    }

    void answerForAnInterruptNotLoadedAppliesOnReload()
    {
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-l"), page(0, 1), 1);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-l")));
        _f->serveStream(done());
        QVERIFY(
            QCoro::waitFor(service.sendInterruptResponse(QStringLiteral("p9"), QStringLiteral("REJECT"))));
        QVERIFY(waitIdle(service));
        _f->serveConversation(QStringLiteral("c-l"),
            Json::array({ interruptRecord("m9", "p9", QDateTime::currentDateTimeUtc()) }));
        QCoro::waitFor(service.loadMessages());
        QCOMPARE_JSON(service.messages().first().metadataOrEmpty()["resolution"], "rejected");
    }

    void failedReplyStoresNoOverlay()
    {
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-e"),
            Json::array({ interruptRecord("m-int", "p1", QDateTime::currentDateTimeUtc()) }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-e")));
        _f->host.onReply("POST", "/conversation/respond", FakeReply::text(500, "boom"));
        QVERIFY(
            !QCoro::waitFor(service.sendInterruptResponse(QStringLiteral("p1"), QStringLiteral("APPROVE"))));
        QCOMPARE(service.error().value_or(QString()),
            QStringLiteral(
                "Failed to send interrupt response: Something went wrong on my end. Give it a moment and try "
                "again."));
        QVERIFY(service.optimisticResolutions().isEmpty());
        QCOMPARE(service.messages().size(), 1);
        QVERIFY(service.messages().first().isPendingInterrupt());
    }

    void replyRefusedWhileStreaming()
    {
        ChatService service(&DioClient::instance());
        _f->serveStream(token("busy"), FakeStreamEnd::Hold);
        QVERIFY(send(service, QStringLiteral("x")));
        QVERIFY(
            !QCoro::waitFor(service.sendInterruptResponse(QStringLiteral("p"), QStringLiteral("APPROVE"))));
        QVERIFY(!QCoro::waitFor(service.finalizeStrategyDraft(QStringLiteral("p"))));
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 1);
        QCoro::waitFor(service.stopGeneration());
    }

    void finalizeStrategyDraft_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: committed and answered
        QTest::newRow("committed") << 200 << QByteArray("{}") << QString();
        QTest::newRow("refused with a sentence")
            << 422 << QByteArray("{\"message\":\"Name is taken\"}") << "Name is taken";
        QTest::newRow("refused with blanks") << 422 << QByteArray("{\"message\":\"   \"}")
                                             << "I couldn't finish setting up this plan. Please try again.";
    }
    void finalizeStrategyDraft()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-s"),
            Json::array({ interruptRecord("m-int", "p1", QDateTime::currentDateTimeUtc(),
                { { "payloadKind", "strategy-draft-v2" } }) }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-s")));
        _f->host.onReply(
            "POST", "/setup/sessions/:id/commit", FakeReply::text(status, body, "application/json"));
        _f->serveStream(done());

        const bool ok = QCoro::waitFor(service.finalizeStrategyDraft(
            QStringLiteral("p1"), QStringLiteral("  Growth  "), QStringLiteral(" ")));
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(service.error().value_or(QString()), error);
        QCOMPARE(dumped(_f->host.lastRequest("POST", "/setup/sessions/:id/commit").json()),
            QStringLiteral("{\"name\":\"Growth\"}"));
        if (ok) {
            QVERIFY(waitIdle(service));
            QCOMPARE_JSON(service.messages().first().metadataOrEmpty()["resolutionKind"], "finalized");
            QCOMPARE_JSON(_f->host.lastRequest("POST", "/conversation/respond").json()["resumeEvent"]["kind"],
                "confirm-proposal-v1");
        } else {
            QCOMPARE(_f->host.count("POST", "/conversation/respond"), 0);
        }
    }

    void finalizeWithoutConversation()
    {
        ChatService service(&DioClient::instance());
        QVERIFY(!QCoro::waitFor(service.finalizeStrategyDraft(QStringLiteral("p1"))));
        QCOMPARE(service.error().value_or(QString()),
            QStringLiteral("No active conversation — cannot finalize strategy."));
    }

    void derivedResolutions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("payloadKind");
        QTest::addColumn<int>("event"); // -1 none, else ChatResumeEventKind
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::newRow("reject without event") << "REJECT"
                                              << "" << -1 << "declined" << QString();
        QTest::newRow("all approve")
            << R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"approve"}}})"
            << "" << -1 << "approved" << QString();
        QTest::newRow("all reject")
            << R"(  {"type":"multi_item_decisions","decisions":{"a":{"decision":"reject"}}})"
            << "" << -1 << "declined" << QString();
        QTest::newRow("confirm on strategy draft")
            << "APPROVE"
            << "strategy-draft-v1" << int(ChatResumeEventKind::confirmProposalV1) << "finalized" << QString();
        QTest::newRow("confirm on another kind")
            << "APPROVE"
            << "goal-proposal-v1" << int(ChatResumeEventKind::confirmProposalV1) << "approved" << QString();
        QTest::newRow("release") << "APPROVE"
                                 << "" << int(ChatResumeEventKind::releaseBroadcastV1) << "approved"
                                 << "{\"scope\":\"remainder\"}";
        QTest::newRow("cancel prerequisite")
            << "REJECT"
            << "" << int(ChatResumeEventKind::cancelPrerequisiteV1) << "declined" << QString();
    }
    void derivedResolutions()
    {
        QFETCH(QString, action);
        QFETCH(QString, payloadKind);
        QFETCH(int, event);
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        std::unique_ptr<ChatResumeEvent> e;
        switch (event) {
        case int(ChatResumeEventKind::confirmProposalV1):
            e = std::make_unique<ConfirmProposalEventV1>("p");
            break;
        case int(ChatResumeEventKind::releaseBroadcastV1):
            e = std::make_unique<ReleaseBroadcastEventV1>("p", "s");
            break;
        case int(ChatResumeEventKind::cancelPrerequisiteV1):
            e = std::make_unique<CancelPrerequisiteEventV1>("p");
            break;
        default:
            break;
        }
        const auto derived = ChatService::deriveOptimisticResolution(
            action, payloadKind.isEmpty() ? std::nullopt : std::optional<QString>(payloadKind), e.get());
        QCOMPARE(derived.kind.value_or(QString()), kind);
        QCOMPARE(derived.payload ? dumped(*derived.payload) : QString(), payload);
    }
    // --- The conversation REST service --------------------------------------------

    void conversationListShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("totalPages");
        QTest::newRow("bare list") << QByteArray(R"([{"id":"a"},{"id":"b"},{"id":"c"}])") << 3 << 1;
        QTest::newRow("paged") << QByteArray(R"({"data":{"items":[{"id":"a"},{"id":"b","createdAt":"never"}],
                                                 "pagination":{"page":2,"limit":2,"total":9,"totalPages":5}}})")
                               << 1 << 5;
        QTest::newRow("nothing usable") << QByteArray(R"({"status":"ok"})") << 0 << 0;
    }
    void conversationListShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(int, totalPages);
        _f->host.onReply("GET", "/conversations", FakeReply::text(200, body, "application/json"));
        const auto page
            = QCoro::waitFor(ConversationService(&DioClient::instance())
                                 .getConversations(PaginationParams { 2, 20 }, QStringLiteral("   "),
                                     QStringLiteral("NEW_NEWS,USER_INITIATED")));
        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.pagination.totalPages, totalPages);
        QVERIFY(!page.pagination.hasNext);
        const FakeRequest request = _f->host.lastRequest("GET", "/conversations");
        QVERIFY(!request.hasQueryItem(QStringLiteral("search")));
        QCOMPARE(request.queryValue(QStringLiteral("source")), QStringLiteral("NEW_NEWS,USER_INITIATED"));
        QVERIFY2(request.rawTarget.contains(QStringLiteral("source=NEW_NEWS,USER_INITIATED")),
            qPrintable(request.rawTarget));
        QCOMPARE(request.queryValue(QStringLiteral("page")), QStringLiteral("2"));
    }

    void conversationListFailureIsThrown()
    {
        _f->host.onReply("GET", "/conversations", FakeReply::text(500, "{}", "application/json"));
        const std::exception_ptr error
            = failureOf(ConversationService(&DioClient::instance()).getConversations(PaginationParams {}));
        QVERIFY(error);
        QVERIFY_THROWS_EXCEPTION(HttpError, std::rethrow_exception(error));
        QVERIFY(_f->logged(QStringLiteral("[ConversationService] Failed to fetch conversations: ")));
    }

    void conversationByIdShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("id"); // empty: none
        QTest::newRow("direct") << QByteArray(R"({"id":"c1","title":"T"})") << "c1";
        QTest::newRow("wrapped") << QByteArray(R"({"data":{"id":"c1","title":"T"}})") << "c1";
        QTest::newRow("neither") << QByteArray(R"({"ok":true})") << QString();
        QTest::newRow("unreadable") << QByteArray(R"({"id":"c1","createdAt":"soon"})") << QString();
    }
    void conversationByIdShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, id);
        _f->host.onReply("GET", "/conversations/:id", FakeReply::text(200, body, "application/json"));
        const auto conversation = QCoro::waitFor(
            ConversationService(&DioClient::instance()).getConversationById(QStringLiteral("a/b?c")));
        QCOMPARE(conversation ? conversation->id : QString(), id);
        const FakeRequest request = _f->host.lastRequest("GET", "/conversations/:id");
        QCOMPARE(request.rawTarget, QStringLiteral("/conversations/a%2Fb%3Fc")); // one segment, no query
    }

    // Reading only the newest messages: they are read at once, the older
    // ones stay readable after the response is gone, and together they are
    // what reading the whole list gives.
    void conversationByIdReadsTheNewestFirst_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("readNewest");
        QTest::addColumn<int>("older");
        QTest::addColumn<int>("atOnce"); // element 1 is no record
        QTest::addColumn<bool>("wrapped"); // under "data", or the conversation itself
        QTest::newRow("split") << 10 << 3 << 7 << 3 << true;
        QTest::newRow("none at once") << 10 << 0 << 10 << 0 << true;
        QTest::newRow("all at once") << 10 << 10 << 0 << 9 << true;
        QTest::newRow("more than there are") << 10 << 50 << 0 << 9 << true;
        QTest::newRow("split, direct") << 10 << 3 << 7 << 3 << false;
        QTest::newRow("none at once, direct") << 10 << 0 << 10 << 0 << false;
    }
    void conversationByIdReadsTheNewestFirst()
    {
        QFETCH(int, count);
        QFETCH(int, readNewest);
        QFETCH(int, older);
        QFETCH(int, atOnce);
        QFETCH(bool, wrapped);
        Json list = page(0, count);
        list[1] = "not a record";
        // Texts that hold what separates and closes elements.
        list[3]["content"] = "],[{\"id\":\"x\"},\\";
        list[8]["content"] = "}]} {\"messages\":[]}";
        if (wrapped)
            _f->serveConversation(QStringLiteral("c"), list);
        else
            _f->host.onJson("GET", "/conversations/:id", 200,
                Json { { "id", "c" }, { "title", "Plan" }, { "messages", list },
                    { "data", { { "messages", page(100, 20) } } } });
        ConversationQuery query;
        query.readNewest = readNewest;
        std::optional<Conversation> conversation = QCoro::waitFor(
            ConversationService(&DioClient::instance()).getConversationById(QStringLiteral("c"), query));
        QVERIFY(conversation);
        QCOMPARE(conversation->olderUnread.size(), older);
        const std::optional<Conversation> whole = QCoro::waitFor(
            ConversationService(&DioClient::instance()).getConversationById(QStringLiteral("c")));
        QVERIFY(whole && whole->olderUnread.isEmpty());
        _f->reset(); // the response is long gone
        QList<Message> all = conversation->olderUnread.read();
        all << *conversation->messages;
        QCOMPARE(ids(all), ids(*whole->messages));
        QCOMPARE(conversation->messages->size(), atOnce);
        QCOMPARE(all.at(2).content, QStringLiteral("],[{\"id\":\"x\"},\\"));
        QCOMPARE(all.last().content, QStringLiteral("text"));
        QCOMPARE(all.at(7).content, QStringLiteral("}]} {\"messages\":[]}"));
    }

    void conversationByIdFailures()
    {
        _f->host.onReply("GET", "/conversations/:id", FakeReply::text(404, "{}", "application/json"));
        const std::exception_ptr error = failureOf(
            ConversationService(&DioClient::instance()).getConversationById(QStringLiteral("gone")));
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const ConversationNotFoundException& e) {
            QCOMPARE(e.toString(), QStringLiteral("ConversationNotFoundException(gone)"));
        } catch (...) {
            QFAIL("another failure");
        }
        _f->host.onReply("GET", "/conversations/:id", FakeReply::text(503, "{}", "application/json"));
        QVERIFY(!QCoro::waitFor(
            ConversationService(&DioClient::instance()).getConversationById(QStringLiteral("busy"))));
    }

    void deleteConversation_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << false;
        QTest::newRow("500") << 500 << false;
    }
    void deleteConversation()
    {
        QFETCH(int, status);
        QFETCH(bool, deleted);
        _f->host.onReply("DELETE", "/conversations/:id",
            FakeReply::text(status, status == 204 ? "" : "{}", "application/json"));
        QCOMPARE(QCoro::waitFor(
                     ConversationService(&DioClient::instance()).deleteConversation(QStringLiteral("c 1"))),
            deleted);
        QCOMPARE(_f->host.lastRequest("DELETE", "/conversations/:id").rawPath,
            QStringLiteral("/conversations/c%201"));
    }

    void artifactList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("top level") << 200 << QByteArray(R"({"artifacts":[{"artifactId":"a"},3,{"id":"b"}]})")
                                   << QStringList { "a", "b" };
        QTest::newRow("under data") << 200 << QByteArray(R"({"data":{"artifacts":[{"artifactId":"a"}]}})")
                                    << QStringList { "a" };
        QTest::newRow("no list") << 200 << QByteArray(R"({"data":{}})") << QStringList {};
        QTest::newRow("failure") << 500 << QByteArray("{}") << QStringList {};
    }
    void artifactList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        _f->host.onReply(
            "GET", "/conversations/:id/artifacts", FakeReply::text(status, body, "application/json"));
        QStringList got;
        for (const BoundArtifact& a :
            QCoro::waitFor(ConversationArtifactService::list(QStringLiteral("c1"), &DioClient::instance())))
            got << a.artifactId;
        QCOMPARE(got, ids);
    }
};

VESK_TEST_MAIN(TstChatServiceLoading)
#include "tst_chat_service_loading.moc"
