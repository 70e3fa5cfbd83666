#pragma once

#include "data/chat_payloads/routine_proposal_payload.h"
#include "ui/approvals/proposal_card.h"

// One proposed check-in, or the adjustment of one that already runs: the
// name and (for a new one) the work it does can be edited; the schedule and
// the reason are shown as proposed.
class RoutineProposalCard : public ProposalCard {
    Q_OBJECT
public:
    RoutineProposalCard(RoutineProposalPayloadV1 proposal, QString memoryKey, QWidget* parent);

    // The proposed check-in with the trimmed name and action texts.
    RoutineProposalSpecV1 composeEditedSpec() const;

protected:
    QWidget* buildFrame() override;

private:
    RoutineProposalPayloadV1 _proposal;
    QString _name;
    QString _action;
};

namespace routine_proposal {
// The batch table's title: dates when every schedule is "0 0 1 1 *".
QString batchTitle(const QList<RoutineProposalPayloadV1>& proposals);
} // namespace routine_proposal
