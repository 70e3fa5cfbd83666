// The approval cards offscreen against a loopback chat host: what each kind
// shows, the resume event its approve and decline send (byte for byte), the
// drafts, and the card keeping the leader's work while the chat moves on.

#include "base/async.h"
#include "chat_fixture.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat_payloads/hitl_draft_cache.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "net/dio_client.h"
#include "test_environment.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/chat_interrupt_card.h"
#include "ui/approvals/goal_proposal.h"
#include "ui/approvals/input_stream_proposal.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/approvals/mandate_proposal.h"
#include "ui/approvals/multi_item_card.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/pending_approval_group.h"
#include "ui/approvals/proposal_card.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

QStringList labelTexts(const QWidget* root)
{
    QStringList texts;
    for (const KitLabel* label : root->findChildren<KitLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    for (const ElegantToneChip* chip : root->findChildren<ElegantToneChip*>())
        texts << chip->text();
    return texts;
}

bool showsText(const QWidget* root, const QString& text)
{
    return labelTexts(root).contains(text);
}

const Json goalSpec = { { "name", "168 eggs per bird" }, { "anchorSubjectId", "s1" },
    { "metricName", "Eggs" }, { "metricUnit", "eggs" }, { "metricDirection", "higher_is_better" },
    { "targetKind", "numeric" }, { "targetValue", 168 }, { "horizonKind", "ongoing" } };

Json streamEntry(const char* name, const char* source)
{
    return Json { { "spec",
        { { "name", name }, { "provider", "youtube" }, { "source", source }, { "kind", "POLL" },
            { "cadenceMinutes", 120 }, { "tags", Json::array() } } } };
}

Message groupMember(
    const char* id, const char* status, const char* resolutionKind = nullptr, const char* headline = nullptr)
{
    Message message;
    message.id = QString::fromLatin1(id);
    message.messageType = QStringLiteral("interrupt");
    Json metadata = { { "type", "interrupt" } };
    if (status)
        metadata["interruptStatus"] = status;
    if (resolutionKind)
        metadata["resolutionKind"] = resolutionKind;
    if (headline)
        metadata["headline"] = headline;
    message.metadata = Message::shareMetadata(metadata);
    return message;
}

} // namespace

class TstApprovalCards : public QObject {
    Q_OBJECT
    std::unique_ptr<ChatFixture> _f;

