#pragma once

#include "data/chat_payloads/sequence_proposal_payload.h"
#include "ui/approvals/proposal_card.h"

// One proposed follow-up plan: only its name can be edited; what it does,
// its steps and its stop rule are shown as proposed.
class SequenceProposalCard : public ProposalCard {
    Q_OBJECT
public:
    SequenceProposalCard(SequenceProposalPayloadV1 proposal, QString memoryKey, QWidget* parent);

    SequenceProposalSpecV1 composeEditedSpec() const;

protected:
    QWidget* buildFrame() override;

private:
    SequenceProposalPayloadV1 _proposal;
    QString _name;
};

namespace sequence_proposal {
// A step's timing: its cadence label, else "Day " and its day offset.
QString stepTiming(const SequenceProposalStepV1& step);
// "1 step", "3 steps"; the description without steps.
std::optional<QString> rowSubtitle(const SequenceProposalSpecV1& spec);
} // namespace sequence_proposal
