#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/insights/world_tracking.h"
#include "features/rules/rules_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct WorldState {
    Loadable<QList<WorldPlatformCard>> cards;
    QSet<QString> busy; // platforms whose pause or resume runs
};

// "/rest-of-the-world": the outside platforms and whether the assistant
// watches there; all the leader's sources of a platform paused or resumed
// at once.
class WorldViewModel : public StateViewModel<WorldState> {
    Q_OBJECT
public:
    explicit WorldViewModel(RulesServices services, QObject* parent = nullptr);

    const RulesServices& services() const { return _services; }
    // The loaded platforms, in server order.
    QList<WorldPlatformCard> cards() const { return _state.cards.valueOr(); }
    void load(bool silent = false);
    QCoro::Task<> reload(bool silent = false);
    void toggle(const WorldPlatformCard& card);
    QCoro::Task<> toggleNow(WorldPlatformCard card);

    // The label, with "(n)" of the active sources while watching is on.
    static QString title(const WorldPlatformCard& card);
    static QString statusLine(const WorldPlatformCard& card);
    enum class Action { openDetail, setUp, pause, resume };
    // The card's trailing actions; none while busy (a spinner shows).
    QList<Action> actions(const WorldPlatformCard& card) const;
    static QString tooltip(Action action);

    enum class RuleFilter { all, filtersOut, acts };
    static QString filterLabel(RuleFilter filter);
    static QList<BoundDecisionSummary> displayedRules(
        const QList<BoundDecisionSummary>& rules, RuleFilter filter, const QString& search);

private:
    QCoro::Task<> doLoad(bool silent);

    RulesServices _services;
};
