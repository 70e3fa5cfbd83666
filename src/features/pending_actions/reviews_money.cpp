#include "data/pending_actions/money_review_reading.h"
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

namespace {

QWidget* moneyShiftRow(const MoneyShiftValues& shift, const QString& currency)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 8));
    KitLabel* name = review_parts::text(shift.label, KitText::subtitle);
    name->setMaxLines(1);
    layout->addWidget(name, 3);
    KitLabel* figures = secondary(pending_wording::formatBudget(currency, shift.current)
            + QStringLiteral(" → ") + pending_wording::formatBudget(currency, shift.proposed),
        KitText::small);
    figures->setMaxLines(1);
    layout->addWidget(figures, 4);
    layout->addWidget(chip(pending_wording::shiftChip(currency, shift.current, shift.proposed)));
    return row;
}

QWidget* moneyReason(const MoneyFiguresValues& figures)
{
    QList<QWidget*> parts { caption(QStringLiteral("What I would do next")),
        review_parts::text(figures.reason, KitText::body) };
    if (!figures.mandate.isEmpty()) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, ZoomScope::px(row, 4), 0, 0);
        layout->addWidget(chip({ QStringLiteral("From rule: ") + pending_wording::truncate80(figures.mandate),
            PendingTone::neutral }));
        layout->addStretch(1);
        parts << row;
    }
    return stack(parts, 8);
}

// A budget shift's figures: one row per shift.
QWidget* budgetShiftFigures(const MoneyFiguresValues& figures)
{
    QList<QWidget*> rows;
    if (figures.noShifts)
        rows << secondary(QStringLiteral("No shifts in payload."), KitText::small);
    for (const MoneyShiftValues& shift : figures.shifts)
        rows << moneyShiftRow(shift, figures.currency);
    QList<QWidget*> inner;
    if (!rows.isEmpty())
        inner << stack(rows, 8);
    inner << moneyReason(figures);
    return card(inner, 20);
}

// An ad spend change's figures: today's and the proposed budget, the change.
QWidget* adSpendFigures(const MoneyFiguresValues& figures)
{
    auto* tiles = new QWidget;
    auto* layout = new QHBoxLayout(tiles);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(tiles, 12));
    layout->addWidget(
        stack({ text(pending_wording::formatBudget(figures.currency, figures.current), KitText::figure),
                  secondary(QStringLiteral("Today"), KitText::small) },
            2),
        1);
    layout->addWidget(
        stack({ text(pending_wording::formatBudget(figures.currency, figures.proposed), KitText::figure),
                  secondary(QStringLiteral("Proposed"), KitText::small) },
            2),
        1);
    auto* chipRow = new QWidget;
    auto* chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->addWidget(chip(pending_wording::adSpendChip(figures.current, figures.proposed)));
    chipLayout->addStretch(1);
    return card({ stack({ tiles, chipRow }, 12), moneyReason(figures) }, 20);
}

// The header, the summary line, the figures card and the decision, each a
// part of its own.
QList<ReviewSection> moneySections(const ReviewContext& context, const MoneyReviewValues& money,
    const QString& title, QWidget* (*figuresCard)(const MoneyFiguresValues&))
{
    QList<ReviewSection> parts;
    parts << ReviewSection { QStringLiteral("header"), ReviewInputs::of(money.status),
        [title, status = money.status] { return headerCard(title, KitIcon::barChart, {}, status); } };
    parts << ReviewSection { QStringLiteral("summary"), ReviewInputs::of(money.summary),
        [summary = money.summary] { return secondary(summary, KitText::small); } };
    parts << ReviewSection { QStringLiteral("figures"), ReviewInputs::of(money.figures),
        [figures = money.figures, figuresCard] { return figuresCard(figures); } };
    parts << pending_reviews::approveRejectSection(context, money.processed, money.status);
    return parts;
}

QWidget* moneyColumn(const QList<ReviewSection>& parts)
{
    QList<QWidget*> column;
    for (const ReviewSection& part : parts)
        column << part.build();
    return reviewColumn(column);
}

} // namespace

namespace pending_reviews {

QList<ReviewSection> budgetShiftSections(const ReviewContext& context)
{
    const MoneyReviewValues money = pending_fields::readBudgetShift(context.viewModel->record());
    return moneySections(context, money, QStringLiteral("Budget shift"), &budgetShiftFigures);
}

QList<ReviewSection> adSpendChangeSections(const ReviewContext& context)
{
    const MoneyReviewValues money = pending_fields::readAdSpendChange(context.viewModel->record());
    return moneySections(context, money, QStringLiteral("Ad spend change"), &adSpendFigures);
}

QWidget* budgetShift(const ReviewContext& context)
{
    return moneyColumn(budgetShiftSections(context));
}

QWidget* adSpendChange(const ReviewContext& context)
{
    return moneyColumn(adSpendChangeSections(context));
}

} // namespace pending_reviews
