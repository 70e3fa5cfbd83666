#pragma once

#include "base/view_model.h"
#include "data/planning/strategy.h"
#include "features/planning/planning_services.h"
#include "net/paginated_response.h"
#include "ui/composer/contextual_list_content.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

struct StrategiesState {
    std::optional<QString> goalId; // from the route
    QList<Strategy> strategies; // every strategy loaded so far
    std::optional<StrategyStatus> filter;
    QString search;
    bool anyLoaded = false; // the latest load brought at least one
    bool mayManage = false; // "strategies_management"
};

// The strategies page ("/strategies", optional "goalId"): the strategies page
// by page, a search over the loaded ones and a status filter sent to the
// server. Setup drafts left behind are hidden; a page they empty is followed
// by the next one at once.
class StrategiesViewModel : public StateViewModel<StrategiesState> {
    Q_OBJECT
public:
    static constexpr int pageSize = 25;

    struct FilterEntry {
        QString label;
        std::optional<StrategyStatus> status;
    };
    struct EmptyCard {
        QString title;
        QString text;
        QString action; // empty: no button
    };

    StrategiesViewModel(PlanningServices services, std::optional<QString> goalId, QObject* parent = nullptr);

    const PlanningServices& services() const { return _services; }
    static QList<FilterEntry> filterEntries();
    QString statusLabel() const; // the current filter's entry label
    QString listKey() const; // "status=ACTIVE" or "any"
    void setFilter(std::optional<StrategyStatus> status);
    void setSearch(const QString& text);
    void refreshPermissions();

    QCoro::Task<PaginatedResponse<Strategy>> fetchPage(int page, int limit);
    void setLoaded(const QList<Strategy>& strategies);
    static PaginatedResponse<Strategy> hideAbandonedSetupDrafts(PaginatedResponse<Strategy> page);

    // The controls stay while strategies were loaded or a filter is set.
    bool controlsShown() const;
    bool noMatch() const;
    bool matches(const Strategy& strategy) const;
    static bool matchesSearch(const Strategy& strategy, const QString& search);

    static QString title(const Strategy& strategy); // "(Untitled strategy)" when empty
    static bool showsDraftChip(const Strategy& strategy);
    static QString metaLine(const Strategy& strategy); // "1 goal · 3 subjects"
    EmptyCard emptyCard() const;

    void openStrategy(const Strategy& strategy);
    void emptyAction(); // "Go to goals" or "Restrategize"

    ContextualListContent snapshotContent() const;

Q_SIGNALS:
    void listKeyChanged();

private:
    PlanningServices _services;
};
