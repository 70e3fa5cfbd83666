#pragma once

#include "data/planning/goal.h"
#include "ui/approvals/proposal_card.h"

#include <QDateTime>
#include <QPointer>

// One proposed goal: a read view with an "Edit" switch that turns name,
// metric, target and horizon into inputs.
class GoalProposalCard : public ProposalCard {
    Q_OBJECT
public:
    GoalProposalCard(
        GoalSpec spec, std::optional<QString> existingGoalName, QString memoryKey, QWidget* parent);

    // The goal from the card's current fields.
    GoalSpec composeEditedSpec() const;
    const GoalSpec& editedSpec() const { return _editedSpec; }

protected:
    QWidget* buildFrame() override;

private:
    GoalSpec _editedSpec;
    std::optional<QString> _existingGoalName;
    QString _name;
    QString _targetValue;
    QString _targetDescription;
    QString _metricName;
    QString _metricUnit;
};

namespace goal_proposal {

// 1,234,567; -1,200; 1234.5.
QString formatNumberWithCommas(double value);
// 5 Mar 2026.
QString formatDate(const QDateTime& date);
// A start between seven days before today's midnight and the end of today.
bool isRecentOrToday(
    const std::optional<QDateTime>& date, const QDateTime& now = QDateTime::currentDateTime());
QString horizonSummary(const GoalSpec& spec, const QDateTime& now = QDateTime::currentDateTime());
QString targetSummary(const GoalSpec& spec);
QString metricSummary(const GoalSpec& spec);
// The plain decimal text a value field starts with (168 for 168, 0.25 for 0.25).
QString decimalText(double value);

} // namespace goal_proposal
