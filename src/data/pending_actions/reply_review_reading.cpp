#include "data/pending_actions/reply_review_reading.h"

#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/pending_action_wording.h"

namespace pending_fields {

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

} // namespace pending_fields
