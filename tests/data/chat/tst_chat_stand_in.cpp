#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/chat/chat_service.h"
#include "data/chat/conversation_service.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include "fake_wait.h"

// The chat service against the local stand-in backend: what a person sees
// when clicking through a local build.
class TstChatStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    // Every row kind of a scripted reply, live and after reopening.
    void conversationRoundTrip()
    {
        ChatService service(&DioClient::instance());
        QVERIFY(QCoro::waitFor(service.sendMessage(QStringLiteral("Plan my week"))));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }));
        QVERIFY(!service.error());
        const QString conversationId = service.conversationId().value_or(QString());
        QVERIFY(!conversationId.isEmpty());
        const Message reply = service.messages().last();
        QVERIFY(reply.content.startsWith(QStringLiteral("You said: Plan my week\n\n")));
        for (const char* part : { "| Channel | Orders | Change |", "```python",
                 "\n\n[Goal: Grow weekly orders](/goals/goal-1)\n\n" })
            QVERIFY2(reply.content.contains(QString::fromUtf8(part)), part);
        QVERIFY(reply.reasoning.has_value() && !reply.reasoning->isEmpty());
        QCOMPARE(reply.thinkingRounds().size(), 2);
        const QList<Json> steps = reply.reasoningSteps();
        QCOMPARE(steps.size(), 3);
        QCOMPARE(json::lenientString(steps[1], "toolCallId"), QStringLiteral("call-1"));
        QCOMPARE(json::lenientString(steps[1], "status"), QStringLiteral("ok"));
        QCOMPARE(reply.thinkingDuration(), std::optional<qint64>(2400));
        // The summary, then the panel's sample files (a table, a document, code, a workbook).
        QCOMPARE(reply.artifacts().size(), 5);
        QCOMPARE(reply.artifacts().first().fileName, QStringLiteral("weekly-summary.md"));
        QCOMPARE(reply.artifacts().last().fileName, QStringLiteral("budget.xlsx"));
        QCOMPARE(reply.executionReceipts().value_or(QList<ExecutionReceipt>()).size(), 2);
        QCOMPARE(reply.suggestedPrompts().size(), 2);
        QCOMPARE(reply.toolProgressSources().size(), 1);

        // A second surface opens the same conversation from the server and
        // shows the same rows.
        ChatService reopened(&DioClient::instance());
        QCoro::waitFor(reopened.initializeConversation(conversationId));
        QCOMPARE(reopened.messages().size(), 2);
        QCOMPARE(reopened.messages().first().content, QStringLiteral("Plan my week"));
        const Message stored = reopened.messages().last();
        QCOMPARE(stored.content, reply.content);
        QCOMPARE(stored.reasoning, reply.reasoning);
        QCOMPARE(stored.artifacts().size(), 5);
        QCOMPARE(stored.executionReceipts().value_or(QList<ExecutionReceipt>()).size(), 2);
        QCOMPARE(stored.thinkingRounds().size(), 2);
        const QList<Json> storedSteps = stored.reasoningSteps();
        QCOMPARE(storedSteps.size(), steps.size());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QCOMPARE(
                json::lenientString(storedSteps[i], "message"), json::lenientString(steps[i], "message"));
            QCOMPARE(json::lenientString(storedSteps[i], "status"), json::lenientString(steps[i], "status"));
        }
        QCOMPARE(stored.suggestedPrompts(), reply.suggestedPrompts());
        QVERIFY(!reopened.isStreaming());

        // Editing the first message cuts the conversation there and sends again.
        QVERIFY(QCoro::waitFor(
            reopened.editAndResume(reopened.messages().first().id, QStringLiteral("Plan my month"))));
        QVERIFY(fakeWaitFor([&] { return !reopened.isStreaming(); }));
        QVERIFY(reopened.messages().last().content.startsWith(QStringLiteral("You said: Plan my month")));
        QCOMPARE(reopened.messages().size(), 2);

        // The owner's 46 seeded conversations (the magazine one among them)
        // and the new one, each with its last message.
        const PaginationParams all { 1, 100 };
        auto list = QCoro::waitFor(ConversationService(&DioClient::instance()).getConversations(all));
        QCOMPARE(list.items.size(), 47);
        const auto created = std::find_if(list.items.begin(), list.items.end(),
            [&](const Conversation& c) { return c.id == conversationId; });
        QVERIFY(created != list.items.end());
        QVERIFY(created->messages && created->messages->size() == 1);
        QVERIFY(created->messages->first().content.startsWith(QStringLiteral("You said: Plan my month")));
        QVERIFY(
            QCoro::waitFor(ConversationService(&DioClient::instance()).deleteConversation(conversationId)));
        list = QCoro::waitFor(ConversationService(&DioClient::instance()).getConversations(all));
        QCOMPARE(list.items.size(), 46);
    }

    // The conversations of a member acting for a leader are the ones made
    // acting for that leader; a header naming a leader whose team the caller
    // is not on reaches the caller's own, as on every route.
    void conversationsAreKeptPerLeaderActedFor()
    {
        StandInAccount* owner = _session->backend->accounts().byEmail(QStringLiteral("owner@vesk.local"));
        QVERIFY(owner);
        const QByteArray token
            = _session->backend->accounts().issue(owner->id, QString()).accessToken.toUtf8();
        const QUrl api = _session->backend->baseUrl(StandInBackend::Host::api);
        QNetworkAccessManager network;
        const auto get = [&](const QString& path, const QByteArray& leader) {
            QNetworkRequest request(api.resolved(QUrl(path)));
            request.setRawHeader("Authorization", "Bearer " + token);
            if (!leader.isEmpty())
                request.setRawHeader("X-Tarvenix-Effected-Id", leader);
            std::unique_ptr<QNetworkReply> reply(network.get(request));
            [[maybe_unused]] const bool done = fakeWaitFor([&] { return reply->isFinished(); });
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            return std::make_pair(status, Json::parse(reply->readAll().toStdString(), nullptr, false));
        };
        const auto listed = [&](const QByteArray& leader) {
            const auto [status, body] = get(QStringLiteral("/conversations?page=1&limit=100"), leader);
            return status == 200 ? qsizetype(body["data"]["items"].size()) : qsizetype(-1);
        };
        const auto own = get(QStringLiteral("/conversations?page=1&limit=100"), QByteArray());
        QCOMPARE(own.first, 200);
        QVERIFY(!own.second["data"]["items"].empty());
        const QString ownChat
            = QString::fromStdString(own.second["data"]["items"][0]["id"].get<std::string>());

        // A leader whose team the caller is not on is not reached: the
        // caller's own chats answer, as every route answers its own
        // workspace then.
        QCOMPARE(listed("leader-olivia"), qsizetype(own.second["data"]["items"].size()));
        QCOMPARE(get(QStringLiteral("/conversations/") + ownChat, "leader-olivia").first, 200);
        // Acting as oneself is not acting for someone.
        QCOMPARE(listed(owner->id.toUtf8()), qsizetype(own.second["data"]["items"].size()));
        QCOMPARE(get(QStringLiteral("/conversations/") + ownChat, QByteArray()).first, 200);
    }

    // The magazine issue is seeded before the stand-in listens; its link
    // still names the stand-in's live port (it named port 0), both in
    // the conversation and in the list of its artifacts the panel reads.
    void theSeededIssueLinksToTheServedPage()
    {
        const PaginationParams all { 1, 100 };
        const auto list = QCoro::waitFor(ConversationService(&DioClient::instance()).getConversations(all));
        const auto magazine = std::find_if(list.items.begin(), list.items.end(),
            [](const Conversation& c) { return c.title == QStringLiteral("Spring issue of the magazine"); });
        QVERIFY(magazine != list.items.end());
        ChatService opened(&DioClient::instance());
        QCoro::waitFor(opened.initializeConversation(magazine->id));
        const QList<BoundArtifact> artifacts = opened.messages().last().artifacts();
        QCOMPARE(artifacts.size(), 1);
        const QUrl link(artifacts.first().downloadUrl.value_or(QString()));
        const QUrl api = _session->backend->baseUrl(StandInBackend::Host::api);
        QCOMPARE(link.host(), api.host());
        QCOMPARE(link.port(), api.port());
        QCOMPARE(link.path(), QStringLiteral("/stand-in/media/issue.magazine.html"));

        const QString path = QStringLiteral("/conversations/") + magazine->id + QStringLiteral("/artifacts");
        const HttpResponse listed = QCoro::waitFor(DioClient::instance().get(path));
        const Json& served = listed.body()["artifacts"];
        QVERIFY(served.is_array() && served.size() == 1);
        QCOMPARE(QString::fromStdString(served[0].value("downloadUrl", std::string())),
            api.toString() + QStringLiteral("/stand-in/media/issue.magazine.html?sig=stand-in"));
    }

    // "decide" ends the turn at a question; the answer resolves it on the server.
    void keywordAsksAQuestion()
    {
        ChatService service(&DioClient::instance());
        QVERIFY(QCoro::waitFor(service.sendMessage(QStringLiteral("Help me decide the channel"))));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }));
        const Message interrupt = service.messages().last();
        QVERIFY(interrupt.isPendingInterrupt());
        QCOMPARE(json::lenientString(interrupt.metadataOrEmpty(), "payloadKind"),
            QStringLiteral("question-card-v1"));
        QVERIFY(!interrupt.thinkingRounds().isEmpty());
        const QString interruptId = interrupt.interruptId.value_or(QString());
        QVERIFY(!interruptId.isEmpty());

        ChatService reopened(&DioClient::instance());
        QCoro::waitFor(reopened.initializeConversation(service.conversationId().value_or(QString())));
        QCOMPARE(reopened.messages().size(), 2);
        QVERIFY(reopened.messages().last().isPendingInterrupt());

        QVERIFY(QCoro::waitFor(reopened.sendQuestionResponse(interruptId, { QStringLiteral("email") })));
        QVERIFY(fakeWaitFor([&] { return !reopened.isStreaming(); }));
        QCOMPARE(
            reopened.messages().last().content, QStringLiteral("Noted, carrying on with that decision."));
        QCoro::waitFor(reopened.loadMessages());
        bool resolved = false;
        for (const Message& m : reopened.messages()) {
            if (m.interruptId == interruptId)
                resolved = json::lenientString(m.metadataOrEmpty(), "interruptStatus")
                    == QLatin1String("RESOLVED");
        }
        QVERIFY(resolved);
    }

    // "goal" raises a goal proposal; approving it resolves it on the server.
    void keywordRaisesAnApprovalCard()
    {
        ChatService service(&DioClient::instance());
        QVERIFY(QCoro::waitFor(service.sendMessage(QStringLiteral("Set a goal for repeat bookings"))));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }));
        const Message interrupt = service.messages().last();
        QVERIFY(interrupt.isPendingInterrupt());
        QCOMPARE(json::lenientString(interrupt.metadataOrEmpty(), "payloadKind"),
            QStringLiteral("goal-proposal-v1"));
        const QString interruptId = interrupt.interruptId.value_or(QString());
        QVERIFY(QCoro::waitFor(service.sendInterruptResponse(interruptId, QStringLiteral("approve"))));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }));
        QCoro::waitFor(service.loadMessages());
        QString status;
        for (const Message& m : service.messages()) {
            if (m.interruptId == interruptId)
                status = json::lenientString(m.metadataOrEmpty(), "interruptStatus").value_or(QString());
        }
        QCOMPARE(status, QStringLiteral("RESOLVED"));
    }

    // A strategize goal's planning chat is a setup session: it stays out of
    // the conversation list (only its source lists it), asks one question
    // before drafting unless "quick draft" is said, and locking the draft in
    // stores it as finalized, which the embedded chat reports as ratified.
    void strategizePlanningChat_data()
    {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QStringList>("turns");
        QTest::newRow("question, then the draft")
            << QStringLiteral("sg-growth")
            << QStringList { QStringLiteral("Help me build a strategy for: Grow weekly orders."),
                   QStringLiteral("Twenty more orders a week, two hours a week.") };
        QTest::newRow("quick draft at once") << QStringLiteral("sg-vigilance")
                                             << QStringList { QStringLiteral("Just a quick draft, please.") };
    }
    void strategizePlanningChat()
    {
        QFETCH(QString, goal);
        QFETCH(QStringList, turns);
        const QString conversationId = QStringLiteral("conv-strategize-") + goal;
        const StandInAccount* owner
            = _session->backend->accounts().byEmail(QStringLiteral("owner@vesk.local"));
        QVERIFY(owner);
        const ConversationService conversations(&DioClient::instance());
        const PaginationParams all { 1, 100 };
        const int listed = QCoro::waitFor(conversations.getConversations(all)).items.size();
        _session->backend->openConversation(
            owner->id, StandInRequest {}, conversationId, QStringLiteral("Planning"));
        QCOMPARE(QCoro::waitFor(conversations.getConversations(all)).items.size(), listed);
        const auto setup = QCoro::waitFor(
            conversations.getConversations(all, std::nullopt, QStringLiteral("SETUP_SESSION")));
        QVERIFY(std::any_of(setup.items.begin(), setup.items.end(),
            [&](const Conversation& c) { return c.id == conversationId; }));

        ChatService service(&DioClient::instance());
        QCoro::waitFor(service.initializeConversation(conversationId));
        QVERIFY(service.messages().isEmpty());
        for (qsizetype i = 0; i < turns.size(); ++i) {
            QVERIFY(QCoro::waitFor(service.sendMessage(turns[i])));
            QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }));
            QVERIFY(!service.error());
            // Every turn but the last is answered with the question alone.
            QVERIFY2(service.messages().last().isPendingInterrupt() == (i == turns.size() - 1),
                qPrintable(service.messages().last().content + QLatin1Char(' ')
                    + QString::fromStdString(service.messages().last().metadataOrEmpty().dump())));
        }
        const Message draft = service.messages().last();
        QCOMPARE(
            json::lenientString(draft.metadataOrEmpty(), "payloadKind"), QStringLiteral("strategy-draft-v1"));
        QVERIFY(QCoro::waitFor(service.finalizeStrategyDraft(draft.interruptId.value_or(QString()))));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }));
        ChatService reopened(&DioClient::instance());
        QCoro::waitFor(reopened.initializeConversation(conversationId));
        QString kind;
        for (const Message& m : reopened.messages()) {
            if (m.interruptId == draft.interruptId)
                kind = json::lenientString(m.metadataOrEmpty(), "resolutionKind").value_or(QString());
        }
        QCOMPARE(kind, QStringLiteral("finalized"));
        QCOMPARE(QCoro::waitFor(conversations.getConversations(all)).items.size(), listed);
    }

    // "fail once" is refused the first time; the retry goes through.
    void failedTurnCanBeRetried()
    {
        ChatService service(&DioClient::instance());
        QVERIFY(!QCoro::waitFor(service.sendMessage(QStringLiteral("fail once, then plan"))));
        QVERIFY(service.error().has_value());
        QVERIFY(service.lastFailedSend().has_value());
        QCoro::waitFor(service.retry());
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming() && !service.isSending(); }));
        QVERIFY(!service.error());
        QVERIFY(
            service.messages().last().content.startsWith(QStringLiteral("You said: fail once, then plan")));
    }

    // With a pace, the answer arrives event by event on one open connection:
    // the reasoning first, then the text growing over many reads.
    void pacedAnswerArrivesPieceByPiece()
    {
        _session->backend->setStreamPaceMs(3);
        const auto unpaced = qScopeGuard([this] { _session->backend->setStreamPaceMs(0); });
        ChatService service(&DioClient::instance());
        QList<qsizetype> lengths;
        bool reasoningBeforeText = false;
        connect(&service, &ChatService::changed, this, [&] {
            if (service.messages().isEmpty() || !service.isStreaming())
                return;
            const Message& last = service.messages().last();
            if (last.direction != MessageDirection::INBOUND)
                return;
            if (last.content.isEmpty() && last.reasoning && !last.reasoning->isEmpty())
                reasoningBeforeText = true;
            if (!last.content.isEmpty() && (lengths.isEmpty() || lengths.last() != last.content.size()))
                lengths << last.content.size();
        });
        QVERIFY(QCoro::waitFor(service.sendMessage(QStringLiteral("Pace me"))));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }, 20000));
        QVERIFY(!service.error());
        QVERIFY(reasoningBeforeText);
        // Most token events were painted as their own step.
        QVERIFY2(lengths.size() > 40, qPrintable(QString::number(lengths.size())));
        QVERIFY(std::is_sorted(lengths.begin(), lengths.end()));
        QVERIFY(service.messages().last().content.startsWith(QStringLiteral("You said: Pace me")));
        QCOMPARE(service.messages().last().artifacts().size(), 5);
        QVERIFY(fakeWaitFor([&] { return _session->backend->liveStreams() == 0; }));
    }

    // A stopped run and a client that hangs up mid-stream both end the
    // stream; the stored reply keeps only what was sent, and the backend
    // serves the next turn.
    void streamCutShortKeepsWhatWasSent_data()
    {
        QTest::addColumn<bool>("viaStop");
        QTest::newRow("stop button") << true;
        QTest::newRow("socket closed") << false;
    }
    void streamCutShortKeepsWhatWasSent()
    {
        QFETCH(bool, viaStop);
        // Ending a stream on either side leaves no socket half torn down.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QSocketNotifier")));
        _session->backend->setStreamPaceMs(25);
        const auto unpaced = qScopeGuard([this] { _session->backend->setStreamPaceMs(0); });
        QString conversationId;
        if (viaStop) {
            ChatService service(&DioClient::instance());
            QVERIFY(QCoro::waitFor(service.sendMessage(QStringLiteral("Stop me"))));
            QVERIFY(fakeWaitFor([&] {
                return !service.messages().isEmpty() && service.messages().last().content.size() > 20;
            }));
            conversationId = service.conversationId().value_or(QString());
            QCoro::waitFor(service.stopGeneration());
            QVERIFY(!service.isStreaming());
        } else {
            // A client that reads the first events and closes its socket.
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, _session->backend->port(StandInBackend::Host::ai));
            QVERIFY(socket.waitForConnected(3000));
            const QByteArray body = R"({"command":"Hang up on me"})";
            const QString token
                = QCoro::waitFor(_session->secure->read(TokenStore::accessTokenKey)).value_or(QString());
            socket.write("POST /conversation/respond HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                         "application/json\r\nAuthorization: Bearer "
                + token.toUtf8() + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                + body);
            QByteArray received;
            QVERIFY(fakeWaitFor([&] {
                received += socket.readAll();
                return received.contains("llm_token");
            }));
            QVERIFY(received.startsWith("HTTP/1.1 200"));
            QVERIFY(received.contains("Transfer-Encoding: chunked"));
            const qsizetype at = received.indexOf("\"conversationId\":\"") + 18;
            conversationId = QString::fromUtf8(received.mid(at, received.indexOf('"', at) - at));
            socket.abort();
        }
        QVERIFY(!conversationId.isEmpty());
        QVERIFY(fakeWaitFor([&] { return _session->backend->liveStreams() == 0; }));

        ChatService reopened(&DioClient::instance());
        QCoro::waitFor(reopened.initializeConversation(conversationId));
        QCOMPARE(reopened.messages().size(), 2);
        const Message stored = reopened.messages().last();
        // What went out: a start of the scripted answer, without its end.
        const QString said = QStringLiteral("You said: ") + reopened.messages().first().content;
        QVERIFY2(
            !stored.content.isEmpty() && (said.startsWith(stored.content) || stored.content.startsWith(said)),
            qPrintable(stored.content));
        QVERIFY2(!stored.content.contains(QStringLiteral("Share the summary with the team")),
            qPrintable(stored.content));
        QVERIFY(stored.artifacts().isEmpty());
        QVERIFY(stored.suggestedPrompts().isEmpty());

        _session->backend->setStreamPaceMs(0);
        QVERIFY(QCoro::waitFor(reopened.sendMessage(QStringLiteral("And again"))));
        QVERIFY(fakeWaitFor([&] { return !reopened.isStreaming(); }));
        QVERIFY(!reopened.error());
        QVERIFY(reopened.messages().last().content.startsWith(QStringLiteral("You said: And again")));
    }

    // Another account's stop leaves the stream alone.
    void stopOfAnotherAccountIsIgnored()
    {
        _session->backend->setStreamPaceMs(10);
        const auto unpaced = qScopeGuard([this] { _session->backend->setStreamPaceMs(0); });
        ChatService service(&DioClient::instance());
        QVERIFY(QCoro::waitFor(service.sendMessage(QStringLiteral("Keep going"))));
        QVERIFY(
            fakeWaitFor([&] { return _session->backend->liveStreams() == 1 && service.conversationId(); }));
        const StandInAccount* other = nullptr;
        for (const StandInAccount& account : _session->backend->accounts().all()) {
            if (account.email != QLatin1String("owner@vesk.local"))
                other = &account;
        }
        QVERIFY(other);
        StandInRequest stop;
        stop.method = "POST";
        stop.path = QStringLiteral("/conversation/stop");
        stop.headers.append({ "Authorization",
            "Bearer " + _session->backend->accounts().issue(other->id, QString()).accessToken.toUtf8() });
        stop.body = "{\"conversationId\":\"" + service.conversationId()->toUtf8() + "\"}";
        QCOMPARE(_session->backend->router(StandInBackend::Host::ai).dispatch(stop).status, 200);
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }, 20000));
        QVERIFY(
            service.messages().last().content.contains(QStringLiteral("Share the summary with the team")));
        QCOMPARE(service.messages().last().suggestedPrompts().size(), 2);
    }
    // A turn that mentions media also brings the seeded deck, picture, PDF,
    // video, audio and the video's saved edit, each with an address the
    // stand-in serves.
    void mediaTurnBringsTheViewersSamples()
    {
        ChatService service(&DioClient::instance());
        QVERIFY(QCoro::waitFor(service.sendMessage(QStringLiteral("Show me the media"))));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }));
        QVERIFY(!service.error());
        const QList<BoundArtifact> artifacts = service.messages().last().artifacts();
        QCOMPARE(artifacts.size(), 11);
        QStringList kinds;
        for (qsizetype i = 5; i < artifacts.size(); ++i) {
            kinds << artifacts.at(i).kind;
            QVERIFY(
                artifacts.at(i).downloadUrl.value_or(QString()).contains(QLatin1String("/stand-in/media/")));
        }
        QCOMPARE(kinds,
            (QStringList { QStringLiteral("deck"), QStringLiteral("image"), QStringLiteral("pdf"),
                QStringLiteral("video"), QStringLiteral("audio"), QStringLiteral("video") }));
        QCOMPARE(artifacts.at(5).artifactId, QStringLiteral("deck-1"));
    }
};

VESK_TEST_MAIN(TstChatStandIn)
#include "tst_chat_stand_in.moc"
