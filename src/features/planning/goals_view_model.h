#pragma once

#include "base/view_model.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/planning/goal.h"
#include "features/planning/planning_services.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct GoalsState {
    QList<Goal> goals; // every goal loaded so far, in server order
    std::optional<GoalStatusCounts> counts;
    QString search;
    QSet<QString> busy; // goals whose delete runs
};

// The goals page ("/goals"): the goals page by page with their counts, a
// search over the loaded goals, delete, and the ways into the assistant.
// The list's key is the goals counter of the refresh bus; listKeyChanged()
// asks the page to start its list again from page 1.
class GoalsViewModel : public StateViewModel<GoalsState> {
    Q_OBJECT
public:
    static constexpr int pageSize = 25;

    struct Stat {
        qint64 value = 0;
        QString label;
        enum class Tone { plain, success, warning } tone = Tone::plain;
        friend bool operator==(const Stat&, const Stat&) = default;
    };
    enum class StatusTone { info, warning, success, neutral };

    explicit GoalsViewModel(PlanningServices services, QObject* parent = nullptr);

    const PlanningServices& services() const { return _services; }
    int listKey() const { return _listKey; }

    // One page for the list; stores the status counts the page carries.
    QCoro::Task<PaginatedResponse<Goal>> fetchPage(int page, int limit);
    void setLoaded(const QList<Goal>& goals);
    void setSearch(const QString& text);

    bool deckShown() const;
    bool noMatch() const;
    bool matches(const Goal& goal) const;
    static bool matchesSearch(const Goal& goal, const QString& search);
    QList<Stat> stats() const;

    // Row wording.
    static QString title(const Goal& goal); // "(Untitled goal)" when empty
    static QString anchorLine(const Goal& goal); // "On ..." or empty
    // The ring's fill (0..1) and its "73% there"; none without a finite value.
    static std::optional<std::pair<double, QString>> attainment(const Goal& goal);
    static QString statusLabel(GoalStatus status);
    static StatusTone statusTone(GoalStatus status);
    static QString strategizePrompt(const QString& name);
    static QString analyzePrompt(const QString& name);

    // The actions.
    void summonAddGoal();
    void openLibrary();
    void strategize(const Goal& goal);
    void analyze(const Goal& goal);
    void deleteGoal(const Goal& goal);
    QCoro::Task<bool> deleteGoalNow(Goal goal);

    ScreenSnapshot buildSnapshot(std::optional<ScreenIntent> intent, std::optional<QString> targetId) const;
    static QString countsSummary(const QList<Goal>& goals);

Q_SIGNALS:
    void listKeyChanged();

private:
    QCoro::Task<> doStrategize(QString id, QString name);

    PlanningServices _services;
    int _listKey = 0;
};
