#include "chat_fixture.h"
#include "fake_wait.h"
#include "net/dio_client.h"
#include "test_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

// What the engine's change notices say: which message and which part
// changed in place, or that the list itself changed.
class TstChatServiceNotices : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatFixture> _f;

    using Parts = ChatService::MessageParts;
    using Part = ChatService::MessagePart;

    struct Notice {
        bool reset = false;
        QHash<QString, Parts> changes;
        qint64 atMs = 0;
        QString lastContent;
        QString lastReasoning;
        const void* listData = nullptr;
        const void* lastMetadata = nullptr;
    };

    // Every notice of a service, with the state it was told in.
    struct NoticeLog {
        QList<Notice> notices;
        QStringList order; // "reset", "messages", "changed" as emitted
        QElapsedTimer clock;

        explicit NoticeLog(ChatService& service)
        {
            clock.start();
            QObject::connect(&service, &ChatService::messagesReset, &service, [this, &service] {
                order << QStringLiteral("reset");
                record(service, true, {});
            });
            QObject::connect(&service, &ChatService::messagesChanged, &service,
                [this, &service](const QHash<QString, Parts>& changes) {
                    order << QStringLiteral("messages");
                    record(service, false, changes);
                });
            QObject::connect(
                &service, &ChatService::changed, &service, [this] { order << QStringLiteral("changed"); });
        }
        void record(ChatService& service, bool reset, const QHash<QString, Parts>& changes)
        {
            Notice n;
            n.reset = reset;
            n.changes = changes;
            n.atMs = clock.elapsed();
            const QList<Message>& messages = service.messages();
            n.listData = messages.constData();
            if (!messages.isEmpty()) {
                n.lastContent = messages.constLast().content;
                n.lastReasoning = messages.constLast().reasoning.value_or(QString());
                n.lastMetadata = messages.constLast().metadata.get();
            }
            notices << n;
        }
        int resets() const
        {
            return int(
                std::count_if(notices.cbegin(), notices.cend(), [](const Notice& n) { return n.reset; }));
        }
        void clear()
        {
            notices.clear();
            order.clear();
        }
    };

    static QList<FakeStreamStep> oneEventPerRead(const QList<QByteArray>& events, int delayMs)
    {
        QList<FakeStreamStep> steps;
        for (const QByteArray& e : events)
            steps.append(FakeStreamStep { e, delayMs });
        return steps;
    }

    void serveSteps(const QList<FakeStreamStep>& steps)
    {
        _f->host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps));
    }

    static Json storedMessage(const char* id, const char* content, int minutesAgo, const char* role = "user")
    {
        static const QDateTime base = QDateTime::currentDateTimeUtc();
        const QDateTime at = base.addSecs(-60 * minutesAgo);
        return Json { { "id", id }, { "conversationId", "c-1" }, { "content", content },
            { "direction", QLatin1String(role) == QLatin1String("user") ? "OUTBOUND" : "INBOUND" },
            { "createdAt", json::toStd(at.toString(Qt::ISODateWithMs)) },
            { "updatedAt", json::toStd(at.toString(Qt::ISODateWithMs)) },
            { "metadata", { { "role", role } } } };
    }

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatFixture>();
        QVERIFY(_f->start());
    }
    void init() { _f->reset(); }
    void cleanupTestCase() { _f.reset(); }

    // A streamed token names the reply and its text only; a reasoning chunk
    // its reasoning only. Neither copies the list or the reply's metadata.
    void tokensNameOnlyTheReplyAndItsPart()
    {
        ChatService service(&DioClient::instance());
        NoticeLog log(service);
        serveSteps(
            oneEventPerRead({ meta("c-1"), token("Hel"), token("lo"), reasoningToken("think"), done() }, 40));
        QVERIFY(send(service, QStringLiteral("hi")));
        const QString replyId = service.streamingMessageId().value_or(QString());
        QVERIFY(!replyId.isEmpty());
        QVERIFY(waitIdle(service));

        QList<Notice> textNotices;
        QList<Notice> reasoningNotices;
        for (const Notice& n : log.notices) {
            if (n.reset)
                continue;
            if (n.changes == QHash<QString, Parts> { { replyId, Parts(Part::text) } })
                textNotices << n;
            if (n.changes == QHash<QString, Parts> { { replyId, Parts(Part::reasoning) } })
                reasoningNotices << n;
        }
        QCOMPARE(textNotices.size(), 2);
        QCOMPARE(textNotices[0].lastContent, QStringLiteral("Hel"));
        QCOMPARE(textNotices[1].lastContent, QStringLiteral("Hello"));
        QCOMPARE(reasoningNotices.size(), 1);
        QCOMPARE(reasoningNotices[0].lastReasoning, QStringLiteral("think"));
        // The tokens changed the list in place: same storage, same metadata.
        QCOMPARE(textNotices[0].listData, textNotices[1].listData);
        QCOMPARE(textNotices[1].listData, reasoningNotices[0].listData);
        QCOMPARE(textNotices[0].lastMetadata, textNotices[1].lastMetadata);

        // The end of the stream turns the reply active, in place.
        QVERIFY(
            fakeWaitFor([&] { return log.notices.last().changes.value(replyId).testFlag(Part::status); }));
        QVERIFY(!log.notices.last().reset);
        // Every notice is followed by changed() at once.
        for (qsizetype i = 0; i < log.order.size(); ++i) {
            if (log.order[i] != QLatin1String("changed")) {
                QVERIFY(i + 1 < log.order.size());
                QCOMPARE(log.order[i + 1], QStringLiteral("changed"));
            }
        }
    }

    // Steps, suggestions and artifacts name their parts.
    void stepsAndMetadataNameTheirParts()
    {
        ChatService service(&DioClient::instance());
        NoticeLog log(service);
        const QByteArray exec = line(Json { { "metadata",
            { { "type", "tool_execution" }, { "toolName", "web_search" }, { "toolCallId", "t1" } } } });
        const QByteArray result = line(Json {
            { "metadata", { { "type", "tool_result" }, { "toolCallId", "t1" }, { "durationMs", 5 } } } });
        const QByteArray prompts = line(
            Json { { "metadata", { { "type", "suggestedPrompts" }, { "suggestions", { "More" } } } } });
        serveSteps(oneEventPerRead({ meta("c-1"), exec, result, prompts, done() }, 30));
        QVERIFY(send(service, QStringLiteral("hi")));
        const QString replyId = service.streamingMessageId().value_or(QString());
        QVERIFY(waitIdle(service));

        Parts seen;
        for (const Notice& n : log.notices) {
            if (!n.reset && n.changes.contains(replyId))
                seen |= n.changes.value(replyId);
        }
        QVERIFY(seen.testFlag(Part::steps));
        QVERIFY(seen.testFlag(Part::metadata));
        QVERIFY(!seen.testFlag(Part::text));
    }

    // Many tokens in one read: one notice for that event-loop turn.
    void oneNoticePerTurn()
    {
        ChatService service(&DioClient::instance());
        NoticeLog log(service);
        QByteArray burst = meta("c-1");
        QString expected;
        for (int i = 0; i < 50; ++i) {
            burst += token("ab");
            expected += QStringLiteral("ab");
        }
        serveSteps({ { burst, 30 }, { done(), 60 } });
        QVERIFY(send(service, QStringLiteral("hi")));
        const QString replyId = service.streamingMessageId().value_or(QString());
        QVERIFY(waitIdle(service));
        int textNotices = 0;
        for (const Notice& n : log.notices) {
            if (!n.reset && n.changes.value(replyId).testFlag(Part::text)) {
                ++textNotices;
                QCOMPARE(n.lastContent, expected);
            }
        }
        QCOMPARE(textNotices, 1);
    }

    // Reasoning arriving every few milliseconds: told at once, then at most
    // once more per 80 ms window.
    void reasoningIsThrottled()
    {
        ChatService service(&DioClient::instance());
        NoticeLog log(service);
        QList<QByteArray> events { meta("c-1") };
        for (int i = 0; i < 25; ++i)
            events << reasoningToken("r");
        events << done();
        serveSteps(oneEventPerRead(events, 8));
        QVERIFY(send(service, QStringLiteral("hi")));
        const QString replyId = service.streamingMessageId().value_or(QString());
        QVERIFY(waitIdle(service));
        QList<qint64> times;
        for (const Notice& n : log.notices) {
            const Parts parts = n.changes.value(replyId);
            // The end of the turn notifies on its own (with the status).
            if (!n.reset && parts.testFlag(Part::reasoning) && !parts.testFlag(Part::status))
                times << n.atMs;
        }
        QVERIFY(times.size() >= 2);
        QVERIFY2(times.size() < 25 / 2, qPrintable(QString::number(times.size())));
        for (qsizetype i = 2; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 2] >= ChatService::reasoningNotifyIntervalMs - 5,
                qPrintable(QStringLiteral("three notices within %1 ms").arg(times[i] - times[i - 2])));
        QCOMPARE(service.messages().last().reasoning->size(), 25);
    }

    // Messages added, removed, renamed or replaced: the list is read again.
    void listChangesReset()
    {
        ChatService service(&DioClient::instance());
        NoticeLog log(service);
        // A turn adds the leader's message and the reply.
        serveSteps(oneEventPerRead({ meta("c-1", "u-1"), token("ok"), done() }, 30));
        QVERIFY(send(service, QStringLiteral("hi")));
        QVERIFY(fakeWaitFor([&] { return log.resets() > 0; }));
        // The stream's meta event names the leader's message: its row id changes.
        const int beforeMeta = log.resets();
        QVERIFY(waitIdle(service));
        QVERIFY(log.resets() > beforeMeta);
        QCOMPARE(service.messages().first().id, QStringLiteral("u-1"));

        // A progress line is a message of its own.
        log.clear();
        serveSteps(oneEventPerRead(
            { line(Json { { "metadata", { { "type", "progress" }, { "message", "Sending 3 of 10" } } } }),
                done() },
            30));
        QVERIFY(send(service, QStringLiteral("again")));
        QVERIFY(waitIdle(service));
        QVERIFY(log.resets() >= 2);

        // Stopping before any text removes the empty reply.
        log.clear();
        _f->host.onReply("POST", "/conversation/respond",
            FakeReply::stream(200, { { meta("c-1"), 0 } }, FakeStreamEnd::Hold));
        _f->host.onJson("POST", "/conversation/stop", 200, Json::object());
        QVERIFY(send(service, QStringLiteral("third")));
        const qsizetype withPlaceholder = service.messages().size();
        QVERIFY(fakeSettle());
        log.clear();
        QCoro::waitFor(service.stopGeneration());
        QVERIFY(fakeWaitFor([&] { return !log.notices.isEmpty(); }));
        QCOMPARE(service.messages().size(), withPlaceholder - 1);
        QVERIFY(log.notices.last().reset);

        // A new chat empties the list.
        log.clear();
        service.initializeNewChat();
        QVERIFY(fakeWaitFor([&] { return !log.notices.isEmpty(); }));
        QVERIFY(log.notices.last().reset);
    }

    // Opening and paging reset; a reload that finds the same messages tells
    // only what changed.
    void loadsResetOnlyWhenTheListChanges()
    {
        _f->serveConversation(QStringLiteral("c-1"),
            Json::array({ storedMessage("m1", "first", 10), storedMessage("m2", "second", 9, "assistant") }),
            4);
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        ChatService service(&DioClient::instance());
        NoticeLog log(service);
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c-1")));
        QVERIFY(fakeWaitFor([&] { return log.resets() > 0; }));
        QCOMPARE(service.messages().size(), 2);

        // The same two messages again, the second one edited on the server.
        log.clear();
        _f->serveConversation(QStringLiteral("c-1"),
            Json::array(
                { storedMessage("m1", "first", 10), storedMessage("m2", "second, edited", 9, "assistant") }),
            4);
        QCoro::waitFor(service.loadMessages());
        QVERIFY(fakeWaitFor([&] { return !log.notices.isEmpty(); }));
        QCOMPARE(log.resets(), 0);
        Parts all;
        for (const Notice& n : log.notices) {
            QVERIFY(!n.changes.contains(QStringLiteral("m1")));
            all |= n.changes.value(QStringLiteral("m2"));
        }
        QVERIFY(all.testFlag(Part::text));

        // An older page comes in front: the list is new.
        log.clear();
        _f->serveConversation(QStringLiteral("c-1"),
            Json::array({ storedMessage("m0", "older", 20), storedMessage("m00", "oldest", 21) }), 4);
        QVERIFY(QCoro::waitFor(service.loadOlderMessages()));
        QVERIFY(fakeWaitFor([&] { return log.resets() > 0; }));
        QCOMPARE(service.messages().size(), 4);
    }
};

VESK_TEST_MAIN(TstChatServiceNotices)
#include "tst_chat_service_notices.moc"
