#pragma once

#include "data/planning/goal.h"
#include "data/planning/strategy.h"
#include "features/onboarding/substep_registry.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class GoalProposalView;
class KitLabel;

// One strategy the server drafted, from the configuration's
// `strategyProposals` list.
struct OnboardingStrategyProposal {
    QString strategyId;
    QString goalId;
    QString name;
    QString narrative;
    std::optional<QString> overlapAdvisory;
    QList<CompetitionWarning> competitionWarnings;
    QStringList subjectNames;
    QStringList routineDescriptions;
    std::optional<qint64> aggregationWindowMinutes;

    // Every map of the list; anything else gives none.
    static QList<OnboardingStrategyProposal> listFromConfig(const Json& config);
};

// What the strategy card reaches; unset members use the application's.
struct StrategyCardServices {
    // Activates the strategy; false when the reply carries none.
    std::function<QCoro::Task<bool>(QString strategyId)> activate;
    // Opens a strategy authoring conversation; its id.
    std::function<QCoro::Task<QString>(Json context)> openSession;
    // Opens an in-app location over the walker.
    std::function<void(const QString& location)> push;
};

// "strategy-proposal": the first drafted strategy as the ratification card;
// "Lock it in" activates it (once at a time) and commits
// {"acceptedStrategyIds": [id], "skipped": false}; "Tweak something" opens a
// chat about it; "Skip for now" commits {"acceptedStrategyIds": [],
// "skipped": true}. Without a draft, the "No plan ready yet" card.
class StrategyProposalSubstepCard : public QWidget {
    Q_OBJECT
public:
    StrategyProposalSubstepCard(SubstepDescriptor descriptor, SubstepCommit onCommit,
        StrategyCardServices services = {}, QWidget* parent = nullptr);

    const QList<OnboardingStrategyProposal>& proposals() const { return _proposals; }
    bool lockingIn() const { return _lockingIn; }
    bool refining() const { return _refining; }
    QString error() const;
    void lockIn();
    void refine();
    void skip();

private:
    QCoro::Task<> doLockIn(QString strategyId);
    QCoro::Task<> doRefine(Json context);
    void setError(const QString& error);

    SubstepDescriptor _descriptor;
    SubstepCommit _onCommit;
    StrategyCardServices _services;
    QList<OnboardingStrategyProposal> _proposals;
    bool _lockingIn = false;
    bool _refining = false;
    QWidget* _errorBox = nullptr;
    KitLabel* _errorText = nullptr;
};

// "goal-proposal": the proposed goal, editable, drawn by GoalProposalView;
// commits {"goalSpec", "accepted", "treeId" when the proposal has one}.
class GoalProposalSubstepCard : public QWidget {
    Q_OBJECT
public:
    GoalProposalSubstepCard(SubstepDescriptor descriptor, SubstepCommit onCommit, QWidget* parent = nullptr);
    ~GoalProposalSubstepCard() override;

    QString* nameText() { return _name.get(); }
    QString* targetValueText() { return _targetValue.get(); }
    QString* targetDescriptionText() { return _targetDescription.get(); }
    void commit(bool accepted);

private:
    SubstepDescriptor _descriptor;
    SubstepCommit _onCommit;
    GoalProposal _proposal;
    GoalSpec _edited;
    std::unique_ptr<QString> _name;
    std::unique_ptr<QString> _targetValue;
    std::unique_ptr<QString> _targetDescription;
    GoalProposalView* _view = nullptr;
};

void registerProposalCards(SubstepRendererRegistry& registry);
