#include "data/core/contact_validators.h"
#include "data/pending_actions/calendar_review_reading.h"
#include "data/pending_actions/decision_draft_reading.h"
#include "data/pending_actions/money_review_reading.h"
#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/pending_queue_scope.h"
#include "data/pending_actions/post_review_reading.h"
#include "data/pending_actions/reply_review_reading.h"
#include "test_environment.h"

#include <QTest>

Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(pending_fields::ReviewKind)
Q_DECLARE_METATYPE(PendingTone)

using pending_fields::ReviewKind;

// How a pending-action record is read: which review it gets, when the
// composer shows, the load and redraft answers, the queue page, the decision
// draft's payload, and the contact checks.
class TstPendingActionRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choosesTheReview_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<ReviewKind>("kind");
        QTest::newRow("no type") << Json::object() << ReviewKind::post;
        QTest::newRow("lower-case dm") << Json { { "actionType", "dm_reply" } } << ReviewKind::dmReply;
        QTest::newRow("dm with recipients") << Json { { "actionType", "DM_REPLY" },
            { "payload", { { "recipients", Json::array({ Json { { "id", "a" } } }) } } } }
                                            << ReviewKind::recipients;
        QTest::newRow("recipients without objects") << Json { { "actionType", "DM_REPLY" },
            { "payload", { { "recipients", Json::array({ "a" }) } } } }
                                                    << ReviewKind::dmReply;
        QTest::newRow("unknown type") << Json { { "actionType", "SOMETHING" } } << ReviewKind::post;
        QTest::newRow("type not text") << Json { { "actionType", 5 } } << ReviewKind::post;
        QTest::newRow("propose new time")
            << Json { { "actionType", "CALENDAR_PROPOSE_NEW_TIME" } } << ReviewKind::calendarInvite;
        QTest::newRow("calendar delete")
            << Json { { "actionType", "CALENDAR_DELETE" } } << ReviewKind::calendarAction;
        QTest::newRow("decision draft")
            << Json { { "actionType", "DECISION_DRAFT" } } << ReviewKind::decisionDraft;
        QTest::newRow("budget") << Json { { "actionType", "budget_shift" } } << ReviewKind::budgetShift;
    }
    void choosesTheReview()
    {
        QFETCH(Json, record);
        QFETCH(ReviewKind, kind);
        QCOMPARE(pending_fields::reviewKindFor(record), kind);
    }

    // A post record read once into the values its review shows: lenient
    // about shapes, media sorted by kind, the requester's fallbacks.
    void readsAPostReview_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("images");
        QTest::addColumn<int>("videos");
        QTest::addColumn<int>("documents");
        QTest::newRow("empty") << Json::object() << "Approval requested"
                               << ""
                               << "" << 0 << 0 << 0;
        QTest::newRow("text content, leader named") << Json { { "leaderName", "Sam" }, { "content", "Plain" },
            { "action", "post" }, { "campaignName", "Spring" }, { "status", "PENDING" } }
                                                    << "Sam is requesting your approval"
                                                    << "POST • Spring • PENDING"
                                                    << "Plain" << 0 << 0 << 0;
        QTest::newRow("empty leader name wins over the user id")
            << Json { { "leaderName", "" }, { "invokingUserId", "u9" } } << "Approval requested"
            << ""
            << "" << 0 << 0 << 0;
        QTest::newRow("user id without a leader name")
            << Json { { "invokingUserId", "u9" } } << "u9 is requesting your approval"
            << ""
            << "" << 0 << 0 << 0;
        QTest::newRow("caption and media of each kind") << Json { { "content",
            { { "caption", "Cap" },
                { "media",
                    Json::array({ Json { { "type", "IMAGE" } }, Json { { "type", "VIDEO" } },
                        Json { { "type", "GIF" } }, "not an object", Json { { "type", "IMAGE" } } }) },
                { "documents", Json::array({ Json { { "filename", "a.pdf" } } }) } } } }
                                                        << "Approval requested"
                                                        << ""
                                                        << "Cap" << 2 << 1 << 1;
    }
    void readsAPostReview()
    {
        QFETCH(Json, record);
        const PostReviewValues post = pending_fields::readPostReview(record);
        QTEST(post.request.headline, "headline");
        QTEST(post.request.summary, "summary");
        QTEST(post.preview.body, "body");
        QTEST(int(post.preview.images.size()), "images");
        QTEST(int(post.preview.videos.size()), "videos");
        QTEST(int(post.preview.documents.size()), "documents");
        QCOMPARE(post.preview.isEmpty(), post.preview == PostPreviewValues {});
        // Read twice, the values are equal; one field changed, only its part differs.
        QVERIFY(pending_fields::readPostReview(record) == post);
        Json changed = record;
        changed["expiresAt"] = "tomorrow";
        const PostReviewValues later = pending_fields::readPostReview(changed);
        QVERIFY(later.request != post.request);
        QVERIFY(later.preview == post.preview);
    }

    // The calendar reviews' values: where each line is looked up first,
    // the suggestion's fallback and the buttons it brings, the header of
    // each kind.
    void readsACalendarReview_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("header"); // "title / subtitle"
        QTest::addColumn<QString>("title"); // the event card's, or the new invite's in a conflict
        QTest::addColumn<QStringList>("lines"); // "label: value", or a conflict's "organizer when" pairs
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("buttons"); // "decline | middle... | primary"
        QTest::newRow("create, nothing given")
            << Json { { "actionType", "CALENDAR_CREATE" } } << "I drafted a new event / "
            << "New event" << QStringList {} << "Today"
            << "Skip | Edit on calendar | Create this event";
        QTest::newRow("update, the event's keys win over the payload's")
            << Json { { "actionType", "CALENDAR_UPDATE" },
                   { "payload",
                       { { "title", "Payload title" }, { "proposedTime", "9:00" }, { "durationLabel", "1h" },
                           { "eventData",
                               { { "summary", "Standup" }, { "startTime", "10:00" }, { "location", "" },
                                   { "attendees", Json::array({ "a@x.io", "b@x.io" }) } } } } } }
            << "I drafted an update / "
            << "Standup" << QStringList { "When: 10:00", "Duration: 1h", "Attendees: a@x.io, b@x.io" }
            << "Today"
            << "Skip | Edit on calendar | Update this event";
        QTest::newRow("delete, an empty event title is kept")
            << Json { { "actionType", "CALENDAR_DELETE" },
                   { "payload", { { "title", "Payload title" }, { "eventData", { { "title", "" } } } } } }
            << "I drafted a cancellation / "
            << "" << QStringList {} << "Now"
            << "Skip | Edit on calendar | Cancel this event";
        QTest::newRow("invite, nothing given")
            << Json { { "actionType", "CALENDAR_RSVP" } } << "Respond to an invite / "
            << "Calendar invite" << QStringList {} << "Accept"
            << "Decline | Propose new time | Accept";
        QTest::newRow("invite, the payload's keys win over the event's")
            << Json { { "actionType", "CALENDAR_RSVP" },
                   { "payload",
                       { { "organizerEmail", "o@x.io" }, { "startTime", "11:00" },
                           { "suggestedAction", "DECLINE" },
                           { "eventData",
                               { { "title", "Review" }, { "organizer", "Other" }, { "startTime", "12:00" },
                                   { "duration", "30m" } } } } } }
            << "Respond to an invite / o@x.io"
            << "Review" << QStringList { "Organizer: o@x.io", "When: 11:00", "Duration: 30m" } << "Decline"
            << "Decline | Propose new time | Send decline";
        QTest::newRow("a new time to propose offers no second proposal")
            << Json { { "actionType", "CALENDAR_PROPOSE_NEW_TIME" },
                   { "payload", { { "suggestedAction", "propose_new_time" } } } }
            << "Propose a different time / "
            << "Calendar invite" << QStringList {} << "Propose a different time"
            << "Decline | Send proposal";
        QTest::newRow("conflict, nothing given")
            << Json { { "actionType", "CALENDAR_CONFLICT" } } << "Resolve a calendar conflict / "
            << "Calendar conflict" << QStringList { "new keeps", "existing" }
            << "Keep the new invite, decline the existing one"
            << "Decline both | Resolve as drafted";
        QTest::newRow("conflict, keep the existing one") << Json { { "actionType", "CALENDAR_CONFLICT" },
            { "payload",
                { { "suggestedAction", "keep_existing" },
                    { "newEvent", { { "title", "Lunch" }, { "organizer", "Kim" } } } } } }
                                                         << "Resolve a calendar conflict / Kim"
                                                         << "Lunch" << QStringList { "new", "existing keeps" }
                                                         << "Keep the existing event, decline the new invite"
                                                         << "Decline both | Resolve as drafted";
    }
    void readsACalendarReview()
    {
        QFETCH(Json, record);
        const QString type = pending_fields::actionType(record);
        auto read = [&type](const Json& from) {
            if (type == u"CALENDAR_CONFLICT")
                return pending_fields::readCalendarConflict(from);
            if (type == u"CALENDAR_RSVP" || type == u"CALENDAR_PROPOSE_NEW_TIME")
                return pending_fields::readCalendarInvite(from, type);
            return pending_fields::readCalendarAction(from, type);
        };
        const CalendarReviewValues calendar = read(record);
        QTEST(QString(calendar.header.title + " / " + calendar.header.subtitle), "header");
        QStringList lines;
        if (calendar.isConflict) {
            QTEST(calendar.conflict.newEvent.title, "title");
            lines << (calendar.conflict.keepNew ? "new keeps" : "new")
                  << (calendar.conflict.keepExisting ? "existing keeps" : "existing");
        } else {
            QTEST(calendar.event.title, "title");
            for (const CalendarLine& line : calendar.event.lines)
                lines << line.label + ": " + line.value;
        }
        QTEST(lines, "lines");
        QTEST(calendar.next.chip.text, "chip");
        QStringList buttons { calendar.buttons.declineLabel };
        if (calendar.buttons.editOnCalendar)
            buttons << "Edit on calendar";
        if (calendar.buttons.proposeNewTime)
            buttons << "Propose new time";
        buttons << calendar.buttons.primaryLabel;
        QTEST(buttons.join(" | "), "buttons");
        QVERIFY(!calendar.processed);

        // Read twice, the values are equal; new reasoning changes only what
        // the assistant sees, a decided status the header and the decision.
        QVERIFY(read(record) == calendar);
        Json changed = record;
        changed["payload"]["reasoning"] = "Busy week";
        const CalendarReviewValues reasoned = read(changed);
        QVERIFY(reasoned.seeing != calendar.seeing);
        QVERIFY(reasoned.header == calendar.header && reasoned.event == calendar.event
            && reasoned.conflict == calendar.conflict && reasoned.next == calendar.next);
        changed["status"] = "APPROVED";
        const CalendarReviewValues decided = read(changed);
        QVERIFY(decided.processed && decided.header != calendar.header);
        QVERIFY(decided.seeing == reasoned.seeing && decided.next == calendar.next);
    }

    // A review reply's values: the fallbacks of the author, body and draft,
    // the detail chips, the order id only for a marketplace review, and the
    // manual send unless the platform posts through its API.
    void readsAReviewReply_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("stars");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<bool>("throughApi");
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("hint");
        QTest::newRow("nothing given")
            << Json::object() << "—"
            << "" << QStringList {} << "(no review text — star rating only)"
            << "" << false << ""
            << "Once you have posted this reply on Platform, mark it done here so I can track it.";
        QTest::newRow("app store review, fallback keys")
            << Json { { "platform", "apple" }, { "platformConfig", { { "supportsApiPosting", true } } },
                   { "payload",
                       { { "provider", "app_store_connect" }, { "rating", 4 }, { "authorName", "Ana" },
                           { "surface", "ios" }, { "territory", "fr" }, { "body", "Nice" },
                           { "replyText", "Thanks" }, { "reviewName", "R-1" } } } }
            << "★★★★☆"
            << "Ana" << QStringList { "iOS", "FR" } << "Nice"
            << "Thanks" << true << ""
            << "Once you have posted this reply on APPLE, mark it done here so I can track it.";
        QTest::newRow("marketplace review keeps its order id")
            << Json { { "platformConfig", { { "platformName", "Seller" }, { "supportsApiPosting", "yes" } } },
                   { "payload",
                       { { "provider", "amazon_seller_central" }, { "rating", 1 }, { "reviewAuthor", "Bo" },
                           { "authorName", "ignored" }, { "reviewBody", "Broken" }, { "body", "ignored" },
                           { "draftReplyText", "Sorry" }, { "replyText", "ignored" },
                           { "reviewName", "112-7" } } } }
            << "★☆☆☆☆"
            << "Bo" << QStringList {} << "Broken"
            << "Sorry" << false << "112-7"
            << "Once you have posted this reply on Seller, mark it done here so I can track it.";
    }
    void readsAReviewReply()
    {
        QFETCH(Json, record);
        const ReviewReplyValues review = pending_fields::readReviewReply(record);
        QTEST(review.stars, "stars");
        QTEST(review.author, "author");
        QTEST(review.details, "details");
        QTEST(review.body, "body");
        QTEST(review.draft, "draft");
        QTEST(review.postsThroughApi, "throughApi");
        QTEST(review.orderId, "orderId");
        QTEST(review.manualHint, "hint");
        QVERIFY(!review.processed);
        QVERIFY(pending_fields::readReviewReply(record) == review);
        Json decided = record;
        decided["status"] = "APPROVED";
        const ReviewReplyValues after = pending_fields::readReviewReply(decided);
        QVERIFY(after.processed && after != review);
    }

    // The e-mail, direct-message, comment and several-recipient replies'
    // values, each flattened to what its review shows in order: the header,
    // the fallbacks of each line, what is left out, and what shows only once
    // the reply went out.
    void readsAReply_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("e-mail, nothing given")
            << Json { { "actionType", "EMAIL_REPLY" } }
            << QStringList { "header (no subject) / GMAIL / ",
                   "seeing I drafted a reply for this thread — review it below before sending." };
        QTest::newRow("e-mail, the fallback keys, the chips, a sent text not yet sent")
            << Json { { "actionType", "EMAIL_REPLY" }, { "status", "PENDING" },
                   { "payload",
                       { { "subject", "" }, { "platform", "OUTLOOK" }, { "fromName", "Dana" },
                           { "senderOrganization", "Acme" }, { "fromAddress", "d@acme.io" },
                           { "snippet", "Price?" }, { "threadContextCount", "3" },
                           { "reasoningSummary", "A hot lead" }, { "classification", "SALES_LEAD_HOT" },
                           { "classificationConfidence", "0.876" }, { "responseText", "Not yet" } } } }
            << QStringList { "header  / OUTLOOK / PENDING", "sender Dana at Acme", "detail d@acme.io",
                   "snippet Price?", "thread 3 earlier messages in this thread", "seeing A hot lead",
                   "chip Sales lead hot", "chip Confidence 88%" };
        QTest::newRow("e-mail, sent")
            << Json { { "actionType", "EMAIL_REPLY" }, { "status", "APPROVED" },
                   { "payload", { { "senderDisplayName", "Kim" }, { "responseText", "Done" } } } }
            << QStringList { "header (no subject) / GMAIL / APPROVED", "sender Kim",
                   "seeing I drafted a reply for this thread — review it below before sending.",
                   "sent Done" };
        QTest::newRow("direct message, the thread without empty messages")
            << Json { { "actionType", "DM_REPLY" }, { "platform", "instagram" },
                   { "payload",
                       { { "contactDisplay", "Ana" }, { "messageMode", "odd" }, { "criticality", "critical" },
                           { "inboundPreview", "not shown" },
                           { "conversationWindow",
                               Json::array({ Json { { "text", "Hi" } },
                                   Json { { "text", "" }, { "direction", "OUTBOUND" } }, "junk",
                                   Json { { "text", "Hello" }, { "direction", "outbound" } } }) } } } }
            << QStringList { "header Direct message reply / instagram / ", "contact Ana", "mode odd",
                   "them Hi", "you Hello", "critical" };
        QTest::newRow("direct message, the preview and a reason")
            << Json { { "actionType", "DM_REPLY" },
                   { "payload",
                       { { "inboundPreview", "Refund?" }, { "criticality", "LOW" },
                           { "criticalityReason", "Asked twice" } } } }
            << QStringList { "header Direct message reply /  / ", "preview Refund?", "reason Asked twice" };
        QTest::newRow("whatsapp outside the window")
            << Json { { "actionType", "DM_REPLY" },
                   { "payload", { { "platform", "WhatsApp" }, { "messageMode", "template-required" } } } }
            << QStringList { "header Direct message reply /  / ",
                   "mode Template required (outside 24h window)", "template" };
        QTest::newRow("comment, the post's text wins over its link")
            << Json { { "actionType", "COMMENT_REPLY" },
                   { "payload",
                       { { "commentAuthorName", "Alex" }, { "commentAuthorHeadline", "Chef" },
                           { "parentPostText", "Menu" }, { "parentPostUrl", "https://x.example/p" } } } }
            << QStringList { "header Comment reply /  / ", "author Alex", "headline Chef",
                   "comment (no comment text)", "post Menu" };
        QTest::newRow("comment, the link without the post's text")
            << Json { { "actionType", "COMMENT_REPLY" },
                   { "payload", { { "commentText", "Yum" }, { "parentPostUrl", "https://x.example/p" } } } }
            << QStringList { "header Comment reply /  / ", "comment Yum", "link https://x.example/p" };
        QTest::newRow("several recipients")
            << Json { { "actionType", "DM_REPLY" }, { "strategyId", "s-1" }, { "status", "PENDING" },
                   { "payload",
                       { { "recipients",
                           Json::array({ Json { { "subjectId", 7 }, { "id", "x" }, { "channel", "sms" },
                                             { "draftText", "Hey" }, { "approved", true } },
                               Json { { "id", "r2" }, { "name", "Bo" }, { "message", "Yo" },
                                   { "draftText", "ignored" }, { "approved", "true" } },
                               Json { { "subjectName", "Cy" } } }) } } } }
            << QStringList { "header Multi-recipient send /  / PENDING", "strategy",
                   "recipient|7|7|SMS|Hey|approved", "recipient|r2|Bo||Yo|", "recipient||Cy|||",
                   "approved 1" };
    }
    void readsAReply()
    {
        QFETCH(Json, record);
        auto header = [](const ReplyHeaderValues& values) -> QString {
            return "header " + values.title + " / " + values.subtitle + " / " + values.status;
        };
        auto seeing = [](QStringList& out, const ReplySeeingValues& values) {
            if (values.critical)
                out << "critical";
            if (!values.reason.isEmpty())
                out << "reason " + values.reason;
        };
        QStringList shown;
        switch (pending_fields::reviewKindFor(record)) {
        case ReviewKind::emailReply: {
            const EmailReplyValues email = pending_fields::readEmailReply(record);
            QVERIFY(pending_fields::readEmailReply(record) == email);
            shown << header(email.header);
            if (!email.sender.line.isEmpty())
                shown << "sender " + email.sender.line;
            for (const QString& detail : email.sender.details)
                shown << "detail " + detail;
            if (!email.sender.snippet.isEmpty())
                shown << "snippet " + email.sender.snippet;
            if (!email.sender.thread.isEmpty())
                shown << "thread " + email.sender.thread;
            shown << "seeing "
                    + (email.seeing.reasoning.isEmpty() ? email.seeing.fallback : email.seeing.reasoning);
            for (const PendingChip& chip : email.seeing.chips)
                shown << "chip " + chip.text;
            if (email.next.showsSent())
                shown << "sent " + email.next.sent;
            QCOMPARE(email.processed, email.header.status == u"APPROVED");
            break;
        }
        case ReviewKind::dmReply: {
            const DmReplyValues dm = pending_fields::readDmReply(record);
            QVERIFY(pending_fields::readDmReply(record) == dm);
            shown << header(dm.header);
            if (!dm.who.contact.isEmpty())
                shown << "contact " + dm.who.contact;
            if (!dm.who.sendMode.isEmpty())
                shown << "mode " + dm.who.sendMode;
            for (const ReplyMessage& message : dm.who.messages)
                shown << (message.outbound ? "you " : "them ") + message.text;
            if (!dm.who.preview.isEmpty())
                shown << "preview " + dm.who.preview;
            seeing(shown, dm.seeing);
            if (dm.templateRule)
                shown << "template";
            break;
        }
        case ReviewKind::commentReply: {
            const CommentReplyValues comment = pending_fields::readCommentReply(record);
            QVERIFY(pending_fields::readCommentReply(record) == comment);
            shown << header(comment.header);
            if (!comment.comment.author.isEmpty())
                shown << "author " + comment.comment.author;
            if (!comment.comment.headline.isEmpty())
                shown << "headline " + comment.comment.headline;
            shown << "comment " + comment.comment.comment;
            if (!comment.comment.postText.isEmpty())
                shown << "post " + comment.comment.postText;
            if (!comment.comment.postUrl.isEmpty())
                shown << "link " + comment.comment.postUrl;
            seeing(shown, comment.seeing);
            break;
        }
        case ReviewKind::recipients: {
            const RecipientsValues values = pending_fields::readRecipients(record);
            QVERIFY(pending_fields::readRecipients(record) == values);
            shown << header(values.header);
            if (values.fromStrategy)
                shown << "strategy";
            for (const RecipientValues& recipient : values.recipients)
                shown << QStringList { "recipient", recipient.id, recipient.name, recipient.channel,
                    recipient.preview, recipient.approved ? "approved" : "" }
                             .join(u'|');
            shown << "approved " + QString::number(values.approvedCount());
            break;
        }
        default:
            QFAIL("not a reply");
        }
        QTEST(shown, "shown");
    }

    // The money reviews' values: the currency's default, the reason's
    // fallback, the shifts of both kinds with their labels' fallbacks.
    void readsAMoneyReview_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<bool>("budgetShift"); // else an ad spend change
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QStringList>("shifts"); // "label current→proposed"
        QTest::addColumn<QString>("reason");
        QTest::newRow("budget, nothing given") << Json::object() << true << "USD" << QStringList {}
                                               << "Approve the proposed budget reallocation.";
        QTest::newRow("budget, cross-campaign without names")
            << Json { { "payload",
                   { { "kind", "cross-campaign" }, { "currency", "" }, { "reason", "Move it" },
                       { "crossCampaign",
                           { { "from", { { "currentDailyBudget", 50 }, { "proposedDailyBudget", "30" } } },
                               { "to", { { "campaignId", "c2" } } } } } } } }
            << true << "" << QStringList { "Pull from · a campaign 50→30", "Send to · c2 0→0" } << "Move it";
        QTest::newRow("budget, within-campaign")
            << Json { { "payload",
                   { { "kind", "within-campaign" }, { "currency", "EUR" },
                       { "withinCampaign",
                           { { "shifts",
                               Json::array({ Json { { "adSetName", "A" }, { "currentDailyBudget", 5 },
                                   { "proposedDailyBudget", 7 } } }) } } } } } }
            << true << "EUR" << QStringList { "A 5→7" } << "Approve the proposed budget reallocation.";
        QTest::newRow("ad spend") << Json { { "payload", { { "currentDailyBudget", "80" } } } } << false
                                  << "USD" << QStringList {} << "Adjust the daily budget on this ad set.";
    }
    void readsAMoneyReview()
    {
        QFETCH(Json, record);
        QFETCH(bool, budgetShift);
        const MoneyReviewValues money = budgetShift ? pending_fields::readBudgetShift(record)
                                                    : pending_fields::readAdSpendChange(record);
        QTEST(money.figures.currency, "currency");
        QStringList shifts;
        for (const MoneyShiftValues& shift : money.figures.shifts)
            shifts << shift.label + u' ' + QString::number(shift.current) + QStringLiteral("→")
                    + QString::number(shift.proposed);
        QTEST(shifts, "shifts");
        QTEST(money.figures.reason, "reason");
        if (!budgetShift)
            QCOMPARE(money.figures.current, 80.0);
    }

    // Whom the bottom composer's reply goes to, with the fallbacks.
    void namesTheComposerTarget_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("dm, nothing given") << Json { { "actionType", "DM_REPLY" } } << "Platform"
                                           << "this contact";
        QTest::newRow("dm") << Json { { "actionType", "DM_REPLY" },
            { "platformConfig", { { "platformName", "WhatsApp" } } },
            { "payload", { { "contactDisplay", "Ana" } } } }
                            << "WhatsApp"
                            << "Ana";
        QTest::newRow("comment, nothing given")
            << Json { { "actionType", "COMMENT_REPLY" } } << "this platform"
            << "this commenter";
        QTest::newRow("comment, the payload's platform first")
            << Json { { "actionType", "COMMENT_REPLY" }, { "platform", "twitter" },
                   { "payload", { { "platform", "fACEBOOK" }, { "commentAuthorName", "Alex" } } } }
            << "Facebook"
            << "Alex";
        QTest::newRow("comment, the record's platform")
            << Json { { "actionType", "COMMENT_REPLY" }, { "platform", "instagram" } } << "Instagram"
            << "this commenter";
    }
    void namesTheComposerTarget()
    {
        QFETCH(Json, record);
        const pending_fields::ComposerTarget target = pending_fields::composerTarget(record);
        QTEST(target.channel, "channel");
        QTEST(target.recipient, "recipient");
    }

    void processedOnlyForExactStatuses()
    {
        QVERIFY(pending_fields::isProcessed(Json { { "status", "APPROVED" } }));
        QVERIFY(pending_fields::isProcessed(Json { { "status", "EXPIRED" } }));
        QVERIFY(!pending_fields::isProcessed(Json { { "status", "approved" } }));
        QVERIFY(!pending_fields::isProcessed(Json::object()));
    }

    void offersTheComposer_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<bool>("eligible");
        QTest::newRow("pending dm") << Json { { "actionType", "DM_REPLY" }, { "status", "PENDING" } } << true;
        QTest::newRow("pending comment, lower-case status")
            << Json { { "actionType", "COMMENT_REPLY" }, { "status", "pending" } } << true;
        QTest::newRow("approved dm") << Json { { "actionType", "DM_REPLY" }, { "status", "APPROVED" } }
                                     << false;
        QTest::newRow("no type") << Json { { "status", "PENDING" } } << false;
        QTest::newRow("whatsapp template") << Json { { "actionType", "DM_REPLY" }, { "status", "PENDING" },
            { "payload", { { "platform", "WhatsApp" }, { "messageMode", "template-required" } } } }
                                           << false;
        QTest::newRow("instagram template mode")
            << Json { { "actionType", "DM_REPLY" }, { "status", "PENDING" },
                   { "payload", { { "platform", "instagram" }, { "messageMode", "template-required" } } } }
            << true;
        QTest::newRow("multi-recipient") << Json { { "actionType", "DM_REPLY" }, { "status", "PENDING" },
            { "payload", { { "recipients", Json::array({ 1 }) } } } }
                                         << false;
    }
    void offersTheComposer()
    {
        QFETCH(Json, record);
        QFETCH(bool, eligible);
        QCOMPARE(pending_fields::composerEligible(record), eligible);
    }

    void readsPlatformFacts()
    {
        const Json reachable { { "platform", "x" },
            { "platformConfig",
                { { "platformWebUrl", "https://x.example" }, { "supportsApiPosting", "true" } } } };
        QCOMPARE(pending_fields::platformName(reachable), QStringLiteral("X"));
        QCOMPARE(pending_fields::platformWebUrl(reachable).value_or(QString()),
            QStringLiteral("https://x.example"));
        QVERIFY(!pending_fields::supportsApiPosting(reachable));
        QCOMPARE(pending_fields::platformName(Json { { "platformConfig", "broken" } }),
            QStringLiteral("Platform"));
        QVERIFY(pending_fields::supportsApiPosting(
            Json { { "platformConfig", { { "supportsApiPosting", true } } } }));
    }

    void readsTheLoadAnswer_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<Json>("record");
        QTest::newRow("status success") << Json { { "status", "success" }, { "data", { { "id", "a" } } } }
                                        << true << Json { { "id", "a" } };
        QTest::newRow("success true")
            << Json { { "success", true }, { "data", { { "id", "b" } } } } << true << Json { { "id", "b" } };
        QTest::newRow("data is a list") << Json { { "status", "success" }, { "data", Json::array({ 1 }) } }
                                        << true << Json { { "data", Json::array({ 1 }) } };
        QTest::newRow("error") << Json { { "status", "error" }, { "data", { { "id", "a" } } } } << false
                               << Json();
        QTest::newRow("html page") << Json("<html>") << false << Json();
    }
    void readsTheLoadAnswer()
    {
        QFETCH(Json, body);
        QFETCH(bool, loads);
        QFETCH(Json, record);
        const std::optional<Json> read = pending_fields::recordFromLoadBody(body);
        QCOMPARE(read.has_value(), loads);
        if (loads)
            QVERIFY(*read == record);
    }

    void mergesARedraftAnswer()
    {
        const Json record { { "id", "a" }, { "status", "PENDING" }, { "updatedAt", "old" },
            { "payload", { { "draftText", "v1" } } } };
        const std::optional<Json> merged = pending_fields::mergeRedraft(record,
            Json { { "status", "success" },
                { "data", { { "payload", { { "draftText", "v2" } } }, { "status", nullptr } } } });
        QVERIFY(merged);
        QVERIFY((*merged)["payload"]["draftText"] == Json("v2"));
        QVERIFY((*merged)["updatedAt"] == Json("old"));
        QVERIFY((*merged)["status"] == Json("PENDING"));
        QVERIFY(
            !pending_fields::mergeRedraft(record, Json { { "success", true }, { "data", Json::object() } }));
        QVERIFY(!pending_fields::mergeRedraft(record, Json { { "status", "success" }, { "data", "x" } }));
    }

    void screenContextCarriesTheRouteId()
    {
        const Json context = pending_fields::screenContextRecord(QStringLiteral("route-id"),
            Json { { "id", "other" }, { "platform", nullptr }, { "status", "PENDING" }, { "title", "T" } });
        QVERIFY(context == (Json { { "id", "route-id" }, { "status", "PENDING" }, { "title", "T" } }));
    }

    void scopeAndPages()
    {
        PendingQueueScope scope;
        scope.actionTypes = QStringList { QStringLiteral("DM_REPLY"), QStringLiteral("COMMENT_REPLY") };
        scope.excludeActionTypes = QStringList { QStringLiteral("BROADCAST_POST") };
        QCOMPARE(scope.key(), QStringLiteral("DM_REPLY,COMMENT_REPLY|BROADCAST_POST|PENDING"));
        const PendingQueuePage page = PendingQueuePage::fromBody(Json { { "success", true },
            { "data",
                { { "items", Json::array({ Json { { "id", "a" } }, 3, "x" }) },
                    { "pagination", { { "totalPages", 3 }, { "total", 120 } } } } } });
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.totalPages, 3);
        QCOMPARE(page.total, std::optional<qint64>(120));
        const PendingQueuePage bare
            = PendingQueuePage::fromBody(Json { { "status", "success" }, { "data", Json::object() } });
        QCOMPARE(bare.totalPages, 1);
        QCOMPARE(bare.total, std::nullopt);
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            PendingQueuePage::fromBody(Json {
                { "status", "success" }, { "data", { { "pagination", { { "totalPages", "3" } } } } } }));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, PendingQueuePage::fromBody(Json { { "status", "error" } }));
    }

    void asksForTheMissingRecipientDetail_data()
    {
        QTest::addColumn<Json>("payload");
        QTest::addColumn<QString>("missing");
        const Json recipient { { "contactId", "c1" } };
        QTest::newRow("no phase never asks")
            << Json { { "missingInfo", "phone" }, { "recipient", recipient } } << "";
        QTest::newRow("missingInfo email") << Json { { "phase", "drafted" }, { "missingInfo", "email" },
            { "channel", "voice" }, { "recipient", recipient } }
                                           << "email";
        QTest::newRow("voice, short number") << Json { { "phase", "drafted" }, { "channel", "voice" },
            { "recipient", { { "contactId", "c1" }, { "phone", "12345" } } } }
                                             << "phone";
        QTest::newRow("voice, dialable") << Json { { "phase", "drafted" }, { "chosenChannel", "voice" },
            { "recipient", { { "contactId", "c1" }, { "phone", "+44 20 7946 0958" } } } }
                                         << "";
        QTest::newRow("whatsapp any number") << Json { { "phase", "drafted" }, { "channel", "whatsapp" },
            { "recipient", { { "contactId", "c1" }, { "phone", "1" } } } }
                                             << "";
        QTest::newRow("email missing")
            << Json { { "phase", "drafted" }, { "channel", "email" }, { "recipient", recipient } } << "email";
        QTest::newRow("no contact id")
            << Json { { "phase", "drafted" }, { "channel", "email" }, { "recipient", Json::object() } } << "";
    }
    void asksForTheMissingRecipientDetail()
    {
        QFETCH(Json, payload);
        QFETCH(QString, missing);
        QCOMPARE(DecisionDraftView::fromPayload(payload).missingRecipientField(), missing);
    }

    void readsTheDecisionDraft()
    {
        const DecisionDraftView view = DecisionDraftView::fromPayload(Json { { "phase", "options" },
            { "options", Json::array({ Json { { "channel", "email" }, { "label", "" } }, "junk" }) },
            { "ambiguity", { { "question", " Which one? " }, { "options", Json::array({ "A", 2, "B" }) } } },
            { "decisionId", "dec-primary" },
            { "contributingDecisionIds", Json::array({ "dec-2", "dec-primary", 3 }) },
            { "recipient",
                { { "suggestions",
                    Json::array(
                        { Json::object(), Json::object(), "x", Json::object(), Json::object() }) } } } });
        QVERIFY(view.optionsPhase);
        QCOMPARE(view.options.size(), 1);
        QCOMPARE(view.ambiguityQuestion, QStringLiteral("Which one?"));
        QCOMPARE(view.ambiguityOptions, (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
        QCOMPARE(view.decisionIds, (QStringList { QStringLiteral("dec-primary"), QStringLiteral("dec-2") }));
        QCOMPARE(view.suggestions.size(), 3);
        QCOMPARE(decision_draft_wording::shortId(QStringLiteral("abcdefghij")), QStringLiteral("abcdefgh…"));
        QCOMPARE(decision_draft_wording::shortId(QStringLiteral("abcdefgh")), QStringLiteral("abcdefgh"));
        QCOMPARE(decision_draft_wording::decisionLinkLabel(
                     QStringLiteral("d1"), { { QStringLiteral("d1"), QStringLiteral(" Chase ") } }),
            QStringLiteral("Chase"));
        const Json labels { { "d1", 5 } };
        QCOMPARE(decision_draft_wording::decisionLabelsFrom(&labels).value(QStringLiteral("d1")),
            QStringLiteral("5"));
    }

    // A decision draft's record read once for its review: two records read
    // equal exactly when the draft would show the same.
    void readsADecisionDraftRecord_data()
    {
        QTest::addColumn<Json>("patch"); // merged into the record
        QTest::addColumn<bool>("same");
        QTest::newRow("when it was updated") << Json { { "updatedAt", "t1" } } << true;
        QTest::newRow("a key the draft does not read") << Json { { "payload", { { "extra", 1 } } } } << true;
        QTest::newRow("a rule name given as a number")
            << Json { { "decisionLabels", { { "d1", 5 } } } } << true;
        QTest::newRow("a fourth suggestion") << Json { { "payload",
            { { "recipient",
                { { "suggestions",
                    Json::array({ Json { { "email", "a@x.io" } }, Json::object(), Json::object(),
                        Json { { "label", "Also" } } }) } } } } } }
                                             << true;
        QTest::newRow("the draft") << Json { { "payload", { { "draftBody", "Hi there" } } } } << false;
        QTest::newRow("a rule name") << Json { { "decisionLabels", { { "d1", "Chase up" } } } } << false;
        QTest::newRow("the call's talk time")
            << Json { { "payload", { { "call", { { "talkMs", 2000 } } } } } } << false;
        QTest::newRow("a suggestion's address") << Json { { "payload",
            { { "recipient",
                { { "suggestions",
                    Json::array({ Json { { "email", "b@x.io" } }, Json::object(), Json::object(),
                        Json::object() }) } } } } } }
                                                << false;
        QTest::newRow("decided") << Json { { "status", "APPROVED" } } << false;
    }
    void readsADecisionDraftRecord()
    {
        QFETCH(Json, patch);
        QFETCH(bool, same);
        const Json record { { "status", "PENDING" }, { "actionType", "DECISION_DRAFT" },
            { "updatedAt", "t0" }, { "decisionLabels", { { "d1", "5" } } },
            { "payload",
                { { "phase", "drafted" }, { "draftBody", "Hi" }, { "decisionId", "d1" },
                    { "call", { { "status", "completed" }, { "talkMs", 1000 } } },
                    { "recipient",
                        { { "suggestions",
                            Json::array({ Json { { "email", "a@x.io" } }, Json::object(), Json::object(),
                                Json { { "label", "Fourth" } } }) } } } } } };
        const DecisionDraftReviewValues draft = pending_fields::readDecisionDraft(record);
        QCOMPARE(draft.view.draftBody, QStringLiteral("Hi"));
        QCOMPARE(draft.decisionLabels.value(QStringLiteral("d1")), QStringLiteral("5"));
        QCOMPARE(draft.status, QStringLiteral("PENDING"));
        QVERIFY(!draft.processed);
        QVERIFY(pending_fields::readDecisionDraft(record) == draft);
        Json changed = record;
        changed.merge_patch(patch);
        const DecisionDraftReviewValues after = pending_fields::readDecisionDraft(changed);
        QCOMPARE(after == draft, same);
        QCOMPARE(after.processed, pending_fields::text(changed, "status") == u"APPROVED");
    }

    void tellsHowTheCallWent_data()
    {
        QTest::addColumn<Json>("call");
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<PendingTone>("tone");
        QTest::newRow("stale dialing") << Json { { "status", "dialing" } } << 11 << "How the call went"
                                       << "" << PendingTone::warning;
        QTest::newRow("fresh dialing") << Json { { "status", "dialing" } } << 9 << "Calling now…"
                                       << "" << PendingTone::info;
        QTest::newRow("hang-up with talk time")
            << Json { { "status", "answered" }, { "callOutcome", "caller_hangup" }, { "talkMs", 61500 } } << 0
            << "How the call went"
            << "They ended the call · Talked for 62 seconds" << PendingTone::success;
        QTest::newRow("answered bare")
            << Json { { "status", "answered" }, { "talkMs", 0 } } << 0 << "How the call went"
            << "The call finished." << PendingTone::success;
        QTest::newRow("voicemail") << Json { { "status", "no_answer" }, { "callOutcome", "voicemail" } } << 0
                                   << "How the call went"
                                   << "It went to voicemail. You can try again later."
                                   << PendingTone::warning;
        QTest::newRow("failed") << Json { { "status", "failed" } } << 0 << "How the call went"
                                << "The call could not be placed. You can try again."
                                << PendingTone::critical;
    }
    void tellsHowTheCallWent()
    {
        QFETCH(Json, call);
        QFETCH(int, minutesAgo);
        QFETCH(QString, section);
        QFETCH(QString, summary);
        QFETCH(PendingTone, tone);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        call["requestedAt"] = json::toStd(now.addSecs(-60 * minutesAgo).toString(Qt::ISODate));
        const DecisionDraftView view = DecisionDraftView::fromPayload(Json { { "call", call } });
        QVERIFY(view.call);
        const bool stale = decision_draft_wording::isStaleDialing(*view.call, now);
        QCOMPARE(decision_draft_wording::callSectionLabel(*view.call, stale), section);
        QCOMPARE(decision_draft_wording::callTone(*view.call, stale), tone);
        if (view.call->status != u"dialing")
            QCOMPARE(decision_draft_wording::callSummary(*view.call), summary);
    }

    void checksContactDetails_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("valid");
        QTest::newRow("indian mobile") << "98765 43210" << true << true;
        QTest::newRow("with 91") << "919876543210" << true << true;
        QTest::newRow("leading zero") << "(0)98765-43210" << true << true;
        QTest::newRow("international") << "+44 20 7946 0958" << true << true;
        QTest::newRow("five digits") << "12345" << true << false;
        QTest::newRow("letters") << "call me" << true << false;
        QTest::newRow("ten digits from 5") << "5876543210" << true << false;
        QTest::newRow("email") << " pat@moss.example " << false << true;
        QTest::newRow("two at signs") << "a@b@c.d" << false << false;
        QTest::newRow("no dot") << "pat@moss" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void checksContactDetails()
    {
        QFETCH(QString, value);
        QFETCH(bool, phone);
        QFETCH(bool, valid);
        QCOMPARE(phone ? contact_validators::isDialablePhone(value)
                       : contact_validators::isValidRecipientEmail(value),
            valid);
    }
};

VESK_TEST_MAIN(TstPendingActionRecords)
#include "tst_pending_action_records.moc"
