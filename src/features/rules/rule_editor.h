#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/decision.h"
#include "data/planning/decision_repository.h"
#include "features/rules/rules_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// What the action editor sheet hands back.
struct ActionEditorResult {
    QString prose; // trimmed, never empty
    int relevanceScore = 6; // 1 to 10
    bool requiresApproval = true; // "Draft it for me"
};

// The action editor's rules, without widgets.
namespace action_editor {
// Start values: the action's, else empty prose, 6 and "Draft it for me"
// (an action with no stored choice also starts at "Draft it for me").
ActionEditorResult startValues(const std::optional<DecisionAction>& existing);
bool canSave(const QString& prose);
// None for blank prose; the relevance rounded and clamped to 1 to 10.
std::optional<ActionEditorResult> result(const QString& prose, double relevance, bool requiresApproval);
// The actions renumbered from 0 in list order.
QList<DecisionAction> resequence(const QList<DecisionAction>& actions);
} // namespace action_editor

struct RuleEditorState {
    std::optional<Decision> rule; // as shown: the server's answer with the changes still on their way
    // The load of the rule; it settles without a rule when there is none
    // (or it could not be read).
    LoadOnly load;
    // Where the rule was seen in action; one that could not be read settles empty.
    Loadable<QList<DecisionExecution>> executions;
    bool toggling = false;
    bool editingCondition = false;
    bool savingCondition = false;
    bool savingScope = false;
    std::optional<double> pendingFloor; // while the dial is dragged
    bool mayManage = false; // "mandates_management"
};

// The one rule of the detail page ("/decisions/:id") and every change made
// to it. The dials and the action list show a change at once; changes go
// to the server one at a time per rule, the next waiting for the answer to
// the one before, and a change the server does not take is undone alone,
// on top of the last answer, so it never undoes a later accepted change.
class RuleEditor : public StateViewModel<RuleEditorState> {
    Q_OBJECT
public:
    RuleEditor(QString ruleId, RulesServices services, QObject* parent = nullptr);

    const QString& ruleId() const { return _ruleId; }
    const RulesServices& services() const { return _services; }
    // Changes sent and not yet answered, this one included.
    int changesInFlight() const { return static_cast<int>(_queue.size()) + (_inFlight ? 1 : 0); }

    void load();
    QCoro::Task<> loadNow();
    void refreshPermissions();

    void toggleStatus();
    void startEditingCondition();
    void cancelEditingCondition();
    void saveCondition(const QString& text);
    // Hands the new tags to the server; toasts "Saved" or "Couldn't save".
    void saveScope(const QStringList& tags);

    void dragFloor(double value);
    void releaseFloor(double value); // rounds, clamps and saves
    void setRelevanceScore(int score);
    void setAlertsOperator(bool on);

    // `shownActions` is the list the row was built from.
    void moveAction(const QList<DecisionAction>& shownActions, int from, int to);
    void removeAction(const QList<DecisionAction>& shownActions, int index);
    // Adds an action (no `existing`) or replaces `existing`, the action the
    // editor opened on at `existingIndex` of the list then shown. The
    // change applies to the list shown now: the action is found there by
    // its id, so a change undone or accepted meanwhile moves no edit onto
    // another action.
    void saveAction(const std::optional<DecisionAction>& existing, std::optional<int> existingIndex,
        const ActionEditorResult& result);

    void deleteRule();

Q_SIGNALS:
    // After a successful delete, to leave the page.
    void deleted();

private:
    enum class Kind { status, condition, scope, floor, alerts, actions };
    struct Change {
        Kind kind = Kind::floor;
        std::optional<DecisionStatus> status;
        std::optional<QString> condition;
        std::optional<QStringList> boundTo;
        std::optional<int> relevanceScore;
        std::optional<bool> alertsOperator;
        std::optional<QList<DecisionAction>> actions;
        std::function<void(const std::optional<Decision>& answer)> done;
        bool optimistic() const
        {
            return kind == Kind::floor || kind == Kind::alerts || kind == Kind::actions;
        }
    };

    void enqueue(Change change);
    // Saves a change whose success goes unsaid; a failure is shown.
    void enqueueQuietly(Change change);
    // Saves the rule's actions as `actions` in their order; the outcome is shown.
    void enqueueActions(const QList<DecisionAction>& actions);
    QCoro::Task<> drain();
    QCoro::Task<std::optional<Decision>> send(Change change) const;
    void reshow();
    static void applyTo(Decision& rule, const Change& change);
    QCoro::Task<> doLoad();
    QCoro::Task<> doDelete();

    QString _ruleId;
    RulesServices _services;
    std::optional<Decision> _confirmed; // the last answer of the server
    std::optional<Change> _inFlight;
    std::deque<Change> _queue;
    bool _draining = false;
};
