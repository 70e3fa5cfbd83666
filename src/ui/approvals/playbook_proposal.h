#pragma once

#include "data/planning/playbook.h"
#include "ui/approvals/proposal_card.h"

#include <optional>

// One proposed playbook entry: a new rule, a merge into a rule that exists
// (shown before and after), or a rule that contradicts existing ones, for
// which the leader says which one wins.
class PlaybookProposalCard : public ProposalCard {
    Q_OBJECT
public:
    PlaybookProposalCard(PlaybookSpec spec, PlaybookProposalDisposition disposition,
        std::optional<QString> existingNoteContent, QList<PlaybookConflict> conflicts,
        PlaybookConflictResolution resolution, QString memoryKey, QWidget* parent);

    // {"spec": ..., "conflictResolution": ...}; the resolution only for a
    // conflicting entry.
    Json composeEditedPayload() const;
    PlaybookConflictResolution resolution() const { return _resolution; }
    void setResolution(PlaybookConflictResolution resolution);
    const PlaybookSpec& editedSpec() const { return _editedSpec; }

protected:
    QWidget* buildFrame() override;

private:
    QWidget* mergeBlock() const;
    QWidget* conflictBlock();

    PlaybookSpec _editedSpec;
    PlaybookProposalDisposition _disposition;
    std::optional<QString> _existingNoteContent;
    QList<PlaybookConflict> _conflicts;
    PlaybookConflictResolution _resolution;
    QString _content;
};
