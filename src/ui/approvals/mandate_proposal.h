#pragma once

#include "data/planning/mandate_proposal.h"
#include "ui/approvals/proposal_card.h"

// One proposed standing rule: name, condition and action as text; urgency,
// way of acting and asking first as picks.
class MandateProposalCard : public ProposalCard {
    Q_OBJECT
public:
    MandateProposalCard(MandateSpec spec, MandateProposalDisposition disposition,
        std::optional<QString> existingName, std::optional<QString> extendsName, QString memoryKey,
        QWidget* parent);

    MandateSpec composeEditedSpec() const;

protected:
    QWidget* buildFrame() override;

private:
    MandateSpec _editedSpec;
    MandateProposalDisposition _disposition;
    std::optional<QString> _existingName;
    std::optional<QString> _extendsName;
    QString _name;
    QString _condition;
    QString _action;
};

namespace mandate_proposal {
// A place tag as words: "youtube.layer3" reads "YouTube (alerts)".
QString boundToLabel(const QString& tag);
// "I'm extending "<name>" — adding YouTube and Twitter (alerts)."
QString extendSentence(const std::optional<QString>& extendsName, const QStringList& addenda);
// A short label from the rule's action text, else the action type's label.
QString actionLabel(const QString& action, MandateActionType type);
} // namespace mandate_proposal
