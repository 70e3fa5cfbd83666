#include "chat_fixture.h"
#include "data/chat/chat_http_client.h"
#include "data/chat/chat_stream_reader.h"
#include "fake_wait.h"
#include "net/dio_client.h"
#include "test_environment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Sending turns and reading their streams against the loopback host.
class TstChatServiceTurns : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatFixture> _f;

    FakeRequest lastTurnRequest() const { return _f->host.lastRequest("POST", "/conversation/respond"); }

    // Runs one turn whose reply is `body` and waits for it to end.
    void runTurn(ChatService& service, const QByteArray& body, const QString& text = QStringLiteral("hi"))
    {
        _f->serveStream(body);
        QVERIFY(send(service, text));
        QVERIFY(waitIdle(service));
    }

    static Attachment uploaded(const char* id, const char* url)
    {
        Attachment a = Attachment::fromJson(Json { { "id", id }, { "url", url }, { "fileName", "a.pdf" } });
        return a;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatFixture>();
        QVERIFY(_f->start());
    }
    void init() { _f->reset(); }
    void cleanupTestCase() { _f.reset(); }

    // --- Transport ----------------------------------------------------------------

    void streams_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<FakeStreamEnd>("end");
        QTest::addColumn<FakeStreamMode>("mode");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("error"); // prefix; empty: no error

        const QByteArray hello = token("Hel") + token("lo");
        QTest::newRow("tokens then end mark")
            << hello + done() << 0 << FakeStreamEnd::End << FakeStreamMode::Chunked << "Hello" << QString();
        QTest::newRow("one byte at a time")
            << hello + done() << 1 << FakeStreamEnd::End << FakeStreamMode::Chunked << "Hello" << QString();
        QByteArray crlf = hello + done();
        crlf.replace("\n", "\r\n");
        QTest::newRow("crlf split across pieces")
            << crlf << 3 << FakeStreamEnd::End << FakeStreamMode::Chunked << "Hello" << QString();
        QTest::newRow("invalid utf-8 line skipped") << token("Hel")
                + "data: {\"text\":\"\xff\xfe\",\"metadata\":{\"type\":\"llm_token\",\"isSynthesis\":true}}\n"
                + token("lo") + done() << 0 << FakeStreamEnd::End
                                                    << FakeStreamMode::Chunked << "Hello" << QString();
        QTest::newRow("unknown events ignored")
            << token("Hel")
                + line(Json { { "type", "mystery" }, { "metadata", { { "type", "telemetry" } } } })
                + line(Json { { "metadata", { { "type", "brand_new_kind" } } } }) + token("lo") + done()
            << 0 << FakeStreamEnd::End << FakeStreamMode::Chunked << "Hello" << QString();
        QTest::newRow("cut json line skipped")
            << token("Hel") + "data: {\"text\":\"x\",\"metad\n" + token("lo") + done() << 0
            << FakeStreamEnd::End << FakeStreamMode::Chunked << "Hello" << QString();
        QTest::newRow("closed without end mark")
            << hello << 0 << FakeStreamEnd::End << FakeStreamMode::Chunked << "Hello" << QString();
        QTest::newRow("last line without newline")
            << token("Hel")
                + "data: {\"text\":\"lo\",\"metadata\":{\"type\":\"llm_token\",\"isSynthesis\":true}}"
            << 0 << FakeStreamEnd::End << FakeStreamMode::CloseDelimited << "Hello" << QString();
        QTest::newRow("end marker inside a token")
            << token("Type ") + token("data: [DONE]") + token(" to finish") + done() << 0
            << FakeStreamEnd::End << FakeStreamMode::Chunked << "Type data: [DONE] to finish" << QString();
        QTest::newRow("connection breaks")
            << hello << 0 << FakeStreamEnd::Abort << FakeStreamMode::Length << "Hello"
            << "Error receiving response: ";
    }
    void streams()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, pieceSize);
        QFETCH(FakeStreamEnd, end);
        QFETCH(FakeStreamMode, mode);
        QFETCH(QString, content);
        QFETCH(QString, error);

        ChatService service(&DioClient::instance());
        _f->serveStream(body, end, mode, pieceSize, pieceSize > 0 ? 1 : 0);
        QVERIFY(send(service, QStringLiteral("hi")));
        QVERIFY(waitIdle(service));

        const QList<Message> messages = service.messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].content, QStringLiteral("hi"));
        QCOMPARE(messages[0].direction, MessageDirection::OUTBOUND);
        QCOMPARE(messages[1].content, content);
        QCOMPARE(messages[1].role(), QStringLiteral("assistant"));
        for (const Message& m : messages)
            QCOMPARE(m.status, Status::ACTIVE);
        QVERIFY(!service.streamingMessageId());
        QVERIFY(!service.workflowStatus());
        if (error.isEmpty())
            QVERIFY2(!service.error(), qPrintable(service.error().value_or(QString())));
        else
            QVERIFY(service.error().value_or(QString()).startsWith(error));
    }

    void skippedLinesAreLoggedOnce()
    {
        ChatService service(&DioClient::instance());
        runTurn(service,
            token("a") + "data: {\"broken\n" + line(Json { { "metadata", { { "type", "telemetry" } } } })
                + line(Json { { "metadata", { { "type", "telemetry" } } } }) + done());
        QCOMPARE(_f->loggedCount(QStringLiteral("[ChatService] Error parsing JSON: ")), 1);
        QCOMPARE(
            _f->loggedCount(QStringLiteral("[ChatService] Skipping stream event of unknown kind: telemetry")),
            1);
    }

    void heldOpenStreamEndsWhenStopped()
    {
        ChatService service(&DioClient::instance());
        _f->serveStream(meta("c-held") + token("Partial"), FakeStreamEnd::Hold);
        _f->host.onJson("POST", "/conversation/stop", 200, Json { { "ok", true } });
        QVERIFY(send(service, QStringLiteral("hi")));
        QVERIFY(fakeWaitFor([&] { return service.messages().last().content == QLatin1String("Partial"); }));
        QVERIFY(service.isStreaming());

        QCoro::waitFor(service.stopGeneration());
        QVERIFY(!service.isStreaming());
        const Message reply = service.messages().last();
        QCOMPARE(reply.status, Status::ACTIVE);
        QCOMPARE(reply.content, QStringLiteral("Partial"));
        QCOMPARE(reply.metadataOrEmpty().value("stoppedByUser", false), true);
        QVERIFY(!service.error());
        QVERIFY(_f->host.waitForRequests("POST", "/conversation/stop", 1));
        QCOMPARE(dumped(_f->host.lastRequest("POST", "/conversation/stop").json()),
            QStringLiteral("{\"conversationId\":\"c-held\"}"));
    }

    void stopBeforeAnyTextRemovesThePlaceholder()
    {
        ChatService service(&DioClient::instance());
        _f->serveStream(reasoningToken("thinking"), FakeStreamEnd::Hold);
        QVERIFY(send(service, QStringLiteral("hi")));
        QVERIFY(fakeWaitFor([&] { return service.messages().last().reasoning.has_value(); }));
        QCoro::waitFor(service.stopGeneration());
        QCOMPARE(service.messages().size(), 1);
        QCOMPARE(service.messages().first().status, Status::ACTIVE);
    }

    // --- The request ------------------------------------------------------------------

    void firstTurnRequest()
    {
        ChatService service(&DioClient::instance());
        Attachment stillUploading = Attachment::fromLocalFile(QStringLiteral("b.png"), QStringLiteral("b"),
            QStringLiteral("/tmp/b.png"), QStringLiteral("image/png"), 3);
        _f->serveStream(done());
        ChatSendOptions options;
        options.attachments = { uploaded("a", "https://files.example/a"), stillUploading };
        options.screenSnapshot = Json { { "route", "/goals" } };
        options.activeArtifactId = QStringLiteral("art-1");
        options.activeArtifactFingerprint = QStringLiteral("fp-1");
        QVERIFY(send(service, QStringLiteral("  Plan my week  "), options));
        QVERIFY(waitIdle(service));

        const FakeRequest request = lastTurnRequest();
        QCOMPARE(request.header("authorization"), QByteArray("Bearer at-1"));
        QCOMPARE(request.header("accept"), QByteArray("text/event-stream"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("x-conversation-id"));
        QVERIFY(!request.hasHeader("x-client-type"));
        QVERIFY(!request.hasHeader("x-brand"));

        const Json body = request.json();
        QStringList keys;
        for (const auto& [key, value] : body.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys,
            (QStringList { "history", "command", "conversationId", "screenSnapshot", "attachments",
                "activeArtifactId", "fingerprint" }));
        QCOMPARE(
            dumped(body["history"]), QStringLiteral("[{\"role\":\"user\",\"content\":\"Plan my week\"}]"));
        QVERIFY(body["conversationId"].is_null());
        QCOMPARE(body["attachments"].size(), size_t(1));
        QCOMPARE_JSON(body["attachments"][0]["id"], "a");

        // The user message shows every attachment as passed.
        QCOMPARE(service.messages().first().attachments->size(), 2);
    }

    void eachTurnsEndIsAnnouncedOnce()
    {
        QSignalSpy ended(&ChatService::replyNotifier(), &ChatReplyNotifier::replyEnded);
        ChatService service(&DioClient::instance());
        runTurn(service, meta("conv-9") + token("First answer") + done(), QStringLiteral("one"));
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.front().front().toString(), QStringLiteral("conv-9"));
        runTurn(service, token("Second") + done(), QStringLiteral("two"));
        QTRY_COMPARE(ended.size(), 2);
        QVERIFY(fakeSettle());
        QCOMPARE(ended.size(), 2);
    }

    void laterTurnCarriesTheConversation()
    {
        ChatService service(&DioClient::instance());
        runTurn(
            service, meta("conv-1", "srv-user-1") + token("First answer") + done(), QStringLiteral("one"));
        QCOMPARE(service.conversationId().value_or(QString()), QStringLiteral("conv-1"));
        QCOMPARE(
            ChatService::newConversationNotifier().value().value_or(QString()), QStringLiteral("conv-1"));
        QCOMPARE(service.messages().first().id, QStringLiteral("srv-user-1"));

        _f->serveStream(done());
        ChatSendOptions options;
        options.screenSnapshot = Json { { "route", "/later" } };
        QVERIFY(send(service, QStringLiteral("two"), options));
        QVERIFY(waitIdle(service));
        const FakeRequest request = lastTurnRequest();
        QCOMPARE(request.header("x-conversation-id"), QByteArray("conv-1"));
        const Json body = request.json();
        QVERIFY(!body.contains("screenSnapshot"));
        QCOMPARE_JSON(body["conversationId"], "conv-1");
        QCOMPARE(dumped(body["history"]),
            QStringLiteral(
                "[{\"role\":\"user\",\"content\":\"one\"},{\"role\":\"assistant\",\"content\":\"First "
                "answer\"},{\"role\":\"user\",\"content\":\"two\"}]"));
    }

    void actingForHeaders_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("leaderId");
        QTest::addColumn<bool>("sent");
        QTest::newRow("acting for a leader") << "member-1"
                                             << "leader-9" << true;
        QTest::newRow("own account") << "member-1"
                                     << "member-1" << false;
        QTest::newRow("no leader chosen") << "member-1" << QString() << false;
        QTest::newRow("no session context") << QString() << "leader-9" << false;
    }
    void actingForHeaders()
    {
        QFETCH(QString, userId);
        QFETCH(QString, leaderId);
        QFETCH(bool, sent);
        if (!userId.isEmpty())
            _f->session->userId = userId;
        _f->prefs->setString(QStringLiteral("lastLeaderId"), leaderId);
        ChatService service(&DioClient::instance());
        runTurn(service, done());
        const FakeRequest request = lastTurnRequest();
        QCOMPARE(request.hasHeader("x-tarvenix-effected-id"), sent);
        if (sent) {
            QCOMPARE(request.header("x-tarvenix-effected-id"), leaderId.toUtf8());
            QCOMPARE(request.header("x-tarvenix-effector-id"), userId.toUtf8());
        }
    }

    // --- Refusals and failures ------------------------------------------------------

    void refusesEmptyTurn()
    {
        ChatService service(&DioClient::instance());
        QSignalSpy changed(&service, &ChatService::changed);
        QVERIFY(!send(service, QStringLiteral("   ")));
        QVERIFY(service.messages().isEmpty());
        QVERIFY(fakeSettle());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(_f->host.count(), 0);
    }

    void attachmentOnlyTurnIsSent()
    {
        ChatService service(&DioClient::instance());
        ChatSendOptions options;
        options.attachments = { uploaded("a", "https://files.example/a") };
        _f->serveStream(token("Got it") + done());
        QVERIFY(send(service, QString(), options));
        QVERIFY(waitIdle(service));
        QCOMPARE_JSON(lastTurnRequest().json()["command"], "");
    }

    void refusesSecondTurnWhileRunning()
    {
        ChatService service(&DioClient::instance());
        _f->serveStream(token("working"), FakeStreamEnd::Hold);
        QVERIFY(send(service, QStringLiteral("first")));
        QVERIFY(!send(service, QStringLiteral("second")));
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 1);
        QCOMPARE(service.messages().size(), 2);
        QCoro::waitFor(service.stopGeneration());
    }

    void failedSendKeepsTheTurnForRetry()
    {
        ChatService service(&DioClient::instance());
        _f->host.onReply("POST", "/conversation/respond", FakeReply::text(401, "{\"error\":\"expired\"}"));
        ChatSendOptions options;
        options.attachments = { uploaded("a", "https://files.example/a") };
        QVERIFY(!send(service, QStringLiteral(" keep me "), options));
        QVERIFY(service.messages().isEmpty());
        QCOMPARE(service.error().value_or(QString()),
            QStringLiteral("Failed to send message: Your session has timed out. Sign in again to pick up "
                           "where you left off."));
        QVERIFY(service.lastFailedSend());
        QCOMPARE(service.lastFailedSend()->text, QStringLiteral(" keep me "));
        QCOMPARE(service.lastFailedSend()->attachments.size(), 1);
        QVERIFY(!service.isSending());
        QVERIFY(!service.isStreaming());

        _f->serveStream(token("Now it works") + done());
        QCoro::waitFor(service.retry());
        QVERIFY(waitIdle(service));
        QVERIFY(!service.lastFailedSend());
        QVERIFY(!service.error());
        QCOMPARE(service.messages().first().content, QStringLiteral("keep me"));
        QCOMPARE(service.messages().last().content, QStringLiteral("Now it works"));
        QCOMPARE(lastTurnRequest().json()["attachments"].size(), size_t(1));
    }

    // A refused turn is told in a sentence, the server's own when it gives
    // one; the status and the body go to the log only.
    void aRefusedTurnIsToldInASentence_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server's message")
            << 503
            << QByteArray(
                   R"({"status":"error","error":"unavailable","message":"The assistant is busy, try again"})")
            << "The assistant is busy, try again";
        QTest::newRow("only a code") << 503 << QByteArray(R"({"status":"error","error":"unavailable"})")
                                     << "Something went wrong on my end. Give it a moment and try again.";
        QTest::newRow("an HTML page") << 502 << QByteArray("<html><body>Bad gateway</body></html>")
                                      << "Something went wrong on my end. Give it a moment and try again.";
        QTest::newRow("blank message") << 429 << QByteArray(R"({"message":"  "})")
                                       << "We've hit a busy patch. Give it a moment and try again.";
    }
    void aRefusedTurnIsToldInASentence()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        ChatService service(&DioClient::instance());
        _f->host.onReply("POST", "/conversation/respond", FakeReply::text(status, body, "application/json"));
        QVERIFY(!send(service, QStringLiteral("hello")));
        QCOMPARE(service.error().value_or(QString()), QStringLiteral("Failed to send message: ") + shown);
        QVERIFY(_f->logged(QStringLiteral("[ChatService] Failed to send message: Exception: Failed to stream "
                                          "response: ")
            + QString::number(status) + QStringLiteral(", body: ")));
        QVERIFY(service.lastFailedSend());
    }

    void unreachableHostIsASendFailure()
    {
        ChatService service(&DioClient::instance());
        FakeHost elsewhere;
        QVERIFY(elsewhere.start());
        const QString address = elsewhere.url().toString();
        elsewhere.stop();
        EnvConfig::overrideBaseUrlsForTesting(
            _f->host.url().toString(), _f->host.url().toString(), _f->host.url().toString(), address);
        const bool sent = send(service, QStringLiteral("hello"));
        const QString url = _f->host.url().toString();
        EnvConfig::overrideBaseUrlsForTesting(url, url, url, url);
        QVERIFY(!sent);
        QCOMPARE(service.error().value_or(QString()),
            QStringLiteral(
                "Failed to send message: I couldn't get through just now. Check your connection and "
                "try again in a moment."));
        QVERIFY(service.lastFailedSend());
        QVERIFY(service.messages().isEmpty());
    }

    // --- Events -----------------------------------------------------------------------

    void finalMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("content");
        QTest::newRow("fills an empty reply")
            << line(Json { { "type", "message" }, { "text", "Whole answer" } }) + done() << "Whole answer";
        QTest::newRow("streamed text wins")
            << token("Streamed") + line(Json { { "type", "message" }, { "text", "Final" } }) + done()
            << "Streamed";
        QTest::newRow("message with error metadata is a final message")
            << line(Json {
                   { "type", "message" }, { "text", "Fine" }, { "metadata", { { "type", "error" } } } })
                + done()
            << "Fine";
        QTest::newRow("error event without a message")
            << token("Half") + line(Json { { "metadata", { { "type", "error" } } } }) + token(" more")
            << "Something went wrong. Please try again.";
        QTest::newRow("text without metadata is appended")
            << line(Json { { "text", "plain " } }) + line(Json { { "text", "text" } }) + done()
            << "plain text";
        QTest::newRow("text with an unlisted kind does nothing")
            << line(Json { { "text", "x" }, { "metadata", { { "type", "other" } } } }) + token("kept")
                + done()
            << "kept";
        QTest::newRow("content reset") << token("draft")
                + line(Json { { "metadata", { { "type", "content_reset" } } } }) + token("final")
                + done() << "final";
        QTest::newRow("token of the wrong type is skipped")
            << line(Json {
                   { "text", 5 }, { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } })
                + token("ok") + done()
            << "ok";
    }
    void finalMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, content);
        ChatService service(&DioClient::instance());
        runTurn(service, body);
        QCOMPARE(service.messages().last().content, content);
        QVERIFY(!service.error());
    }

    void stoppedEventKeepsAnEmptyReply()
    {
        ChatService service(&DioClient::instance());
        runTurn(service, line(Json { { "type", "stopped" } }) + token("ignored"));
        const Message reply = service.messages().last();
        QCOMPARE(reply.role(), QStringLiteral("assistant"));
        QCOMPARE(reply.status, Status::ACTIVE);
        QVERIFY(reply.content.isEmpty());
        QCOMPARE(reply.metadataOrEmpty().value("stoppedByUser", false), true);
    }

    void eventErrorEndsTheTurn()
    {
        ChatService service(&DioClient::instance());
        runTurn(service, token("a") + line(Json { { "error", "quota exceeded" } }) + token("b"));
        QCOMPARE(service.error().value_or(QString()), QStringLiteral("quota exceeded"));
        QCOMPARE(service.messages().last().content, QStringLiteral("a"));
    }

    void suggestedPromptsAndProgress()
    {
        ChatService service(&DioClient::instance());
        runTurn(service,
            token("Done")
                + line(Json {
                    { "metadata", { { "type", "suggestedPrompts" }, { "suggestions", Json::array() } } } })
                + line(Json { { "metadata",
                    { { "type", "suggestedPrompts" }, { "suggestions", { "Next?", 3, "More" } } } } })
                + line(Json { { "metadata",
                    { { "type", "progress" }, { "message", "Sent 3 of 5" },
                        { "broadcastProgress", true } } } })
                + done());
        const QList<Message> messages = service.messages();
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[1].suggestedPrompts(), (QStringList { "Next?", "More" }));
        QCOMPARE(messages[2].content, QStringLiteral("Sent 3 of 5"));
        QVERIFY(messages[2].isProgress());
        QVERIFY(messages[2].id.startsWith(QLatin1String("progress-")));
    }

    void interruptTakesTheReplysPlace()
    {
        ChatService service(&DioClient::instance());
        runTurn(service,
            meta("c-int") + reasoningToken("weighing") + token("Draft text")
                + line(Json { { "text", "Approve this goal?" },
                    { "metadata",
                        { { "type", "interrupt" },
                            { "data",
                                { { "payloadKind", "goal-proposal-v1" }, { "interruptId", "int-1" },
                                    { "payload", { { "name", "Grow" } } },
                                    { "proposalIsActingOnBehalf", true } } },
                            { "resumeAddress", "node-7" } } } })
                + token("after the interrupt"));
        const QList<Message> messages = service.messages();
        QCOMPARE(messages.size(), 2);
        const Message& interrupt = messages[1];
        QCOMPARE(interrupt.content, QStringLiteral("Approve this goal?"));
        QCOMPARE(interrupt.messageType.value_or(QString()), QStringLiteral("interrupt"));
        QCOMPARE(interrupt.interruptId.value_or(QString()), QStringLiteral("int-1"));
        QVERIFY(interrupt.isPendingInterrupt());
        const Json& md = interrupt.metadataOrEmpty();
        QCOMPARE_JSON(md["payloadKind"], "goal-proposal-v1");
        QCOMPARE_JSON(md["payload"]["name"], "Grow");
        QCOMPARE_JSON(md["proposalIsActingOnBehalf"], true);
        QCOMPARE_JSON(md["resumeAddress"], "node-7");
        QVERIFY(md["thinkingSegments"].is_array());
        QCOMPARE(interrupt.conversationId, QStringLiteral("c-int"));
    }

    void entityChanges()
    {
        ChatService service(&DioClient::instance());
        QSignalSpy spy(&service, &ChatService::entityChanged);
        runTurn(service,
            line(Json {
                { "type", "entity_changed" }, { "entityKind", "goal" }, { "entityIds", Json::array() } })
                + line(Json {
                    { "type", "entity_changed" }, { "entityKind", "subject" }, { "entityIds", { "s1" } } })
                + line(Json { { "type", "entity_changed" }, { "entityKind", "goal" } })
                + line(Json {
                    { "type", "entity_changed" }, { "entityKind", "weather" }, { "entityIds", { "x" } } })
                + line(Json { { "type", "entity_changed" }, { "entityKind", "source-adapter" },
                    { "entityIds", { "a1", 7, "a2" } } })
                + token("ok") + done());
        // The ids the stream names are passed on (the non-text ones dropped).
        QCOMPARE(_f->refreshTarget.calls, (QStringList { "goals:", "subjects:s1", "sourceAdapters:a1,a2" }));
        QCOMPARE(spy.count(), 3);
        QVERIFY(_f->logged(QStringLiteral("[ChatService] Skipping malformed entity_changed: ")));
        QCOMPARE(service.messages().last().content, QStringLiteral("ok"));
    }

    void interruptCreatedReloadsTheConversation()
    {
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-ic"), Json::array({ storedMessage("m1", "user", "hi") }));
        _f->serveStream(meta("c-ic") + line(Json { { "type", "interrupt_created" }, { "interruptId", "i" } })
                + token("still streaming"),
            FakeStreamEnd::Hold);
        QVERIFY(send(service, QStringLiteral("hi")));
        QVERIFY(_f->host.waitForRequests("GET", "/conversations/:id", 1));
        // The reload keeps the reply that is still streaming.
        QVERIFY(
            fakeWaitFor([&] { return service.messages().size() == 2 && service.messages()[0].id == "m1"; }));
        QCOMPARE(service.messages().last().content, QStringLiteral("still streaming"));
        QVERIFY(service.isStreaming());
        QCoro::waitFor(service.stopGeneration());
    }

    // "interrupt_created" reloads the conversation, which may already bring
    // the server's row for the interrupt before its "interrupt" event
    // arrives: one row per interrupt id all the same.
    void interruptCreatedThenInterruptGivesOneRow()
    {
        ChatService service(&DioClient::instance());
        Json serverRow
            = storedMessage("srv-1", "assistant", "Approve this goal?", QDateTime::currentDateTimeUtc(),
                Json { { "type", "interrupt" }, { "interruptId", "int-9" }, { "interruptStatus", "PENDING" },
                    { "payloadKind", "goal-proposal-v1" } });
        serverRow["type"] = "interrupt";
        _f->serveConversation(
            QStringLiteral("c-one"), Json::array({ storedMessage("m1", "user", "hi"), serverRow }));
        const QByteArray first
            = meta("c-one") + line(Json { { "type", "interrupt_created" }, { "interruptId", "int-9" } });
        const QByteArray second
            = line(Json { { "text", "Approve this goal?" },
                  { "metadata",
                      { { "type", "interrupt" },
                          { "data",
                              { { "payloadKind", "goal-proposal-v1" }, { "interruptId", "int-9" } } } } } })
            + done();
        FakeResponder stream;
        _f->host.on("POST", "/conversation/respond", [&stream, first](const FakeRequest&, FakeResponder& r) {
            r.startStream(200, { { "Content-Type", "text/event-stream" } });
            r.write(first);
            stream = r;
        });
        QVERIFY(send(service, QStringLiteral("hi")));
        // The reload lands while the stream is still open.
        QVERIFY(fakeWaitFor(
            [&] { return service.messages().size() == 3 && service.messages()[1].id == "srv-1"; }));
        stream.write(second);
        stream.end();
        QVERIFY(waitIdle(service));
        int rows = 0;
        for (const Message& m : service.messages()) {
            const bool interrupt = m.isInterrupt()
                || json::lenientString(m.metadataOrEmpty(), "type") == QLatin1String("interrupt");
            rows += interrupt ? 1 : 0;
        }
        QCOMPARE(rows, 1);
        QCOMPARE(service.messages().size(), 2);
        QCOMPARE(service.messages()[1].id, QStringLiteral("srv-1"));
        QCOMPARE_JSON(service.messages()[1].metadataOrEmpty()["payloadKind"], "goal-proposal-v1");
    }

    // A stream whose server never answers ends with a time-out instead of
    // keeping the turn waiting.
    void streamWithoutAnAnswerTimesOut()
    {
        _f->host.onReply("POST", "/conversation/respond", FakeReply::hang());
        ChatHttpClient client;
        ChatHttpRequest request;
        request.method = "POST";
        request.url = _f->host.url(QStringLiteral("/conversation/respond"));
        request.headTimeout = std::chrono::milliseconds(300);
        const std::exception_ptr failure = failureOf(client.openStream(request));
        QVERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const ChatHttpError& e) {
            QVERIFY(e.kind() == ChatHttpError::Kind::timeout);
        } catch (...) {
            QFAIL("not a ChatHttpError");
        }
    }

    // Hostile sizes stay bounded: an answer past the cap fails the request,
    // a refusal's body is kept only up to its first megabyte.
    void oversizeAnswersStayBounded()
    {
        ChatHttpClient client;
        ChatHttpRequest request;
        request.method = "GET";
        request.url = _f->host.url(QStringLiteral("/huge"));
        request.timeout = std::chrono::seconds(30);
        _f->host.onReply(
            "GET", "/huge", FakeReply::text(200, QByteArray(ChatHttpClient::maxBodyBytes + 4096, 'x')));
        const std::exception_ptr failure = failureOf(client.send(request));
        QVERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const ChatHttpError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("larger than")), e.what());
        }

        _f->host.onReply(
            "POST", "/conversation/respond", FakeReply::html(502, QByteArray(5 * 1024 * 1024, '<')));
        ChatHttpRequest stream;
        stream.method = "POST";
        stream.url = _f->host.url(QStringLiteral("/conversation/respond"));
        const ChatHttpStreamOpen refused = QCoro::waitFor(client.openStream(stream));
        QCOMPARE(refused.status, 502);
        QCOMPARE(refused.body.size(), ChatHttpClient::maxRefusalBytes);
    }

    // A line longer than any reply has ends the turn with an error.
    void overlongStreamLineEndsTheTurn()
    {
        ChatService service(&DioClient::instance());
        _f->serveStream(meta("c-long") + token("partial") + "data: {\"text\":\""
                + QByteArray(ChatStreamReader::maxLineBytes + 1024, 'x'),
            FakeStreamEnd::Hold, FakeStreamMode::Chunked, 1024 * 1024);
        QVERIFY(send(service, QStringLiteral("go")));
        QVERIFY(waitIdle(service, 20000));
        QVERIFY2(service.error().value_or(QString()).startsWith(
                     QStringLiteral("Error receiving response: a line")),
            qPrintable(service.error().value_or(QString())));
    }

    // A refusal's error page reaches the error text redacted and cut short.
    void refusalBodyIsCutInTheErrorText()
    {
        ChatService service(&DioClient::instance());
        const QByteArray page = "<html>\"token\": \"sekret\" " + QByteArray(100 * 1024, 'e') + "</html>";
        _f->host.onReply("POST", "/conversation/respond", FakeReply::html(502, page));
        QVERIFY(!send(service, QStringLiteral("go")));
        const QString error = service.error().value_or(QString());
        QVERIFY(!error.contains(QStringLiteral("html")) && !error.contains(QStringLiteral("sekret")));
        // The log has the status and a cut, redacted body.
        const QStringList lines
            = _f->debugLines.filter(QStringLiteral("[ChatService] Failed to send message: "));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().size() < 500, qPrintable(lines.first().left(600)));
        QVERIFY(lines.first().contains(QStringLiteral("502")));
        QVERIFY(!lines.first().contains(QStringLiteral("sekret")));
    }

    // --- Reasoning timeline ------------------------------------------------------------

    // The reasoning text and the timeline segments' texts (joined by "|"),
    // for plain ASCII chunks and for chunks with other characters (a
    // no-break space counts as white space at a seam).
    void reasoningJoins_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reasoning");
        QTest::addColumn<QString>("segments");
        QTest::newRow("llm chunks get a blank at a bare seam")
            << token("alpha", false) + token("beta", false) + done() << "alpha beta"
            << "alpha beta";
        QTest::newRow("reasoning chunks join as they come")
            << reasoningToken("alpha") + reasoningToken("beta") + done() << "alphabeta"
            << "alphabeta";
        QTest::newRow("a seam with white space is kept")
            << token("alpha ", false) + token("beta", false) + done() << "alpha beta"
            << "alpha beta";
        QTest::newRow("a step between chunks opens a paragraph") << reasoningToken("first ")
                + line(Json { { "metadata", { { "type", "thinking" } } } }) + reasoningToken("second")
                + done() << "first\n\nsecond"
                                                                 << "first |second";
        QTest::newRow("llm chunks beyond ASCII")
            << token("caf\u00e9", false) + token("cr\u00e8me", false) + token("\u00a0br\u00fbl\u00e9e", false)
                + token("done", false) + done()
            << QStringLiteral("caf\u00e9 cr\u00e8me\u00a0br\u00fbl\u00e9e done")
            << QStringLiteral("caf\u00e9 cr\u00e8me\u00a0br\u00fbl\u00e9e done");
        QTest::newRow("a step before a chunk beyond ASCII")
            << reasoningToken("first ") + line(Json { { "metadata", { { "type", "thinking" } } } })
                + reasoningToken("  \u00e9tape") + done()
            << QStringLiteral("first\n\n\u00e9tape") << QStringLiteral("first |  \u00e9tape");
    }
    void reasoningJoins()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reasoning);
        QFETCH(QString, segments);
        ChatService service(&DioClient::instance());
        runTurn(service, body + token("answer"));
        const Message reply = service.messages().last();
        QCOMPARE(reply.reasoning.value_or(QString()), reasoning);
        QStringList texts;
        for (const Json& segment : reply.metadataOrEmpty()["thinkingSegments"])
            texts << QString::fromStdString(segment.value("reasoning", std::string()));
        QCOMPARE(texts.join(QLatin1Char('|')), segments);
    }

    void timelineRounds()
    {
        ChatService service(&DioClient::instance());
        runTurn(service,
            reasoningToken("one")
                + line(Json {
                    { "text", "Looking" }, { "metadata", { { "type", "thinking" }, { "icon", "eye" } } } })
                + reasoningToken("two")
                + line(Json { { "metadata",
                    { { "type", "status" }, { "message", "Checking" }, { "roundIndex", 3 },
                        { "data", { { "thinkingDuration", 1234.6 } } } } } })
                + reasoningToken("three") + line(Json { { "metadata", { { "type", "status" } } } })
                + token("answer") + done());
        const Message reply = service.messages().last();
        const Json segments = reply.metadataOrEmpty()["thinkingSegments"];
        QCOMPARE(segments.size(), size_t(4));
        QCOMPARE_JSON(segments[0]["reasoning"], "one");
        QCOMPARE_JSON(segments[0]["steps"][0]["message"], "Looking");
        QCOMPARE_JSON(segments[0]["steps"][0]["icon"], "eye");
        QCOMPARE_JSON(segments[1]["roundIndex"], 1);
        QCOMPARE_JSON(segments[1]["reasoning"], "two");
        QCOMPARE_JSON(segments[2]["roundIndex"], 3);
        QCOMPARE_JSON(segments[2]["steps"][0]["type"], "status");
        QCOMPARE_JSON(segments[3]["roundIndex"], 4);
        QCOMPARE_JSON(segments[3]["reasoning"], "three");
        QCOMPARE(reply.thinkingDuration().value_or(0), 1235);
        QCOMPARE(reply.metadataOrEmpty()["reasoningSteps"].size(),
            size_t(2)); // a status without wording adds none
        QCOMPARE(reply.thinkingRounds().size(), 4);
    }

    void boundaryOnTheFirstChunkOpensRoundOne()
    {
        ChatService service(&DioClient::instance());
        runTurn(service,
            line(Json {
                { "text", "x" }, { "metadata", { { "type", "llm_token" }, { "segmentBoundary", true } } } })
                + token("a") + done());
        const Message reply = service.messages().last();
        QCOMPARE(reply.reasoning.value_or(QString()), QStringLiteral("x"));
        QCOMPARE_JSON(reply.metadataOrEmpty()["thinkingSegments"][0]["roundIndex"], 1);
    }

    void toolSteps()
    {
        ChatService service(&DioClient::instance());
        auto exec = Json { { "metadata",
            { { "type", "tool_execution" }, { "toolName", "web_search" }, { "toolCallId", "t1" },
                { "argsDigest", "q=x" } } } };
        auto progress = [](const char* stage) {
            return line(Json { { "metadata",
                { { "type", "tool_progress" },
                    { "data",
                        { { "stage", stage }, { "url", "https://www.example.org/a" }, { "toolCallId", "t1" },
                            { "title", "A" } } } } } });
        };
        runTurn(service,
            line(exec) + progress("reading") + progress("done")
                + line(Json { { "metadata",
                    { { "type", "tool_progress" }, { "tool", "news" },
                        { "data", { { "stage", "reading" }, { "source_domain", "wire.test" } } } } } })
                + line(Json {
                    { "metadata", { { "type", "tool_progress" }, { "data", { { "stage", "reading" } } } } } })
                + line(Json { { "metadata",
                    { { "type", "tool_result" }, { "toolCallId", "t1" }, { "durationMs", 41.6 },
                        { "resultDigest", "3 hits" } } } })
                + line(Json { { "metadata", { { "type", "tool_result" }, { "toolCallId", "nope" } } } })
                + line(Json { { "metadata", { { "type", "tool_result" } } } }) + token("answer") + done());
        const Message reply = service.messages().last();
        const Json step = reply.metadataOrEmpty()["thinkingSegments"][0]["steps"][0];
        QCOMPARE_JSON(step["message"], "Working on web_search");
        QCOMPARE_JSON(step["status"], "ok");
        QCOMPARE_JSON(step["durationMs"], 42);
        QCOMPARE_JSON(step["resultDigest"], "3 hits");
        QCOMPARE_JSON(step["argsDigest"], "q=x");
        QCOMPARE(step["progressSources"].size(), size_t(1));
        QCOMPARE_JSON(step["progressSources"][0]["state"], "done");

        const QList<Json> sources = reply.toolProgressSources();
        QCOMPARE(sources.size(), 2);
        QCOMPARE_JSON(sources[0]["label"], "example.org");
        QCOMPARE_JSON(sources[0]["title"], "A");
        QCOMPARE_JSON(sources[1]["key"], "news:wire.test");
        QCOMPARE_JSON(sources[1]["label"], "wire.test");
        QVERIFY(
            _f->logged(QStringLiteral("[ChatService] tool_result: no matching step for toolCallId=nope")));
        QVERIFY(_f->logged(QStringLiteral("[ChatService] tool_result missing toolCallId — dropping: ")));
        QCOMPARE(reply.thinkingRounds().first().steps.first().durationMs.value_or(0), 42);
    }

    // --- Artifacts --------------------------------------------------------------------

    void artifactsAreStoredAndAnnouncedOnce()
    {
        ChatService service(&DioClient::instance());
        QSignalSpy arrived(&service, &ChatService::artifactsArrived);
        const Json a1 = { { "artifactId", "a1" }, { "kind", "docx" }, { "fileName", "Plan.docx" } };
        const Json a2 = { { "artifactId", "a2" }, { "kind", "csv" }, { "fileName", "Rows.csv" } };
        runTurn(service,
            line(Json { { "artifacts", { a1, "junk", a1 } },
                { "metadata",
                    { { "type", "artifacts" }, { "artifacts", { a2 } },
                        { "executionReceipts",
                            { { { "label", "Made plan" }, { "status", "executed" } } } } } } })
                + line(Json { { "type", "message" }, { "text", "Here" },
                    { "metadata", { { "artifacts", { a1, a2 } }, { "executionReceipts", Json::array() } } } })
                + done());
        const Message reply = service.messages().last();
        const QList<BoundArtifact> stored = reply.artifacts();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].artifactId, QStringLiteral("a1"));
        QCOMPARE(stored[1].artifactId, QStringLiteral("a2"));
        QCOMPARE(reply.executionReceipts()->size(), 1); // an empty list keeps the earlier receipts
        QCOMPARE(arrived.count(), 2);
        QCOMPARE(arrived[0][0].value<QList<BoundArtifact>>().size(), 1);
        QCOMPARE(arrived[1][0].value<QList<BoundArtifact>>().first().artifactId, QStringLiteral("a2"));
    }

    void artifactPreOpen()
    {
        ChatService service(&DioClient::instance());
        QSignalSpy spy(&service, &ChatService::artifactPreOpenRequested);
        auto exec = [](const char* tool, Json data) {
            return line(Json {
                { "metadata", { { "type", "tool_execution" }, { "data", data }, { "toolName", tool } } } });
        };
        const Json args = { { "fileName", "Deck.pptx" }, { "kind", "pptx" }, { "summary", 4 } };
        runTurn(service,
            exec("create_artifact", Json { { "args", args } })
                + exec("create_artifact", Json { { "args", args } })
                + exec("generate_image",
                    Json { { "status", "completed" },
                        { "args", { { "fileName", "I.png" }, { "kind", "png" } } } })
                + exec("web_search", Json { { "args", { { "fileName", "W.txt" }, { "kind", "txt" } } } })
                + done());
        QCOMPARE(spy.count(), 1);
        const ArtifactPreOpenSignal signal = spy[0][0].value<ArtifactPreOpenSignal>();
        QCOMPARE(signal.fileName, QStringLiteral("Deck.pptx"));
        QVERIFY(!signal.summary);

        runTurn(service, exec("create_artifact", Json { { "args", args } }) + done());
        QCOMPARE(spy.count(), 2); // a new turn announces the same file again
    }

    // --- Notifications ------------------------------------------------------------------

    void manyTokensGiveBoundedNotifications()
    {
        ChatService service(&DioClient::instance());
        QByteArray body;
        QString expected;
        for (int i = 0; i < 10'000; ++i) {
            body += token("ab");
            expected += QStringLiteral("ab");
        }
        for (int i = 0; i < 2'000; ++i)
            body += reasoningToken("r");
        body += done();
        QSignalSpy changed(&service, &ChatService::changed);
        runTurn(service, body);
        QCOMPARE(service.messages().last().content, expected);
        QCOMPARE(service.messages().last().reasoning->size(), 2000);
        // Pieces arrive in a few reads; every read gives at most one notification.
        QVERIFY2(changed.count() < 100, qPrintable(QString::number(changed.count())));
    }

    // --- Interrupts and a new turn ---------------------------------------------------

    void newTurnSupersedesOnlyUndecidedInterrupts()
    {
        ChatService service(&DioClient::instance());
        const Json pending = storedMessage("i-pending", "assistant", "Approve?",
            QDateTime::currentDateTimeUtc(), Json { { "type", "interrupt" }, { "interruptId", "p1" } });
        const Json decided
            = storedMessage("i-decided", "assistant", "Approve too?", QDateTime::currentDateTimeUtc(),
                Json { { "type", "interrupt" }, { "interruptId", "p2" }, { "interruptStatus", "RESOLVED" },
                    { "resolution", "approved" } });
        Json pendingInterrupt = pending;
        pendingInterrupt["type"] = "interrupt";
        Json decidedInterrupt = decided;
        decidedInterrupt["type"] = "interrupt";
        _f->serveConversation(QStringLiteral("c-sup"), Json::array({ pendingInterrupt, decidedInterrupt }));
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-sup")));
        QCOMPARE(service.messages().size(), 2);
        QVERIFY(service.messages()[0].isPendingInterrupt());

        runTurn(service, token("ok") + done(), QStringLiteral("something else"));
        const QList<Message> messages = service.messages();
        const Json first = messages[0].metadataOrEmpty();
        QCOMPARE_JSON(first["interruptStatus"], "EXPIRED");
        QCOMPARE_JSON(first["resolution"], "superseded_by_new_message");
        QVERIFY(first["resolvedAt"].is_string());
        const Json second = messages[1].metadataOrEmpty();
        QCOMPARE_JSON(second["interruptStatus"], "RESOLVED");
        QCOMPARE_JSON(second["resolution"], "approved");
    }

    // --- Edit and retry -----------------------------------------------------------------

    void editAndResume()
    {
        ChatService service(&DioClient::instance());
        const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-60);
        _f->serveConversation(QStringLiteral("c-ed"),
            Json::array({ storedMessage("u1", "user", "first", t0),
                storedMessage("a1", "assistant", "reply 1", t0.addSecs(1)),
                storedMessage("u2", "user", "second", t0.addSecs(2)),
                storedMessage("a2", "assistant", "reply 2", t0.addSecs(3)) }));
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-ed")));
        _f->host.onJson("POST", "/conversations/:id/messages/:mid/truncate", 200,
            Json {
                { "data", { { "truncatedCount", 2 }, { "boundaryCreatedAt", "2020-01-01T00:00:00Z" } } } });
        _f->serveStream(token("new reply") + done());
        QVERIFY(
            QCoro::waitFor(service.editAndResume(QStringLiteral("u2"), QStringLiteral(" second, edited "))));
        QVERIFY(waitIdle(service));
        const FakeRequest truncate
            = _f->host.lastRequest("POST", "/conversations/:id/messages/:mid/truncate");
        QCOMPARE(truncate.param(QStringLiteral("mid")), QStringLiteral("u2"));
        QStringList contents;
        for (const Message& m : service.messages())
            contents << m.content;
        QCOMPARE(contents, (QStringList { "first", "reply 1", "second, edited", "new reply" }));
    }

    void editOfAMessageNotLoadedCutsAtTheBoundary()
    {
        ChatService service(&DioClient::instance());
        const QDateTime t0 = QDateTime::fromString(QStringLiteral("2024-01-01T10:00:00Z"), Qt::ISODate);
        _f->serveConversation(QStringLiteral("c-ed2"),
            Json::array({ storedMessage("u1", "user", "old", t0),
                storedMessage("u2", "user", "at boundary", t0.addSecs(60)),
                storedMessage("a2", "assistant", "after", t0.addSecs(61)) }));
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-ed2")));
        _f->host.onJson("POST", "/conversations/:id/messages/:mid/truncate", 200,
            Json { { "truncatedCount", 2 }, { "boundaryCreatedAt", "2024-01-01T10:01:00Z" } });
        _f->serveStream(done());
        QVERIFY(QCoro::waitFor(service.editAndResume(QStringLiteral("unknown"), QStringLiteral("again"))));
        QVERIFY(waitIdle(service));
        QCOMPARE(service.messages().first().content, QStringLiteral("old"));
        QCOMPARE(service.messages()[1].content, QStringLiteral("again"));
    }

    void editRefusalsAndFailures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: refused without an error
        QTest::newRow("blank text") << "   " << 200 << QByteArray() << QString();
        QTest::newRow("server error text")
            << "x" << 409 << QByteArray("{\"error\":\"Too late to edit\"}") << "Too late to edit";
        QTest::newRow("server message text") << "x" << 400 << QByteArray("{\"message\":\"Nope\"}") << "Nope";
        QTest::newRow("html error page") << "x" << 502 << QByteArray("<html>bad gateway</html>")
                                         << "Failed to edit this message. Please try again.";
        QTest::newRow("unexpected shape") << "x" << 200 << QByteArray("{\"truncatedCount\":\"2\"}")
                                          << "Unexpected response shape from truncate endpoint";
    }
    void editRefusalsAndFailures()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        ChatService service(&DioClient::instance());
        _f->serveConversation(QStringLiteral("c-ef"), Json::array({ storedMessage("u1", "user", "first") }));
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-ef")));
        _f->host.onReply("POST", "/conversations/:id/messages/:mid/truncate",
            FakeReply::text(status, body, "application/json"));
        QVERIFY(!QCoro::waitFor(service.editAndResume(QStringLiteral("u1"), text)));
        QCOMPARE(service.error().value_or(QString()), error);
        QCOMPARE(service.messages().size(), 1);
        QVERIFY(!service.isSending());
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 0);
    }

    void retryWithoutFailureReloads()
    {
        ChatService service(&DioClient::instance());
        QCoro::waitFor(service.retry()); // nothing open: nothing happens
        QCOMPARE(_f->host.count(), 0);
        _f->serveConversation(QStringLiteral("c-r"), Json::array({ storedMessage("u1", "user", "first") }));
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-r")));
        _f->host.clearRecord();
        QCoro::waitFor(service.retry());
        QCOMPARE(_f->host.count("GET", "/conversations/:id"), 1);
    }

    // --- Lifecycle ----------------------------------------------------------------------

    void disposedServiceTellsNobody()
    {
        ChatService service(&DioClient::instance());
        _f->host.on("POST", "/conversation/respond", [](const FakeRequest&, FakeResponder& r) {
            QTimer::singleShot(50, [r]() mutable {
                r.send(FakeReply::stream(200, { { token("late") + done(), 0 } }));
            });
        });
        QSignalSpy changed(&service, &ChatService::changed);
        auto task = service.sendMessage(QStringLiteral("hi"));
        QVERIFY(_f->host.waitForRequests("POST", "/conversation/respond", 1));
        service.dispose();
        changed.clear();
        QVERIFY(!QCoro::waitFor(std::move(task)));
        QVERIFY(fakeSettle());
        QCOMPARE(changed.count(), 0);
    }

    void destroyedWhileStreaming()
    {
        auto* service = new ChatService(&DioClient::instance());
        _f->serveStream(token("partial"), FakeStreamEnd::Hold);
        QVERIFY(send(*service, QStringLiteral("hi")));
        delete service;
        QVERIFY(fakeSettle()); // nothing of the old turn runs afterwards
    }

    void twoSurfacesAreSeparate()
    {
        ChatService a(&DioClient::instance());
        ChatService b(&DioClient::instance());
        _f->serveStream(token("for a"), FakeStreamEnd::Hold);
        QVERIFY(send(a, QStringLiteral("hi")));
        QVERIFY(!b.isStreaming());
        QVERIFY(b.messages().isEmpty());
        _f->serveStream(meta("shared-id") + token("for b") + done());
        QVERIFY(send(b, QStringLiteral("hello")));
        QVERIFY(waitIdle(b));
        QVERIFY(a.isStreaming());
        QCOMPARE(
            ChatService::newConversationNotifier().value().value_or(QString()), QStringLiteral("shared-id"));
        QVERIFY(!a.conversationId());
        QCoro::waitFor(a.stopGeneration());
    }

    // A new message and an interrupt answer start, open and end their turn
    // the same way; only their texts and what a failure undoes differ.
    void bothTurnPathsStartAndEndAlike_data()
    {
        QTest::addColumn<bool>("interruptAnswer");
        QTest::addColumn<QString>("outcome");
        for (const bool interruptAnswer : { false, true }) {
            const char* path = interruptAnswer ? "interrupt answer" : "new message";
            for (const char* outcome : { "opened", "refused", "dropped", "stopped" })
                QTest::addRow("%s, %s", path, outcome) << interruptAnswer << QString::fromLatin1(outcome);
        }
    }
    void bothTurnPathsStartAndEndAlike()
    {
        QFETCH(bool, interruptAnswer);
        QFETCH(QString, outcome);

        Json metadata
            = { { "type", "interrupt" }, { "interruptId", "p1" }, { "payloadKind", "goal-proposal-v1" } };
        Json record
            = storedMessage("m-int", "assistant", "Approve?", QDateTime::currentDateTimeUtc(), metadata);
        record["type"] = "interrupt";
        _f->serveConversation(QStringLiteral("c-paths"), Json::array({ record }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        ChatService service(&DioClient::instance());
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-paths")));
        QCOMPARE(service.messages().size(), 1);
        const QString before = service.messages().first().id;

        if (outcome == QLatin1String("opened"))
            _f->serveStream(token("Done") + done());
        else if (outcome == QLatin1String("refused"))
            _f->host.onReply("POST", "/conversation/respond", FakeReply::text(500, "boom"));
        else if (outcome == QLatin1String("dropped"))
            _f->host.onReply("POST", "/conversation/respond", FakeReply::drop());
        else
            _f->host.onReply("POST", "/conversation/respond", FakeReply::hang());

        QSignalSpy ended(&ChatService::replyNotifier(), &ChatReplyNotifier::replyEnded);
        const QString text = QStringLiteral("hello");
        const QString interruptId = QStringLiteral("p1");
        const QString action = QStringLiteral("APPROVE");
        QCoro::Task<bool> task = interruptAnswer ? service.sendInterruptResponse(interruptId, action)
                                                 : service.sendMessage(text);

        // The start: one turn under way, with the path's own status line.
        QVERIFY(service.isSending());
        QVERIFY(service.isStreaming());
        QVERIFY(!service.error());
        QCOMPARE(service.workflowStatus().value_or(QString()),
            interruptAnswer ? QStringLiteral("Processing...") : QStringLiteral("Thinking..."));

        if (outcome == QLatin1String("stopped")) {
            QTRY_VERIFY(_f->host.count("POST", "/conversation/respond") == 1);
            QCoro::waitFor(service.stopGeneration());
        }
        const bool opened = QCoro::waitFor(std::move(task));
        QCOMPARE(opened, outcome == QLatin1String("opened"));
        QVERIFY(waitIdle(service));

        // The ending: nothing left under way, told once to the sidebar.
        QVERIFY(!service.isSending());
        QVERIFY(!service.isStreaming());
        QVERIFY(!service.workflowStatus());
        QVERIFY(!service.streamingMessageId());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toString(), QStringLiteral("c-paths"));
        for (const Message& m : service.messages())
            QVERIFY2(!m.id.startsWith(QLatin1String("temp-ai-")) || !m.content.isEmpty(), qPrintable(m.id));

        const QString failurePrefix = interruptAnswer ? QStringLiteral("Failed to send interrupt response: ")
                                                      : QStringLiteral("Failed to send message: ");
        const QString logPrefix = interruptAnswer
            ? QStringLiteral("[ChatService] Error sending interrupt response: ")
            : QStringLiteral("[ChatService] Failed to send message: ");
        if (outcome == QLatin1String("opened")) {
            QVERIFY(!service.error());
            QCOMPARE(service.messages().last().content, QStringLiteral("Done"));
            QCOMPARE(service.messages().last().status, Status::ACTIVE);
            QVERIFY(!_f->logged(logPrefix));
            return;
        }
        if (outcome == QLatin1String("stopped")) {
            // A stop before the stream opened is not a failure of the turn:
            // nothing is undone, the user's message stays.
            QVERIFY(!service.error());
            QVERIFY(!_f->logged(logPrefix));
            QVERIFY(!service.lastFailedSend());
            if (!interruptAnswer) {
                QCOMPARE(service.messages().size(), 2);
                QCOMPARE(service.messages().last().content, text);
                return;
            }
        } else {
            // The person reads a sentence; the log keeps the status and the body.
            const QString expected = failurePrefix
                + (outcome == QLatin1String("refused")
                        ? QStringLiteral("Something went wrong on my end. Give it a moment and try again.")
                        : QStringLiteral("I couldn't get through just now. Check your connection and try "
                                         "again in a moment."));
            QCOMPARE(service.error().value_or(QString()), expected);
            QCOMPARE(_f->loggedCount(logPrefix), 1);
            if (outcome == QLatin1String("refused"))
                QVERIFY(_f->logged(logPrefix + QStringLiteral("Exception: ")
                    + (interruptAnswer ? QStringLiteral("Failed to stream interrupt response: ")
                                       : QStringLiteral("Failed to stream response: "))
                    + QStringLiteral("500, body: boom")));
            // What the turn added is undone: the user message of a new
            // message (kept for a retry), the optimistic answer of an interrupt.
            QCOMPARE(service.lastFailedSend().has_value(), !interruptAnswer);
            QVERIFY(service.optimisticResolutions().isEmpty());
        }
        QCOMPARE(service.messages().size(), 1);
        QCOMPARE(service.messages().first().id, before);
    }

    void newChatResetsTheSurface()
    {
        ChatService service(&DioClient::instance());
        runTurn(service, meta("c-new") + token("x") + done());
        service.seedScreenSnapshot(Json { { "route", "/x" } });
        service.initializeNewChat();
        QVERIFY(service.messages().isEmpty());
        QVERIFY(!service.conversationId());
        QVERIFY(!service.screenSnapshot());
        QVERIFY(!service.error());
    }
};

VESK_TEST_MAIN(TstChatServiceTurns)
#include "tst_chat_service_turns.moc"