    // A chat whose conversation holds one pending interrupt with `metadata`.
    std::unique_ptr<ChatService> openWith(const Json& extra, const char* interruptId = "p1")
    {
        Json metadata = { { "type", "interrupt" }, { "interruptStatus", "PENDING" } };
        if (interruptId)
            metadata["interruptId"] = interruptId;
        metadata.update(extra);
        Json record
            = storedMessage("m-int", "assistant", "Approve?", QDateTime::currentDateTimeUtc(), metadata);
        record["type"] = "interrupt";
        _f->serveConversation(QStringLiteral("c1"), Json::array({ record }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        auto service = std::make_unique<ChatService>(&DioClient::instance());
        QCoro::waitFor(service->initializeConversation(QStringLiteral("c1")));
        return service;
    }

    static std::unique_ptr<HitlInterruptCard> cardFor(ChatService& chat)
    {
        QWidget* card = approvals::createInterruptCard(chat.messages().first(), &chat, nullptr);
        auto* hitl = qobject_cast<HitlInterruptCard*>(card);
        if (!hitl)
            delete card;
        return std::unique_ptr<HitlInterruptCard>(hitl);
    }

    // The resume event the last interrupt reply carried.
    QString sentEvent() const
    {
        const Json body = _f->host.lastRequest("POST", "/conversation/respond").json();
        return body.contains("resumeEvent") ? dumped(body["resumeEvent"]) : QString();
    }
    Json sentBody() const { return _f->host.lastRequest("POST", "/conversation/respond").json(); }

    QString approve(HitlInterruptCard& card, ChatService& chat)
    {
        _f->serveStream(token("Done") + done());
        const bool handed = QCoro::waitFor(card.handleApprove());
        waitIdle(chat);
        return handed ? sentEvent() : QStringLiteral("(not sent)");
    }

    static ElegantTextField* field(QWidget* root, const QString& hint)
    {
        for (ElegantTextField* f : root->findChildren<ElegantTextField*>()) {
            QLineEdit* line = f->findChild<QLineEdit*>();
            QPlainTextEdit* multi = f->findChild<QPlainTextEdit*>();
            if ((line && line->placeholderText() == hint) || (multi && multi->placeholderText() == hint))
                return f;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatFixture>();
        QVERIFY(_f->start());
        registerDefaultPayloadKinds();
    }
    void init()
    {
        _f->reset();
        for (const char* key : { "p1", "p2", "m-int" })
            HitlDraftCache::clear(QString::fromLatin1(key));
        HitlDraftCache::setClockForTesting({});
    }
    void cleanupTestCase() { _f.reset(); }

    // --- The registry ------------------------------------------------------------

    void registryFillsOnceAndReplaces()
    {
        const int before = PayloadKindRegistry::instance().size();
        registerDefaultPayloadKinds();
        QCOMPARE(PayloadKindRegistry::instance().size(), before);
        QVERIFY(PayloadKindRegistry::instance().lookup(ChatPayloadKind::goalProposalV1));
        QVERIFY(!PayloadKindRegistry::instance().lookup(ChatPayloadKind::questionCardV1));

        // An entry without a cancel builder cancels the interrupt (its id, else the message id).
        PayloadKindRegistry scratch;
        PayloadKindEntry entry;
        entry.confirmEvent = [](const Message& m, HitlPayloadController&) -> ResumeEventPtr {
            return std::make_shared<ConfirmProposalEventV1>(m.id);
        };
        scratch.registerKind(ChatPayloadKind::videoProposalV1, entry);
        scratch.registerKind(ChatPayloadKind::videoProposalV1, entry);
        QCOMPARE(scratch.size(), 1);
        HitlPayloadController controller;
        Message withId;
        withId.id = QStringLiteral("m9");
        withId.interruptId = QStringLiteral("i9");
        Message withoutId;
        withoutId.id = QStringLiteral("m9");
        const PayloadKindEntry* stored = scratch.lookup(ChatPayloadKind::videoProposalV1);
        QCOMPARE(dumped(stored->cancelEvent(withId, controller)->toJson()),
            QStringLiteral(R"({"kind":"cancel-proposal-v1","proposalId":"i9"})"));
        QCOMPARE(dumped(stored->cancelEvent(withoutId, controller)->toJson()),
            QStringLiteral(R"({"kind":"cancel-proposal-v1","proposalId":"m9"})"));
        QVERIFY(!stored->offersRefine(withId));
    }

    // --- What each kind shows and sends -------------------------------------------

    void kindsShowAndSend_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("approveSends");

        const QString goal = QString::fromUtf8(json::dump(goalSpec));
        QTest::newRow("goal, wrapped")
            << "goal-proposal-v1" << QStringLiteral(R"({"spec":%1,"existingGoalName":"Eggs"})").arg(goal)
            << QStringList { "Here's what I drafted for you", "168 eggs per bird", "168 eggs", "Ongoing" }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"168 eggs per bird","anchorSubjectId":"s1","touches":[],"metricName":"Eggs","metricUnit":"eggs","metricDirection":"higher_is_better","targetKind":"numeric","targetValue":168.0,"horizonKind":"ongoing","derivation":{}}]})");
        QTest::newRow("goal, update of an existing one")
            << "goal-proposal-v1"
            << QStringLiteral(
                   R"({"spec":{"name":"Lay more","anchorSubjectId":"s1","metricName":"","metricUnit":"kg","metricDirection":"lower_is_better","updatesGoalId":"g1","horizonKind":"lifespan_of_anchor"},"existingGoalName":"  Old goal "})")
            << QStringList { "Here's the update I drafted",
                   "I found \"Old goal\" already — I'll update it in place.", "kg", "Lower is better",
                   "For this anchor's lifespan" }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Lay more","anchorSubjectId":"s1","touches":[],"metricName":"","metricUnit":"kg","metricDirection":"lower_is_better","targetKind":"numeric","horizonKind":"lifespan_of_anchor","derivation":{},"updatesGoalId":"g1"}]})");
        QTest::newRow("goal list, a string skipped")
            << "goal-proposal-v1"
            << QStringLiteral(
                   R"([{"spec":{"name":"A","anchorSubjectId":"s"}},"junk",{"name":"B","anchorSubjectId":"s"}])")
            << QStringList { "A", "B" }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"A","anchorSubjectId":"s","touches":[],"metricName":"","metricDirection":"higher_is_better","targetKind":"numeric","horizonKind":"ongoing","derivation":{}},{"name":"B","anchorSubjectId":"s","touches":[],"metricName":"","metricDirection":"higher_is_better","targetKind":"numeric","horizonKind":"ongoing","derivation":{}}]})");
        QTest::newRow("goal, flat without an anchor")
            << "goal-proposal-v1" << QStringLiteral(R"({"name":"A"})")
            << QStringList { "I drafted a goal but couldn't load its details here. Please try again." }
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1"})");
        QTest::newRow("one stream")
            << "input-stream-proposal-v1"
            << QString::fromUtf8(json::dump(streamEntry("Rival videos", "@rival")))
            << QStringList { "Here's the stream I drafted", "Rival videos", "@rival", "Check every 2 hours" }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Rival videos","provider":"youtube","source":"@rival","kind":"POLL","cadenceMinutes":120,"tags":[]}]})");
        QTest::newRow("two streams: the batch table")
            << "input-stream-proposal-v1"
            << QString::fromUtf8(json::dump(Json::array({ streamEntry("A", "@a"), streamEntry("B", " ") })))
            << QStringList { "Where I'll check", "YouTube · @a — Check every 2 hours",
                   "YouTube — Check every 2 hours" }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"A","provider":"youtube","source":"@a","kind":"POLL","cadenceMinutes":120,"tags":[]},{"name":"B","provider":"youtube","source":" ","kind":"POLL","cadenceMinutes":120,"tags":[]}]})");
        const QString rule = QStringLiteral(
            R"({"name":"Flag refunds","condition":"a refund is asked","action":"tell me","boundTo":["inbox"],"actionType":"NOTIFY","priority":"HIGH","requiresApproval":true})");
        QTest::newRow("standing rule")
            << "mandate-proposal-v1" << QStringLiteral(R"({"spec":%1})").arg(rule)
            << QStringList { "Here's the rule I drafted", "Flag refunds", "a refund is asked", "high",
                   "Ask first", "Inbox", "Tell me" }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Flag refunds","condition":"a refund is asked","action":"tell me","boundTo":["inbox"],"actionType":"NOTIFY","priority":"HIGH","requiresApproval":true,"anchorSubjectIds":[],"boundToAddenda":[]}]})");
        QTest::newRow("standing rule extension, list with a bad spec")
            << "mandate-proposal-v1"
            << QStringLiteral(
                   R"([{"spec":[]},{"spec":{"name":"R","boundToAddenda":[3]},"disposition":"EXTEND","extendsMandateName":"Refunds"}])")
            << QStringList { "Here's what I'd add to the rule", "I'm extending \"Refunds\" — adding 3.",
                   "Anywhere", "(observe only)", "Notify me", "Auto" }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"R","condition":"","action":"","boundTo":[],"actionType":"NOTIFY","priority":"MEDIUM","requiresApproval":false,"anchorSubjectIds":[],"boundToAddenda":["3"]}]})");
        QTest::newRow("stream payload empty")
            << "input-stream-proposal-v1" << QStringLiteral(R"([{"disposition":"update"}])")
            << QStringList { "I drafted a stream but the payload looks empty — sorry, please try again." }
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1"})");
    }

    void kindsShowAndSend()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        QFETCH(QStringList, shown);
        QFETCH(QString, approveSends);

        auto chat = openWith(Json { { "payloadKind", json::toStd(kind) },
            { "payload", *json::parse(payload) }, { "resumeAddress", "node-7" } });
        auto card = cardFor(*chat);
        QVERIFY(card);
        QCOMPARE(card->findChild<KitLabel*>(QStringLiteral("approvalHeader"))->text(),
            QStringLiteral("APPROVAL NEEDED"));
        for (const QString& text : shown)
            QVERIFY2(
                showsText(card.get(), text), qPrintable(text + " in " + labelTexts(card.get()).join(" | ")));
        // The engine adds the interrupt's resume address to the event.
        QCOMPARE(
            approve(*card, *chat), approveSends.chopped(1) + QStringLiteral(R"(,"resumeAddress":"node-7"})"));
        const Json body = sentBody();
        QCOMPARE_JSON(body["command"], "HITL_ACTION::APPROVE");
        QCOMPARE_JSON(body["interruptId"], "p1");

        // Declining the same proposal sends the default cancel.
        auto again
            = openWith(Json { { "payloadKind", json::toStd(kind) }, { "payload", *json::parse(payload) } });
        auto second = cardFor(*again);
        _f->serveStream(token("Ok") + done());
        QCoro::waitFor(second->handleReject());
        waitIdle(*again);
        QCOMPARE(sentEvent(), QStringLiteral(R"({"kind":"cancel-proposal-v1","proposalId":"p1"})"));
    }

    void batchDropsRowsAndCancelsWhenAllDropped()
    {
        auto chat = openWith(Json { { "payloadKind", "input-stream-proposal-v1" },
            { "payload",
                Json::array({ streamEntry("A", "@a"), streamEntry("B", "@b"), streamEntry("C", "@c") }) } });
        auto card = cardFor(*chat);
        auto* table = card->findChild<BatchProposalTable*>();
        QVERIFY(table);
        table->toggleKeep(0);
        table->toggleKeep(2);
        QCOMPARE(table->droppedIndices(), (QList<qint64> { 0, 2 }));
        QVERIFY(!table->allDropped());
        // The keep choices survive the card being made afresh.
        card.reset();
        card = cardFor(*chat);
        table = card->findChild<BatchProposalTable*>();
        QCOMPARE(table->droppedIndices(), (QList<qint64> { 0, 2 }));
        QVERIFY(approve(*card, *chat).endsWith(QStringLiteral(R"("droppedIndices":[0,2]})")));

        auto other
            = openWith(Json { { "payloadKind", "input-stream-proposal-v1" },
                           { "payload", Json::array({ streamEntry("A", "@a"), streamEntry("B", "@b") }) } },
                "p2");
        auto allDropped = cardFor(*other);
        auto* both = allDropped->findChild<BatchProposalTable*>();
        both->toggleKeep(0);
        both->toggleKeep(1);
        QVERIFY(both->allDropped());
        QCOMPARE(approve(*allDropped, *other),
            QStringLiteral(R"({"kind":"cancel-proposal-v1","proposalId":"p2"})"));
    }

    // --- Edits ----------------------------------------------------------------------

    void editedAndClearedGoalFields()
    {
        auto chat = openWith(
            Json { { "payloadKind", "goal-proposal-v1" }, { "payload", { { "spec", goalSpec } } } });
        auto card = cardFor(*chat);
        auto* goal = card->findChild<GoalProposalCard*>();
        QVERIFY(goal);
        QVERIFY(!goal->isEditing());
        auto* toggle = goal->findChild<EditModeToggle*>();
        QCOMPARE(toggle->text(), QStringLiteral("Edit"));
        goal->setEditing(true);
        QCOMPARE(goal->findChild<EditModeToggle*>()->text(), QStringLiteral("Done editing"));
        // A whole target is edited without a fraction, as the card shows it.
        QCOMPARE(field(goal, QStringLiteral("e.g. 168"))->text(), QStringLiteral("168"));
        field(goal, QStringLiteral("e.g. \"168 eggs per bird this FY\""))
            ->setText(QStringLiteral("  Lay more  "));
        // A cleared unit is sent cleared, not as the proposed "eggs".
        field(goal, QStringLiteral("Unit"))->setText(QString());
        field(goal, QStringLiteral("e.g. 168"))->setText(QStringLiteral(" 1200 "));
        goal->findChild<ChipPicker*>(QStringLiteral("directionPicker"))->pick(1);
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Lay more","anchorSubjectId":"s1","touches":[],"metricName":"Eggs","metricDirection":"lower_is_better","targetKind":"numeric","targetValue":1200.0,"horizonKind":"ongoing","derivation":{}}]})"));
    }

    void ruleEditsAndPicks()
    {
        MandateSpec spec;
        spec.name = QStringLiteral("R");
        spec.action = QStringLiteral("tell me");
        MandateProposalCard card(
            spec, MandateProposalDisposition::create, std::nullopt, std::nullopt, QString(), nullptr);
        card.setEditing(true);
        card.findChild<ChipPicker*>(QStringLiteral("priorityPicker"))->pick(3);
        field(&card, QStringLiteral("Describe the action — leave blank to observe only"))
            ->setText(QStringLiteral("   "));
        const MandateSpec edited = card.composeEditedSpec();
        QCOMPARE(edited.priority, MandateSpecPriority::URGENT);
        QCOMPARE(edited.action, QString());
        QCOMPARE(edited.name, QStringLiteral("R"));
    }

    void goalTargetValueThatIsNoNumberKeepsTheProposedOne()
    {
        GoalProposalCard card(GoalSpec::fromJson(goalSpec), std::nullopt, QString(), nullptr);
        card.setEditing(true);
        field(&card, QStringLiteral("e.g. 168"))->setText(QStringLiteral("1,200"));
        QCOMPARE(card.composeEditedSpec().targetValue, std::optional<double>(168));
        field(&card, QStringLiteral("e.g. 168"))->setText(QString());
        QVERIFY(!card.composeEditedSpec().targetValue);
    }

    void streamCadenceEdits()
    {
        InputStreamSpec spec = InputStreamSpec::fromJson(streamEntry("A", "@a")["spec"]);
        InputStreamProposalCard card(
            spec, InputStreamProposalDisposition::create, std::nullopt, QString(), nullptr);
        card.setEditing(true);
        field(&card, QStringLiteral("60"))->setText(QStringLiteral(" 45 "));
        QCOMPARE(card.composeEditedSpec().cadenceMinutes, std::optional<qint64>(45));
        field(&card, QStringLiteral("60"))->setText(QStringLiteral("often"));
        QCOMPARE(card.composeEditedSpec().cadenceMinutes, std::optional<qint64>(120));
        field(&card, QStringLiteral("60"))->setText(QString());
        QVERIFY(!card.composeEditedSpec().cadenceMinutes);

        spec.kind = InputStreamKind::webhook;
        InputStreamProposalCard push(
            spec, InputStreamProposalDisposition::update, QStringLiteral(" Old "), QString(), nullptr);
        QCOMPARE(push.composeEditedSpec().cadenceMinutes, std::optional<qint64>(120));
        QVERIFY(showsText(&push, QStringLiteral("I found \"Old\" already — I'll update it in place.")));
    }

    void goalSummaries_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("metric");
        QTest::addRow("grouped number and unit")
            << R"({"targetValue":1234567,"metricUnit":"  eggs ","metricName":"Eggs"})"
            << "1,234,567 eggs"
            << "Eggs\nHigher is better";
        QTest::addRow("negative") << R"({"targetValue":-1200})"
                                  << "-1,200"
                                  << "";
        QTest::addRow("fraction") << R"({"targetValue":1234.5})"
                                  << "1234.5"
                                  << "";
        QTest::addRow("unit stands for an empty metric")
            << R"({"metricUnit":"kg","metricDirection":"lower_is_better"})"
            << ""
            << "kg\nLower is better";
        QTest::addRow("qualitative") << R"({"targetKind":"qualitative","targetDescription":"  calm  "})"
                                     << "calm"
                                     << "";
    }

    void goalSummaries()
    {
        QFETCH(QString, spec);
        QFETCH(QString, target);
        QFETCH(QString, metric);
        const GoalSpec goal = GoalSpec::fromJson(*json::parse(spec));
        QCOMPARE(goal_proposal::targetSummary(goal), target);
        QCOMPARE(goal_proposal::metricSummary(goal), metric);
    }

    void goalHorizonDates()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
        GoalSpec spec;
        spec.horizonKind = GoalHorizonKind::window;
        QCOMPARE(goal_proposal::horizonSummary(spec, now), QString());
        spec.horizonStart = now.addDays(-3);
        spec.horizonEnd = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        QCOMPARE(goal_proposal::horizonSummary(spec, now), QStringLiteral("Today  →  31 Dec 2026"));
        spec.horizonStart = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        spec.horizonEnd.reset();
        QCOMPARE(goal_proposal::horizonSummary(spec, now), QStringLiteral("2 Mar 2026  →  ?"));
        spec.horizonStart = QDateTime(QDate(2026, 3, 11), QTime(9, 0));
        QCOMPARE(goal_proposal::horizonSummary(spec, now), QStringLiteral("11 Mar 2026  →  ?"));
        QCOMPARE(goal_proposal::formatDate(QDateTime(QDate(2026, 3, 5), QTime(1, 0))),
            QStringLiteral("5 Mar 2026"));
    }

    // --- The card keeps the leader's work -------------------------------------------

    void streamingAndPollsDoNotRebuildTheBody()
    {
        auto chat = openWith(
            Json { { "payloadKind", "goal-proposal-v1" }, { "payload", { { "spec", goalSpec } } } });
        auto card = cardFor(*chat);
        auto* goal = card->findChild<GoalProposalCard*>();
        goal->setEditing(true);
        field(goal, QStringLiteral("e.g. \"168 eggs per bird this FY\""))->setText(QStringLiteral("Typed"));
        card->setNoteOpen(true);
        card->setNoteText(QStringLiteral("mind the budget"));
        QCOMPARE(card->bodyBuilds(), 1);

        // Notices, a refresh with an equal payload (a new metadata value): no rebuild.
        Q_EMIT chat->changed();
        Message same = chat->messages().first();
        MessageChanges changes;
        changes.metadata = same.metadataOrEmpty();
        card->setMessage(same.copyWith(changes));
        QCOMPARE(card->bodyBuilds(), 1);
        QCOMPARE(card->findChild<GoalProposalCard*>(), goal);
        QCOMPARE(field(goal, QStringLiteral("e.g. \"168 eggs per bird this FY\""))->text(),
            QStringLiteral("Typed"));

        // The transcript making the card afresh brings back the text, the note and the edit mode.
        card.reset();
        card = cardFor(*chat);
        auto* fresh = card->findChild<GoalProposalCard*>();
        QVERIFY(fresh->isEditing());
        QCOMPARE(field(fresh, QStringLiteral("e.g. \"168 eggs per bird this FY\""))->text(),
            QStringLiteral("Typed"));
        QCOMPARE(card->noteText(), QStringLiteral("mind the budget"));
        QVERIFY(card->isNoteOpen());

        // A changed proposal redraws the body, still over the leader's edits.
        Json metadata = chat->messages().first().metadataOrEmpty();
        metadata["payload"]["spec"]["metricName"] = "Eggs laid";
        changes.metadata = metadata;
        card->setMessage(chat->messages().first().copyWith(changes));
        QCOMPARE(card->bodyBuilds(), 2);
    }

    void queuedWhileATurnRuns()
    {
        auto chat = openWith(
            Json { { "payloadKind", "goal-proposal-v1" }, { "payload", { { "spec", goalSpec } } } });
        auto card = cardFor(*chat);
        _f->serveStream(token("Thinking", true) + done(), FakeStreamEnd::End, FakeStreamMode::Chunked, 4, 30);
        runDetached(chat->sendMessageStreamed(QStringLiteral("hello")));
        QVERIFY(fakeWaitFor([&] {
            return card->findChild<KitLabel*>(QStringLiteral("approvalHeader"))->text()
                == QLatin1String("NEXT UP");
        }));
        QVERIFY(card->isQueued());
        QVERIFY(card->findChild<KitLabel*>(QStringLiteral("queuedLine")));
        QVERIFY(!card->findChild<CleanButton*>(QStringLiteral("approveButton")));
        QCOMPARE(card->bodyBuilds(), 1);
        QVERIFY(waitIdle(*chat));
        QVERIFY(fakeWaitFor([&] {
            return card->findChild<KitLabel*>(QStringLiteral("approvalHeader"))->text()
                == QLatin1String("APPROVAL NEEDED");
        }));
        QVERIFY(card->findChild<CleanButton*>(QStringLiteral("approveButton")));
    }

    void failedDeclineKeepsTheDraftAndTheNote()
    {
        auto chat = openWith(
            Json { { "payloadKind", "goal-proposal-v1" }, { "payload", { { "spec", goalSpec } } } });
        auto card = cardFor(*chat);
        card->setNoteText(QStringLiteral("later please"));
        _f->host.onJson("POST", "/conversation/respond", 500, Json { { "error", "down" } });
        QCoro::waitFor(card->handleReject());
        waitIdle(*chat);
        QVERIFY(!card->isSubmitting());
        const std::optional<HitlDraft> draft = HitlDraftCache::load(QStringLiteral("p1"));
        QVERIFY(draft);
        QCOMPARE(draft->note.value_or(QString()), QStringLiteral("later please"));
        QCOMPARE(card->noteText(), QStringLiteral("later please"));
        QVERIFY(card->findChild<CleanButton*>(QStringLiteral("approveButton"))->isActive());

        // A decline the engine takes clears it, and the note goes with the reply.
        _f->serveStream(token("Ok") + done());
        QCoro::waitFor(card->handleReject());
        waitIdle(*chat);
        QCOMPARE_JSON(sentBody()["command"], "HITL_ACTION::REJECT");
        QVERIFY(!HitlDraftCache::load(QStringLiteral("p1")));
    }

    void refinePromptsAndSendsOnlyRealInstructions()
    {
        PayloadKindEntry entry = *PayloadKindRegistry::instance().lookup(ChatPayloadKind::goalProposalV1);
        entry.refineEvent
            = [](const Message& m, HitlPayloadController&, const QString& text) -> ResumeEventPtr {
            return std::make_shared<RefineProposalEventV1>(resume_events::proposalIdOf(m), text);
        };
        PayloadKindRegistry::instance().registerKind(ChatPayloadKind::documentProposalV1, entry);
        auto chat = openWith(
            Json { { "payloadKind", "document-proposal-v1" }, { "payload", { { "spec", goalSpec } } } });
        auto card = cardFor(*chat);
        QVERIFY(card->findChild<QWidget*>(QStringLiteral("refineButton")));
        card->promptForInstructions
            = [](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("   "); };
        QCoro::waitFor(card->handleRefine());
        QVERIFY(!(_f->host.count("POST", "/conversation/respond") > 0));
        card->promptForInstructions
            = [](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral(" shorter "); };
        _f->serveStream(token("Ok") + done());
        QCoro::waitFor(card->handleRefine());
        waitIdle(*chat);
        QCOMPARE(sentEvent(),
            QStringLiteral(R"({"kind":"refine-proposal-v1","proposalId":"p1","instructions":"shorter"})"));
    }

    // --- Drafts -----------------------------------------------------------------------

    void draftsSurviveARestartForADay()
    {
        qint64 clock = 1'000'000'000'000;
        HitlDraftCache::setClockForTesting([&clock] { return clock; });
        const Json payload
            = Json::array({ { { "spec", goalSpec } }, { { "spec", goalSpec } }, { { "spec", goalSpec } } });
        auto chat = openWith(Json { { "payloadKind", "goal-proposal-v1" }, { "payload", payload } });
        {
            auto card = cardFor(*chat);
            card->setNoteText(QStringLiteral("note"));
            card->saveDraft();
        }
        // The overlay: saved edits for the first two, the third as proposed.
        const Message overlaid = HitlInterruptCard::overlayEdits(
            chat->messages().first(), { Json { { "name", "One" } }, Json { { "metricUnit", "kg" } } });
        const Json& list = overlaid.metadataOrEmpty()["payload"];
        QCOMPARE_JSON(list[0]["spec"]["name"], "One");
        QCOMPARE_JSON(list[0]["spec"]["metricName"], "Eggs");
        QCOMPARE_JSON(list[1]["spec"]["metricUnit"], "kg");
        QCOMPARE(dumped(list[2]), dumped(payload[2]));

        clock += 60LL * 60 * 1000; // an hour later, a new process
        {
            auto card = cardFor(*chat);
            QCOMPARE(card->noteText(), QStringLiteral("note"));
            QVERIFY(card->isNoteOpen());
        }
        clock += 25LL * 60 * 60 * 1000;
        auto late = cardFor(*chat);
        QCOMPARE(late->noteText(), QString());
        HitlDraftCache::setClockForTesting({});
    }

    void blankDraftIsRemovedAndSubmittingSavesNothing()
    {
        auto chat = openWith(Json { { "payloadKind", "goal-proposal-v1" }, { "payload", "nothing" } });
        auto card = cardFor(*chat);
        card->setNoteText(QStringLiteral("   "));
        card->saveDraft();
        QVERIFY(!HitlDraftCache::load(QStringLiteral("p1")));
    }

    // --- The pending approval group --------------------------------------------------

    void groupMovesOnToTheNextWaitingMember()
    {
        int built = 0;
        PendingApprovalGroup group(
            { groupMember("a", "PENDING"), groupMember("b", "PENDING"), groupMember("c", "pending") },
            [&built](const Message& m, QWidget* parent) {
                ++built;
                return new KitLabel(m.id, KitText::body, ink(&AppTheme::txtPrimary), parent);
            });
        QCOMPARE(group.summary(), QStringLiteral("3 things waiting for you"));
        QCOMPARE(group.switcherLabels(), (QStringList { "1", "2", "3" }));
        QCOMPARE(group.activeId(), QStringLiteral("a"));
        QCOMPARE(built, 3);

        group.setMembers({ groupMember("a", "RESOLVED", "approved"), groupMember("b", "PENDING"),
            groupMember("c", "PENDING") });
        QCOMPARE(group.activeId(), QStringLiteral("b"));
        QCOMPARE(group.switcherLabels(), (QStringList { "1 ✓", "2", "3" }));
        QCOMPARE(group.summary(), QStringLiteral("2 of 3 still waiting"));
        QCOMPARE(built, 4); // only the answered member was built again

        // A refine keeps the view on its member.
        group.setMembers({ groupMember("a", "RESOLVED", "approved"), groupMember("b", "RESOLVED", "refining"),
            groupMember("c", "PENDING") });
        QCOMPARE(group.activeId(), QStringLiteral("b"));

        // Answering the last waiting member wraps round to an earlier one.
        group.choose(2);
        group.setMembers({ groupMember("a", "PENDING"), groupMember("b", "RESOLVED", "refining"),
            groupMember("c", "RESOLVED", "rejected") });
        QCOMPARE(group.activeId(), QStringLiteral("a"));
        QCOMPARE(group.switcherLabels(), (QStringList { "1", "2 ✓", "3 ✕" }));
    }

    void groupOfFiveUsesASelectWithCutLabels()
    {
        const QByteArray sixty(60, 'x');
        PendingApprovalGroup group({ groupMember("a", "PENDING", nullptr, sixty.constData()),
                                       groupMember("b", "PENDING"), groupMember("c", "RESOLVED", "expired"),
                                       groupMember("d", "PENDING"), groupMember("e", "PENDING") },
            nullptr);
        const QStringList labels = group.switcherLabels();
        QCOMPARE(labels[0], QStringLiteral("1. ") + QString(47, u'x') + QStringLiteral("…"));
        QCOMPARE(labels[1], QStringLiteral("2. Approval 2"));
        QCOMPARE(labels[2], QStringLiteral("3. Approval 3 — lapsed"));
        QVERIFY(group.findChild<ElegantSelect*>());
    }

    void multiItemDecisions()
    {
        const Json items
            = Json::array({ { { "id", "a" }, { "summary", "Reply to Asha" }, { "defaultAction", "approve" } },
                { { "id", "b" }, { "summary", "Post the recap" } }, { { "id", "c" } } });
        auto chat = openWith(Json { { "items", items }, { "header", "Three actions from your rule" },
            { "mandateContext", { { "name", "Refunds" } } } });
        auto* card = qobject_cast<MultiItemHitlCard*>(
            approvals::createInterruptCard(chat->messages().first(), chat.get(), nullptr));
        QVERIFY(card);
        std::unique_ptr<QWidget> owner(card);
        QVERIFY(showsText(card, QStringLiteral("APPROVAL NEEDED  ·  3 ITEMS")));
        QVERIFY(showsText(card, QStringLiteral("From rule: Refunds")));
        QVERIFY(showsText(card, QStringLiteral("(no summary)")));
        QVERIFY(!card->allDecided());
        QVERIFY(!card->findChild<CleanButton*>(QStringLiteral("submitDecisions"))->isEnabled());

        card->setDecision(QStringLiteral("b"), QStringLiteral("rework"));
        card->findChild<ElegantTextField*>(QStringLiteral("feedback_1"))
            ->setText(QStringLiteral("  shorter  "));
        card->setDecision(QStringLiteral("c"), QStringLiteral("reject"));
        QVERIFY(card->allDecided());
        QCOMPARE(card->replyText(),
            QStringLiteral(
                R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"approve"},"b":{"decision":"rework","feedback":"shorter"},"c":{"decision":"reject"}}})"));
        _f->serveStream(token("Ok") + done());
        card->submit();
        QVERIFY(_f->host.waitForRequests("POST", "/conversation/respond", 1));
        waitIdle(*chat);
        QCOMPARE(dumped(sentBody()["command"]), dumped(Json(card->replyText().toStdString())));

        // "Approve all" overwrites every choice; blank feedback is left out.
        card->findChild<ElegantTextField*>(QStringLiteral("feedback_1"))->setText(QStringLiteral("   "));
        QCOMPARE(card->replyText(),
            QStringLiteral(
                R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"approve"},"b":{"decision":"rework"},"c":{"decision":"reject"}}})"));
        card->setBlanket(QStringLiteral("approve"));
        QCOMPARE(card->replyText(),
            QStringLiteral(
                R"({"type":"multi_item_decisions","decisions":{"a":{"decision":"approve"},"b":{"decision":"approve"},"c":{"decision":"approve"}}})"));
    }

    // --- The other cards ------------------------------------------------------------

    void plainAndUnhandledCards()
    {
        auto chat = openWith(Json::object());
        QWidget* plain = approvals::createInterruptCard(chat->messages().first(), chat.get(), nullptr);
        QVERIFY(qobject_cast<ChatInterruptCard*>(plain));
        _f->serveStream(token("Ok") + done());
        static_cast<ChatInterruptCard*>(plain)->handleDecline();
        QVERIFY(fakeWaitFor([&] { return (_f->host.count("POST", "/conversation/respond") > 0); }));
        waitIdle(*chat);
        QCOMPARE_JSON(sentBody()["command"], "HITL_ACTION::REJECT");
        QVERIFY(!sentBody().contains("resumeEvent"));
        delete plain;

        auto question = openWith(Json { { "payloadKind", "question-card-v1" } });
        QVERIFY(!approvals::createInterruptCard(question->messages().first(), question.get(), nullptr));

        auto video = openWith(Json { { "payloadKind", "video-proposal-v1" } });
        auto unhandled = cardFor(*video);
        QVERIFY(showsText(unhandled.get(), QStringLiteral("(unhandled payload kind: video-proposal-v1)")));
        QVERIFY(!QCoro::waitFor(unhandled->handleApprove()));
        QVERIFY(_f->logged(QStringLiteral("[HITLInterruptCard] No registry entry for video-proposal-v1")));
    }
};

VESK_TEST_MAIN(TstApprovalCards)
#include "tst_approval_cards.moc"
