#include "data/pending_actions/brief_review_reading.h"

#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/pending_action_wording.h"

namespace pending_fields {

namespace {

BriefReviewValues readBriefCommon(const Json& record)
{
    BriefReviewValues values;
    values.status = text(record, "status");
    values.processed = isProcessed(record);
    return values;
}

} // namespace

BriefReviewValues readDeepDive(const Json& record)
{
    const Json& payload = payloadOf(record);
    BriefReviewValues values = readBriefCommon(record);
    values.title = firstOr(payload, { "title" }, QStringLiteral("Worth a deeper look?"));
    values.body = text(payload, "body");
    if (values.body.isEmpty())
        values.body = QStringLiteral(
            "This looks worth digging into. Want me to handle emails like this? I'll look up the sender, "
            "add them as a lead, and start a follow-up plan. Each step still comes to you first.");
    values.noticed = text(payload, "context");
    return values;
}

BriefReviewValues readAgentInterrupt(const Json& record)
{
    BriefReviewValues values = readBriefCommon(record);
    values.title = QStringLiteral("Approval needed");
    values.body = text(payloadOf(record), "summary");
    if (values.body.isEmpty())
        values.body = QStringLiteral("Vesk paused an automatic action for your approval.");
    return values;
}

BriefReviewValues readGenericAction(const Json& record)
{
    BriefReviewValues values = readBriefCommon(record);
    values.title = QStringLiteral("Action");
    values.body = text(record, "reason");
    values.payloadText = pending_wording::stringifyPayload(json::find(record, "payload"));
    return values;
}

} // namespace pending_fields
