#pragma once

#include "data/chat_payloads/project_proposal_payload.h"
#include "ui/approvals/proposal_card.h"

#include <QList>
#include <QString>

namespace project_proposal {

// "Note", "Scheduled check-in", "Follow-up plan", "Tracked topic", "Task",
// else the kind as sent.
QString memberKindLabel(const QString& memberKind);
// "3 Jul 2026" for a date (or a date and time); anything else unchanged.
QString targetDateText(const QString& targetDate);
// The brief as a batch row's subtitle: none when blank, cut to 77
// characters and "..." when longer than 80.
std::optional<QString> rowSubtitle(const ProjectProposalSpec& spec);

} // namespace project_proposal

// One proposed project: the name (editable), what it is, its target date,
// the work items it starts with and the assistant's open questions.
class ProjectProposalCard : public ProposalCard {
    Q_OBJECT
public:
    ProjectProposalCard(ProjectProposalSpec spec, std::optional<QString> reasoning,
        QList<ProjectProposalAmbiguity> ambiguities, QString memoryKey, QWidget* parent);

    // The proposed spec with the trimmed name.
    ProjectProposalSpec composeEditedSpec() const;
    void setNameText(const QString& name) { _name = name; }

protected:
    QWidget* buildFrame() override;

private:
    ProjectProposalSpec _spec;
    std::optional<QString> _reasoning;
    QList<ProjectProposalAmbiguity> _ambiguities;
    QString _name;
};
