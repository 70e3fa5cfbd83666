#pragma once

#include "data/core/subject.h"
#include "ui/approvals/proposal_card.h"

#include <optional>

// One proposed subject to watch: its name, kind and aliases, or the
// confirmation that an existing subject matches.
class SubjectProposalCard : public ProposalCard {
    Q_OBJECT
public:
    SubjectProposalCard(SubjectSpec spec, SubjectProposalDisposition disposition,
        std::optional<QString> matchedName, QString memoryKey, QWidget* parent);

    SubjectSpec composeEditedSpec() const;
    const SubjectSpec& editedSpec() const { return _editedSpec; }

protected:
    QWidget* buildFrame() override;

private:
    SubjectSpec _editedSpec;
    SubjectProposalDisposition _disposition;
    std::optional<QString> _matchedName;
    QString _name;
    QString _aliases;
};
