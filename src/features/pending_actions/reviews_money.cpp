#include "data/pending_actions/pending_action_fields.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "features/pending_actions/pending_reviews.h"
#include "features/pending_actions/review_parts.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>

using namespace review_parts;
using pending_fields::text;

namespace {

QString moneyCurrency(const Json& payload)
{
    // A missing key counts as USD; a present empty one has no symbol.
    return json::find(payload, "currency") ? text(payload, "currency") : QStringLiteral("USD");
}

QWidget* moneyShiftRow(const QString& label, const QString& currency, double current, double proposed)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 8));
    KitLabel* name = review_parts::text(label, KitText::subtitle);
    name->setMaxLines(1);
    layout->addWidget(name, 3);
    KitLabel* figures = secondary(pending_wording::formatBudget(currency, current) + QStringLiteral(" → ")
            + pending_wording::formatBudget(currency, proposed),
        KitText::small);
    figures->setMaxLines(1);
    layout->addWidget(figures, 4);
    layout->addWidget(chip(pending_wording::shiftChip(currency, current, proposed)));
    return row;
}

QWidget* moneyReason(const Json& payload, const QString& fallback)
{
    QString reason = text(payload, "reason");
    if (reason.isEmpty())
        reason = fallback;
    QList<QWidget*> parts { caption(QStringLiteral("What I would do next")),
        review_parts::text(reason, KitText::body) };
    const QString mandate = text(payload, "mandateDescription");
    if (!mandate.isEmpty()) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, ZoomScope::px(row, 4), 0, 0);
        layout->addWidget(chip(
            { QStringLiteral("From rule: ") + pending_wording::truncate80(mandate), PendingTone::neutral }));
        layout->addStretch(1);
        parts << row;
    }
    return stack(parts, 8);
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

QWidget* moneyDecision(const ReviewContext& context)
{
    const Json& record = context.viewModel->record();
    if (pending_fields::isProcessed(record))
        return processedCard(text(record, "status"));
    return pending_reviews::approveRejectRow(context, QStringLiteral("Approve"));
}

} // namespace

namespace pending_reviews {

QWidget* budgetShift(const ReviewContext& context)
{
    const Json& record = context.viewModel->record();
    const Json& payload = pending_fields::payloadOf(record);
    const QString currency = moneyCurrency(payload);
    const QString kind = text(payload, "kind");
    QList<QWidget*> figures;
    if (kind == u"within-campaign") {
        const QList<Json> shifts
            = pending_fields::objectsAt(pending_fields::objectAt(payload, "withinCampaign"), "shifts");
        if (shifts.isEmpty())
            figures << secondary(QStringLiteral("No shifts in payload."), KitText::small);
        for (const Json& shift : shifts)
            figures << moneyShiftRow(
                pending_wording::adSetLabel(text(shift, "adSetName"), text(shift, "adSetId")), currency,
                pending_wording::toDouble(json::find(shift, "currentDailyBudget")),
                pending_wording::toDouble(json::find(shift, "proposedDailyBudget")));
    } else if (kind == u"cross-campaign") {
        const Json& cross = pending_fields::objectAt(payload, "crossCampaign");
        const Json& from = pending_fields::objectAt(cross, "from");
        const Json& to = pending_fields::objectAt(cross, "to");
        figures << moneyShiftRow(QStringLiteral("Pull from · ")
                + pending_fields::firstOr(
                    from, { "campaignName", "campaignId" }, QStringLiteral("a campaign")),
            currency, pending_wording::toDouble(json::find(from, "currentDailyBudget")),
            pending_wording::toDouble(json::find(from, "proposedDailyBudget")));
        figures << moneyShiftRow(QStringLiteral("Send to · ")
                + pending_fields::firstOr(
                    to, { "campaignName", "campaignId" }, QStringLiteral("another campaign")),
            currency, pending_wording::toDouble(json::find(to, "currentDailyBudget")),
            pending_wording::toDouble(json::find(to, "proposedDailyBudget")));
    }
    QList<QWidget*> inner;
    if (!figures.isEmpty())
        inner << stack(figures, 8);
    inner << moneyReason(payload, QStringLiteral("Approve the proposed budget reallocation."));
    return reviewColumn(
        { headerCard(QStringLiteral("Budget shift"), KitIcon::barChart, {}, text(record, "status")),
            secondary(moneySummary({ pending_wording::adPlatformLabel(text(payload, "platform").toUpper()),
                          text(payload, "adAccountName"), pending_wording::budgetKindLabel(kind) }),
                KitText::small),
            card(inner, 20), moneyDecision(context) });
}

QWidget* adSpendChange(const ReviewContext& context)
{
    const Json& record = context.viewModel->record();
    const Json& payload = pending_fields::payloadOf(record);
    const QString currency = moneyCurrency(payload);
    const double current = pending_wording::toDouble(json::find(payload, "currentDailyBudget"));
    const double proposed = pending_wording::toDouble(json::find(payload, "proposedDailyBudget"));
    auto* tiles = new QWidget;
    auto* layout = new QHBoxLayout(tiles);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(tiles, 12));
    layout->addWidget(stack({ text(pending_wording::formatBudget(currency, current), KitText::figure),
                                secondary(QStringLiteral("Today"), KitText::small) },
                          2),
        1);
    layout->addWidget(stack({ text(pending_wording::formatBudget(currency, proposed), KitText::figure),
                                secondary(QStringLiteral("Proposed"), KitText::small) },
                          2),
        1);
    auto* chipRow = new QWidget;
    auto* chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->addWidget(chip(pending_wording::adSpendChip(current, proposed)));
    chipLayout->addStretch(1);
    const QString adSet = pending_wording::adSetLabel(text(payload, "adSetName"), text(payload, "adSetId"));
    return reviewColumn(
        { headerCard(QStringLiteral("Ad spend change"), KitIcon::barChart, {}, text(record, "status")),
            secondary(moneySummary({ pending_wording::adPlatformLabel(text(payload, "platform").toUpper()),
                          text(payload, "adAccountName"), adSet }),
                KitText::small),
            card({ stack({ tiles, chipRow }, 12),
                     moneyReason(payload, QStringLiteral("Adjust the daily budget on this ad set.")) },
                20),
            moneyDecision(context) });
}

} // namespace pending_reviews
