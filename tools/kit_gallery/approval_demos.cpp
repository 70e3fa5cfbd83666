// approval_gallery [--dark] [--planning] [--screenshot FILE] [--width W]: the
// approval cards of the chat on one page, fed by sample interrupts (with
// --planning the subject, tile, playbook, check-in and follow-up plan cards);
// with --screenshot the page is rendered into FILE and the program quits.

#include "data/chat/message.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/dm_reply_card.h"
#include "ui/approvals/goal_proposal_view.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/approvals/proposal_card.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/scroll_bar_style.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

class ApprovalPageGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bg(this));
    }
};

Message sampleInterrupt(const char* id, const QString& text, const Json& metadata)
{
    Message message;
    message.id = QString::fromLatin1(id);
    message.interruptId = QStringLiteral("demo-") + QString::fromLatin1(id);
    message.messageType = QStringLiteral("interrupt");
    message.content = text;
    Json map = metadata;
    map["type"] = "interrupt";
    map["interruptStatus"] = "PENDING";
    message.metadata = Message::shareMetadata(map);
    return message;
}

Json sampleGoal(bool update)
{
    Json spec = { { "name", "168 eggs per bird this FY" }, { "anchorSubjectId", "flock" },
        { "metricName", "Eggs per bird" }, { "metricUnit", "eggs" },
        { "metricDirection", "higher_is_better" }, { "targetKind", "numeric" }, { "targetValue", 168 },
        { "horizonKind", "window" },
        { "horizonStart", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString() },
        { "horizonEnd", "2026-12-31T00:00:00Z" } };
    if (update)
        spec["updatesGoalId"] = "g-1";
    return Json { { "spec", spec }, { "existingGoalName", "Eggs per bird" } };
}

Json sampleStream(const char* name, const char* provider, const char* source, int cadence)
{
    return Json { { "spec",
        { { "name", name }, { "provider", provider }, { "source", source }, { "kind", "POLL" },
            { "cadenceMinutes", cadence }, { "tags", Json::array() } } } };
}

