#include "data/pending_actions/reply_review_reading.h"

#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/pending_action_wording.h"

#include <cmath>

int RecipientsValues::approvedCount() const
{
    int count = 0;
    for (const RecipientValues& recipient : recipients)
        count += recipient.approved ? 1 : 0;
    return count;
}

namespace pending_fields {

namespace {

ReplySeeingValues readSeeing(const Json& payload)
{
    return ReplySeeingValues { text(payload, "criticality").toUpper() == u"CRITICAL",
        text(payload, "criticalityReason") };
}

bool isTrue(const Json* value)
{
    return value && value->is_boolean() && value->get<bool>();
}

} // namespace

ReviewReplyValues readReviewReply(const Json& record)
{
    const Json& payload = payloadOf(record);
    const QString provider = text(payload, "provider");
    ReviewReplyValues values;
    values.providerLabel = pending_wording::reviewProviderLabel(provider);
    values.status = text(record, "status");
    values.stars = pending_wording::stars(pending_wording::intFrom(json::find(payload, "rating")));
    values.subjectName = text(payload, "subjectName");
    values.author = firstOr(payload, { "reviewAuthor", "authorName" });
    const QString surface = pending_wording::reviewSurfaceLabel(text(payload, "surface"));
    if (!surface.isEmpty())
        values.details << surface;
    const QString territory = text(payload, "territory").toUpper();
    if (!territory.isEmpty())
        values.details << territory;
    if (const auto created = firstOf(payload, { "reviewCreatedAt", "vendorCreatedAt" });
        created && !created->isEmpty())
        values.details << pending_wording::humanizeReviewDate(*created);
    const QString body = firstOr(payload, { "reviewBody", "body" });
    values.body = body.isEmpty() ? QStringLiteral("(no review text — star rating only)") : body;
    values.vendorUrl = text(payload, "vendorUrl");
    values.draft = firstOr(payload, { "draftReplyText", "replyText" });
    values.processed = isProcessed(record);
    values.postsThroughApi = supportsApiPosting(record);
    const QString reviewName = text(payload, "reviewName");
    if (provider == u"amazon_seller_central")
        values.orderId = reviewName;
    const QString name = platformName(record);
    values.manualHint = name.isEmpty()
        ? QStringLiteral("Once you have posted this reply, mark it done here so I can track it.")
        : QStringLiteral("Once you have posted this reply on ") + name
            + QStringLiteral(", mark it done here so I can track it.");
    values.hasWebLink = platformWebUrl(record).value_or(QString()).size() > 0;
    return values;
}

EmailReplyValues readEmailReply(const Json& record)
{
    const Json& payload = payloadOf(record);
    EmailReplyValues values;
    values.header = ReplyHeaderValues { json::find(payload, "subject") ? text(payload, "subject")
                                                                       : QStringLiteral("(no subject)"),
        json::find(payload, "platform") ? text(payload, "platform") : QStringLiteral("GMAIL"),
        text(record, "status") };
    values.processed = isProcessed(record);

    EmailSenderValues& sender = values.sender;
    sender.line = pending_wording::composeEmailSenderLine(
        firstOr(payload, { "senderDisplayName", "fromName" }), text(payload, "senderOrganization"));
    for (const char* key : { "senderTitle", "fromAddress" }) {
        const QString value = text(payload, key);
        if (!value.isEmpty())
            sender.details << value;
    }
    if (json::find(payload, "receivedAt"))
        sender.received = pending_wording::humanizeReviewDate(text(payload, "receivedAt"));
    sender.snippet = text(payload, "snippet");
    sender.thread = pending_wording::threadCountLine(
        pending_wording::intFrom(json::find(payload, "threadContextCount")).value_or(0));

    EmailSeeingValues& seeing = values.seeing;
    seeing.reasoning = text(payload, "reasoningSummary");
    seeing.fallback = QStringLiteral("I drafted a reply for this thread — review it below before sending.");
    const QString classification = text(payload, "classification");
    if (!classification.isEmpty())
        seeing.chips << PendingChip { pending_wording::humanizeEmailClassification(classification),
            PendingTone::info };
    if (const auto confidence
        = pending_wording::confidenceFrom(json::find(payload, "classificationConfidence")))
        seeing.chips << PendingChip { QStringLiteral("Confidence %1%").arg(std::llround(*confidence * 100)),
            PendingTone::neutral };

    if (values.processed) {
        values.next.sent = text(payload, "responseText");
        if (!values.next.sent.isEmpty() && json::find(payload, "respondedAt"))
            values.next.sentAt
                = QStringLiteral("Sent ") + pending_wording::humanizeReviewDate(text(payload, "respondedAt"));
    }
    return values;
}

DmReplyValues readDmReply(const Json& record)
{
    const Json& payload = payloadOf(record);
    DmReplyValues values;
    values.header = ReplyHeaderValues { QStringLiteral("Direct message reply"), text(record, "platform"),
        text(record, "status") };
    values.processed = isProcessed(record);
    values.templateRule = needsTemplate(payload);
    values.seeing = readSeeing(payload);
    DmWhoValues& who = values.who;
    who.contact = text(payload, "contactDisplay");
    who.sendMode = pending_wording::sendModeLabel(text(payload, "messageMode"));
    for (const Json& message : objectsAt(payload, "conversationWindow")) {
        const QString messageText = text(message, "text");
        if (messageText.isEmpty())
            continue;
        const QString at = text(message, "at");
        who.messages << ReplyMessage { text(message, "direction").toUpper() == u"OUTBOUND",
            at.isEmpty() ? QString() : pending_wording::humanizeReviewDate(at), messageText };
    }
    if (who.messages.isEmpty())
        who.preview = text(payload, "inboundPreview");
    return values;
}

CommentReplyValues readCommentReply(const Json& record)
{
    const Json& payload = payloadOf(record);
    CommentReplyValues values;
    values.header = ReplyHeaderValues { QStringLiteral("Comment reply"), text(record, "platform"),
        text(record, "status") };
    values.processed = isProcessed(record);
    values.seeing = readSeeing(payload);
    CommentValues& comment = values.comment;
    comment.author = pending_wording::commentAuthorLine(
        text(payload, "commentAuthorName"), text(payload, "commentAuthorHandle"));
    comment.headline = text(payload, "commentAuthorHeadline");
    comment.comment = text(payload, "commentText");
    if (comment.comment.isEmpty())
        comment.comment = QStringLiteral("(no comment text)");
    comment.postText = text(payload, "parentPostText");
    if (comment.postText.isEmpty())
        comment.postUrl = text(payload, "parentPostUrl");
    return values;
}

RecipientsValues readRecipients(const Json& record)
{
    RecipientsValues values;
    values.header = ReplyHeaderValues { QStringLiteral("Multi-recipient send"), {}, text(record, "status") };
    values.processed = isProcessed(record);
    values.fromStrategy = !text(record, "strategyId").isEmpty();
    for (const Json& recipient : recipientsOf(record))
        values.recipients << RecipientValues { pending_wording::recipientIdOf(recipient),
            pending_wording::recipientNameOf(recipient), text(recipient, "channel").toUpper(),
            firstOr(recipient, { "message", "draftText" }), isTrue(json::find(recipient, "approved")) };
    return values;
}

} // namespace pending_fields
