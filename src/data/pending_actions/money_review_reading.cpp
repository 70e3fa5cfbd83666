#include "data/pending_actions/money_review_reading.h"

#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/pending_action_wording.h"

#include <QStringList>

namespace pending_fields {

namespace {

// The values both money reviews share: status, currency, reason and rule.
MoneyReviewValues readMoneyCommon(const Json& record, const Json& payload, const QString& fallbackReason)
{
    MoneyReviewValues values;
    values.status = text(record, "status");
    values.processed = isProcessed(record);
    // A missing key counts as USD; a present empty one has no symbol.
    values.figures.currency
        = json::find(payload, "currency") ? text(payload, "currency") : QStringLiteral("USD");
    values.figures.reason = text(payload, "reason");
    if (values.figures.reason.isEmpty())
        values.figures.reason = fallbackReason;
    values.figures.mandate = text(payload, "mandateDescription");
    return values;
}

QString moneySummary(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(" · "));
}

MoneyShiftValues moneyShift(const QString& label, const Json& object)
{
    return MoneyShiftValues { label, pending_wording::toDouble(json::find(object, "currentDailyBudget")),
        pending_wording::toDouble(json::find(object, "proposedDailyBudget")) };
}

} // namespace

MoneyReviewValues readBudgetShift(const Json& record)
{
    const Json& payload = payloadOf(record);
    MoneyReviewValues values
        = readMoneyCommon(record, payload, QStringLiteral("Approve the proposed budget reallocation."));
    const QString kind = text(payload, "kind");
    QList<MoneyShiftValues>& shifts = values.figures.shifts;
    if (kind == u"within-campaign") {
        const QList<Json> items = objectsAt(objectAt(payload, "withinCampaign"), "shifts");
        values.figures.noShifts = items.isEmpty();
        for (const Json& shift : items)
            shifts << moneyShift(
                pending_wording::adSetLabel(text(shift, "adSetName"), text(shift, "adSetId")), shift);
    } else if (kind == u"cross-campaign") {
        const Json& cross = objectAt(payload, "crossCampaign");
        const Json& from = objectAt(cross, "from");
        const Json& to = objectAt(cross, "to");
        shifts << moneyShift(QStringLiteral("Pull from · ")
                + firstOr(from, { "campaignName", "campaignId" }, QStringLiteral("a campaign")),
            from);
        shifts << moneyShift(QStringLiteral("Send to · ")
                + firstOr(to, { "campaignName", "campaignId" }, QStringLiteral("another campaign")),
            to);
    }
    values.summary = moneySummary({ pending_wording::adPlatformLabel(text(payload, "platform").toUpper()),
        text(payload, "adAccountName"), pending_wording::budgetKindLabel(kind) });
    return values;
}

MoneyReviewValues readAdSpendChange(const Json& record)
{
    const Json& payload = payloadOf(record);
    MoneyReviewValues values
        = readMoneyCommon(record, payload, QStringLiteral("Adjust the daily budget on this ad set."));
    values.figures.current = pending_wording::toDouble(json::find(payload, "currentDailyBudget"));
    values.figures.proposed = pending_wording::toDouble(json::find(payload, "proposedDailyBudget"));
    values.summary = moneySummary({ pending_wording::adPlatformLabel(text(payload, "platform").toUpper()),
        text(payload, "adAccountName"),
        pending_wording::adSetLabel(text(payload, "adSetName"), text(payload, "adSetId")) });
    return values;
}

} // namespace pending_fields