// The second page: the planning kinds.
void addPlanningCards(QVBoxLayout* column, QWidget* page, const std::function<void(const QString&)>& section)
{
    const auto add = [&](const char* id, const char* kind, const char* payload, bool editing = false) {
        QWidget* card = approvals::createInterruptCard(
            sampleInterrupt(
                id, {}, { { "payloadKind", kind }, { "payload", *json::parse(QString::fromUtf8(payload)) } }),
            nullptr, page);
        if (editing) {
            for (ProposalCard* proposal : card->findChildren<ProposalCard*>())
                proposal->setEditing(true);
        }
        column->addWidget(card);
    };
    section(QStringLiteral("Subject proposal"));
    add("sub1", "subject-proposal-v1",
        R"({"spec":{"name":"Harbour Street Bakery","aliases":["@harbourbakery","Harbor St Bakery"],"category":"ORGANIZATION","canonicalId":"osm:node/4411"}})");
    section(QStringLiteral("Subject match, in edit mode"));
    add("sub2", "subject-proposal-v1",
        R"({"spec":{"name":"Asha Patel","category":"PERSON"},"disposition":"match-existing","matchesExistingSubjectName":"Asha P."})",
        true);
    section(QStringLiteral("Batch of subjects"));
    add("sub3", "subject-proposal-v1",
        R"([{"spec":{"name":"Rival Farms","category":"ORGANIZATION","aliases":["@rivalfarms"],"canonicalId":"wd:Q991"},"watchOn":[{"platform":"instagram"},{"platform":"youtube"}]},{"spec":{"name":"Feed prices","category":"TOPIC"}},{"spec":{"name":"Avian flu outbreak","category":"PHENOMENON","aliases":["bird flu"]},"watchOn":[{"platform":"news"}]}])");
    section(QStringLiteral("Dashboard tile refresh"));
    add("w1", "widget-proposal-v1",
        R"({"spec":{"shapeId":"common.competitors","subjectId":"s1","synthesisFocus":"Pricing announcements and PR moves.","actionPolicy":"Recommend pricing-response moves; never suggest marketing pivots.","size":"large"},"disposition":"update","existingWidgetName":"Rival watch","headline":"Rival Farms"})");
    section(QStringLiteral("Dashboard tile, in edit mode"));
    add("w2", "widget-proposal-v1",
        R"({"spec":{"subjectId":"","synthesisFocus":"Queue length at the front desk.","actionPolicy":""}})",
        true);
    section(QStringLiteral("Playbook rule that conflicts"));
    add("pb1", "playbook-proposal-v1",
        R"({"spec":{"content":"Reply to every review within a day.","scope":"playbook:operations","subjectId":"a81f33d0-77"},"disposition":"conflicts-with-existing","conflictsWith":[{"noteId":"n1","content":"Reply to reviews within an hour.","reason":"Both set a reply time for reviews."}]})");
    section(QStringLiteral("Playbook merge, temporary, in edit mode"));
    add("pb2", "playbook-proposal-v1",
        R"({"spec":{"content":"No calls on Fridays or after 5 PM.","scope":"playbook:temporary","validity":{"from":"2026-01-05T00:00:00Z","until":"2026-03-05T00:00:00Z"}},"disposition":"merge-into-existing","existingNoteContent":"No calls after 5 PM."})",
        true);
    section(QStringLiteral("Check-in"));
    add("ci1", "routine-proposal-v1",
        R"({"spec":{"name":"Morning news round-up","action":"Pull the overnight mentions and send me a short summary","clockCron":"0 8 * * 1-5","intent":"So you start the day knowing what was said.","timezone":"Europe/London","cadenceLabel":"Weekdays at 8:00"},"proposalIndexId":"r1","ambiguities":[{"field":"time","question":"Is 8:00 early enough, or would 7:30 be better?"}]})");
    section(QStringLiteral("Check-in adjustment"));
    add("ci2", "routine-proposal-v1",
        R"({"spec":{"name":"","action":"Send the brief","clockCron":"0 7 * * *","cadenceLabel":"Every day at 7:00"},"proposalIndexId":"r2","disposition":"adjust-existing","existingRoutineName":"Morning brief","adjustmentNote":"An hour earlier, so it lands before the team stand-up."})");
    section(QStringLiteral("Follow-up plan"));
    add("sq1", "sequence-proposal-v1",
        R"({"spec":{"name":"Post-meeting follow-up","description":"Three short nudges after a first meeting.","steps":[{"order":1,"offsetDays":0,"cadenceLabel":"Next morning","brief":"Thank them and share the notes."},{"order":2,"offsetDays":3,"brief":"Check whether the proposal landed and offer a call."},{"order":3,"offsetDays":10,"brief":"A last, friendly nudge."}],"stopOnReply":true},"proposalIndexId":"s1"})");
    section(QStringLiteral("Direct-message reply: pending, sending, dimmed, approved (open)"));
    const auto dmSnapshot = [](const char* text) {
        return PendingActionSnapshot::fromJson(*json::parse(QString::fromUtf8(text)));
    };
    column->addWidget(new DmReplyHitlCard(
        dmSnapshot(
            R"({"id":"d1","payload":{"draftText":"Thanks Asha! Your order is ready for pick-up from 3 PM today.","contactDisplay":"Asha","channel":"whatsapp"}})"),
        [] {}, [] {}, false, page));
    PendingActionSnapshot sending
        = dmSnapshot(R"({"id":"d2","payload":{"draftText":"See you then.","channel":"instagram"}})");
    sending.sending = true;
    column->addWidget(new DmReplyHitlCard(
        sending, [] {}, [] {}, false, page));
    column->addWidget(new DmReplyHitlCard(
        dmSnapshot(
            R"({"id":"d3","payload":{"draftText":"We open at nine.","contactPhone":"+44 7700 900123","channel":"messenger"}})"),
        [] {}, [] {}, true, page));
    auto* approvedRow = new DmReplyHitlCard(
        dmSnapshot(
            R"({"id":"d4","status":"APPROVED","payload":{"draftText":"Thanks Asha! Your order is ready.","contactDisplay":"Asha","channel":"whatsapp"}})"),
        [] {}, [] {}, false, page);
    approvedRow->setExpanded(true);
    column->addWidget(approvedRow);
    column->addWidget(new DmReplyHitlCard(
        dmSnapshot(R"({"id":"d5","status":"EXPIRED"})"), [] {}, [] {}, false, page));
    section(QStringLiteral("Onboarding goal"));
    static QString goalName = QStringLiteral("Fill the Friday tables");
    static QString goalValue = QStringLiteral("40");
    static QString goalDescription;
    const GoalProposal goal = GoalProposal::fromJson(*json::parse(QStringLiteral(
        R"({"proposal":{"name":"Fill the Friday tables","anchorSubjectId":"s","metricName":"Covers","metricUnit":"per night","targetKind":"numeric","targetValue":40,"horizonKind":"ongoing"},"reasoning":"You said Fridays feel empty since the spring.","ambiguities":[{"question":"Lunch as well, or dinner only?"}],"prerequisites":{"subjects_to_create":[{"kind":"WORKFLOW","name":"Friday service"}],"source_adapters_to_discover":[{"intent":"table bookings"}]}})")));
    column->addWidget(new GoalProposalView(goal, goal.proposal, { &goalName, &goalValue, &goalDescription },
        {}, {}, {}, QStringLiteral("Save this goal"), QStringLiteral("Skip for now"), page));
    section(QStringLiteral("Batch of check-ins on fixed dates"));
    add("ci3", "routine-proposal-v1",
        R"([{"spec":{"name":"Insurance renewal","action":"Remind me","clockCron":"0 0 1 1 *","cadenceLabel":"Every 1 January"},"proposalIndexId":"1"},{"spec":{"name":"Tax filing","action":"Remind me","clockCron":"0 0 1 1 *"},"proposalIndexId":"2","disposition":"adjust-existing","existingRoutineName":"Tax reminder","adjustmentNote":"Two weeks earlier"}])");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    QApplication::setStyle(new ScrollBarStyle);
    QCommandLineParser parser;
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Start in the dark theme."));
    const QCommandLineOption shot(
        QStringLiteral("screenshot"), QStringLiteral("Render into a PNG and quit."), QStringLiteral("file"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Page width."),
        QStringLiteral("pixels"), QStringLiteral("720"));
    const QCommandLineOption planning(QStringLiteral("planning"),
        QStringLiteral("Show the subject, tile, playbook, check-in and plan cards."));
    parser.addOptions({ dark, shot, width, planning });
    parser.process(app);
    ThemeController::instance().setDark(parser.isSet(dark), false);

    auto* page = new ApprovalPageGround;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(8);
    const auto section = [&](const QString& title) {
        column->addSpacing(12);
        column->addWidget(new KitLabel(title, KitText::overline, ink(&AppTheme::txtTertiary), page));
    };

    if (parser.isSet(planning)) {
        addPlanningCards(column, page, section);
        column->addStretch(1);
    } else {
        section(QStringLiteral("Goal proposal"));
        column->addWidget(approvals::createInterruptCard(
            sampleInterrupt(
                "g1", {}, { { "payloadKind", "goal-proposal-v1" }, { "payload", sampleGoal(false) } }),
            nullptr, page));
        section(QStringLiteral("Goal update, in edit mode"));
        const Message update = sampleInterrupt("g2", {},
            { { "payloadKind", "goal-proposal-v1" }, { "payload", Json::array({ sampleGoal(true) }) } });
        auto* editing = approvals::createInterruptCard(update, nullptr, page);
        if (auto* card = editing->findChild<ProposalCard*>())
            card->setEditing(true);
        if (auto* hitl = qobject_cast<HitlInterruptCard*>(editing)) {
            hitl->setNoteOpen(true);
            hitl->setNoteText(QStringLiteral("Keep the target modest for the first quarter."));
        }
        column->addWidget(editing);
        section(QStringLiteral("Input stream proposal"));
        column->addWidget(approvals::createInterruptCard(
            sampleInterrupt("s1", {},
                { { "payloadKind", "input-stream-proposal-v1" },
                    { "payload", sampleStream("Rival farm videos", "youtube", "@rivalfarm", 120) } }),
            nullptr, page));
        section(QStringLiteral("Batch of input streams"));
        column->addWidget(approvals::createInterruptCard(
            sampleInterrupt("s2", {},
                { { "payloadKind", "input-stream-proposal-v1" },
                    { "payload",
                        Json::array({ sampleStream("Rival farm videos", "youtube", "@rivalfarm", 120),
                            sampleStream("Feed prices", "news", "", 1440),
                            sampleStream("Egg market chatter", "reddit", "r/poultry", 90) }) } }),
            nullptr, page));
        section(QStringLiteral("Standing rule proposal"));
        column->addWidget(approvals::createInterruptCard(
            sampleInterrupt("r1", {},
                { { "payloadKind", "mandate-proposal-v1" },
                    { "payload",
                        { { "spec",
                            { { "name", "Flag refund requests" },
                                { "condition", "A customer asks for a refund in the inbox" },
                                { "action", "Draft a reply and tell me" },
                                { "boundTo", { "Inbox", "WhatsApp" } }, { "actionType", "DRAFT" },
                                { "priority", "HIGH" }, { "requiresApproval", true } } } } } }),
            nullptr, page));
        section(QStringLiteral("Multi-item interrupt"));
        column->addWidget(approvals::createInterruptCard(
            sampleInterrupt("mi", QStringLiteral("Your refund rule lined up two actions."),
                { { "items",
                      Json::array(
                          { { { "id", "a" }, { "summary", "Reply to Asha about her refund" },
                                { "detail", "Offer store credit first." }, { "defaultAction", "approve" } },
                              { { "id", "b" }, { "summary", "Escalate the duplicate charge" },
                                  { "defaultAction", "rework" } } }) },
                    { "mandateContext", { { "name", "Flag refund requests" } } } }),
            nullptr, page));
        section(QStringLiteral("Plain interrupt"));
        column->addWidget(approvals::createInterruptCard(
            sampleInterrupt("p1", QStringLiteral("Shall I send the **weekly summary** to the whole team?"),
                Json::object()),
            nullptr, page));
        section(QStringLiteral("Kind without a renderer"));
        column->addWidget(approvals::createInterruptCard(
            sampleInterrupt("u1", {}, { { "payloadKind", "video-proposal-v1" } }), nullptr, page));
        column->addStretch(1);
    }

    QScrollArea window;
    window.setWidgetResizable(true);
    window.setWidget(page);
    window.resize(parser.value(width).toInt() + 20, 1000);
    window.show();
    if (parser.isSet(shot)) {
        QTimer::singleShot(800, &window, [&] {
            const int w = parser.value(width).toInt();
            page->setFixedWidth(w);
            page->adjustSize();
            const int h = page->heightForWidth(w) > 0 ? page->heightForWidth(w) : page->sizeHint().height();
            page->resize(w, h);
            QApplication::processEvents();
            const QImage image = page->grab().toImage();
            QApplication::exit(image.save(parser.value(shot)) ? 0 : 1);
        });
    }
    return app.exec();
}
