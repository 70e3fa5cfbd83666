#pragma once

#include "data/planning/input_stream.h"
#include "ui/approvals/proposal_card.h"

// One proposed source to watch, editable in place.
class InputStreamProposalCard : public ProposalCard {
    Q_OBJECT
public:
    InputStreamProposalCard(InputStreamSpec spec, InputStreamProposalDisposition disposition,
        std::optional<QString> existingStreamName, QString memoryKey, QWidget* parent);

    InputStreamSpec composeEditedSpec() const;

protected:
    QWidget* buildFrame() override;

private:
    InputStreamSpec _editedSpec;
    InputStreamProposalDisposition _disposition;
    std::optional<QString> _existingStreamName;
    QString _name;
    QString _source;
    QString _cadence;
};

namespace input_stream_proposal {
// "YouTube · a channel — Check every 2 hours".
QString rowSubtitle(const InputStreamSpec& spec);
// What the source field names in edit mode: "Twitter feed", "mailbox", ...
QString sourceDescription(InputStreamProvider provider);
// How a pushed stream handles bursts: real time, or batched every N minutes
// (10 when the proposal names no window).
QString aggregationText(const InputStreamSpec& spec);
} // namespace input_stream_proposal
