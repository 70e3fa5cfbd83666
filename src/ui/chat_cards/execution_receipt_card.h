#pragma once

#include "data/chat/execution_receipt.h"
#include "ui/kit/elegant_card.h"

#include <QList>
#include <QString>

// One outcome group of a reply's receipts, as the card shows it.
struct ReceiptSection {
    enum class Group { done, declined, other };
    Group group = Group::done;
    QString heading; // "Done", "Declined", "Failed" or "Couldn't confirm"
    struct Row {
        ExecutionReceiptStatus status;
        QString text; // the label, or "label: entity"
        QString reason; // shown only in the third group; "" when none
    };
    QList<Row> rows;
};

namespace receipt_card {
// Done, declined, then failed-or-unknown, each in the order given; empty
// groups left out.
QList<ReceiptSection> sections(const QList<ExecutionReceipt>& receipts);
} // namespace receipt_card

// What the assistant actually did in a turn, grouped by outcome, on a kit
// card below the reply. No receipts: no size at all.
class ExecutionReceiptCard : public ElegantCard {
    Q_OBJECT
public:
    explicit ExecutionReceiptCard(const QList<ExecutionReceipt>& receipts, QWidget* parent = nullptr);
    const QList<ExecutionReceipt>& receipts() const { return _receipts; }

private:
    QList<ExecutionReceipt> _receipts;
};
