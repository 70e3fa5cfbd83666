#include "data/chat/chat_resume_event.h"
#include "data/chat/chat_stream_records.h"
#include "data/chat/conversation.h"
#include "data/chat/execution_receipt.h"
#include "data/chat/message.h"
#include "data/chat_records/bound_artifact.h"
#include "data/chat_records/payload_reader.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

#include <limits>
#include <optional>

Q_DECLARE_METATYPE(Json)

namespace {
Json parse(const char* text)
{
    return *json::parse(QByteArray(text));
}
QString dumped(const Json& value)
{
    return QString::fromUtf8(json::dump(value));
}
} // namespace

// Compares two JSON values by their compact text.
#define QCOMPARE_JSON(actual, expected) QCOMPARE(dumped(actual), dumped(Json(expected)))

class TstChatRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- Message reading -----------------------------------------------------------

    void messageDirection_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<MessageDirection>("direction");
        QTest::newRow("neither direction nor role") << parse("{}") << MessageDirection::OUTBOUND;
        QTest::newRow("role user") << parse(R"({"role":"user"})") << MessageDirection::OUTBOUND;
        QTest::newRow("role assistant") << parse(R"({"role":"assistant"})") << MessageDirection::INBOUND;
        QTest::newRow("role of another type") << parse(R"({"role":3})") << MessageDirection::INBOUND;
        QTest::newRow("direction inbound")
            << parse(R"({"direction":"INBOUND","role":"user"})") << MessageDirection::INBOUND;
        QTest::newRow("lower-case direction is unknown")
            << parse(R"({"direction":"inbound"})") << MessageDirection::OUTBOUND;
    }
    void messageDirection()
    {
        QFETCH(Json, record);
        QFETCH(MessageDirection, direction);
        QCOMPARE(Message::fromJson(record).direction, direction);
    }

    void messageTypeAndKind_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<MessageType>("type");
        QTest::addColumn<QString>("messageType");
        QTest::newRow("interrupt as type")
            << parse(R"({"type":"interrupt"})") << MessageType::TEXT << "interrupt";
        QTest::newRow("messageType without type")
            << parse(R"({"messageType":"progress"})") << MessageType::TEXT << "progress";
        QTest::newRow("medium") << parse(R"({"type":"IMAGE"})") << MessageType::IMAGE << "IMAGE";
        QTest::newRow("none") << parse("{}") << MessageType::TEXT << QString();
    }
    void messageTypeAndKind()
    {
        QFETCH(Json, record);
        QFETCH(MessageType, type);
        QFETCH(QString, messageType);
        const Message m = Message::fromJson(record);
        QCOMPARE(m.type, type);
        QCOMPARE(m.messageType.value_or(QString()), messageType);
    }

    void messageRejectsWrongScalars_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<bool>("formatError");
        QTest::newRow("numeric content") << parse(R"({"content":5})") << false;
        QTest::newRow("numeric status") << parse(R"({"status":1})") << false;
        QTest::newRow("numeric interrupt id in metadata")
            << parse(R"({"metadata":{"interruptId":7}})") << false;
        QTest::newRow("numeric date") << parse(R"({"createdAt":12})") << false;
        QTest::newRow("unreadable date") << parse(R"({"createdAt":"yesterday"})") << true;
    }
    void messageRejectsWrongScalars()
    {
        QFETCH(Json, record);
        QFETCH(bool, formatError);
        if (formatError)
            QVERIFY_THROWS_EXCEPTION(json::FormatError, Message::fromJson(record));
        else
            QVERIFY_THROWS_EXCEPTION(json::TypeError, Message::fromJson(record));
    }

    void messageListKeysOfAnotherTypeCountAsMissing()
    {
        const Message m
            = Message::fromJson(parse(R"({"metadata":"x","attachments":{"a":1},"artifacts":"y"})"));
        QVERIFY(!m.metadata);
        QVERIFY(!m.attachments);
    }

    void messageSkipsUnreadableAttachments()
    {
        const Message m = Message::fromJson(parse(
            R"({"attachments":[{"id":"a","name":"x.png","contentType":"image/png"},"junk",{"size":"big"}]})"));
        QVERIFY(m.attachments);
        QCOMPARE(m.attachments->size(), 1);
        QCOMPARE(m.attachments->first().fileName, QStringLiteral("x.png"));
    }

    void messageTopLevelArtifactsJoinTheMetadata()
    {
        const Message m
            = Message::fromJson(parse(R"({"metadata":{"role":"assistant","artifacts":[{"artifactId":"old"}]},
                      "artifacts":[{"artifactId":"a"},"junk",{"artifactId":"b"}]})"));
        QCOMPARE_JSON(m.metadataOrEmpty()["role"], "assistant");
        QCOMPARE_JSON(m.metadataOrEmpty()["artifacts"], parse(R"([{"artifactId":"a"},{"artifactId":"b"}])"));

        const Message unchanged
            = Message::fromJson(parse(R"({"metadata":{"artifacts":[{"artifactId":"old"}]},"artifacts":[]})"));
        QCOMPARE_JSON(unchanged.metadataOrEmpty()["artifacts"], parse(R"([{"artifactId":"old"}])"));
    }

    void messageReasoning_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("reasoning");
        QTest::newRow("segments joined untrimmed")
            << parse(R"({"metadata":{"thinkingSegments":[{"reasoning":"one "},{"reasoning":"two"}]}})")
            << "one \n\ntwo";
        QTest::newRow("blank segments fall back to the record")
            << parse(R"({"reasoning":"top","metadata":{"thinkingSegments":[{"reasoning":"  "}]}})") << "top";
        QTest::newRow("nothing") << parse("{}") << QString();
    }
    void messageReasoning()
    {
        QFETCH(Json, record);
        QFETCH(QString, reasoning);
        QCOMPARE(Message::fromJson(record).reasoning.value_or(QString()), reasoning);
    }

    void messageWritesInFixedOrder()
    {
        const Message m = Message::fromJson(parse(
            R"({"id":"m1","createdAt":"2024-03-01T10:00:00Z","updatedAt":"2024-03-01T10:00:00.250Z"})"));
        const Json out = m.toJson();
        QStringList keys;
        for (const auto& [key, value] : out.items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys,
            (QStringList { "id", "conversationId", "content", "type", "direction", "metadata", "status",
                "createdAt", "updatedAt", "messageType", "interruptId" }));
        QVERIFY(out["metadata"].is_null());
        QCOMPARE_JSON(out["updatedAt"], "2024-03-01T10:00:00.250Z");
        const Message reread = Message::fromJson(out);
        QCOMPARE(reread.createdAt, m.createdAt);
        QCOMPARE(reread.updatedAt, m.updatedAt);
    }

    void messageReadsWithoutDatesAsNow()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const Message m = Message::fromJson(parse("{}"));
        QVERIFY(m.createdAt >= before.addSecs(-1) && m.createdAt <= QDateTime::currentDateTime());
    }

    void copyWithKeepsWhatIsNotReplaced()
    {
        Message m = Message::fromJson(parse(
            R"({"type":"IMAGE","createdAt":"2024-01-01T00:00:00Z","attachments":[{"id":"a"}],"metadata":{"k":1}})"));
        const Message copy = m.copyWith({ .content = QStringLiteral("new") });
        QCOMPARE(copy.content, QStringLiteral("new"));
        QCOMPARE(copy.type, MessageType::IMAGE);
        QCOMPARE(copy.createdAt, m.createdAt);
        QCOMPARE(copy.attachments->size(), 1);
        QCOMPARE(copy.metadata.get(), m.metadata.get()); // shared, never copied for an unchanged map
        const Message replaced = m.copyWith({ .metadata = Json { { "k", 2 } } });
        QCOMPARE_JSON((*m.metadata)["k"], 1);
        QCOMPARE_JSON((*replaced.metadata)["k"], 2);
    }

    void roleFallsBackToDirection()
    {
        QCOMPARE(Message::fromJson(parse(R"({"role":"user"})")).role(), QStringLiteral("user"));
        QCOMPARE(Message::fromJson(parse(R"({"direction":"INBOUND"})")).role(), QStringLiteral("assistant"));
        QCOMPARE(
            Message::fromJson(parse(R"({"metadata":{"role":"system"}})")).role(), QStringLiteral("system"));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, Message::fromJson(parse(R"({"metadata":{"role":1}})")).role());
    }

    // --- Derived views -----------------------------------------------------------------

    void viewsWithoutMetadata()
    {
        const Message m = Message::fromJson(parse(R"({"type":"interrupt"})"));
        QVERIFY(m.suggestedPrompts().isEmpty());
        QVERIFY(m.thinkingRounds().isEmpty());
        QVERIFY(m.reasoningSteps().isEmpty());
        QVERIFY(!m.executionReceipts());
        QVERIFY(!m.thinkingDurationLabel());
        QVERIFY(!m.isMultiItemInterrupt());
        QVERIFY(m.isPendingInterrupt());
        QVERIFY(!m.isProgress());
    }

    void thinkingDurationLabel_data()
    {
        QTest::addColumn<Json>("duration");
        QTest::addColumn<QString>("label");
        QTest::newRow("fraction rounds") << Json(1500.4) << "Thought for 2s";
        QTest::newRow("just under a minute") << Json(59400) << "Thought for 59s";
        QTest::newRow("half a second rounds up to a minute") << Json(59500) << "Thought for 1m";
        QTest::newRow("minute and a second") << Json(61000) << "Thought for 1m 1s";
        QTest::newRow("whole minutes") << Json(120000) << "Thought for 2m";
        QTest::newRow("text is no duration") << Json("5000") << QString();
    }
    void thinkingDurationLabel()
    {
        QFETCH(Json, duration);
        QFETCH(QString, label);
        Message m;
        m.metadata = Message::shareMetadata(Json { { "thinkingDuration", duration } });
        QCOMPARE(m.thinkingDurationLabel().value_or(QString()), label);
    }

    void suggestedPromptsKeepNonBlankTexts()
    {
        Message m;
        m.metadata = Message::shareMetadata(parse(R"({"suggestedPrompts":["  ",3," Next? "]})"));
        QCOMPARE(m.suggestedPrompts(), QStringList { " Next? " });
    }

    void thinkingRoundsOrderAndIndexing()
    {
        Message m;
        m.metadata = Message::shareMetadata(parse(R"({"thinkingSegments":[
            {"roundIndex":2,"reasoning":"late","steps":[{"message":"s","durationMs":"x"},{"icon":"no message"}]},
            {"roundIndex":0,"reasoning":"early"},
            "junk",
            {"reasoning":"  "}]})"));
        const QList<ThinkingRound> rounds = m.thinkingRounds();
        QCOMPARE(rounds.size(), 3);
        QCOMPARE(rounds[0].roundIndex, 0);
        QCOMPARE(rounds[1].roundIndex, 2);
        QCOMPARE(rounds[2].roundIndex, 2); // no index: the number of rounds built before it
        QCOMPARE(rounds[0].reasoning.value_or(QString()), QStringLiteral("early"));
        QVERIFY(!rounds[2].reasoning);
        QCOMPARE(rounds[1].steps.size(), 1);
        QVERIFY(!rounds[1].steps[0].durationMs);
    }

    void flatStepsFromToolCalls()
    {
        Message m;
        m.reasoning = QStringLiteral("thought");
        m.metadata = Message::shareMetadata(
            parse(R"({"toolCalls":[{"tool":"calendar_lookup"},{"tool":"search_news_items"}]})"));
        const QList<Json> steps = m.reasoningSteps();
        QCOMPARE(steps.size(), 2);
        QCOMPARE_JSON(steps[0], parse(R"({"message":"Calendar lookup","icon":"calendar"})"));
        QCOMPARE_JSON(steps[1]["icon"], "search"); // "search" is tested before "news"
        const QList<ThinkingRound> rounds = m.thinkingRounds();
        QCOMPARE(rounds.size(), 1);
        QCOMPARE(rounds[0].steps.size(), 2);
        QCOMPARE(rounds[0].reasoning.value_or(QString()), QStringLiteral("thought"));
    }

    void interruptViews()
    {
        Message m;
        m.messageType = QStringLiteral("interrupt");
        m.metadata = Message::shareMetadata(parse(R"({"interruptStatus":"RESOLVED","items":["a","b"]})"));
        QVERIFY(!m.isPendingInterrupt());
        QVERIFY(!m.isMultiItemInterrupt());
        m.metadata = Message::shareMetadata(
            parse(R"({"items":[{"id":"1"}],"header":"H","mandateContext":{"a":1}})"));
        QVERIFY(m.isMultiItemInterrupt());
        QCOMPARE(m.multiItemHeader().value_or(QString()), QStringLiteral("H"));
        QVERIFY(m.multiItemMandateContext());
    }

    // --- Bound artifacts and receipts -------------------------------------------------------

    void boundArtifactReading()
    {
        const BoundArtifact a = BoundArtifact::fromJson(
            parse(R"({"id":"x1","url":"https:\/\/f\/x","role":"created","boundAt":"no date"})"));
        QCOMPARE(a.artifactId, QStringLiteral("x1"));
        QCOMPARE(a.downloadUrl.value_or(QString()), QStringLiteral("https://f/x"));
        QCOMPARE(a.role, BoundArtifactRole::created);
        QVERIFY(!a.boundAt);
        QCOMPARE_JSON(a.toJson(),
            parse(
                R"({"artifactId":"x1","kind":"","fileName":"","role":"CREATED","downloadUrl":"https:\/\/f\/x"})"));
        QCOMPARE(BoundArtifact::fromJson(parse("{}")), BoundArtifact::fromJson(parse(R"({"kind":"pdf"})")));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, BoundArtifact::fromJson(parse(R"({"artifactId":5})")));
    }

    void receiptsParsing()
    {
        const auto receipts = ExecutionReceipt::parseList(
            parse(R"([{"status":"executed"},"text",{"label":"  Sent it  ","status":"executed","entity":""},
                      {"label":"x","status":"weird","reason":"r"}])"));
        QVERIFY(receipts);
        QCOMPARE(receipts->size(), 2);
        QCOMPARE(receipts->at(0).status, ExecutionReceiptStatus::executed);
        QCOMPARE(receipts->at(0).label, QStringLiteral("Sent it"));
        QVERIFY(!receipts->at(0).entity);
        QCOMPARE(receipts->at(1).status, ExecutionReceiptStatus::unknown);
        QVERIFY(!ExecutionReceipt::parseList(parse(R"({"a":1})")));
    }

    void stripReceiptSection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("intro, section, closing")
            << "Intro\n\n**What actually happened**\n- one\n- two\n\nClosing"
            << "Intro\n\nClosing";
        QTest::newRow("section at the end") << "Intro\n**What actually happened:**\n1. one\n2) two\n"
                                            << "Intro";
        QTest::newRow("one blank line keeps the list going")
            << "Intro\n**What actually happened**\n- one\n\n- two\nTail"
            << "Intro\n\nTail";
        QTest::newRow("two blank lines end it") << "Intro\n**What actually happened**\n- one\n\n\n- two"
                                                << "Intro\n\n- two";
        QTest::newRow("markdown heading is not the bold heading")
            << "Intro\n## What actually happened\n- one"
            << "Intro\n## What actually happened\n- one";
        QTest::newRow("no section") << "Plain reply"
                                    << "Plain reply";
        QTest::newRow("only the section") << "**What actually happened**\n- x"
                                          << "";
    }
    void stripReceiptSection()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(stripExecutionReceiptSection(text), expected);
    }

    // --- Conversation ---------------------------------------------------------------------

    void conversationReading()
    {
        const Conversation c = Conversation::fromJson(parse(R"({"id":"c1","source":"new_news",
            "openArtifacts":{"a":1},"draftEntityType":5,
            "messages":[{"id":"m1"},{"id":"m2","content":7},"junk",{"id":"m3"}],"totalMessages":60})"));
        QCOMPARE(c.source, ConversationSource::OTHERS);
        QCOMPARE(c.sourceAsString(), QStringLiteral("OTHERS"));
        QVERIFY(c.openArtifacts.isEmpty());
        QVERIFY(!c.draftEntityType);
        QCOMPARE(c.messages->size(), 2); // the unreadable one is left out
        QCOMPARE(c.totalMessages.value_or(0), 60);
        const Json out = c.toJson();
        QVERIFY(!out.contains("openArtifacts"));
        QVERIFY(Conversation::fromJson(parse(R"({"id":"c"})")).toJson()["messages"].is_null());
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Conversation::fromJson(parse(R"({"page":1.5})")));
    }

    void setupSessionContext_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("kindLabel"); // empty: no setup facts
        QTest::newRow("strategy draft of a user conversation")
            << parse(R"({"source":"USER_INITIATED","draftEntityType":"strategy","draftEntityId":"d",
                         "metadata":{"kind":"strategy","originHint":"goals"}})")
            << "Strategy";
        QTest::newRow("empty kind") << parse(R"({"source":"SETUP_SESSION","metadata":{"kind":""}})")
                                    << QString();
        QTest::newRow("not a setup conversation")
            << parse(R"({"metadata":{"kind":"strategy"}})") << QString();
    }
    void setupSessionContext()
    {
        QFETCH(Json, record);
        QFETCH(QString, kindLabel);
        const std::optional<SetupSessionContext> context
            = Conversation::fromJson(record).setupSessionContext();
        QCOMPARE(context.has_value(), !kindLabel.isEmpty());
        if (context) {
            QCOMPARE(context->kindLabel(), kindLabel);
            QVERIFY(!context->goalName);
        }
        QCOMPARE(SetupSessionContext { .kind = QString() }.kindLabel(), QStringLiteral("Setup"));
    }

    void sourceIcons()
    {
        QCOMPARE(ConversationSourceUtils::assetFor(ConversationSource::NEW_TWEET).value_or(QString()),
            QStringLiteral("assets/icons/x.svg"));
        QCOMPARE(ConversationSourceUtils::assetFor(ConversationSource::NEW_EVENT).value_or(QString()),
            QStringLiteral("assets/icons/calendar.svg"));
        QVERIFY(!ConversationSourceUtils::assetFor(ConversationSource::SETUP_SESSION));
    }

    // --- Stream records, resume events -----------------------------------------

    void entityChangedEvent()
    {
        QVERIFY(!ChatEntityChangedSseEvent::fromJson(parse(R"({"entityKind":"goal"})")));
        const auto e
            = ChatEntityChangedSseEvent::fromJson(parse(R"({"entityKind":"goal","entityIds":["a",1,"b"]})"));
        QCOMPARE(e->entityIds, (QStringList { "a", "b" }));
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            ChatEntityChangedSseEvent::fromJson(parse(R"({"entityKind":1,"entityIds":[]})")));
    }

    void resumeEvents()
    {
        QCOMPARE_JSON(AnswerQuestionEventV1(QStringLiteral("p"), {}).toJson(),
            parse(R"({"kind":"answer-question-v1","proposalId":"p","response":{}})"));
        QCOMPARE_JSON(ReleaseBroadcastEventV1(QStringLiteral("p"), QStringLiteral("s")).toJson(),
            parse(R"({"kind":"release-broadcast-v1","proposalId":"p","sagaId":"s","scope":"remainder"})"));
        QCOMPARE_JSON(
            ConfirmProposalEventV1(QStringLiteral("p"), QList<Json> { Json { { "a", 1 } } }, { 2 }).toJson(),
            parse(
                R"({"kind":"confirm-proposal-v1","proposalId":"p","editedPayload":[{"a":1}],"droppedIndices":[2]})"));
        QCOMPARE_JSON(ConfirmProposalEventV1(QStringLiteral("p")).toJson(),
            parse(R"({"kind":"confirm-proposal-v1","proposalId":"p"})"));
    }

    // --- Payload numbers -----------------------------------------------------------

    void payloadNumbersReadWhole_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<bool>("rounds"); // rounded() rather than number()
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("throws");
        const qint64 most = std::numeric_limits<qint64>::max();
        const qint64 least = std::numeric_limits<qint64>::min();
        QTest::newRow("number keeps a whole value")
            << parse(R"({"n":7})") << false << true << qint64(7) << false;
        QTest::newRow("number cuts toward zero")
            << parse(R"({"n":2.7})") << false << true << qint64(2) << false;
        QTest::newRow("number cuts a negative toward zero")
            << parse(R"({"n":-2.7})") << false << true << qint64(-2) << false;
        QTest::newRow("rounded takes a half away from zero")
            << parse(R"({"n":2.5})") << true << true << qint64(3) << false;
        QTest::newRow("rounded takes a negative half away from zero")
            << parse(R"({"n":-2.5})") << true << true << qint64(-3) << false;
        QTest::newRow("rounded keeps a whole value")
            << parse(R"({"n":-4})") << true << true << qint64(-4) << false;
        QTest::newRow("number clamps a huge fraction")
            << parse(R"({"n":1e30})") << false << true << most << false;
        QTest::newRow("rounded clamps a huge negative fraction")
            << parse(R"({"n":-1e30})") << true << true << least << false;
        QTest::newRow("number clamps an unsigned value past the range")
            << parse(R"({"n":18446744073709551615})") << false << true << most << false;
        QTest::newRow("number of a missing key") << parse("{}") << false << false << qint64(0) << false;
        QTest::newRow("rounded of null") << parse(R"({"n":null})") << true << false << qint64(0) << false;
        QTest::newRow("number of text throws")
            << parse(R"({"n":"7"})") << false << false << qint64(0) << true;
        QTest::newRow("rounded of a truth value throws")
            << parse(R"({"n":true})") << true << false << qint64(0) << true;
    }

    void payloadNumbersReadWhole()
    {
        QFETCH(Json, record);
        QFETCH(bool, rounds);
        QFETCH(bool, present);
        QFETCH(qint64, value);
        QFETCH(bool, throws);
        const PayloadReader reader(record);
        const auto read = [&] { return rounds ? reader.rounded("n") : reader.number("n"); };
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(json::TypeError, read());
            return;
        }
        const std::optional<qint64> found = read();
        QCOMPARE(found.has_value(), present);
        if (present)
            QCOMPARE(*found, value);
    }
};

VESK_TEST_MAIN(TstChatRecords)
#include "tst_chat_records.moc"
