#include "data/chat_payloads/broadcast_batch_approval_payload.h"
#include "data/chat_payloads/chat_interrupt_resolution_kind.h"
#include "data/chat_payloads/chat_payload_kind.h"
#include "data/chat_payloads/interrupt_resolution_payloads.h"
#include "data/chat_payloads/manuscript_edit_proposal_payload.h"
#include "data/chat_payloads/presentation_edit_proposal_payload.h"
#include "data/chat_payloads/presentation_proposal_payload.h"
#include "data/chat_payloads/project_proposal_payload.h"
#include "data/chat_payloads/question_card_view_model.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "data/chat_payloads/routine_proposal_payload.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/chat_payloads/sequence_proposal_payload.h"
#include "data/chat_payloads/story_project_proposal_payload.h"
#include "data/chat_records/question_card_payload.h"
#include "payload_test_util.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

Json questionsOf(const QList<ProposalAmbiguity>& ambiguities)
{
    Json out = Json::array();
    for (const ProposalAmbiguity& a : ambiguities)
        out.push_back(json::toStd(a.question));
    return out;
}

Json describe(const BroadcastBatchApprovalPayloadV1& p)
{
    Json channels = Json::array();
    for (const BroadcastChannelSummary& c : p.channelSummary)
        channels.push_back(Json { { "platform", json::toStd(c.platform) }, { "count", c.count } });
    Json preview;
    if (p.singleItemPreview) {
        Json media = Json::array();
        for (const BroadcastSingleItemMedia& m : p.singleItemPreview->media)
            media.push_back(Json { { "type", json::toStd(m.type) }, { "url", textOrNull(m.url) },
                { "thumbnailUrl", textOrNull(m.thumbnailUrl) } });
        preview = Json { { "platform", json::toStd(p.singleItemPreview->platform) },
            { "text", json::toStd(p.singleItemPreview->text) },
            { "targetLabel", textOrNull(p.singleItemPreview->targetLabel) }, { "media", media } };
    }
    return Json { { "sagaId", json::toStd(p.sagaId) }, { "title", json::toStd(p.title) },
        { "channelSummary", channels }, { "totalPosts", p.totalPosts }, { "flaggedCount", p.flaggedCount },
        { "reviewState", json::toStd(p.reviewState) }, { "singleItemPreview", preview } };
}

Json describe(const PresentationEditProposalPayloadV1& p)
{
    auto slide = [](const std::optional<SlideContentSummaryV1>& s) {
        return s ? Json { { "heading", textOrNull(s->heading) } } : Json();
    };
    return Json { { "out", p.toJson() }, { "after", slide(p.after) }, { "before", slide(p.before) },
        { "proposalIndexId", json::toStd(p.proposalIndexId) }, { "summary", textOrNull(p.summary) },
        { "reasoning", textOrNull(p.reasoning) } };
}

Json describe(const ProjectProposalPayloadV1& p)
{
    return Json { { "spec", p.spec.toJson() }, { "reasoning", textOrNull(p.reasoning) },
        { "ambiguities", questionsOf(p.ambiguities) } };
}

Json describe(const SequenceProposalPayloadV1& p)
{
    return Json { { "spec", p.spec.toJson() }, { "reasoning", textOrNull(p.reasoning) },
        { "ambiguities", questionsOf(p.ambiguities) } };
}

Json describe(const RoutineProposalPayloadV1& p)
{
    return Json { { "spec", p.spec.toJson() }, { "disposition", json::toStd(p.disposition) },
        { "reasoning", textOrNull(p.reasoning) }, { "ambiguities", questionsOf(p.ambiguities) },
        { "existingRoutineName", textOrNull(p.existingRoutineName) },
        { "adjustmentNote", textOrNull(p.adjustmentNote) } };
}

template<typename Record> std::optional<Json> toJsonOf(const std::optional<Record>& record)
{
    return record ? std::optional<Json>(record->toJson()) : std::nullopt;
}

template<typename Record> std::optional<Json> describeOf(const std::optional<Record>& record)
{
    return record ? std::optional<Json>(describe(*record)) : std::nullopt;
}

void addTableColumns()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
}

#define CHECK_OUTCOME(readExpr)                                                                              \
    do {                                                                                                     \
        QFETCH(QByteArray, input);                                                                           \
        QFETCH(QByteArray, expected);                                                                        \
        const Json json = parsedInput(input);                                                                \
        QCOMPARE(readOutcome([&] { return readExpr; }), expectedOutcome(expected));                          \
    } while (false)

} // namespace

class TstPayloadRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- Screen snapshot -------------------------------------------------

    void screenSnapshot_data()
    {
        addTableColumns();
        QTest::newRow("empty object takes the defaults")
            << QByteArray("{}") << QByteArray(R"({"source":"dashboard","capturedAt":"","modules":[]})");
        QTest::newRow("full snapshot round-trips, envelope keeps 60 and 60.0 apart")
            << QByteArray(R"({"source":"updates.detail","capturedAt":"2026-01-02T03:04:05.000Z","modules":[
                 {"moduleId":"updates.detail","title":"Update","itemCount":1,"summary":"One",
                  "envelope":{"id":"u1","score":60.0,"count":60,"nested":{"b":1,"a":2}}}],
                 "intent":"edit_goal_restructure","targetEntityId":"u1"})")
            << QByteArray(R"({"source":"updates.detail","capturedAt":"2026-01-02T03:04:05.000Z","modules":[
                 {"moduleId":"updates.detail","title":"Update","itemCount":1,"summary":"One",
                  "envelope":{"id":"u1","score":60.0,"count":60,"nested":{"b":1,"a":2}}}],
                 "intent":"edit_goal_restructure","targetEntityId":"u1"})");
        QTest::newRow("keys come back in the fixed order")
            << QByteArray(
                   R"({"targetEntityId":"t","modules":[],"intent":"add_goal","capturedAt":"x","source":"s"})")
            << QByteArray(
                   R"({"source":"s","capturedAt":"x","modules":[],"intent":"add_goal","targetEntityId":"t"})");
        QTest::newRow("non-map modules are dropped, order kept")
            << QByteArray(R"({"modules":[{"moduleId":"a"},5,{"title":"B"}]})")
            << QByteArray(R"({"source":"dashboard","capturedAt":"","modules":[
                 {"moduleId":"a","title":"","itemCount":0,"envelope":{}},
                 {"moduleId":"","title":"B","itemCount":0,"envelope":{}}]})");
        QTest::newRow("modules given as a map read as none")
            << QByteArray(R"({"modules":{"moduleId":"a"}})")
            << QByteArray(R"({"source":"dashboard","capturedAt":"","modules":[]})");
        QTest::newRow("upper-case intent is no intent")
            << QByteArray(R"({"intent":"ADD_GOAL"})")
            << QByteArray(R"({"source":"dashboard","capturedAt":"","modules":[]})");
        QTest::newRow("fractional item count is cut, list envelope becomes a map")
            << QByteArray(R"({"modules":[{"moduleId":"m","itemCount":3.7,"envelope":[1,2]}]})")
            << QByteArray(R"({"source":"dashboard","capturedAt":"","modules":[
                 {"moduleId":"m","title":"","itemCount":3,"envelope":{}}]})");
        QTest::newRow("negative fractional item count is cut toward zero")
            << QByteArray(R"({"modules":[{"itemCount":-2.9}]})")
            << QByteArray(R"({"source":"dashboard","capturedAt":"","modules":[
                 {"moduleId":"","title":"","itemCount":-2,"envelope":{}}]})");
        QTest::newRow("source as a number") << QByteArray(R"({"source":7})") << QByteArray("TypeError");
        QTest::newRow("intent as a number") << QByteArray(R"({"intent":1})") << QByteArray("TypeError");
        QTest::newRow("module title as a number")
            << QByteArray(R"({"modules":[{"title":3}]})") << QByteArray("TypeError");
        QTest::newRow("item count as text")
            << QByteArray(R"({"modules":[{"itemCount":"3"}]})") << QByteArray("TypeError");
    }
    void screenSnapshot() { CHECK_OUTCOME(std::optional<Json>(ScreenSnapshot::fromJson(json).toJson())); }

    void singleEntitySnapshotTakesTheEnvelopeId()
    {
        const ScreenSnapshot s = ScreenSnapshot::singleEntity(QStringLiteral("goals.detail"),
            QStringLiteral("Goal"), Json { { "id", 42 }, { "name", "Grow" } });
        QCOMPARE(s.source, QStringLiteral("goals.detail"));
        QCOMPARE(s.targetEntityId, std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(s.modules.size(), 1);
        QCOMPARE(s.modules.first().moduleId, QStringLiteral("goals.detail"));
        QCOMPARE(s.modules.first().itemCount, 1);
        QVERIFY(s.capturedAt.endsWith(QLatin1Char('Z')));
        // The written form reads back to the same snapshot.
        QCOMPARE(ScreenSnapshot::fromJson(s.toJson()), s);
    }

    // --- Kinds -------------------------------------------------------------

    void payloadKindByExactWireName_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("first kind") << "goal-proposal-v1" << int(ChatPayloadKind::goalProposalV1);
        QTest::newRow("last kind") << "document-proposal-v1" << int(ChatPayloadKind::documentProposalV1);
        QTest::newRow("strategy draft v2") << "strategy-draft-v2" << int(ChatPayloadKind::strategyDraftV2);
        QTest::newRow("one letter upper case") << "Goal-proposal-v1" << -1;
        QTest::newRow("resume event name") << "confirm-proposal-v1" << -1;
        QTest::newRow("member name") << "goalProposalV1" << -1;
        QTest::newRow("surrounding blank") << " question-card-v1" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void payloadKindByExactWireName()
    {
        QFETCH(QString, wire);
        QFETCH(int, expected);
        const std::optional<ChatPayloadKind> kind = fromWire<ChatPayloadKind>(wire);
        QCOMPARE(kind ? int(*kind) : -1, expected);
        // The metadata probe agrees with fromWire.
        const std::optional<ChatPayloadKind> probed
            = chat_payload_kind::ofMetadata(Json { { "payloadKind", json::toStd(wire) } });
        QCOMPARE(probed ? int(*probed) : -1, expected);
    }

    void everyKindRoundTripsItsWireName()
    {
        for (int i = 0; i <= int(ChatPayloadKind::documentProposalV1); ++i) {
            const auto kind = ChatPayloadKind(i);
            QCOMPARE(fromWire<ChatPayloadKind>(toWire(kind)), std::optional<ChatPayloadKind>(kind));
        }
        for (int i = 0; i <= int(ChatInterruptResolutionKind::blocked); ++i) {
            const auto kind = ChatInterruptResolutionKind(i);
            QCOMPARE(fromWire<ChatInterruptResolutionKind>(toWire(kind)),
                std::optional<ChatInterruptResolutionKind>(kind));
        }
        QVERIFY(!fromWire<ChatInterruptResolutionKind>(std::optional<QString>()));
        QVERIFY(!fromWire<ChatInterruptResolutionKind>(QStringLiteral("Approved")));
    }

    void approvalCardsCoverAllButThreeKinds()
    {
        int withCard = 0;
        for (int i = 0; i <= int(ChatPayloadKind::documentProposalV1); ++i)
            withCard += chat_payload_kind::hasApprovalCard(ChatPayloadKind(i)) ? 1 : 0;
        QCOMPARE(withCard, 20);
        QVERIFY(!chat_payload_kind::hasApprovalCard(ChatPayloadKind::questionCardV1));
        QVERIFY(!chat_payload_kind::hasApprovalCard(ChatPayloadKind::strategyDraftV1));
        QVERIFY(!chat_payload_kind::hasApprovalCard(ChatPayloadKind::strategyDraftV2));
    }

    void metadataProbesNeverThrow_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::newRow("not a map") << QByteArray(R"([1,2])");
        QTest::newRow("kinds as numbers") << QByteArray(R"({"payloadKind":3,"resolutionKind":2})");
        QTest::newRow("null kinds") << QByteArray(R"({"payloadKind":null,"resolutionKind":null})");
        QTest::newRow("unknown names") << QByteArray(R"({"payloadKind":"poll-v1","resolutionKind":"done"})");
    }
    void metadataProbesNeverThrow()
    {
        QFETCH(QByteArray, metadata);
        const Json m = parsedInput(metadata);
        QVERIFY(!chat_payload_kind::ofMetadata(m));
        QVERIFY(!chat_interrupt_resolution_kind::ofMetadata(m));
    }

    // --- Question card -------------------------------------------------------

    void questionCard_data()
    {
        addTableColumns();
        QTest::newRow("complete card") << QByteArray(R"({"question":"Which?","kind":"multi_select","options":[
                 {"value":"a","label":"A","description":"first"},{"value":"b","label":"B"}],
                 "minSelections":1,"maxSelections":2,"allowFreeText":true,"allowEmpty":false})")
                                       << QByteArray(R"({"question":"Which?","kind":"multi_select","options":[
                 {"value":"a","label":"A"},{"value":"b","label":"B"}],
                 "minSelections":1,"maxSelections":2,"allowFreeText":true,"allowEmpty":false})");
        QTest::newRow("member name instead of wire name")
            << QByteArray(R"({"question":"Q","kind":"multiSelect"})") << QByteArray("none");
        QTest::newRow("unknown kind")
            << QByteArray(R"({"question":"Q","kind":"slider"})") << QByteArray("none");
        QTest::newRow("no question") << QByteArray(R"({"kind":"radio"})") << QByteArray("none");
        QTest::newRow("null question")
            << QByteArray(R"({"question":null,"kind":"radio"})") << QByteArray("none");
        QTest::newRow("options given as a map")
            << QByteArray(R"({"question":"Q","kind":"radio","options":{"value":"a","label":"A"}})")
            << QByteArray(
                   R"({"question":"Q","kind":"radio","options":[],"allowFreeText":false,"allowEmpty":false})");
        QTest::newRow("incomplete and non-map options are skipped")
            << QByteArray(
                   R"({"question":"Q","kind":"radio","options":[{"value":"a","label":"A"},{"value":"b"},"c"]})")
            << QByteArray(R"({"question":"Q","kind":"radio","options":[{"value":"a","label":"A"}],
                 "allowFreeText":false,"allowEmpty":false})");
        QTest::newRow("fractional selections are cut")
            << QByteArray(R"({"question":"Q","kind":"multi_select","minSelections":2.7})")
            << QByteArray(R"({"question":"Q","kind":"multi_select","options":[],"minSelections":2,
                 "allowFreeText":false,"allowEmpty":false})");
        QTest::newRow("truth values given as text are false")
            << QByteArray(R"({"question":"Q","kind":"prose","allowFreeText":"true","allowEmpty":1})")
            << QByteArray(
                   R"({"question":"Q","kind":"prose","options":[],"allowFreeText":false,"allowEmpty":false})");
        QTest::newRow("selections as text")
            << QByteArray(R"({"question":"Q","kind":"radio","minSelections":"2"})")
            << QByteArray("TypeError");
        QTest::newRow("question as a number")
            << QByteArray(R"({"question":1,"kind":"radio"})") << QByteArray("TypeError");
        QTest::newRow("kind as a number")
            << QByteArray(R"({"question":"Q","kind":0})") << QByteArray("TypeError");
        QTest::newRow("option description as a number") << QByteArray(
            R"({"question":"Q","kind":"radio","options":[{"value":"a","label":"A","description":2}]})")
                                                        << QByteArray("TypeError");
    }
    void questionCard() { CHECK_OUTCOME(toJsonOf(QuestionCardPayloadV1::fromJson(json))); }

    void questionCardShowsLabelsForValues()
    {
        const auto card = QuestionCardPayloadV1::fromJson(Json::parse(
            R"({"question":"Q","kind":"multi_select","options":[{"value":"a","label":"Apple"},{"value":"b","label":"Bean"}]})"));
        QVERIFY(card);
        QCOMPARE(card->labelsFor({ QStringLiteral("b"), QStringLiteral("zz"), QStringLiteral("a") }),
            QStringList({ QStringLiteral("Bean"), QStringLiteral("zz"), QStringLiteral("Apple") }));
    }

    void questionResolution_data()
    {
        addTableColumns();
        QTest::newRow("non-text values are dropped")
            << QByteArray(R"({"selectedValues":["x",3,null,"y"],"freeText":"why"})")
            << QByteArray(R"({"selectedValues":["x","y"],"freeText":"why"})");
        QTest::newRow("values given as text read as none")
            << QByteArray(R"({"selectedValues":"x"})") << QByteArray("{}");
        QTest::newRow("an explicit false stays apart from absent")
            << QByteArray(R"({"confirmed":false})") << QByteArray(R"({"confirmed":false})");
        QTest::newRow("free text as a number") << QByteArray(R"({"freeText":3})") << QByteArray("TypeError");
        QTest::newRow("confirmed as text") << QByteArray(R"({"confirmed":"yes"})") << QByteArray("TypeError");
    }
    void questionResolution()
    {
        CHECK_OUTCOME(std::optional<Json>(QuestionCardResolutionPayload::fromJson(json).toJson()));
    }

    void strategyDraftResolution()
    {
        QCOMPARE(StrategyDraftResolutionPayload::fromJson(Json::parse(R"({"refinementNote":"shorter"})"))
                     .refinementNote,
            std::optional<QString>(QStringLiteral("shorter")));
        QVERIFY(!StrategyDraftResolutionPayload::fromJson(Json::object()).refinementNote);
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            StrategyDraftResolutionPayload::fromJson(Json::parse(R"({"refinementNote":1})")));
    }

    void questionCardDegradesToPlainText_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<bool>("isCard");
        QTest::addColumn<QString>("plainText");
        QTest::newRow("readable card")
            << QByteArray(R"({"payload":{"question":"Pick one","kind":"radio"}})") << true << QString();
        QTest::newRow("first object of a list")
            << QByteArray(R"({"payload":[{"question":"Pick one","kind":"prose"},{"x":1}]})") << true
            << QString();
        QTest::newRow("unknown kind shows the question")
            << QByteArray(R"({"payload":{"question":"Rate us","kind":"slider"}})") << false << "Rate us";
        QTest::newRow("wrong type shows the question")
            << QByteArray(R"({"payload":{"question":"Rate us","kind":"radio","minSelections":"1"}})") << false
            << "Rate us";
        QTest::newRow("question of the wrong type shows the message text")
            << QByteArray(R"({"payload":{"question":5,"kind":"radio"}})") << false << "fallback text";
        QTest::newRow("blank question shows the message text")
            << QByteArray(R"({"payload":{"question":"  ","kind":"bogus"}})") << false << "fallback text";
        QTest::newRow("no payload") << QByteArray(R"({"payloadKind":"question-card-v1"})") << false
                                    << "fallback text";
        QTest::newRow("metadata not a map") << QByteArray(R"("oops")") << false << "fallback text";
    }
    void questionCardDegradesToPlainText()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(bool, isCard);
        QFETCH(QString, plainText);
        const QuestionCardViewModel vm
            = QuestionCardViewModel::fromMetadata(parsedInput(metadata), QStringLiteral("fallback text"));
        QCOMPARE(vm.isCard(), isCard);
        QCOMPARE(vm.plainText, plainText);
        QCOMPARE(vm.problem.has_value(), !isCard);
    }

    // --- Broadcast batch ----------------------------------------------------

    void broadcastBatch_data()
    {
        addTableColumns();
        QTest::newRow("batch of one with its preview")
            << QByteArray(R"({"sagaId":"s1","title":"Launch","totalPosts":1,"reviewState":"AWAITING_REVIEW",
                 "flaggedCount":0,"channelSummary":[{"platform":"x","count":1,"mode":"post"}],
                 "singleItemPreview":{"platform":"x","text":"Hello","targetLabel":"@all",
                   "media":[{"type":"image","name":"a.png","url":"cdn-a.png","thumbnailUrl":"cdn-t.png"}]}})")
            << QByteArray(R"({"sagaId":"s1","title":"Launch","channelSummary":[{"platform":"x","count":1}],
                 "totalPosts":1,"flaggedCount":0,"reviewState":"AWAITING_REVIEW",
                 "singleItemPreview":{"platform":"x","text":"Hello","targetLabel":"@all",
                   "media":[{"type":"image","url":"cdn-a.png","thumbnailUrl":"cdn-t.png"}]}})");
        QTest::newRow("no review state")
            << QByteArray(R"({"sagaId":"s","title":"t","totalPosts":3})") << QByteArray("none");
        QTest::newRow("null total") << QByteArray(
            R"({"sagaId":"s","title":"t","totalPosts":null,"reviewState":"X"})")
                                    << QByteArray("none");
        QTest::newRow("fractional total is cut, flagged defaults to 0, unknown state kept")
            << QByteArray(R"({"sagaId":"s","title":"t","totalPosts":12.9,"reviewState":"ODD"})")
            << QByteArray(R"({"sagaId":"s","title":"t","channelSummary":[],"totalPosts":12,"flaggedCount":0,
                 "reviewState":"ODD","singleItemPreview":null})");
        QTest::newRow("summary without mode is left out; summary map reads as none")
            << QByteArray(R"({"sagaId":"s","title":"t","totalPosts":2,"reviewState":"X",
                 "channelSummary":[{"platform":"x","count":1},{"platform":"y","count":1,"mode":"dm"},7]})")
            << QByteArray(
                   R"({"sagaId":"s","title":"t","channelSummary":[{"platform":"y","count":1}],"totalPosts":2,
                 "flaggedCount":0,"reviewState":"X","singleItemPreview":null})");
        QTest::newRow("preview given as a list, channel summary as a map")
            << QByteArray(R"({"sagaId":"s","title":"t","totalPosts":1,"reviewState":"X",
                 "channelSummary":{"platform":"x"},"singleItemPreview":[{"platform":"x","text":"t"}]})")
            << QByteArray(R"({"sagaId":"s","title":"t","channelSummary":[],"totalPosts":1,"flaggedCount":0,
                 "reviewState":"X","singleItemPreview":null})");
        QTest::newRow("preview without text is absent, payload still reads")
            << QByteArray(R"({"sagaId":"s","title":"t","totalPosts":1,"reviewState":"X",
                 "singleItemPreview":{"platform":"x"}})")
            << QByteArray(R"({"sagaId":"s","title":"t","channelSummary":[],"totalPosts":1,"flaggedCount":0,
                 "reviewState":"X","singleItemPreview":null})");
        QTest::newRow("medium without type skipped; type alone kept")
            << QByteArray(R"({"sagaId":"s","title":"t","totalPosts":1,"reviewState":"X",
                 "singleItemPreview":{"platform":"x","text":"t","media":[{"url":"u"},{"type":"video"},"z"]}})")
            << QByteArray(R"({"sagaId":"s","title":"t","channelSummary":[],"totalPosts":1,"flaggedCount":0,
                 "reviewState":"X","singleItemPreview":{"platform":"x","text":"t","targetLabel":null,
                   "media":[{"type":"video","url":null,"thumbnailUrl":null}]}})");
        QTest::newRow("count given as text")
            << QByteArray(R"({"sagaId":"s","title":"t","totalPosts":1,"reviewState":"X",
                 "channelSummary":[{"platform":"x","count":"3","mode":"post"}]})")
            << QByteArray("TypeError");
        QTest::newRow("medium name as a number")
            << QByteArray(R"({"sagaId":"s","title":"t","totalPosts":1,"reviewState":"X",
                 "singleItemPreview":{"platform":"x","text":"t","media":[{"type":"image","name":4}]}})")
            << QByteArray("TypeError");
    }
    void broadcastBatch() { CHECK_OUTCOME(describeOf(BroadcastBatchApprovalPayloadV1::fromJson(json))); }

    // --- Presentation, manuscript, story ----------------------------------

    void presentationProposal_data()
    {
        addTableColumns();
        QTest::newRow("spec is kept and written back without slides")
            << QByteArray(R"({"proposalIndexId":"p1","disposition":"create","summary":"s","reasoning":"r",
                 "spec":{"title":"Q3","slides":[{"heading":"h"},{"bullets":["a",2]}],"theme":"DARK",
                   "aspectRatio":"4:5","placementPreset":"linkedin-carousel"}})")
            << QByteArray(R"({"title":"Q3","slides":[],"theme":"dark","watermark":true,"aspectRatio":"4:5",
                 "placementPreset":"linkedin-carousel"})");
        QTest::newRow("no proposal index id")
            << QByteArray(R"({"spec":{"title":"Q3"}})") << QByteArray("none");
        QTest::newRow("spec without title")
            << QByteArray(R"({"proposalIndexId":"p","spec":{"theme":"dark"}})") << QByteArray("none");
        QTest::newRow("spec given as a list")
            << QByteArray(R"({"proposalIndexId":"p","spec":[{"title":"Q3"}]})") << QByteArray("none");
        QTest::newRow("reasoning is checked though not kept")
            << QByteArray(R"({"proposalIndexId":"p","spec":{"title":"Q3"},"reasoning":5})")
            << QByteArray("TypeError");
    }
    void presentationProposal()
    {
        CHECK_OUTCOME([&]() -> std::optional<Json> {
            const auto p = PresentationProposalPayloadV1::fromJson(json);
            return p ? std::optional<Json>(p->spec.toJson()) : std::nullopt;
        }());
    }

    void presentationEdit_data()
    {
        addTableColumns();
        QTest::newRow("reorder writes exactly four keys")
            << QByteArray(R"({"artifactId":"d1","operation":"reorder","slideIndex":2,"toIndex":0,
                 "proposalIndexId":"p1","before":{"heading":"Old","subheading":"s","bulletCount":3},
                 "summary":"Move it","reasoning":"flow"})")
            << QByteArray(R"({"out":{"artifactId":"d1","operation":"reorder","slideIndex":2,"toIndex":0},
                 "after":null,"before":{"heading":"Old"},"proposalIndexId":"p1","summary":"Move it","reasoning":"flow"})");
        QTest::newRow("absent indices are written as null")
            << QByteArray(
                   R"({"artifactId":"d1","operation":"add","proposalIndexId":"p1","after":{"heading":"New"}})")
            << QByteArray(R"({"out":{"artifactId":"d1","operation":"add","slideIndex":null,"toIndex":null},
                 "after":{"heading":"New"},"before":null,"proposalIndexId":"p1","summary":null,"reasoning":null})");
        QTest::newRow("fractional index is cut; a slide summary that is a list is absent")
            << QByteArray(
                   R"({"artifactId":"d1","operation":"remove","slideIndex":1.9,"proposalIndexId":"p","before":[1]})")
            << QByteArray(R"({"out":{"artifactId":"d1","operation":"remove","slideIndex":1,"toIndex":null},
                 "after":null,"before":null,"proposalIndexId":"p","summary":null,"reasoning":null})");
        QTest::newRow("unknown operation")
            << QByteArray(R"({"artifactId":"d","operation":"move","proposalIndexId":"p"})")
            << QByteArray("none");
        QTest::newRow("no proposal index id")
            << QByteArray(R"({"artifactId":"d","operation":"add"})") << QByteArray("none");
        QTest::newRow("bullet count as text is checked") << QByteArray(
            R"({"artifactId":"d","operation":"add","proposalIndexId":"p","after":{"bulletCount":"3"}})")
                                                         << QByteArray("TypeError");
    }
    void presentationEdit() { CHECK_OUTCOME(describeOf(PresentationEditProposalPayloadV1::fromJson(json))); }

    void manuscriptEdit_data()
    {
        addTableColumns();
        QTest::newRow("changes keep their order; incomplete ones are dropped")
            << QByteArray(R"({"proposalId":"m1","artifactId":"a1","documentTitle":"Book","summary":"Tidy",
                 "changes":[{"operation":"retitle","summary":"Rename","newTitle":"Dawn","slug":"ch-1"},
                            {"operation":"add"},
                            {"operation":"split","summary":"?"},
                            {"operation":"reorder","summary":"Move","toIndex":3.2,"chapterTitle":"Two"},
                            "x"]})")
            << QByteArray(R"({"proposalId":"m1","artifactId":"a1","documentTitle":"Book","changes":[
                 {"operation":"retitle","summary":"Rename","slug":"ch-1","newTitle":"Dawn"},
                 {"operation":"reorder","summary":"Move","chapterTitle":"Two","toIndex":3}],"summary":"Tidy"})");
        QTest::newRow("retitle with new title only")
            << QByteArray(R"({"proposalId":"m","artifactId":"a","documentTitle":"B",
                 "changes":[{"newTitle":"N","summary":"S","operation":"retitle"}]})")
            << QByteArray(R"({"proposalId":"m","artifactId":"a","documentTitle":"B",
                 "changes":[{"operation":"retitle","summary":"S","newTitle":"N"}]})");
        QTest::newRow("no document title")
            << QByteArray(R"({"proposalId":"m","artifactId":"a"})") << QByteArray("none");
        QTest::newRow("change body as a number")
            << QByteArray(R"({"proposalId":"m","artifactId":"a","documentTitle":"B",
                 "changes":[{"operation":"add","summary":"S","body":1}]})")
            << QByteArray("TypeError");
    }
    void manuscriptEdit() { CHECK_OUTCOME(toJsonOf(ManuscriptEditProposalPayloadV1::fromJson(json))); }

    void storyProject_data()
    {
        addTableColumns();
        QTest::newRow("complete project")
            << QByteArray(
                   R"({"proposalId":"s1","workKind":"comic","title":"Ada","premise":"p","characters":"c",
                 "setting":"s","visualStyle":"v","chapterPlan":["one","two"],"cadence":"weekly","targetDate":"2026-05-01"})")
            << QByteArray(
                   R"({"proposalId":"s1","workKind":"comic","title":"Ada","premise":"p","characters":"c",
                 "setting":"s","visualStyle":"v","chapterPlan":["one","two"],"cadence":"weekly","targetDate":"2026-05-01"})");
        QTest::newRow("unknown work kind, empty cadence, mixed plan, missing texts")
            << QByteArray(
                   R"({"proposalId":"s1","workKind":"novel","title":"Ada","chapterPlan":["a",1,"b"],"cadence":""})")
            << QByteArray(R"({"proposalId":"s1","workKind":"story","title":"Ada","premise":"","characters":"",
                 "setting":"","visualStyle":"","chapterPlan":["a","b"]})");
        QTest::newRow("no title") << QByteArray(R"({"proposalId":"s1"})") << QByteArray("none");
        QTest::newRow("work kind as a number")
            << QByteArray(R"({"proposalId":"s","title":"t","workKind":2})") << QByteArray("TypeError");
    }
    void storyProject() { CHECK_OUTCOME(toJsonOf(StoryProjectProposalPayloadV1::fromJson(json))); }

    // --- Project, sequence, routine ----------------------------------------

    void projectProposal_data()
    {
        addTableColumns();
        QTest::newRow("complete proposal")
            << QByteArray(R"({"proposalIndexId":"p1","disposition":"create","reasoning":"because",
                 "spec":{"name":"Launch","brief":"b","targetDate":"2026-06-01","initialMemberLinks":[
                   {"memberKind":"team","memberId":"u1","memberName":"Ann","role":"lead"},
                   {"memberKind":"contact","memberId":"c1"},
                   {"memberKind":"contact","memberId":"c2","memberName":"Bo"}]},
                 "ambiguities":[{"field":"date","question":"When?","suggestion":"May"},{"question":"Who?"},3]})")
            << QByteArray(
                   R"({"spec":{"name":"Launch","brief":"b","targetDate":"2026-06-01","initialMemberLinks":[
                   {"memberKind":"team","memberId":"u1","memberName":"Ann","role":"lead"},
                   {"memberKind":"contact","memberId":"c2","memberName":"Bo"}]},
                 "reasoning":"because","ambiguities":["When?"]})");
        QTest::newRow("spec without brief and date writes name and members only")
            << QByteArray(R"({"proposalIndexId":"p1","spec":{"name":"Launch"}})")
            << QByteArray(
                   R"({"spec":{"name":"Launch","initialMemberLinks":[]},"reasoning":null,"ambiguities":[]})");
        QTest::newRow("spec without name")
            << QByteArray(R"({"proposalIndexId":"p1","spec":{"brief":"b"}})") << QByteArray("none");
        QTest::newRow("no proposal index id") << QByteArray(R"({"spec":{"name":"L"}})") << QByteArray("none");
        QTest::newRow("suggestion is checked") << QByteArray(R"({"proposalIndexId":"p","spec":{"name":"L"},
                 "ambiguities":[{"field":"f","question":"q","suggestion":1}]})")
                                               << QByteArray("TypeError");
        QTest::newRow("disposition is checked")
            << QByteArray(R"({"proposalIndexId":"p","spec":{"name":"L"},"disposition":1})")
            << QByteArray("TypeError");
    }
    void projectProposal() { CHECK_OUTCOME(describeOf(ProjectProposalPayloadV1::fromJson(json))); }

    void sequenceProposal_data()
    {
        addTableColumns();
        QTest::newRow("steps, contacts in text form, no max steps") << QByteArray(
            R"({"proposalIndexId":"p","spec":{"name":"Nurture","stopOnReply":true,
                 "steps":[{"order":1,"offsetDays":2,"channel":"email","brief":"Hi","cadenceLabel":"Day 2"},{}, "x"],
                 "enrollContactIds":[42,"c2"]}})") << QByteArray(R"({"spec":{"name":"Nurture","steps":[
                 {"order":1,"offsetDays":2,"offsetHours":0,"offsetMinutes":0,"channel":"email","brief":"Hi","cadenceLabel":"Day 2"},
                 {"order":0,"offsetDays":0,"offsetHours":0,"offsetMinutes":0,"channel":"","brief":"","cadenceLabel":""}],
                 "stopOnReply":true,"enrollContactIds":["42","c2"]},"reasoning":null,"ambiguities":[]})");
        QTest::newRow("description and max steps are written when set")
            << QByteArray(
                   R"({"proposalIndexId":"p","spec":{"name":"N","description":"d","maxSteps":5,"enrollContactIds":"c1"}})")
            << QByteArray(
                   R"({"spec":{"name":"N","description":"d","steps":[],"stopOnReply":false,"maxSteps":5,
                 "enrollContactIds":[]},"reasoning":null,"ambiguities":[]})");
        QTest::newRow("fractional offset")
            << QByteArray(R"({"proposalIndexId":"p","spec":{"name":"N","steps":[{"offsetHours":1.5}]}})")
            << QByteArray("TypeError");
        QTest::newRow("fractional max steps")
            << QByteArray(R"({"proposalIndexId":"p","spec":{"name":"N","maxSteps":3.5}})")
            << QByteArray("TypeError");
        QTest::newRow("stop on reply as text")
            << QByteArray(R"({"proposalIndexId":"p","spec":{"name":"N","stopOnReply":"yes"}})")
            << QByteArray("TypeError");
        QTest::newRow("spec without name")
            << QByteArray(R"({"proposalIndexId":"p","spec":{}})") << QByteArray("none");
    }
    void sequenceProposal() { CHECK_OUTCOME(describeOf(SequenceProposalPayloadV1::fromJson(json))); }

    void routineProposal_data()
    {
        addTableColumns();
        QTest::newRow("adjusting an existing routine")
            << QByteArray(R"({"proposalIndexId":"p","disposition":"adjust-existing","existingRoutineId":"r9",
                 "existingRoutineName":"Morning","adjustmentNote":"later","reasoning":"why",
                 "spec":{"name":"Morning","intent":"focus","action":"Brief me","clockCron":"0 9 * * 1-5",
                   "timezone":"Europe/Paris","cadenceLabel":"Weekdays 9am"}})")
            << QByteArray(
                   R"({"spec":{"name":"Morning","intent":"focus","action":"Brief me","clockCron":"0 9 * * 1-5",
                 "timezone":"Europe/Paris","cadenceLabel":"Weekdays 9am"},"disposition":"adjust-existing",
                 "reasoning":"why","ambiguities":[],"existingRoutineName":"Morning","adjustmentNote":"later"})");
        QTest::newRow("any other spelling creates; missing texts are empty")
            << QByteArray(R"({"proposalIndexId":"p","disposition":"Adjust-Existing",
                 "spec":{"name":"N","action":"A","clockCron":"* * * * *"}})")
            << QByteArray(
                   R"({"spec":{"name":"N","intent":"","action":"A","clockCron":"* * * * *","timezone":"",
                 "cadenceLabel":""},"disposition":"create","reasoning":null,"ambiguities":[],
                 "existingRoutineName":null,"adjustmentNote":null})");
        QTest::newRow("spec without schedule")
            << QByteArray(R"({"proposalIndexId":"p","spec":{"name":"N","action":"A"}})")
            << QByteArray("none");
        QTest::newRow("existing routine id is checked") << QByteArray(
            R"({"proposalIndexId":"p","existingRoutineId":9,"spec":{"name":"N","action":"A","clockCron":"c"}})")
                                                        << QByteArray("TypeError");
    }
    void routineProposal() { CHECK_OUTCOME(describeOf(RoutineProposalPayloadV1::fromJson(json))); }

    void specCopiesReplaceOnlyWhatIsGiven()
    {
        const auto project = ProjectProposalSpec::fromJson(Json::parse(
            R"({"name":"A","brief":"b","initialMemberLinks":[{"memberKind":"k","memberId":"i","memberName":"n"}]})"));
        QVERIFY(project);
        const Json renamed = project->copyWith(QStringLiteral("B")).toJson();
        QCOMPARE(json::dump(renamed),
            QByteArray(
                R"({"name":"B","brief":"b","initialMemberLinks":[{"memberKind":"k","memberId":"i","memberName":"n"}]})"));
        QCOMPARE(json::dump(project->copyWith(std::nullopt).toJson()), json::dump(project->toJson()));

        const auto routine = RoutineProposalSpecV1::fromJson(
            Json::parse(R"({"name":"N","action":"A","clockCron":"c","timezone":"UTC"})"));
        QVERIFY(routine);
        const RoutineProposalSpecV1 edited = routine->copyWith(QStringLiteral("Do it"), std::nullopt);
        QCOMPARE(edited.action, QStringLiteral("Do it"));
        QCOMPARE(edited.name, QStringLiteral("N"));
        QCOMPARE(edited.timezone, QStringLiteral("UTC"));
    }

    // --- Resume events -------------------------------------------------------

    void resumeEventsAnswerTheInterrupt()
    {
        Message interrupt;
        interrupt.id = QStringLiteral("m1");
        interrupt.interruptId = QStringLiteral("i1");
        Message bare;
        bare.id = QStringLiteral("m2");

        const auto a = SequenceProposalSpecV1::fromJson(Json::parse(R"({"name":"One","maxSteps":2})"));
        const auto b = SequenceProposalSpecV1::fromJson(Json::parse(R"({"name":"Two"})"));
        QVERIFY(a && b);
        const ConfirmProposalEventV1 confirm = resume_events::confirmEdited(
            interrupt, QList<SequenceProposalSpecV1> { a->copyWith(QStringLiteral("Uno")), *b }, { 1 });
        QCOMPARE(json::dump(confirm.toJson()),
            QByteArray(
                R"({"kind":"confirm-proposal-v1","proposalId":"i1","editedPayload":[)"
                R"({"name":"Uno","steps":[],"stopOnReply":false,"maxSteps":2,"enrollContactIds":[]},)"
                R"({"name":"Two","steps":[],"stopOnReply":false,"enrollContactIds":[]}],"droppedIndices":[1]})"));

        const auto edit = PresentationEditProposalPayloadV1::fromJson(
            Json::parse(R"({"artifactId":"d","operation":"remove","slideIndex":0,"proposalIndexId":"p"})"));
        QVERIFY(edit);
        QCOMPARE(json::dump(resume_events::confirmOne(bare, *edit).toJson()),
            QByteArray(R"({"kind":"confirm-proposal-v1","proposalId":"m2","editedPayload":[)"
                       R"({"artifactId":"d","operation":"remove","slideIndex":0,"toIndex":null}]})"));

        const auto batch = BroadcastBatchApprovalPayloadV1::fromJson(
            Json::parse(R"({"sagaId":"saga-7","title":"t","totalPosts":2,"reviewState":"AWAITING_REVIEW"})"));
        QVERIFY(batch);
        QCOMPARE(json::dump(resume_events::releaseBroadcast(interrupt, *batch).toJson()),
            QByteArray(
                R"({"kind":"release-broadcast-v1","proposalId":"i1","sagaId":"saga-7","scope":"remainder"})"));
        QCOMPARE(json::dump(resume_events::cancelBroadcast(interrupt, *batch).toJson()),
            QByteArray(R"({"kind":"cancel-broadcast-v1","proposalId":"i1","sagaId":"saga-7"})"));

        const QuestionCardResolutionPayload answer = QuestionCardResolutionPayload::fromJson(
            Json::parse(R"({"selectedValues":["a"],"confirmed":false})"));
        QCOMPARE(json::dump(resume_events::answerQuestion(interrupt, answer).toJson()),
            QByteArray(
                R"({"kind":"answer-question-v1","proposalId":"i1","response":{"selectedValues":["a"],"confirmed":false}})"));

        QCOMPARE(json::dump(resume_events::confirmPrerequisite(bare, Json::array({ 1 })).toJson()),
            QByteArray(R"({"kind":"confirm-prerequisite-v1","proposalId":"m2"})"));
    }
};

VESK_TEST_MAIN(TstPayloadRecords)
#include "tst_payload_records.moc"
