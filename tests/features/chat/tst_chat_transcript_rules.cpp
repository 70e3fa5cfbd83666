// The rules behind the transcript that need no widget: the reasoning box's
// texts, which row a message gets, the transcript's geometry and anchors,
// and the conversation page's title and dates.

#include "data/chat/message.h"
#include "features/chat/conversation_page.h"
#include "features/chat/message_routing.h"
#include "features/chat/reasoning_text.h"
#include "features/chat/transcript_layout.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

using namespace reasoning_text;
using message_routing::RowKind;

namespace {

ThinkingStep step(const QString& message, std::optional<QString> tool = std::nullopt,
    std::optional<QString> status = QStringLiteral("ok"), std::optional<qint64> duration = std::nullopt)
{
    ThinkingStep s;
    s.message = message;
    s.toolName = tool;
    s.status = status;
    s.durationMs = duration;
    return s;
}

ThinkingRound round(qint64 index, std::optional<QString> reasoning, QList<ThinkingStep> steps = {})
{
    return ThinkingRound { index, reasoning, steps };
}

Message message(const Json& record)
{
    return Message::fromJson(record);
}

} // namespace

class TestChatTranscriptRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void durations_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("ms") << qint64(999) << "999ms";
        QTest::newRow("one second") << qint64(1000) << "1.0s";
        QTest::newRow("below ten") << qint64(2300) << "2.3s";
        QTest::newRow("rounded") << qint64(12400) << "12s";
        QTest::newRow("just below a minute") << qint64(59600) << "60s";
        QTest::newRow("minute") << qint64(60000) << "1m";
        QTest::newRow("minutes and seconds") << qint64(125000) << "2m 5s";
    }
    void durations()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatDurationMs(ms), text);
    }

    void elapsedSuffix()
    {
        QCOMPARE(withElapsed(QStringLiteral("Thinking"), std::nullopt), QStringLiteral("Thinking"));
        QCOMPARE(withElapsed(QStringLiteral("Thinking"), 2), QStringLiteral("Thinking"));
        QCOMPARE(withElapsed(QStringLiteral("Thinking"), 3), QStringLiteral("Thinking \u00B7 3s"));
        QCOMPARE(withElapsed(QStringLiteral("Thinking"), 59), QStringLiteral("Thinking \u00B7 59s"));
        QCOMPARE(withElapsed(QStringLiteral("Thinking"), 65), QStringLiteral("Thinking \u00B7 1:05"));
        QCOMPARE(withElapsed(QStringLiteral("Thinking"), 75), QStringLiteral("Thinking \u00B7 1:15"));
    }

    void batchLabels()
    {
        const QList<ThinkingStep> search = { step(QStringLiteral("a"), QStringLiteral("web_search")),
            step(QStringLiteral("b"), QStringLiteral("create_task")) };
        QCOMPARE(settledBatchLabel(search), QStringLiteral("Searched 2 sources"));
        // A step without a tool name is judged by its words.
        QVERIFY(batchIsSourceSearch({ step(QStringLiteral("Reading the article")) }));
        QList<ThinkingStep> tasks = { step(QStringLiteral("a"), QStringLiteral("t1"), std::nullopt),
            step(QStringLiteral("b"), QStringLiteral("t2"), QStringLiteral("executing")),
            step(QStringLiteral("c"), QStringLiteral("t3"), QStringLiteral("ok")),
            step(QStringLiteral("d"), QStringLiteral("t4"), std::nullopt) };
        QCOMPARE(liveBatchLabel(tasks), QStringLiteral("Working on 4 tasks \u00B7 1/4"));
        QCOMPARE(settledBatchLabel(tasks), QStringLiteral("Ran 4 tasks"));
        tasks[0].durationMs = 1200;
        tasks[2].durationMs = 3000;
        QCOMPARE(settledBatchLabel(tasks), QStringLiteral("Ran 4 tasks \u00B7 4.2s"));
    }

    void quietRow()
    {
        Inputs settled;
        settled.durationLabel = QStringLiteral("Thought for 8s");
        settled.rounds = { round(0, QStringLiteral("why"),
            { step(QStringLiteral("a")), step(QStringLiteral("b")), step(QStringLiteral("c")),
                step(QStringLiteral("d")) }) };
        settled.sources = { Json { { "key", "k1" } }, Json { { "key", "k2" } } };
        QCOMPARE(quietRowText(settled, std::nullopt),
            QStringLiteral("Thought for 8s \u00B7 4 steps \u00B7 2 sources"));
        settled.rounds = {};
        QCOMPARE(settledLine(settled), QStringLiteral("Thought for 8s"));
        QCOMPARE(settledLine(Inputs {}), QStringLiteral("Thought for a moment"));

        // While live, the last round speaks: one step wins over its reasoning.
        Inputs live;
        live.streaming = true;
        live.rounds = { round(0, QStringLiteral("Looking at goals\nmore")),
            round(1, QStringLiteral("Now the calendar"), { step(QStringLiteral("Reading the calendar")) }) };
        QVERIFY(live.isLive());
        QCOMPARE(quietRowText(live, 1), QStringLiteral("Reading the calendar"));
        QCOMPARE(quietRowText(live, 12), QStringLiteral("Reading the calendar \u00B7 12s"));
        live.rounds = { round(0, QStringLiteral("  Looking at goals\nmore")) };
        QCOMPARE(liveStatusText(live), QStringLiteral("Looking at goals"));
        // Only a status line: the minimal indicator with the seconds.
        Inputs status;
        status.streaming = true;
        status.statusMessage = QStringLiteral("Thinking...");
        QCOMPARE(quietRowText(status, 5), QStringLiteral("Thinking... \u00B7 5s"));
        // The first characters of the reply end the live state.
        status.hasContent = true;
        QVERIFY(!status.isLive());
    }

    void latestSourceWinsTies()
    {
        Inputs live;
        live.streaming = true;
        live.sources = { Json { { "key", "a" }, { "message", "first" }, { "ts", "2026-01-01T10:00:00Z" } },
            Json { { "key", "b" }, { "message", "second" }, { "ts", "2026-01-01T10:00:05Z" } },
            Json { { "key", "c" }, { "message", "third" }, { "ts", "2026-01-01T10:00:05Z" } },
            Json { { "key", "d" }, { "message", "no time" } } };
        QCOMPARE(liveStatusText(live), QStringLiteral("third"));
        QCOMPARE(sourceRowText(Json { { "label", "example.org" } }), QStringLiteral("example.org"));
        QCOMPARE(sourceRowText(Json { { "message", 3 } }), QStringLiteral("Working\u2026"));
    }

    void timelineRows()
    {
        QList<ThinkingStep> five;
        for (int i = 0; i < 5; ++i)
            five << step(QStringLiteral("s%1").arg(i));
        QList<TimelineEntry> entries = timelineEntries({ round(0, std::nullopt, five) });
        QCOMPARE(entries.size(), 5);
        for (const TimelineEntry& e : entries)
            QCOMPARE(e.kind, TimelineEntry::Kind::soloStep);

        entries = timelineEntries({ round(0, QStringLiteral("think"), { step(QStringLiteral("one")) }),
            round(1, std::nullopt,
                { step(QStringLiteral("a")), step(QStringLiteral("b")), step(QStringLiteral("c")) }) });
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).identity, QStringLiteral("round_0_reasoning"));
        QCOMPARE(entries.at(1).identity, QStringLiteral("round_0_step_one"));
        QCOMPARE(entries.at(2).kind, TimelineEntry::Kind::batch);
        QCOMPARE(settledBatchLabel(entries.at(2).steps), QStringLiteral("Ran 3 tasks"));
        // Two steps with the same words stay two rows.
        entries = timelineEntries(
            { round(0, std::nullopt, { step(QStringLiteral("same")), step(QStringLiteral("same")) }) });
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(0).identity != entries.at(1).identity);
    }

    void routing_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("kind");
        QTest::newRow("resolved interrupt")
            << R"({"id":"m","messageType":"interrupt","metadata":{"type":"interrupt","interruptStatus":"RESOLVED"}})"
            << int(RowKind::resolvedInterrupt);
        QTest::newRow("expired interrupt")
            << R"({"id":"m","messageType":"interrupt","metadata":{"type":"interrupt","interruptStatus":"EXPIRED"}})"
            << int(RowKind::resolvedInterrupt);
        QTest::newRow("pending interrupt")
            << R"({"id":"m","messageType":"interrupt","metadata":{"type":"interrupt","interruptStatus":"PENDING"}})"
            << int(RowKind::interruptCard);
        QTest::newRow("interrupt without the type key")
            << R"({"id":"m","messageType":"interrupt","metadata":{"interruptStatus":"RESOLVED"}})"
            << int(RowKind::interruptCard);
        QTest::newRow("progress") << R"({"id":"m","messageType":"progress","metadata":{}})"
                                  << int(RowKind::nothing);
        QTest::newRow("user")
            << R"({"id":"m","direction":"OUTBOUND","content":"hi","metadata":{"role":"user"}})"
            << int(RowKind::userBubble);
        QTest::newRow("user with a news item is a reply")
            << R"({"id":"m","direction":"OUTBOUND","content":"hi","metadata":{"role":"user","newsItem":null}})"
            << int(RowKind::assistantReply);
        QTest::newRow("assistant")
            << R"({"id":"m","direction":"INBOUND","content":"hi","metadata":{"role":"assistant"}})"
            << int(RowKind::assistantReply);
    }
    void routing()
    {
        QFETCH(QString, record);
        QFETCH(int, kind);
        QCOMPARE(int(message_routing::route(message(Json::parse(record.toStdString())))), kind);
    }

    void wrongTypedStatusIsAnError()
    {
        const Message m = message(Json::parse(
            R"({"id":"m","messageType":"interrupt","metadata":{"type":"interrupt","interruptStatus":3}})"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, message_routing::route(m));
    }

    void editability_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("editable");
        QTest::newRow("idle") << "m1"
                              << R"({"role":"user"})"
                              << "hello" << false << true;
        QTest::newRow("while a reply streams") << "m1"
                                               << R"({"role":"user"})"
                                               << "hello" << true << false;
        QTest::newRow("a client-only id") << "temp-user-1"
                                          << R"({"role":"user"})"
                                          << "hello" << false << false;
        QTest::newRow("no stored role") << "m1"
                                        << R"({})"
                                        << "hello" << false << false;
        QTest::newRow("blank") << "m1"
                               << R"({"role":"user"})"
                               << "   " << false << false;
    }
    void editability()
    {
        QFETCH(QString, id);
        QFETCH(QString, metadata);
        QFETCH(QString, content);
        QFETCH(bool, busy);
        QFETCH(bool, editable);
        Json record = { { "id", id.toStdString() }, { "direction", "OUTBOUND" },
            { "content", content.toStdString() }, { "metadata", Json::parse(metadata.toStdString()) } };
        QCOMPARE(message_routing::isEditable(message(record), busy), editable);
    }

    void userTimeLabels()
    {
        Json record = { { "id", "m" }, { "direction", "OUTBOUND" }, { "content", "x" },
            { "createdAt",
                QDateTime(QDate(2026, 3, 5), QTime(15, 7)).toUTC().toString(Qt::ISODate).toStdString() },
            { "sentBy", "u2" }, { "senderName", " Dana " } };
        const Message teammate = message(record);
        QCOMPARE(message_routing::userTimeLabel(teammate, QStringLiteral("u1")),
            QStringLiteral("Dana \u00B7 3:07 PM"));
        QCOMPARE(message_routing::userTimeLabel(teammate, QStringLiteral("u2")), QStringLiteral("3:07 PM"));
    }

    void layoutAnchorsKeepTheReadersRow()
    {
        TranscriptLayout layout;
        layout.reset({ "a", "b", "c", "d" }, { 100, 50, 200, 80 });
        QCOMPARE(layout.totalHeight(), 430);
        QCOMPARE(layout.rowAt(120), 1);
        QCOMPARE(layout.rowAt(10000), 3);
        const TranscriptLayout::Anchor anchor = layout.anchorAt(170); // 20 into "c"
        QCOMPARE(anchor.id, QStringLiteral("c"));
        QCOMPARE(anchor.offset, 20);
        // A row above grows: the anchor's position follows it.
        QVERIFY(layout.setHeight(0, 160));
        QCOMPARE(layout.positionOf(anchor, 0), 230);
        // A row below grows: nothing above moves.
        layout.setHeight(3, 500);
        QCOMPARE(layout.positionOf(anchor, 0), 230);
        // A vanished row gives the fallback.
        layout.reset({ "a", "b" }, { 10, 10 });
        QCOMPARE(layout.positionOf(anchor, 7), 7);
    }

    void growingLastRowRecomputesOneTop()
    {
        std::vector<QString> ids;
        std::vector<int> heights;
        for (int i = 0; i < 2000; ++i) {
            ids.push_back(QString::number(i));
            heights.push_back(40);
        }
        TranscriptLayout layout;
        layout.reset(ids, heights);
        QCOMPARE(layout.totalHeight(), 80000);
        const int before = layout.recomputedRows();
        for (int token = 0; token < 100; ++token) {
            layout.setHeight(1999, 41 + token);
            QCOMPARE(layout.totalHeight(), 79960 + 41 + token);
        }
        QCOMPARE(layout.recomputedRows() - before, 100);
        // Zero-height rows (progress lines) never cover a position.
        layout.reset({ "a", "p", "b" }, { 50, 0, 50 });
        QCOMPARE(layout.rowAt(50), 2);
    }

    void pageTitlesAndDates()
    {
        QCOMPARE(ConversationPage::truncateTitle(QString(40, QLatin1Char('x'))),
            QString(25, QLatin1Char('x')) + "...");
        QCOMPARE(
            ConversationPage::truncateTitle(QString(25, QLatin1Char('y'))), QString(25, QLatin1Char('y')));
        const QDateTime now(QDate(2026, 3, 13), QTime(12, 0));
        QCOMPARE(ConversationPage::formatDate(std::nullopt, now), QStringLiteral("Unknown"));
        QCOMPARE(ConversationPage::formatDate(QDateTime(QDate(2026, 3, 13), QTime(9, 5)), now),
            QStringLiteral("Today at 9:05"));
        QCOMPARE(ConversationPage::formatDate(QDateTime(QDate(2026, 3, 12), QTime(11, 30)), now),
            QStringLiteral("Yesterday at 11:30"));
        QCOMPARE(ConversationPage::formatDate(QDateTime(QDate(2026, 3, 10), QTime(12, 0)), now),
            QStringLiteral("3 days ago"));
        QCOMPARE(ConversationPage::formatDate(QDateTime(QDate(2026, 3, 5), QTime(12, 0)), now),
            QStringLiteral("5/3/2026"));
    }
};

VESK_TEST_MAIN(TestChatTranscriptRules)
#include "tst_chat_transcript_rules.moc"
