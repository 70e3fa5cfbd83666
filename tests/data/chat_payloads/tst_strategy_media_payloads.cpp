#include "data/chat_payloads/document_proposal_payload.h"
#include "data/chat_payloads/image_proposal_payload.h"
#include "data/chat_payloads/presentation_proposal_deck.h"
#include "data/chat_payloads/strategy_draft_payload_v1.h"
#include "data/chat_payloads/strategy_draft_payload_v2.h"
#include "data/chat_payloads/video_proposal_payload.h"
#include "payload_test_util.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

Json describe(const StrategyDraftPayloadV1& p)
{
    Json subjects = Json::array();
    for (const ProposedSubjectManifest& s : p.subjects) {
        subjects.push_back(Json { { "proposalId", json::toStd(s.proposalId) },
            { "proposedName", json::toStd(s.proposedName) }, { "category", json::toStd(s.category) },
            { "relationship", textOrNull(s.relationship) }, { "reasoning", textOrNull(s.reasoning) },
            { "identifiers", s.identifiers.value_or(Json()) } });
    }
    Json decisions = Json::array();
    for (const ProposedDecisionManifest& d : p.decisions) {
        Json actions = Json::array();
        for (const ProposedActionManifest& a : d.actions)
            actions.push_back(Json {
                { "prose", json::toStd(a.prose) }, { "relevanceScore", intOrNull(a.relevanceScore) } });
        Json boundTo;
        if (d.boundTo) {
            boundTo = Json::array();
            for (const QString& b : *d.boundTo)
                boundTo.push_back(json::toStd(b));
        }
        decisions.push_back(Json { { "cadence",
                                       Json { { "requested", json::toStd(d.cadence.requested) },
                                           { "clampedMinutes", d.cadence.clampedMinutes } } },
            { "reasoning", textOrNull(d.reasoning) }, { "boundTo", boundTo }, { "actions", actions } });
    }
    Json routines = Json::array();
    for (const SpawnedRoutineManifest& r : p.routines) {
        routines.push_back(Json { { "routineType", json::toStd(r.routineType) },
            { "description", json::toStd(r.description) }, { "cadence", json::toStd(r.cadence) } });
    }
    return Json { { "narrative", json::toStd(p.narrative) }, { "goalSummary", textOrNull(p.goalSummary) },
        { "subjects", subjects }, { "decisions", decisions }, { "routines", routines } };
}

Json describe(const StrategyDraftPayloadV2& p)
{
    Json routines = Json::array();
    for (const CommittedRoutineRef& r : p.routines)
        routines.push_back(
            Json { { "name", json::toStd(r.name) }, { "cadenceLabel", json::toStd(r.cadenceLabel) } });
    Json streams = Json::array();
    for (const CommittedStreamRef& s : p.streams) {
        streams.push_back(Json { { "id", json::toStd(s.id) }, { "label", json::toStd(s.label) },
            { "provider", json::toStd(s.provider) }, { "cadenceMinutes", intOrNull(s.cadenceMinutes) },
            { "isCalendar", s.isCalendar() } });
    }
    return Json { { "proposedName", json::toStd(p.proposedName) },
        { "proposedNarrative", json::toStd(p.proposedNarrative) }, { "routines", routines },
        { "streams", streams },
        { "attachToStrategy", p.attachToStrategy ? Json(json::toStd(p.attachToStrategy->name)) : Json() },
        { "paused", p.attachToStrategyPaused } };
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

// A strategy draft around one decision whose fields a row supplies.
QByteArray draftWithDecision(const QByteArray& decisionFields)
{
    return QByteArray(
               R"({"narrative":"n","conversationId":"c","decisions":[{"proposalId":"d","name":"R","templateKey":"t")")
        + (decisionFields.isEmpty() ? QByteArray() : QByteArray(",") + decisionFields) + QByteArray("}]}");
}

QByteArray describedDecision(const QByteArray& decision)
{
    return QByteArray(R"({"narrative":"n","goalSummary":null,"subjects":[],"decisions":[)") + decision
        + QByteArray(R"(],"routines":[]})");
}

#define CHECK_OUTCOME(readExpr)                                                                              \
    do {                                                                                                     \
        QFETCH(QByteArray, input);                                                                           \
        QFETCH(QByteArray, expected);                                                                        \
        const Json json = parsedInput(input);                                                                \
        QCOMPARE(readOutcome([&] { return readExpr; }), expectedOutcome(expected));                          \
    } while (false)

const QString sixty = QStringLiteral("abcdefghij").repeated(6);

} // namespace

