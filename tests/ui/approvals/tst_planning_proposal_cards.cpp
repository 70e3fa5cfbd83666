// The subject, dashboard tile, playbook, check-in and follow-up plan cards
// inside the approval card: what each shows, which fields it lists, the
// exact resume events approve and decline send, the batch tables and the
// edits a leader makes before approving.

#include "approval_harness.h"
#include "data/chat_payloads/hitl_draft_cache.h"
#include "fake_wait.h"
#include "focus_ring_probe.h"
#include "test_environment.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/chat_interrupt_card.h"
#include "ui/approvals/goal_proposal_view.h"
#include "ui/approvals/input_stream_proposal.h"
#include "ui/approvals/mandate_proposal.h"
#include "ui/approvals/multi_item_card.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/playbook_proposal.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/reply_guard.h"
#include "ui/approvals/routine_proposal.h"
#include "ui/approvals/sequence_proposal.h"
#include "ui/approvals/subject_proposal.h"
#include "ui/approvals/widget_proposal.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QPointer>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>

using namespace approval_harness;

namespace {

// The keys of the fields the card lists, top to bottom.
QStringList fieldKeys(const QWidget* root)
{
    QStringList keys;
    for (const QWidget* label : root->findChildren<QWidget*>()) {
        if (label->objectName().startsWith(QStringLiteral("fieldLabel_"))
            && label->isVisibleTo(root->window()))
            keys << label->objectName().mid(11);
    }
    return keys;
}

Json parsed(const char* text)
{
    return *json::parse(QString::fromUtf8(text));
}

// The lengths of a layout a page sets itself: its margins, its spacing when
// it spaces more than one item, then the height (or width) of each fixed gap.
QList<int> layoutLengths(const QLayout* layout)
{
    const QMargins m = layout->contentsMargins();
    QList<int> lengths { m.left(), m.top(), m.right(), m.bottom() };
    if (layout->count() > 1)
        lengths << layout->spacing();
    for (int i = 0; i < layout->count(); ++i) {
        const QSpacerItem* gap = layout->itemAt(i)->spacerItem();
        if (gap && gap->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            lengths << gap->sizeHint().width();
        else if (gap && gap->sizePolicy().verticalPolicy() == QSizePolicy::Fixed)
            lengths << gap->sizeHint().height();
    }
    return lengths;
}

// An approval page under a zoom scope, and the lengths it sets on its own
// layouts and widgets (a layout that is gone counts as nothing).
struct ZoomedPage {
    ZoomScope scope;
    QString goalName = QStringLiteral("G");
    QString goalValue;
    QString goalDescription;
    QWidget* page = nullptr;

    explicit ZoomedPage(const QString& kind)
    {
        // Wide enough that the card keeps its wide form at 1.5 too: the form
        // follows the logical width, the pane's over the zoom.
        scope.resize(1400, 1200);
        scope.setFactor(1.5);
        auto* column = new QVBoxLayout(&scope);
        if (kind == QStringLiteral("multi-item card")) {
            QList<Json> items;
            for (const Json& item :
                parsed(
                    R"([{"id":"a","summary":"Posts","payload":{"csvUrl":"https://files.example/r.csv","posts":[{"name":"Asha","text":"One"}]}},{"id":"b","summary":"Calls","payload":{"count":2}}])"))
                items.append(item);
            auto* card = new MultiItemHitlCard(
                QStringLiteral("i1"), items, QStringLiteral("Two batches"), std::nullopt, nullptr, &scope);
            card->setWideWindow(true);
            page = card;
        } else {
            const GoalProposal proposal = GoalProposal::fromJson(parsed(
                R"({"proposal":{"name":"G","anchorSubjectId":"s","metricName":"Bookings","metricUnit":"per week"},"reasoning":"Regulars back","ambiguities":[{"question":"Which?"}]})"));
            page = new GoalProposalView(proposal, proposal.proposal,
                { &goalName, &goalValue, &goalDescription }, {}, {}, {}, QStringLiteral("Save this goal"),
                QStringLiteral("Skip for now"), &scope);
        }
        column->addWidget(page);
        scope.show();
    }

    QList<int> lengths() const
    {
        QList<int> lengths;
        if (const auto* card = qobject_cast<const MultiItemHitlCard*>(page)) {
            lengths << layoutLengths(card->layout());
            const QWidget* banner
                = card->findChild<KitLabel*>(QStringLiteral("reviewBannerText"))->parentWidget();
            lengths << layoutLengths(banner->layout());
            const auto* submit = card->findChild<CleanButton*>(QStringLiteral("submitDecisions"));
            lengths << submit->minimumHeight() << submit->maximumHeight()
                    << layoutLengths(submit->parentWidget()->layout());
        } else {
            const auto* save = page->findChild<CleanButton*>(QStringLiteral("goalSave"));
            lengths << layoutLengths(save->parentWidget()->layout());
            for (const QLayout* inner : save->parentWidget()->layout()->findChildren<QLayout*>())
                lengths << layoutLengths(inner);
            // The gap between two chips of a picker, once the layouts ran.
            for (int round = 0; round < 3; ++round)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const auto* picker = page->findChild<ChipPicker*>(QStringLiteral("targetKindToggle"));
            const QRect first = picker->findChild<QWidget*>(QStringLiteral("chip_0"))->geometry();
            lengths << picker->findChild<QWidget*>(QStringLiteral("chip_1"))->geometry().left()
                    - first.right() - 1;
        }
        return lengths;
    }
};

} // namespace

class TstPlanningProposalCards : public QObject {
    Q_OBJECT
    std::unique_ptr<ChatFixture> _f;
    std::unique_ptr<Harness> _h;

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatFixture>();
        QVERIFY(_f->start());
        _h = std::make_unique<Harness>(Harness { *_f });
        registerDefaultPayloadKinds();
    }
    void init()
    {
        _f->reset();
        for (const char* key : { "p1", "p2" })
            HitlDraftCache::clear(QString::fromLatin1(key));
    }
    void cleanupTestCase()
    {
        _h.reset();
        _f.reset();
    }

    void kindsShowAndSend_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("approveSends");

        QTest::newRow("subject, a list of one is a card")
            << "subject-proposal-v1"
            << R"([{"spec":{"name":"Harbour Bakery","aliases":["HB","@harbour"],"category":"ORGANIZATION","canonicalId":"wd:Q1"},"watchOn":[{"platform":"instagram"}]}])"
            << QStringList { "Here's the entity I'm setting up to watch", "Harbour Bakery", "Organisation",
                   "HB", "@harbour", "matched: wd:Q1" }
            << QStringList { "Who and what I'll watch for you" }
            << QStringList { "category", "aliases", "canonicalId" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Harbour Bakery","aliases":["HB","@harbour"],"category":"ORGANIZATION","metadata":{},"canonicalId":"wd:Q1"}]})";
        QTest::newRow("subject match in capitals, blank name and reference")
            << "subject-proposal-v1"
            << R"({"spec":{"name":"Floor","category":"AREA","canonicalId":"  "},"disposition":"MATCH-EXISTING","matchesExistingSubjectName":"  "})"
            << QStringList { "I already track this — confirm to keep using it",
                   "I already know this — using the existing entry. Confirm to proceed.", "Business area",
                   "—" }
            << QStringList {} << QStringList { "category", "aliases" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Floor","aliases":[],"category":"AREA","metadata":{},"canonicalId":"  "}]})";
        QTest::newRow("subject match names the existing one")
            << "subject-proposal-v1"
            << R"({"spec":{"name":"Bakery"},"disposition":"matchexisting","matchesExistingSubjectName":" Bakery "})"
            << QStringList { "I already know \"Bakery\" — using the existing entry. Confirm to proceed.",
                   "Other" }
            << QStringList {} << QStringList { "category", "aliases" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Bakery","aliases":[],"category":"OTHER","metadata":{}}]})";
        QTest::newRow("subject payload unreadable")
            << "subject-proposal-v1"
            << R"([{"spec":"x"},{"name":"flat"}])"
            << QStringList { "I wanted to add this but couldn't read the details — please try again." }
            << QStringList {} << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})";

        QTest::newRow("tile, new, blank shape and no size")
            << "widget-proposal-v1"
            << R"({"spec":{"shapeId":" ","subjectId":"","synthesisFocus":"Pricing","actionPolicy":"Advise"}})"
            << QStringList { "Here's the widget I drafted", "(new — will create on confirm)", "Pricing",
                   "Advise", "Subject pulse", "medium" }
            << QStringList { "Keep it concise — the EA reads this as your editorial brief." }
            << QStringList { "subjectId", "synthesisFocus", "actionPolicy", "shapeId", "size" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"shapeId":"generic.subject-pulse","subjectId":"","synthesisFocus":"Pricing","actionPolicy":"Advise"}]})";
        QTest::newRow("tile refresh in capitals, unknown shape")
            << "widget-proposal-v1"
            << R"({"spec":{"shapeId":"clinic.queue-pulse","subjectId":"s9","synthesisFocus":"","actionPolicy":"","size":"large","order":2,"updatesWidgetId":"w1"},"disposition":"UPDATE","existingWidgetName":"Front desk"})"
            << QStringList { "Here's the refresh I drafted", "Front desk",
                   "I found \"Front desk\" already — I'll refresh it in place.", "(unknown Subject)",
                   "clinic.queue-pulse", "large" }
            << QStringList {}
            << QStringList { "subjectId", "synthesisFocus", "actionPolicy", "shapeId", "size" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"shapeId":"clinic.queue-pulse","subjectId":"s9","synthesisFocus":"","actionPolicy":"","size":"large","order":2,"updatesWidgetId":"w1"}]})";
        QTest::newRow("tiles, one without a spec skipped")
            << "widget-proposal-v1"
            << R"([{"spec":{"subjectId":"a"},"headline":" Rival "},{"headline":"x"},{"spec":{"subjectId":"b","shapeId":"common.bookings"}}])"
            << QStringList { "Rival", "Bookings", "Subject pulse" } << QStringList { "x" }
            << QStringList { "subjectId", "synthesisFocus", "actionPolicy", "shapeId", "size", "subjectId",
                   "synthesisFocus", "actionPolicy", "shapeId", "size" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"shapeId":"generic.subject-pulse","subjectId":"a","synthesisFocus":"","actionPolicy":""},{"shapeId":"common.bookings","subjectId":"b","synthesisFocus":"","actionPolicy":""}]})";
        QTest::newRow("tile payload empty")
            << "widget-proposal-v1"
            << R"([])"
            << QStringList { "I drafted a widget but the payload looks empty — sorry, please try again." }
            << QStringList {} << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})";

        QTest::newRow("playbook conflict, untouched resolution")
            << "playbook-proposal-v1"
            << R"([{"spec":{"content":"Reply within a day","scope":"playbook:operations"},"disposition":"conflicts-with-existing","conflictsWith":[{"noteId":"n1","content":"Reply within an hour","reason":"  "},"junk",{"content":"Never reply","reason":"Too strict"}]}])"
            << QStringList { "This contradicts a rule you already have",
                   "This contradicts an existing rule. Pick which is canonical.", "Reply within a day",
                   "Operations", "Generic (applies broadly)", "The rules you already have",
                   "Reply within an hour", "Never reply", "Too strict", "How should I resolve this?",
                   "Keep new (supersede old)", "Keep old (discard new)", "Keep both (decide later)" }
            << QStringList { "Valid until" } << QStringList { "content", "scope", "subjectId" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"spec":{"content":"Reply within a day","scope":"playbook:operations"},"conflictResolution":"keep-new"}]})";
        QTest::newRow("playbook merge of a temporary rule")
            << "playbook-proposal-v1"
            << R"({"spec":{"content":"No calls on Fridays","scope":"playbook:temporary","subjectId":"abcdefghijk","validity":{"until":"2026-03-05T00:00:00Z"}},"disposition":"merge-into-existing","existingNoteContent":" No calls after 5 "})"
            << QStringList { "Here's the merge I drafted",
                   "I found a related rule already — this expands it. Confirm to merge.", "Temporary rule",
                   "Subject abcdefgh…", "Until 5 Mar 2026", "What was there before", "No calls after 5",
                   "What it becomes after the merge", "No calls on Fridays" }
            << QStringList { "How should I resolve this?" }
            << QStringList { "content", "scope", "subjectId", "validity" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"spec":{"content":"No calls on Fridays","scope":"playbook:temporary","subjectId":"abcdefghijk","validity":{"until":"2026-03-05T00:00:00.000Z"}}}]})";
        QTest::newRow("playbook merge with a blank old text, both dates")
            << "playbook-proposal-v1"
            << R"({"spec":{"content":"Quiet week","scope":"playbook:temporary","subjectId":"abc","validity":{"from":"2026-01-02T00:00:00Z","until":"2026-01-09T00:00:00Z"}},"disposition":"merge-into-existing","existingNoteContent":"  "})"
            << QStringList { "I found a related rule already — this expands it. Confirm to merge.",
                   "Subject abc…", "From 2 Jan 2026  ·  Until 9 Jan 2026" }
            << QStringList { "What was there before" }
            << QStringList { "content", "scope", "subjectId", "validity" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"spec":{"content":"Quiet week","scope":"playbook:temporary","subjectId":"abc","validity":{"from":"2026-01-02T00:00:00.000Z","until":"2026-01-09T00:00:00.000Z"}}}]})";
        QTest::newRow("playbook disposition in another case is a new rule")
            << "playbook-proposal-v1"
            << R"({"spec":{"content":"x","scope":"playbook:custom","customTag":"Investors"},"disposition":"Conflicts-With-Existing","conflictsWith":[{"content":"y"}]})"
            << QStringList { "Here's the rule I'm capturing", "Custom: Investors" }
            << QStringList { "How should I resolve this?", "y" }
            << QStringList { "content", "scope", "subjectId" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"spec":{"content":"x","scope":"playbook:custom","customTag":"Investors"}}]})";
        QTest::newRow("playbook custom scope with a blank tag")
            << "playbook-proposal-v1"
            << R"({"spec":{"content":"x","scope":"playbook:custom","customTag":"  "}})"
            << QStringList { "Custom" } << QStringList {} << QStringList { "content", "scope", "subjectId" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"spec":{"content":"x","scope":"playbook:custom","customTag":"  "}}]})";

        QTest::newRow("check-in, new")
            << "routine-proposal-v1"
            << R"({"spec":{"name":"Morning round-up","action":"Pull mentions","clockCron":"0 8 * * *","intent":"Stay on top","timezone":"Europe/London","cadenceLabel":"Every day at 8"},"proposalIndexId":"r1","reasoning":"You asked","ambiguities":[{"field":"time","question":"8 or 9?"},{"question":"no field"}]})"
            << QStringList { "Here's a check-in I'd schedule for you", "Morning round-up", "Pull mentions",
                   "Every day at 8", "Stay on top", "I'd like to clarify", "8 or 9?" }
            << QStringList { "We heard you say", "You asked", "no field", "Adjustment" }
            << QStringList { "action", "cadenceLabel", "intent" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Morning round-up","intent":"Stay on top","action":"Pull mentions","clockCron":"0 8 * * *","timezone":"Europe/London","cadenceLabel":"Every day at 8"}]})";
        QTest::newRow("check-in adjustment with a blank name, nothing said of the change")
            << "routine-proposal-v1"
            << R"([{"spec":{"name":" ","action":" Pull ","clockCron":"0 9 * * *"},"proposalIndexId":"r1","disposition":"adjust-existing","existingRoutineName":"Morning brief"}])"
            << QStringList { "I'd rather adjust a check-in you already have running",
                   "Adjusting: Morning brief", "Adjustment", "I'm adjusting this check-in's schedule." }
            << QStringList { "What I will do" } << QStringList { "adjustmentNote" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"","intent":"","action":"Pull","clockCron":"0 9 * * *","timezone":"","cadenceLabel":""}]})";
        QTest::newRow("check-in adjustment with a note and a schedule")
            << "routine-proposal-v1"
            << R"({"spec":{"name":"Brief","action":"a","clockCron":"0 7 * * *","cadenceLabel":"At 7"},"proposalIndexId":"r1","disposition":"adjust-existing","adjustmentNote":" An hour earlier "})"
            << QStringList { "Adjusting: Brief", "An hour earlier", "At 7" } << QStringList {}
            << QStringList { "adjustmentNote", "cadenceLabel" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Brief","intent":"","action":"a","clockCron":"0 7 * * *","timezone":"","cadenceLabel":"At 7"}]})";
        QTest::newRow("check-in without its index id")
            << "routine-proposal-v1"
            << R"({"spec":{"name":"x","action":"a","clockCron":"* * * * *"}})"
            << QStringList { "I drafted a check-in but couldn't load its details here. Please try again." }
            << QStringList {} << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})";

        QTest::newRow("follow-up plan, steps in the order given")
            << "sequence-proposal-v1"
            << R"({"spec":{"name":"After the meeting","description":"Three nudges","steps":[{"order":3,"offsetDays":3,"brief":" Check in "},{"order":1,"offsetDays":0,"cadenceLabel":"Next morning","brief":"Thank them"}],"stopOnReply":false,"maxSteps":3,"enrollContactIds":["c1"]},"proposalIndexId":"s1","ambiguities":[{"field":"f","question":"Which contact?"}]})"
            << QStringList { "Here's a follow-up plan I'd set up for you", "After the meeting",
                   "Three nudges", "Day 3", "Check in", "Next morning", "Thank them",
                   "Keeps going even after they reply.", "Which contact?" }
            << QStringList {} << QStringList { "description", "steps", "stopOnReply" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"After the meeting","description":"Three nudges","steps":[{"order":3,"offsetDays":3,"offsetHours":0,"offsetMinutes":0,"channel":"","brief":" Check in ","cadenceLabel":""},{"order":1,"offsetDays":0,"offsetHours":0,"offsetMinutes":0,"channel":"","brief":"Thank them","cadenceLabel":"Next morning"}],"stopOnReply":false,"maxSteps":3,"enrollContactIds":["c1"]}]})";
        QTest::newRow("follow-up plan with only its stop rule")
            << "sequence-proposal-v1"
            << R"({"spec":{"name":"Plain","stopOnReply":true},"proposalIndexId":"s1"})"
            << QStringList { "Plain", "Stops automatically when they reply." }
            << QStringList { "I'd like to clarify" } << QStringList { "stopOnReply" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Plain","steps":[],"stopOnReply":true,"enrollContactIds":[]}]})";
        QTest::newRow("follow-up plan unreadable")
            << "sequence-proposal-v1"
            << R"({"spec":{"description":"no name"},"proposalIndexId":"s1"})"
            << QStringList { "I drafted a follow-up plan but couldn't load its details here. Please try "
                             "again." }
            << QStringList {} << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})";
    }

    void kindsShowAndSend()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, fields);
        QFETCH(QString, approveSends);

        const Json payloadJson = *json::parse(payload);
        auto chat = _h->openKind(kind.toUtf8().constData(), payloadJson);
        auto card = Harness::cardFor(*chat);
        QVERIFY(card);
        const QStringList texts = shownTexts(card.get());
        for (const QString& text : shown)
            QVERIFY2(texts.contains(text), qPrintable(text + " in " + texts.join(" | ")));
        for (const QString& text : hidden)
            QVERIFY2(!texts.contains(text), qPrintable(text + " should not show"));
        QCOMPARE(fieldKeys(card.get()), fields);
        QCOMPARE(_h->approve(*card, *chat), approveSends);

        auto again = _h->openKind(kind.toUtf8().constData(), payloadJson);
        auto second = Harness::cardFor(*again);
        QCOMPARE(_h->decline(*second, *again),
            QStringLiteral(R"({"kind":"cancel-proposal-v1","proposalId":"p1"})"));
    }

    void batchesKeepDropAndCancel_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("editedPayload");

        QTest::newRow("subjects")
            << "subject-proposal-v1"
            << R"([{"spec":{"name":"Asha","category":"PERSON","aliases":["A","B"]}},{"spec":{"name":"Rival","category":"organization","canonicalId":"wd:Q2"}},{"spec":{"name":"Rain"}}])"
            << QStringList { "Who and what I'll watch for you", "Asha", "Person", "A · B", "Rival",
                   "Organisation", "Other" }
            << R"([{"name":"Asha","aliases":["A","B"],"category":"PERSON","metadata":{}},{"name":"Rival","aliases":[],"category":"ORGANIZATION","metadata":{},"canonicalId":"wd:Q2"},{"name":"Rain","aliases":[],"category":"OTHER","metadata":{}}])";
        QTest::newRow("check-ins on fixed dates")
            << "routine-proposal-v1"
            << R"([{"spec":{"name":"Renewal","action":"a","clockCron":"0 0 1 1 *","cadenceLabel":"Every 1 Jan"},"proposalIndexId":"1"},{"spec":{"name":"Tax","action":"b","clockCron":"0 0 1 1 *"},"proposalIndexId":"2","disposition":"adjust-existing","existingRoutineName":" ","adjustmentNote":" "},{"spec":{"name":"Audit","action":"c","clockCron":"0 0 1 1 *","cadenceLabel":"Yearly"},"proposalIndexId":"3","disposition":"adjust-existing","existingRoutineName":"Old audit","adjustmentNote":"Moved"}])"
            << QStringList { "Dates I'll keep an eye on", "Renewal", "Every 1 Jan", "Adjusting: Tax",
                   "Adjustment", "Adjusting: Old audit", "Moved" }
            << R"([{"name":"Renewal","intent":"","action":"a","clockCron":"0 0 1 1 *","timezone":"","cadenceLabel":"Every 1 Jan"},{"name":"Tax","intent":"","action":"b","clockCron":"0 0 1 1 *","timezone":"","cadenceLabel":""},{"name":"Audit","intent":"","action":"c","clockCron":"0 0 1 1 *","timezone":"","cadenceLabel":"Yearly"}])";
        QTest::newRow("follow-up plans")
            << "sequence-proposal-v1"
            << R"([{"spec":{"name":"One","steps":[{"brief":"x"}]},"proposalIndexId":"1"},{"spec":{"name":"Three","steps":[{},{},{}]},"proposalIndexId":"2"},{"spec":{"name":"None","description":"Just a note"},"proposalIndexId":"3"}])"
            << QStringList { "Plans I'd set up for you", "1 step", "3 steps", "Just a note" }
            << R"([{"name":"One","steps":[{"order":0,"offsetDays":0,"offsetHours":0,"offsetMinutes":0,"channel":"","brief":"x","cadenceLabel":""}],"stopOnReply":false,"enrollContactIds":[]},{"name":"Three","steps":[{"order":0,"offsetDays":0,"offsetHours":0,"offsetMinutes":0,"channel":"","brief":"","cadenceLabel":""},{"order":0,"offsetDays":0,"offsetHours":0,"offsetMinutes":0,"channel":"","brief":"","cadenceLabel":""},{"order":0,"offsetDays":0,"offsetHours":0,"offsetMinutes":0,"channel":"","brief":"","cadenceLabel":""}],"stopOnReply":false,"enrollContactIds":[]},{"name":"None","description":"Just a note","steps":[],"stopOnReply":false,"enrollContactIds":[]}])";
    }

    void batchesKeepDropAndCancel()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        QFETCH(QStringList, shown);
        QFETCH(QString, editedPayload);

        // Keep choices are remembered per interrupt: each row answers its own.
        const QByteArray first = "batch-" + kind.toUtf8();
        const QByteArray second = "all-" + kind.toUtf8();
        const Json payloadJson = *json::parse(payload);
        auto chat = _h->openKind(kind.toUtf8().constData(), payloadJson, first.constData());
        auto card = Harness::cardFor(*chat);
        auto* table = card->findChild<BatchProposalTable*>();
        QVERIFY(table);
        const QStringList texts = shownTexts(card.get());
        for (const QString& text : shown)
            QVERIFY2(texts.contains(text), qPrintable(text + " in " + texts.join(" | ")));
        table->toggleKeep(1);
        // The rows are sent as proposed, dropped ones included, with the dropped index.
        QCOMPARE(_h->approve(*card, *chat),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"%1","editedPayload":%2,"droppedIndices":[1]})")
                .arg(QString::fromUtf8(first), editedPayload));

        auto other = _h->openKind(kind.toUtf8().constData(), payloadJson, second.constData());
        auto allDropped = Harness::cardFor(*other);
        auto* every = allDropped->findChild<BatchProposalTable*>();
        for (int i = 0; i < 3; ++i)
            every->toggleKeep(i);
        QCOMPARE(_h->approve(*allDropped, *other),
            QStringLiteral(R"({"kind":"cancel-proposal-v1","proposalId":"%1"})")
                .arg(QString::fromUtf8(second)));
    }

    void checkInsOnDifferentSchedulesAreCheckIns()
    {
        const Json payload = parsed(
            R"([{"spec":{"name":"A","action":"a","clockCron":"0 0 1 1 *"},"proposalIndexId":"1"},{"spec":{"name":"B","action":"b","clockCron":"0 8 * * 1"},"proposalIndexId":"2"}])");
        auto chat = _h->openKind("routine-proposal-v1", payload);
        auto card = Harness::cardFor(*chat);
        QVERIFY(shownTexts(card.get()).contains(QStringLiteral("Check-ins I'd schedule")));
    }

    void subjectRowsShowPlatformsAndOpenTheirDetails()
    {
        const Json payload = parsed(
            R"([{"spec":{"name":"A","canonicalId":"wd:Q7"},"watchOn":[{"platform":" Instagram "},{"platform":"  "},"x",{"platform":"no-such-network"},{"platform":"YOUTUBE"}]},{"spec":{"name":"B"},"watchOn":[{"platform":"nowhere"}]}])");
        auto chat = _h->openKind("subject-proposal-v1", payload);
        auto card = Harness::cardFor(*chat);
        auto* table = card->findChild<BatchProposalTable*>();
        const QList<PlatformMarks*> marks = table->findChildren<PlatformMarks*>();
        // Trimmed, lower case, blanks and names without a logo left out; a row
        // whose platforms all lack a logo draws no marks at all.
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first()->shownPlatforms(), (QStringList { "instagram", "youtube" }));
        QCOMPARE(marks.first()->sizeHint(), QSize(14 + 6 + 14, 14));
        QCOMPARE(PlatformMarks(QStringList { "nowhere" }).sizeHint(), QSize(0, 0));

        QVERIFY(!shownTexts(card.get()).contains(QStringLiteral("matched: wd:Q7")));
        QVERIFY(table->findChild<QWidget*>(QStringLiteral("detailToggle_0")));
        QVERIFY(!table->findChild<QWidget*>(QStringLiteral("detailToggle_1")));
        table->toggleExpanded(0);
        QVERIFY(shownTexts(table).contains(QStringLiteral("matched: wd:Q7")));
        // A row without detail lines opens to nothing.
        const auto openSections = [table] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return table->findChildren<QWidget*>(QStringLiteral("batchDetailSection")).size();
        };
        table->toggleExpanded(1);
        QCOMPARE(openSections(), 1);
        table->toggleExpanded(0);
        QCOMPARE(openSections(), 0);
    }

    // --- Edits before approving ------------------------------------------------------

    void subjectEdits()
    {
        SubjectSpec spec
            = SubjectSpec::fromJson(parsed(R"({"name":"Asha","aliases":["A","B"],"category":"AREA"})"));
        SubjectProposalCard card(spec, SubjectProposalDisposition::create, std::nullopt, QString(), nullptr);
        QCOMPARE(
            card.findChild<KitLabel*>(QStringLiteral("proposalHeroTitle"))->text(), QStringLiteral("Asha"));
        card.setEditing(true);
        QVERIFY(!card.findChild<KitLabel*>(QStringLiteral("proposalHeroTitle")));
        QCOMPARE(fieldKeys(&card), (QStringList { "name", "category", "aliases" }));
        QCOMPARE(fieldWithHint(&card, QStringLiteral("e.g. @harbourbakery, Harbor St Bakery"))->text(),
            QStringLiteral("A, B"));
        auto* picker = card.findChild<ChipPicker*>(QStringLiteral("categoryPicker"));
        // Eleven kinds offered, never the business area; a proposed area picks none.
        QCOMPARE(picker->labels().size(), 11);
        QVERIFY(!picker->labels().contains(QStringLiteral("Business area")));
        QCOMPARE(picker->pickedIndex(), -1);
        fieldWithHint(&card, QStringLiteral("e.g. @harbourbakery, Harbor St Bakery"))
            ->setText(QStringLiteral(" , Ash,, @asha_k , "));
        fieldWithHint(&card, QStringLiteral("e.g. \"Harbour Street Bakery\""))
            ->setText(QStringLiteral("  Asha K  "));
        card.findChild<ChipPicker*>(QStringLiteral("categoryPicker"))->pick(0);
        QCOMPARE(card.editedSpec().category, SubjectSpecCategory::PERSON);
        // Leaving edit mode still shows the proposed aliases; the typed ones are sent.
        card.setEditing(false);
        QVERIFY(shownTexts(&card).contains(QStringLiteral("A")));
        QVERIFY(!shownTexts(&card).contains(QStringLiteral("Ash")));
        const SubjectSpec edited = card.composeEditedSpec();
        QCOMPARE(edited.name, QStringLiteral("Asha K"));
        QCOMPARE(edited.aliases, (QStringList { "Ash", "@asha_k" }));
        QCOMPARE(edited.category, SubjectSpecCategory::PERSON);

        card.setEditing(true);
        fieldWithHint(&card, QStringLiteral("e.g. @harbourbakery, Harbor St Bakery"))
            ->setText(QStringLiteral("   "));
        QCOMPARE(card.composeEditedSpec().aliases, QStringList());
    }

    void tileSizeAndBriefs()
    {
        WidgetSpec spec = WidgetSpec::fromJson(
            parsed(R"({"subjectId":"s1","synthesisFocus":"Prices","actionPolicy":"Tell me"})"));
        WidgetProposalCard card(spec, WidgetProposalDisposition::create, QStringLiteral("Rival"),
            std::nullopt, QString(), nullptr);
        // Shown as medium, sent without a size until the leader picks one.
        QVERIFY(shownTexts(&card).contains(QStringLiteral("medium")));
        QVERIFY(!card.composeEditedSpec().size);
        card.setEditing(true);
        QVERIFY(shownTexts(&card).contains(
            QStringLiteral("What kinds of recommendations to surface — and which to suppress.")));
        auto* sizes = card.findChild<ChipPicker*>(QStringLiteral("sizePicker"));
        QCOMPARE(sizes->labels(), (QStringList { "small", "medium", "large" }));
        QCOMPARE(sizes->pickedIndex(), 1);
        sizes->pick(1);
        QCOMPARE(card.composeEditedSpec().size, std::optional(WidgetSize::medium));
        card.findChild<ChipPicker*>(QStringLiteral("sizePicker"))->pick(2);
        fieldWithHint(&card, QStringLiteral("e.g. \"Pay attention to pricing announcements and PR moves.\""))
            ->setText(QStringLiteral("   "));
        fieldWithHint(&card,
            QStringLiteral("e.g. \"Recommend pricing-response moves; never suggest marketing pivots.\""))
            ->setText(QStringLiteral("  Only pricing  "));
        const WidgetSpec edited = card.composeEditedSpec();
        QCOMPARE(edited.size, std::optional(WidgetSize::large));
        QCOMPARE(edited.synthesisFocus, QString());
        QCOMPARE(edited.actionPolicy, QStringLiteral("Only pricing"));
        QCOMPARE(edited.subjectId, QStringLiteral("s1"));
    }

    void playbookScopeContentAndResolution()
    {
        PlaybookSpec spec
            = PlaybookSpec::fromJson(parsed(R"({"content":"Be brief","scope":"playbook:business"})"));
        PlaybookProposalCard card(spec, PlaybookProposalDisposition::conflictsWithExisting, std::nullopt,
            { PlaybookConflict { QStringLiteral("n1"), QStringLiteral("Be thorough"), QString() } },
            PlaybookConflictResolution::keepNew, QString(), nullptr);
        card.setEditing(true);
        auto* scopes = card.findChild<ChipPicker*>(QStringLiteral("scopePicker"));
        QCOMPARE(scopes->labels().size(), 8);
        QCOMPARE(scopes->labels().at(2), QStringLiteral("Temporary rule"));
        scopes->pick(2);
        QCOMPARE(fieldKeys(&card), (QStringList { "content", "scope", "subjectId", "validity" }));
        QVERIFY(shownTexts(&card).contains(QStringLiteral("No sunset date set")));
        card.findChild<ChipPicker*>(QStringLiteral("scopePicker"))->pick(3);
        QCOMPARE(fieldKeys(&card), (QStringList { "content", "scope", "subjectId" }));
        card.findChild<ElegantRadioRow*>(QStringLiteral("resolution_keep-both"))->activated();
        QCOMPARE(card.resolution(), PlaybookConflictResolution::keepBoth);
        QVERIFY(card.findChild<ElegantRadioRow*>(QStringLiteral("resolution_keep-both"))->isSelected());
        fieldWithHint(&card, QStringLiteral("e.g. \"Never schedule meetings before 10 AM\""))
            ->setText(QStringLiteral("  "));
        QCOMPARE(dumped(card.composeEditedPayload()),
            QStringLiteral(
                R"({"spec":{"content":"","scope":"playbook:brand-voice"},"conflictResolution":"keep-both"})"));
    }

    void playbookDraftBringsBackTheTextAndTheResolution()
    {
        const Json payload = parsed(
            R"({"spec":{"content":"Be brief","scope":"playbook:business"},"disposition":"conflicts-with-existing","conflictsWith":[{"content":"Be thorough"}]})");
        auto chat = _h->openKind("playbook-proposal-v1", payload);
        {
            auto card = Harness::cardFor(*chat);
            auto* playbook = card->findChild<PlaybookProposalCard*>();
            playbook->setEditing(true);
            fieldWithHint(playbook, QStringLiteral("e.g. \"Never schedule meetings before 10 AM\""))
                ->setText(QStringLiteral("Be brief, always"));
            playbook->setResolution(PlaybookConflictResolution::keepOld);
            card->saveDraft();
        }
        auto card = Harness::cardFor(*chat);
        auto* playbook = card->findChild<PlaybookProposalCard*>();
        QCOMPARE(playbook->resolution(), PlaybookConflictResolution::keepOld);
        QCOMPARE(dumped(playbook->composeEditedPayload()),
            QStringLiteral(
                R"({"spec":{"content":"Be brief, always","scope":"playbook:business"},"conflictResolution":"keep-old"})"));
        ProposalCard::forgetInterrupt(QStringLiteral("p1"));
    }

    // --- One guard for every way to answer ---------------------------------------------

    void answeredInterruptsAreNotAnsweredAgain_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::newRow("typed card")
            << R"({"payloadKind":"subject-proposal-v1","payload":{"spec":{"name":"A"}}})";
        QTest::newRow("multi-item card, all approved at once")
            << R"({"items":[{"id":"a","summary":"One"},{"id":"b","summary":"Two"}]})";
        QTest::newRow("plain card") << R"({})";
    }

    void answeredInterruptsAreNotAnsweredAgain()
    {
        QFETCH(QString, metadata);
        Json resolved = *json::parse(metadata);
        resolved["interruptStatus"] = "RESOLVED";
        auto chat = _h->openWith(resolved);
        QVERIFY(!approvals::mayAnswer(chat.get(), QStringLiteral("p1")));
        QVERIFY(!approvals::mayAnswer(nullptr, QStringLiteral("p1")));
        // An interrupt the engine does not list is left to the engine.
        QVERIFY(approvals::mayAnswer(chat.get(), QStringLiteral("elsewhere")));

        std::unique_ptr<QWidget> card(
            approvals::createInterruptCard(chat->messages().first(), chat.get(), nullptr));
        _f->serveStream(token("Ok") + done());
        if (auto* typed = qobject_cast<HitlInterruptCard*>(card.get())) {
            QVERIFY(!QCoro::waitFor(typed->handleApprove()));
            QVERIFY(!typed->isSubmitting());
        } else if (auto* multi = qobject_cast<MultiItemHitlCard*>(card.get())) {
            multi->setBlanket(QStringLiteral("approve"));
            QVERIFY(multi->allDecided());
            multi->submit();
        } else {
            auto* plain = qobject_cast<ChatInterruptCard*>(card.get());
            QVERIFY(plain);
            plain->handleApprove();
        }
        QVERIFY(fakeSettle());
        QCOMPARE(_f->host.count("POST", "/conversation/respond"), 0);

        // The same card on a pending interrupt goes out.
        auto pending = _h->openWith(*json::parse(metadata));
        QVERIFY(approvals::mayAnswer(pending.get(), QStringLiteral("p1")));
    }

    // --- The onboarding goal view --------------------------------------------------------

    void onboardingGoalView_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("bare: fields, blocks and buttons only")
            << R"({"proposal":{"name":"Repeat bookings","anchorSubjectId":"s","metricName":"","metricDirection":"lower_is_better"}})"
            << QStringList { "Goal name", "Metric", "—", "lower is better", "Target", "Numeric", "Horizon",
                   "Skip for now", "Save this goal" }
            << QStringList { "We heard you say", "I'd like to clarify", "Before this can track itself" };
        QTest::newRow("reasoning, questions and prerequisites")
            << R"({"proposal":{"name":"G","anchorSubjectId":"s","metricName":"Bookings","metricUnit":"per week"},"reasoning":"You want regulars back","ambiguities":[{"question":"Which location?"}],"prerequisites":{"subjects_to_create":[{"kind":"PERSON","name":"Asha"}],"source_adapters_to_discover":[{"intent":"booking calendar"}]}})"
            << QStringList { "We heard you say", "You want regulars back", "Bookings", "per week",
                   "higher is better", "I'd like to clarify", "Which location?",
                   "Before this can track itself", "Add person \"Asha\"",
                   "Connect a source for: booking calendar" }
            << QStringList {};
    }

    void onboardingGoalView()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        const GoalProposal proposal = GoalProposal::fromJson(*json::parse(config));
        QString name = proposal.proposal.name;
        QString value;
        QString description;
        GoalProposalView view(proposal, proposal.proposal, { &name, &value, &description }, {}, {}, {});
        const QStringList texts = shownTexts(&view);
        for (const QString& text : shown)
            QVERIFY2(texts.contains(text), qPrintable(text + " in " + texts.join(" | ")));
        for (const QString& text : hidden)
            QVERIFY2(!texts.contains(text), qPrintable(text + " should not show"));
    }

    void onboardingGoalViewHandsBackChangedCopies()
    {
        const GoalProposal proposal
            = GoalProposal::fromJson(parsed(R"({"proposal":{"name":"G","anchorSubjectId":"s"}})"));
        QString name = QStringLiteral("G");
        QString value = QStringLiteral("12");
        QString description = QStringLiteral("Full house");
        std::optional<GoalSpec> changed;
        int saved = 0;
        int skipped = 0;
        GoalProposalView view(
            proposal, proposal.proposal, { &name, &value, &description },
            [&](GoalSpec spec) { changed = spec; }, [&] { ++saved; }, [&] { ++skipped; });
        QVERIFY(fieldWithHint(&view, QStringLiteral("e.g. 168")));
        view.findChild<ChipPicker*>(QStringLiteral("targetKindToggle"))->pick(1);
        QVERIFY(changed);
        QCOMPARE(changed->targetKind, GoalTargetKind::qualitative);
        // The view keeps nothing: until the holder hands the copy back it shows the old spec.
        QCOMPARE(view.spec().targetKind, GoalTargetKind::numeric);
        view.setSpec(*changed);
        QCOMPARE(fieldWithHint(&view, QStringLiteral("Describe the outcome"))->text(),
            QStringLiteral("Full house"));
        view.findChild<ChipPicker*>(QStringLiteral("horizonChoices"))->pick(2);
        QCOMPARE(changed->horizonKind, GoalHorizonKind::lifespanOfAnchor);
        // Switching back finds the typed number still there.
        view.findChild<ChipPicker*>(QStringLiteral("targetKindToggle"))->pick(0);
        view.setSpec(*changed);
        QCOMPARE(fieldWithHint(&view, QStringLiteral("e.g. 168"))->text(), QStringLiteral("12"));
        fieldWithHint(&view, QStringLiteral("A short, memorable label"))->setText(QStringLiteral("New name"));
        QCOMPARE(name, QStringLiteral("New name"));
        view.findChild<CleanButton*>(QStringLiteral("goalSave"))->activated();
        view.findChild<TextLinkButton*>(QStringLiteral("goalSkip"))->activated();
        QCOMPARE(saved, 1);
        QCOMPARE(skipped, 1);
    }

    // A chip picked from the keyboard rebuilds the card: the focus and its
    // ring stay on the picked chip; arrows then go on from there.
    void onboardingGoalViewKeepsTheKeyboardOnThePick_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("chip");
        QTest::newRow("Qualitative") << "targetKindToggle"
                                     << "chip_1";
        QTest::newRow("Numeric back") << "targetKindToggle"
                                      << "chip_0";
        QTest::newRow("Ongoing") << "horizonChoices"
                                 << "chip_1";
    }
    void onboardingGoalViewKeepsTheKeyboardOnThePick()
    {
        QFETCH(QString, picker);
        QFETCH(QString, chip);
        const GoalProposal proposal
            = GoalProposal::fromJson(parsed(R"({"proposal":{"name":"G","anchorSubjectId":"s"}})"));
        QString name = QStringLiteral("G");
        QString value;
        QString description;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        GoalProposalView* view = nullptr;
        view = new GoalProposalView(proposal, proposal.proposal, { &name, &value, &description },
            [&view](GoalSpec spec) { view->setSpec(spec); }, {}, {});
        column->addWidget(view);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto chipOf = [&view](const QString& p, const QString& c) {
            auto* row = view->findChild<ChipPicker*>(p);
            return row ? row->findChild<CleanButton*>(c) : nullptr;
        };
        QTest::keyClick(&window, Qt::Key_Shift); // the last input is a key
        QPointer<CleanButton> target = chipOf(picker, chip);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_Space);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CleanButton* now = chipOf(picker, chip);
        QVERIFY(now);
        QCOMPARE(QApplication::focusWidget(), now);
        QVERIFY(now->variant() == CleanButtonVariant::primary);
        QVERIFY(drawsFocusRing(now));
    }

    // --- The standing rule card's wording ----------------------------------------------

    void ruleWording_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("label");
        QTest::newRow("blank: the type's label") << "   "
                                                 << "Notify me";
        QTest::newRow("first clause, conjunction dropped, capital")
            << "and then draft a reply, copying the team"
            << "Then draft a reply";
        QTest::newRow("a full stop without a blank stays") << "Check v1.2 first; then ping me"
                                                           << "Check v1.2 first";
        QTest::newRow("cut at 40, back to a blank")
            << "send a very long explanation to everyone in the company now"
            << "Send a very long explanation to";
        QTest::newRow("only a conjunction") << "or "
                                            << "Or";
    }

    void ruleWording()
    {
        QFETCH(QString, action);
        QFETCH(QString, label);
        QCOMPARE(mandate_proposal::actionLabel(action, MandateActionType::NOTIFY), label);
    }

    void rulePlacesAndExtension()
    {
        QCOMPARE(mandate_proposal::boundToLabel(QStringLiteral("youtube.layer3")),
            QStringLiteral("YouTube (alerts)"));
        QCOMPARE(mandate_proposal::boundToLabel(QStringLiteral(" Instagram.LAYER2 ")),
            QStringLiteral("Instagram (filter out)"));
        QCOMPARE(
            mandate_proposal::boundToLabel(QStringLiteral("crm.layer7.x")), QStringLiteral("Crm (layer7)"));
        QCOMPARE(mandate_proposal::boundToLabel(QStringLiteral(".odd")), QStringLiteral(".odd"));
        QCOMPARE(mandate_proposal::boundToLabel(QStringLiteral("  ")), QString());
        QCOMPARE(mandate_proposal::extendSentence(QStringLiteral(" Launch watch "),
                     { QStringLiteral("youtube"), QStringLiteral("twitter.layer3") }),
            QStringLiteral("I'm extending \"Launch watch\" — adding YouTube and Twitter (alerts)."));
        QCOMPARE(mandate_proposal::extendSentence(
                     std::nullopt, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }),
            QStringLiteral("I'm extending this rule — adding A, B and C."));
        QCOMPARE(mandate_proposal::extendSentence(QStringLiteral("R"), {}),
            QStringLiteral("I'm extending \"R\" — adding a new channel."));

        // Asking first, picked in edit mode, reads as the warning-toned chip afterwards.
        MandateSpec spec;
        spec.name = QStringLiteral("R");
        spec.boundTo = { QStringLiteral("news"), QStringLiteral("instagram.layer2") };
        MandateProposalCard card(
            spec, MandateProposalDisposition::create, std::nullopt, std::nullopt, QString(), nullptr);
        QVERIFY(shownTexts(&card).contains(QStringLiteral("Auto")));
        QVERIFY(shownTexts(&card).contains(QStringLiteral("Instagram (filter out)")));
        card.setEditing(true);
        card.findChild<ChipPicker*>(QStringLiteral("approvalPicker"))->pick(1);
        QCOMPARE(card.findChild<ChipPicker*>(QStringLiteral("priorityPicker"))->labels(),
            (QStringList { "low", "medium", "high", "urgent" }));
        card.setEditing(false);
        bool warned = false;
        for (const ElegantToneChip* chip : card.findChildren<ElegantToneChip*>())
            warned = warned
                || (chip->text() == QLatin1String("Ask first") && chip->tone() == ElegantTone::warning);
        QVERIFY(warned);
        QVERIFY(card.composeEditedSpec().requiresApproval);
    }

    // --- The input stream card's read-only parts ----------------------------------------

    void streamCardShowsDeliveryBurstsAndSubject_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("polled hourly, blank source, no subject")
            << R"({"name":"N","provider":"news","source":"  ","kind":"POLL","cadenceMinutes":60})"
            << QStringList { "News", "—", "Check every hour", "Not yet tied to a subject" }
            << QStringList { "source", "kind", "subjectId" };
        QTest::newRow("webhook without settings, tied to a subject")
            << R"({"name":"W","provider":"webhook_generic","source":"hook","kind":"WEBHOOK","subjectId":"s1"})"
            << QStringList { "Webhook", "hook", "Push when ready", "Batched every 10 min (Vesk default)." }
            << QStringList { "source", "kind", "aggregation" };
        QTest::newRow("webhook batched every 30")
            << R"({"name":"W","provider":"email","source":"in@x","kind":"WEBHOOK","webhookMode":"AGGREGATED","aggregationWindowMinutes":30,"subjectId":"s"})"
            << QStringList { "Email", "Batched every 30 min." }
            << QStringList { "source", "kind", "aggregation" };
        QTest::newRow("webhook in real time")
            << R"({"name":"W","provider":"rtsp_camera","source":"cam","kind":"WEBHOOK","webhookMode":"REALTIME","subjectId":"s"})"
            << QStringList { "Real-time — every event evaluated the moment it lands." }
            << QStringList { "source", "kind", "aggregation" };
    }

    void streamCardShowsDeliveryBurstsAndSubject()
    {
        QFETCH(QString, spec);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, fields);
        InputStreamProposalCard card(InputStreamSpec::fromJson(*json::parse(spec)),
            InputStreamProposalDisposition::create, std::nullopt, QString(), nullptr);
        const QStringList texts = shownTexts(&card);
        for (const QString& text : shown)
            QVERIFY2(texts.contains(text), qPrintable(text + " in " + texts.join(" | ")));
        QCOMPARE(fieldKeys(&card), fields);
    }

    void streamKindFollowsTheTypedCadence_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chip");
        QTest::newRow("45") << "45"
                            << "Check every 45 min";
        QTest::newRow("2880") << "2880"
                              << "Check every 2 days";
        QTest::newRow("360") << " 360 "
                             << "Check every 6 hours";
        QTest::newRow("1440") << "1440"
                              << "Check every day";
        QTest::newRow("blank") << ""
                               << "Check on a cadence";
        QTest::newRow("not a number") << "often"
                                      << "Check on a cadence";
        QTest::newRow("below the guidance, kept") << "3"
                                                  << "Check every 3 min";
    }

    void streamKindFollowsTheTypedCadence()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chip);
        InputStreamProposalCard card(InputStreamSpec::fromJson(parsed(
                                         R"({"name":"N","provider":"twitter","source":"@a","kind":"POLL"})")),
            InputStreamProposalDisposition::create, std::nullopt, QString(), nullptr);
        card.setEditing(true);
        QVERIFY(shownTexts(&card).contains(QStringLiteral("Twitter feed")));
        QCOMPARE(fieldKeys(&card), (QStringList { "name", "source", "kind", "cadenceMinutes", "subjectId" }));
        fieldWithHint(&card, QStringLiteral("60"))->setText(typed);
        card.setEditing(false);
        QVERIFY2(shownTexts(&card).contains(chip), qPrintable(shownTexts(&card).join(" | ")));
    }

    void checkInAndPlanEditMode()
    {
        const Json routineJson = parsed(
            R"({"spec":{"name":"Round-up","action":"Pull","clockCron":"0 8 * * *","cadenceLabel":"At 8"},"proposalIndexId":"r1","reasoning":"You asked for it","ambiguities":[{"field":"f","question":"Which days?"}]})");
        RoutineProposalCard routine(*RoutineProposalPayloadV1::fromJson(routineJson), QString(), nullptr);
        routine.setEditing(true);
        QVERIFY(!routine.findChild<KitLabel*>(QStringLiteral("proposalHeroTitle")));
        QCOMPARE(fieldKeys(&routine), (QStringList { "name", "action", "cadenceLabel" }));
        QVERIFY(shownTexts(&routine).contains(QStringLiteral("We heard you say")));
        QVERIFY(shownTexts(&routine).contains(QStringLiteral("Which days?")));
        fieldWithHint(&routine, QStringLiteral("e.g. \"Morning news round-up\""))
            ->setText(QStringLiteral("  Daily  "));
        fieldWithHint(
            &routine, QStringLiteral("e.g. \"Pull the overnight mentions and send me a short summary\""))
            ->setText(QStringLiteral(" Pull and send "));
        QCOMPARE(dumped(routine.composeEditedSpec().toJson()),
            QStringLiteral(
                R"({"name":"Daily","intent":"","action":"Pull and send","clockCron":"0 8 * * *","timezone":"","cadenceLabel":"At 8"})"));
        routine.setEditing(false);
        QVERIFY(!shownTexts(&routine).contains(QStringLiteral("We heard you say")));
        QCOMPARE(routine.findChild<KitLabel*>(QStringLiteral("proposalHeroTitle"))->text(),
            QStringLiteral("Daily"));

        const Json planJson = parsed(
            R"({"spec":{"name":"Plan","stopOnReply":true},"proposalIndexId":"s1","reasoning":"Because"})");
        SequenceProposalCard plan(*SequenceProposalPayloadV1::fromJson(planJson), QString(), nullptr);
        QVERIFY(!shownTexts(&plan).contains(QStringLiteral("Because")));
        plan.setEditing(true);
        QVERIFY(shownTexts(&plan).contains(QStringLiteral("Because")));
        QCOMPARE(fieldKeys(&plan), (QStringList { "name", "stopOnReply" }));
        fieldWithHint(&plan, QStringLiteral("e.g. \"Post-meeting follow-up\""))
            ->setText(QStringLiteral("   "));
        QCOMPARE(plan.composeEditedSpec().name, QString());
    }
    // --- Zoom ---------------------------------------------------------------------------

    // Inside the main pane an approval page's margins, gaps and fixed sizes
    // follow the zoom with its text: at 1.5 each is 1.5 times the length it
    // has at 1.0, and a change of the zoom takes them there and back.
    void approvalPagesScaleWithTheZoom_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("leading");
        // The first lengths at 1.0: the card's margins, then its banner's margins and spacing.
        QTest::newRow("multi-item card")
            << QStringLiteral("multi-item card") << QList<int> { 0, 0, 0, 12, 12, 10, 12, 10, 8 };
        // The body column's margins and spacing, then its gaps from the top.
        QTest::newRow("goal proposal view")
            << QStringLiteral("goal proposal view") << QList<int> { 0, 0, 0, 0, 0, 6, 16, 6, 16, 6 };
    }

    void approvalPagesScaleWithTheZoom()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, leading);
        ZoomedPage zoomed(kind);
        const QList<int> atOneAndHalf = zoomed.lengths();
        zoomed.scope.setFactor(1.0);
        const QList<int> atOne = zoomed.lengths();
        QCOMPARE(atOne.mid(0, leading.size()), leading);
        QCOMPARE(atOneAndHalf.size(), atOne.size());
        for (qsizetype i = 0; i < atOne.size(); ++i)
            QVERIFY2(atOneAndHalf[i] == qRound(atOne[i] * 1.5),
                qPrintable(QStringLiteral("length %1: %2 at 1.5, %3 at 1.0")
                               .arg(i)
                               .arg(atOneAndHalf[i])
                               .arg(atOne[i])));
        zoomed.scope.setFactor(1.5);
        QCOMPARE(zoomed.lengths(), atOneAndHalf);
    }
};

VESK_TEST_MAIN(TstPlanningProposalCards)
#include "tst_planning_proposal_cards.moc"
