#pragma once

#include "data/planning/goal.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

// The self-contained goal card of onboarding: the name, the metric as
// proposed, the target kind and value or description, the horizon, the
// questions still open, what the goal needs first, and "Skip for now" /
// "Save this goal". It keeps no state: a chip hands the holder a changed
// copy of the goal (onSpecChanged), the holder keeps it and calls setSpec;
// the texts are written into strings the holder owns.
class GoalProposalView : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString* name = nullptr;
        QString* targetValue = nullptr;
        QString* targetDescription = nullptr;
    };

    GoalProposalView(GoalProposal proposal, GoalSpec spec, Texts texts,
        std::function<void(GoalSpec)> onSpecChanged, std::function<void()> onSave,
        std::function<void()> onSkip, QString saveLabel = QStringLiteral("Save this goal"),
        QString skipLabel = QStringLiteral("Skip for now"), QWidget* parent = nullptr);

    void setSpec(GoalSpec spec);
    const GoalSpec& spec() const { return _spec; }

    // The prerequisite lines: "Add person "Asha"", "Connect a source for: …".
    static QStringList prerequisiteLines(const GoalProposal& proposal);

private:
    void rebuild();

    GoalProposal _proposal;
    GoalSpec _spec;
    Texts _texts;
    std::function<void(GoalSpec)> _onSpecChanged;
    std::function<void()> _onSave;
    std::function<void()> _onSkip;
    QString _saveLabel;
    QString _skipLabel;
    QVBoxLayout* _outer;
    QWidget* _card = nullptr;
};