class TstStrategyMediaPayloads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void strategyDraftV1_data()
    {
        addTableColumns();
        QTest::newRow("complete draft; checked-only lists accepted")
            << QByteArray(
                   R"({"narrative":"Grow","conversationId":"c1","goalId":"g1","goalSummary":"More sales",
                 "subjects":[{"proposalId":"s1","proposedName":"Acme","category":"competitor","relationship":"rival",
                   "reasoning":"r","identifiers":{"domain":"acme.test"}},{"proposalId":"s2"}],
                 "decisions":[{"proposalId":"d1","name":"Watch","templateKey":"t","priority":"high",
                   "subjectProposalIds":["s1",2],"boundTo":["s1"],"reasoning":"because",
                   "cadence":{"requested":"hourly","clampedMinutes":60.9},
                   "sufficiency":{"rating":"marginal","note":"thin"},
                   "actions":[{"prose":"  Alert me  ","relevanceScore":8},"x"]}],
                 "inputStreams":[{"derivedFromMandateProposalId":"d1","provider":"rss","observationKind":"post",
                   "cadenceMinutes":30,"sufficiency":{"rating":"sufficient"}}],
                 "playbookAttachments":[{"proposalId":"p","tag":"t","title":"Play","reasoning":"r"}],
                 "routines":[{"routineType":"digest","description":"Daily","cadence":"daily"},{"routineType":"x"}],
                 "summary":{"totalStreams":1,"sufficiencyHistogram":{"sufficient":1}}})")
            << QByteArray(R"({"narrative":"Grow","goalSummary":"More sales",
                 "subjects":[{"proposalId":"s1","proposedName":"Acme","category":"competitor","relationship":"rival",
                   "reasoning":"r","identifiers":{"domain":"acme.test"}}],
                 "decisions":[{"cadence":{"requested":"hourly","clampedMinutes":60},"reasoning":"because",
                   "boundTo":["s1"],"actions":[{"prose":"Alert me","relevanceScore":8}]}],
                 "routines":[{"routineType":"digest","description":"Daily","cadence":"daily"}]})");
        QTest::newRow("no conversation id") << QByteArray(R"({"narrative":"n"})") << QByteArray("none");
        QTest::newRow("no narrative") << QByteArray(R"({"conversationId":"c"})") << QByteArray("none");
        QTest::newRow("mandates stand in for missing decisions")
            << QByteArray(
                   R"({"narrative":"n","conversationId":"c","mandates":[{"proposalId":"d","name":"R","templateKey":"t"}]})")
            << describedDecision(
                   R"({"cadence":{"requested":"","clampedMinutes":0},"reasoning":null,"boundTo":null,"actions":[]})");
        QTest::newRow("mandates stand in for null decisions")
            << QByteArray(R"({"narrative":"n","conversationId":"c","decisions":null,
                 "mandates":[{"proposalId":"d","name":"R","templateKey":"t"}]})")
            << describedDecision(
                   R"({"cadence":{"requested":"","clampedMinutes":0},"reasoning":null,"boundTo":null,"actions":[]})");
        QTest::newRow("with both, mandates are ignored")
            << QByteArray(R"({"narrative":"n","conversationId":"c","decisions":[],
                 "mandates":[{"proposalId":"d","name":"R","templateKey":"t"}]})")
            << describedDecision("");
        QTest::newRow("decision without template key is skipped") << QByteArray(
            R"({"narrative":"n","conversationId":"c","decisions":[{"proposalId":"d","name":"R"}]})")
                                                                  << describedDecision("");
        QTest::newRow("blank prose dropped; lenient scores clamped")
            << draftWithDecision(
                   R"("actions":[{"prose":"   "},{"prose":"a","relevanceScore":"7"},{"prose":"b","relevanceScore":42},
                 {"prose":"c","relevanceScore":-3},{"prose":"d","relevanceScore":"high"},{"prose":"e","relevanceScore":7.9},
                 {"prose":"f","relevanceScore":[1]}])")
            << describedDecision(
                   R"({"cadence":{"requested":"","clampedMinutes":0},"reasoning":null,"boundTo":null,"actions":[
                 {"prose":"a","relevanceScore":7},{"prose":"b","relevanceScore":10},{"prose":"c","relevanceScore":1},
                 {"prose":"d","relevanceScore":null},{"prose":"e","relevanceScore":7},{"prose":"f","relevanceScore":null}]})");
        QTest::newRow("empty bound-to is absent; non-text members dropped elsewhere")
            << QByteArray(R"({"narrative":"n","conversationId":"c","decisions":[
                 {"proposalId":"d","name":"R","templateKey":"t","boundTo":[]},
                 {"proposalId":"e","name":"S","templateKey":"t","boundTo":["a",1],"subjectProposalIds":"x"}]})")
            << describedDecision(
                   R"({"cadence":{"requested":"","clampedMinutes":0},"reasoning":null,"boundTo":null,"actions":[]},
                 {"cadence":{"requested":"","clampedMinutes":0},"reasoning":null,"boundTo":["a"],"actions":[]})");
        QTest::newRow("subject identifiers that are a list are absent")
            << QByteArray(R"({"narrative":"n","conversationId":"c","subjects":[
                 {"proposalId":"s","proposedName":"A","category":"c","identifiers":["x"]}]})")
            << QByteArray(
                   R"({"narrative":"n","goalSummary":null,"subjects":[{"proposalId":"s","proposedName":"A",
                 "category":"c","relationship":null,"reasoning":null,"identifiers":null}],"decisions":[],"routines":[]})");
        QTest::newRow("priority is checked")
            << draftWithDecision(R"("priority":1)") << QByteArray("TypeError");
        QTest::newRow("input stream cadence is checked")
            << QByteArray(R"({"narrative":"n","conversationId":"c","inputStreams":[
                 {"derivedFromDecisionProposalId":"d","provider":"p","observationKind":"o","cadenceMinutes":"5"}]})")
            << QByteArray("TypeError");
        QTest::newRow("summary is checked")
            << QByteArray(R"({"narrative":"n","conversationId":"c","summary":{"totalStreams":"3"}})")
            << QByteArray("TypeError");
        QTest::newRow("playbook reasoning is checked") << QByteArray(
            R"({"narrative":"n","conversationId":"c","playbookAttachments":[{"proposalId":"p","tag":"t","reasoning":3}]})")
                                                       << QByteArray("TypeError");
    }
    void strategyDraftV1() { CHECK_OUTCOME(describeOf(StrategyDraftPayloadV1::fromJson(json))); }

    void sufficiencyRatingFallsBackToUnknown()
    {
        QCOMPARE(sufficiency_rating::fromWire(QStringLiteral("marginal")), SufficiencyRating::marginal);
        QCOMPARE(sufficiency_rating::fromWire(QStringLiteral("Marginal")), SufficiencyRating::unknown);
        QCOMPARE(sufficiency_rating::fromWire(std::nullopt), SufficiencyRating::unknown);
        const SufficiencyAssessment missing = SufficiencyAssessment::fromJson(Json());
        QCOMPARE(missing.rating, SufficiencyRating::unknown);
        QCOMPARE(missing.note, QString());
    }

    void strategyDraftV2_data()
    {
        addTableColumns();
        QTest::newRow("complete draft") << QByteArray(R"({"proposedName":"Focus","proposedNarrative":"story",
                 "subjects":[{"id":"s","name":"Acme"}],"decisions":[{"id":"d","name":"Watch"}],"playbooks":[],
                 "routines":[{"id":"r1","name":"Digest","cadenceLabel":"Daily"},{"name":"no id"},"x"],
                 "streams":[{"id":"st1","label":"Cal","provider":"google_calendar","cadenceMinutes":60,"cadenceLabel":"hourly"},
                            {"id":"st2","label":"Feed","provider":"Calendar"},{"label":"no id"}],
                 "attachToStrategy":{"id":"s9","name":"Grow","paused":true}})")
                                        << QByteArray(R"({"proposedName":"Focus","proposedNarrative":"story",
                 "routines":[{"name":"Digest","cadenceLabel":"Daily"}],
                 "streams":[{"id":"st1","label":"Cal","provider":"google_calendar","cadenceMinutes":60,"isCalendar":true},
                            {"id":"st2","label":"Feed","provider":"Calendar","cadenceMinutes":null,"isCalendar":false}],
                 "attachToStrategy":"Grow","paused":true})");
        QTest::newRow("paused given as text is not paused")
            << QByteArray(
                   R"({"proposedName":"F","proposedNarrative":"s","attachToStrategy":{"id":"s9","name":"G","paused":"true"}})")
            << QByteArray(R"({"proposedName":"F","proposedNarrative":"s","routines":[],"streams":[],
                 "attachToStrategy":"G","paused":false})");
        QTest::newRow("attach target that is no map is absent")
            << QByteArray(R"({"proposedName":"F","proposedNarrative":"s","attachToStrategy":"s9"})")
            << QByteArray(R"({"proposedName":"F","proposedNarrative":"s","routines":[],"streams":[],
                 "attachToStrategy":null,"paused":false})");
        QTest::newRow("cadence written with a decimal point") << QByteArray(
            R"({"proposedName":"F","proposedNarrative":"s","streams":[{"id":"a","label":"b","cadenceMinutes":60.0}]})")
                                                              << QByteArray("TypeError");
        QTest::newRow("fractional cadence") << QByteArray(
            R"({"proposedName":"F","proposedNarrative":"s","streams":[{"id":"a","label":"b","cadenceMinutes":60.5}]})")
                                            << QByteArray("TypeError");
        QTest::newRow("checked-only reference with a numeric id")
            << QByteArray(R"({"proposedName":"F","proposedNarrative":"s","subjects":[{"id":1,"name":"A"}]})")
            << QByteArray("TypeError");
        QTest::newRow("no narrative") << QByteArray(R"({"proposedName":"F"})") << QByteArray("none");
    }
    void strategyDraftV2() { CHECK_OUTCOME(describeOf(StrategyDraftPayloadV2::fromJson(json))); }

    // --- Media proposals -----------------------------------------------------

    void documentProposal_data()
    {
        addTableColumns();
        QTest::newRow("defaults fill every optional key")
            << QByteArray(R"({"brief":"A memo"})")
            << QByteArray(R"({"proposalId":"","brief":"A memo","title":"Untitled","documentKind":"document",
                 "quality":"good","register":"straightforward","targetWords":900})");
        QTest::newRow("complete proposal round-trips")
            << QByteArray(
                   R"({"proposalId":"p","brief":"b","title":"Plan","documentKind":"report","quality":"best",
                 "register":"formal","targetWords":1200})")
            << QByteArray(
                   R"({"proposalId":"p","brief":"b","title":"Plan","documentKind":"report","quality":"best",
                 "register":"formal","targetWords":1200})");
        QTest::newRow("half words round away from zero; title trimmed")
            << QByteArray(R"({"brief":"b","targetWords":1250.5,"title":"  Plan  "})")
            << QByteArray(
                   R"({"proposalId":"","brief":"b","title":"Plan","documentKind":"document","quality":"good",
                 "register":"straightforward","targetWords":1251})");
        QTest::newRow("words as text and a blank title")
            << QByteArray(R"({"brief":"b","targetWords":"1200","title":"   "})")
            << QByteArray(
                   R"({"proposalId":"","brief":"b","title":"Untitled","documentKind":"document","quality":"good",
                 "register":"straightforward","targetWords":900})");
        QTest::newRow("no brief") << QByteArray(R"({"title":"T"})") << QByteArray("none");
        QTest::newRow("quality as a number")
            << QByteArray(R"({"brief":"b","quality":2})") << QByteArray("TypeError");
    }
    void documentProposal() { CHECK_OUTCOME(toJsonOf(DocumentProposalPayloadV1::fromJson(json))); }

    void imageProposal_data()
    {
        addTableColumns();
        QTest::newRow("first concept is selected; default brand state")
            << QByteArray(R"({"creativeBrief":"Hero","subject":"Shop","concepts":[
                 {"conceptId":"c1","title":"Warm","concept":"sun"},{"conceptId":"c2","title":"Cool"},{"title":"no id"}]})")
            << QByteArray(R"({"proposalId":"","creativeBrief":"Hero","subject":"Shop","concepts":[
                 {"conceptId":"c1","title":"Warm","concept":"sun","visualDirection":"","expandedPrompt":""},
                 {"conceptId":"c2","title":"Cool","concept":"","visualDirection":"","expandedPrompt":""}],
                 "selectedConceptId":"c1","promptNote":"","aspectRatio":"square","useBrandStyle":true,"includeLogo":false,
                 "logoCorner":"bottom-right","brandState":{"kitFound":false,"kitName":null,"colorsAvailable":false,
                 "logoAsset":"none","reason":null},"creativeDepth":"quick"})");
        QTest::newRow("no readable concept, no selection; brand state as a list")
            << QByteArray(
                   R"({"creativeBrief":"b","subject":"s","concepts":[{"conceptId":"c1"}],"brandState":[1]})")
            << QByteArray(
                   R"({"proposalId":"","creativeBrief":"b","subject":"s","concepts":[],"selectedConceptId":null,
                 "promptNote":"","aspectRatio":"square","useBrandStyle":true,"includeLogo":false,"logoCorner":"bottom-right",
                 "brandState":{"kitFound":false,"kitName":null,"colorsAvailable":false,"logoAsset":"none","reason":null},
                 "creativeDepth":"quick"})");
        QTest::newRow("named selection and brand kit kept")
            << QByteArray(
                   R"({"proposalId":"p","creativeBrief":"b","subject":"s","selectedConceptId":"c9","includeLogo":true,
                 "brandState":{"kitFound":true,"kitName":"Main","colorsAvailable":true,"logoAsset":"primary"}})")
            << QByteArray(
                   R"({"proposalId":"p","creativeBrief":"b","subject":"s","concepts":[],"selectedConceptId":"c9",
                 "promptNote":"","aspectRatio":"square","useBrandStyle":true,"includeLogo":true,"logoCorner":"bottom-right",
                 "brandState":{"kitFound":true,"kitName":"Main","colorsAvailable":true,"logoAsset":"primary","reason":null},
                 "creativeDepth":"quick"})");
        QTest::newRow("brand style as text")
            << QByteArray(R"({"creativeBrief":"b","subject":"s","useBrandStyle":"true"})")
            << QByteArray("TypeError");
        QTest::newRow("no subject") << QByteArray(R"({"creativeBrief":"b"})") << QByteArray("none");
    }
    void imageProposal() { CHECK_OUTCOME(toJsonOf(ImageProposalPayloadV1::fromJson(json))); }

    void videoProposal_data()
    {
        addTableColumns();
        QTest::newRow("defaults; covers and summary come from the script")
            << QByteArray(R"({"script":"Short script"})")
            << QByteArray(
                   R"({"proposalId":"","script":"Short script","narrationText":null,"covers":"Short script",
                 "summary":"Short script","style":"motion","durationSec":15,"aspect":"16:9","quality":"good",
                 "writingStyle":"straightforward","visualStyle":"expressive","scriptIsProse":false,"scriptWordCount":0,
                 "narration":true,"backgroundMusic":false})");
        QTest::newRow("complete proposal; rounded numbers")
            << QByteArray(
                   R"({"proposalId":"v","script":"S","narrationText":"N","covers":"C","summary":" Sum ","style":"kinetic",
                 "durationSec":14.5,"aspect":"9:16","quality":"best","writingStyle":"bold","visualStyle":"calm",
                 "scriptIsProse":true,"scriptWordCount":41.6,"narration":false,"backgroundMusic":true})")
            << QByteArray(
                   R"({"proposalId":"v","script":"S","narrationText":"N","covers":"C","summary":"Sum","style":"kinetic",
                 "durationSec":15,"aspect":"9:16","quality":"best","writingStyle":"bold","visualStyle":"calm",
                 "scriptIsProse":true,"scriptWordCount":42,"narration":false,"backgroundMusic":true})");
        QTest::newRow("duration as text gives the default")
            << QByteArray(R"({"script":"S","durationSec":"30","summary":"  "})")
            << QByteArray(
                   R"({"proposalId":"","script":"S","narrationText":null,"covers":"S","summary":"S","style":"motion",
                 "durationSec":15,"aspect":"16:9","quality":"good","writingStyle":"straightforward","visualStyle":"expressive",
                 "scriptIsProse":false,"scriptWordCount":0,"narration":true,"backgroundMusic":false})");
        QTest::newRow("word count as text")
            << QByteArray(R"({"script":"S","scriptWordCount":"12"})") << QByteArray("TypeError");
        QTest::newRow("narration as text")
            << QByteArray(R"({"script":"S","narration":"yes"})") << QByteArray("TypeError");
        QTest::newRow("no script") << QByteArray(R"({"summary":"x"})") << QByteArray("none");
    }
    void videoProposal() { CHECK_OUTCOME(toJsonOf(VideoProposalPayloadV1::fromJson(json))); }

    void videoSummaryFromTheScript_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("summary");
        QTest::newRow("exactly sixty") << sixty << sixty;
        QTest::newRow("sixty-one") << sixty + QLatin1Char('k') << sixty + QChar(0x2026);
        QTest::newRow("cut lands on a blank")
            << QString(sixty.left(59) + QStringLiteral("  tail")) << QString(sixty.left(59) + QChar(0x2026));
        // 59 letters and a character outside the basic plane: the pair is not split.
        QTest::newRow("no half surrogate pair")
            << QString(sixty.left(59) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("x"))
            << QString(sixty.left(59) + QChar(0x2026));
    }
    void videoSummaryFromTheScript()
    {
        QFETCH(QString, script);
        QFETCH(QString, summary);
        QCOMPARE(VideoProposalPayloadV1::summaryOf(script), summary);
    }

    void presentationSpec_data()
    {
        addTableColumns();
        QTest::newRow("defaults; slides never written back")
            << QByteArray(R"({"title":"Deck","slides":[{},{},{},{},{"heading":"h","notes":"n"}]})")
            << QByteArray(
                   R"({"title":"Deck","slides":[],"theme":"light","watermark":true,"aspectRatio":"16:9"})");
        QTest::newRow("theme in any case; watermark only off for false")
            << QByteArray(
                   R"({"title":"D","theme":"DaRk","watermark":false,"aspectRatio":"A4","placementPreset":"print-a4"})")
            << QByteArray(
                   R"({"title":"D","slides":[],"theme":"dark","watermark":false,"aspectRatio":"A4","placementPreset":"print-a4"})");
        QTest::newRow("watermark 0 or text stays on; unknown ratio is widescreen")
            << QByteArray(R"({"title":"D","watermark":"false","aspectRatio":"21:9"})")
            << QByteArray(
                   R"({"title":"D","slides":[],"theme":"light","watermark":true,"aspectRatio":"16:9"})");
        QTest::newRow("watermark 0")
            << QByteArray(R"({"title":"D","watermark":0})")
            << QByteArray(
                   R"({"title":"D","slides":[],"theme":"light","watermark":true,"aspectRatio":"16:9"})");
        QTest::newRow("ratio compared exactly")
            << QByteArray(R"({"title":"D","aspectRatio":"letter"})")
            << QByteArray(
                   R"({"title":"D","slides":[],"theme":"light","watermark":true,"aspectRatio":"16:9"})");
        QTest::newRow("no title") << QByteArray(R"({"theme":"dark"})") << QByteArray("none");
        QTest::newRow("slide notes are checked")
            << QByteArray(R"({"title":"D","slides":[{"notes":1}]})") << QByteArray("TypeError");
        QTest::newRow("theme as a number")
            << QByteArray(R"({"title":"D","theme":1})") << QByteArray("TypeError");
    }
    void presentationSpec() { CHECK_OUTCOME(toJsonOf(PresentationProposalSpecV1::fromJson(json))); }

    void presentationSlidesKeepTextBullets()
    {
        const auto spec = PresentationProposalSpecV1::fromJson(Json::parse(
            R"({"title":"D","slides":[{"heading":"H","bullets":["a",1,"b"]},"x",{"bullets":"a"}]})"));
        QVERIFY(spec);
        QCOMPARE(spec->slides.size(), 2);
        QCOMPARE(spec->slides[0].bullets, QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
        QVERIFY(spec->slides[1].bullets.isEmpty());
        QVERIFY(!spec->slides[1].heading);
    }

    void copiesReplaceOnlyGivenValues()
    {
        const auto spec
            = PresentationProposalSpecV1::fromJson(Json::parse(R"({"title":"D","theme":"dark"})"));
        QVERIFY(spec);
        const PresentationProposalSpecV1 print = spec->copyWithPreset(PlacementPreset {
            QStringLiteral("print-a4"), QStringLiteral("Print (A4)"), QStringLiteral("A4") });
        QCOMPARE(print.aspectRatio, PresentationAspectRatio::printA4);
        QCOMPARE(print.placementPreset, std::optional<QString>(QStringLiteral("print-a4")));
        QCOMPARE(print.theme, PresentationTheme::dark);
        const PresentationProposalSpecV1 unchanged = print.copyWith({});
        QCOMPARE(json::dump(unchanged.toJson()), json::dump(print.toJson()));
        QCOMPARE(presentation::aspectRatioLabel(PresentationAspectRatio::printLetter),
            QStringLiteral("Print (US Letter)"));
        QCOMPARE(presentation::aspectRatioLabel(PresentationAspectRatio::wide), QStringLiteral("16:10"));

        const auto doc = DocumentProposalPayloadV1::fromJson(Json::parse(R"({"brief":"b","title":"T"})"));
        QVERIFY(doc);
        DocumentProposalChanges docChanges;
        docChanges.targetWords = 400;
        docChanges.register_ = QStringLiteral("warm");
        const DocumentProposalPayloadV1 shorter = doc->copyWith(docChanges);
        QCOMPARE(shorter.targetWords, 400);
        QCOMPARE(shorter.register_, QStringLiteral("warm"));
        QCOMPARE(shorter.title, QStringLiteral("T"));

        const auto image = ImageProposalPayloadV1::fromJson(Json::parse(
            R"({"creativeBrief":"b","subject":"s","concepts":[{"conceptId":"c1","title":"A"},{"conceptId":"c2","title":"B"}]})"));
        QVERIFY(image);
        ImageProposalChanges imageChanges;
        imageChanges.selectedConceptId = QStringLiteral("c2");
        imageChanges.includeLogo = true;
        const ImageProposalPayloadV1 picked = image->copyWith(imageChanges);
        QCOMPARE(picked.selectedConceptId, std::optional<QString>(QStringLiteral("c2")));
        QVERIFY(picked.includeLogo);
        QCOMPARE(image->copyWith({}).selectedConceptId, std::optional<QString>(QStringLiteral("c1")));

        const auto video
            = VideoProposalPayloadV1::fromJson(Json::parse(R"({"script":"S","durationSec":20})"));
        QVERIFY(video);
        VideoProposalChanges videoChanges;
        videoChanges.durationSec = 30;
        videoChanges.narration = false;
        const VideoProposalPayloadV1 edited = video->copyWith(videoChanges);
        QCOMPARE(edited.durationSec, 30);
        QVERIFY(!edited.narration);
        QCOMPARE(edited.style, QStringLiteral("motion"));
    }
};

VESK_TEST_MAIN(TstStrategyMediaPayloads)
#include "tst_strategy_media_payloads.moc"
