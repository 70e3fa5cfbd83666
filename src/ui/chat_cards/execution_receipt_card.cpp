#include "ui/chat_cards/execution_receipt_card.h"

#include "ui/chat_cards/card_parts.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QBoxLayout>

namespace {

constexpr TextSpec receiptText { 16, 400, 0.2, 1.4 };
constexpr TextSpec receiptReason { 14, 400, 0.2, 1.35 };

QColor receiptDoneGreen(const QWidget* w)
{
    return AppTheme::successClr(w);
}

QColor receiptDangerRed(const QWidget*)
{
    return QColor::fromRgba(AppTheme::criticalRed);
}

QWidget* receiptRow(const ReceiptSection::Row& row, ReceiptSection::Group group, QWidget* parent)
{
    auto* w = new QWidget(parent);
    QBoxLayout* line = card_parts::row(w, 0);
    Zoom::setSpacing(w, line, 8);
    char32_t glyph = 0xE077;
    KitInk colour = ink(&AppTheme::txtSecondary);
    if (group == ReceiptSection::Group::done) {
        glyph = 0xE07C;
        colour = ink(&receiptDoneGreen);
    } else if (group == ReceiptSection::Group::declined) {
        glyph = 0xE07E;
    } else if (row.status == ExecutionReceiptStatus::failed) {
        colour = ink(&receiptDangerRed);
    }
    auto* icon = card_parts::glyph(glyph, 16, colour);
    Zoom::setContentsMargins(icon, 0, 1, 0, 0);
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QWidget(w);
    QBoxLayout* col = card_parts::column(texts, 0);
    Zoom::setSpacing(w, col, 2);
    col->addWidget(card_parts::label(row.text, receiptText, ink(&AppTheme::txtPrimary)));
    if (!row.reason.isEmpty())
        col->addWidget(card_parts::label(row.reason, receiptReason, ink(&AppTheme::txtSecondary)));
    line->addWidget(texts, 1);
    return w;
}

} // namespace

namespace receipt_card {

QList<ReceiptSection> sections(const QList<ExecutionReceipt>& receipts)
{
    ReceiptSection done { ReceiptSection::Group::done, QStringLiteral("Done"), {} };
    ReceiptSection declined { ReceiptSection::Group::declined, QStringLiteral("Declined"), {} };
    ReceiptSection other { ReceiptSection::Group::other, QStringLiteral("Couldn't confirm"), {} };
    for (const ExecutionReceipt& r : receipts) {
        QString text = r.label;
        if (r.entity)
            text += QStringLiteral(": ") + *r.entity;
        switch (r.status) {
        case ExecutionReceiptStatus::executed:
            done.rows.append({ r.status, text, {} });
            break;
        case ExecutionReceiptStatus::declined:
            declined.rows.append({ r.status, text, {} });
            break;
        case ExecutionReceiptStatus::failed:
            other.heading = QStringLiteral("Failed");
            [[fallthrough]];
        case ExecutionReceiptStatus::unknown:
            other.rows.append({ r.status, text, r.reason.value_or(QString()).trimmed() });
            break;
        }
    }
    QList<ReceiptSection> out;
    for (ReceiptSection* s : { &done, &declined, &other }) {
        if (!s->rows.isEmpty())
            out.append(*s);
    }
    return out;
}

} // namespace receipt_card

ExecutionReceiptCard::ExecutionReceiptCard(const QList<ExecutionReceipt>& receipts, QWidget* parent)
    : ElegantCard(CardStyles::standard, parent)
    , _receipts(receipts)
{
    const QList<ReceiptSection> groups = receipt_card::sections(receipts);
    if (groups.isEmpty()) {
        setVisible(false);
        setFixedHeight(0);
        return;
    }
    auto* body = new QWidget(this);
    QBoxLayout* col = card_parts::column(body, 0);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (i > 0) {
            Zoom::addSpacing(this, col, 12);
            col->addWidget(new ElegantDivider(0.04, body));
            Zoom::addSpacing(this, col, 12);
        }
        col->addWidget(new ElegantSectionLabel(groups[i].heading, body));
        Zoom::addSpacing(this, col, 8);
        for (qsizetype j = 0; j < groups[i].rows.size(); ++j) {
            if (j > 0)
                Zoom::addSpacing(this, col, 6);
            col->addWidget(receiptRow(groups[i].rows[j], groups[i].group, body));
        }
    }
    setChild(body);
}
