#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/strategy.h"
#include "features/planning/planning_actions.h"
#include "features/planning/planning_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <optional>

// One strategy ("/strategies/:id") moved through its life one change at a
// time; the page shows the strategy the server answers with.
class StrategyDetailViewModel : public ViewModel {
    Q_OBJECT
public:
    struct Accordion {
        QString title;
        QString summary; // "No goals linked yet", "1 goal", "3 goals"
        bool empty = false; // the summary is the empty text
        bool canOpen = false;
        QList<StrategyReference> rows;
        QString routePrefix;
    };
    struct Control {
        QString label;
        QString busyLabel;
        PlanningAction action = PlanningAction::activate; // or pause, resume
    };

    StrategyDetailViewModel(PlanningServices services, QString id, QObject* parent = nullptr);

    const QString& id() const { return _id; }
    // The strategy, or none before it loaded or when the server has none.
    const std::optional<Strategy>& strategy() const;
    // The strategy's load; a change of its life replaces the value in place.
    const LoadState& loadState() const { return _strategy; }
    bool isLoading() const { return !_strategy.isSettled(); }
    bool isBusy() const { return _busy; }
    std::optional<QString> error() const;
    bool mayManage() const { return _mayManage; }
    void refreshPermissions();

    QString title() const; // the name, or "Strategy"
    bool showsProposal() const; // proposed, never started
    bool showsControls() const;
    std::optional<Control> control() const;
    // The actions popup, and its entries' texts.
    QList<PlanningAction> menuActions() const;
    QStringList menu() const;
    QString sharedGoalsNote() const;
    QList<Accordion> accordions() const;
    // "When I'll check in": each line with its tooltip (the review
    // schedule's, else none).
    struct CheckInLine {
        QString text;
        QString tooltip;
    };
    QList<CheckInLine> checkInLines() const;
    QStringList historyLines() const;
    bool isOpen(const QString& accordion) const { return _open.contains(accordion); }
    void toggle(const QString& accordion);

    static QString minutesToHuman(qint64 minutes);
    // "Just now", "5m ago", "3h ago", "6d ago", else "5/3/2025".
    static QString formatDate(const QDateTime& time, const QDateTime& now);
    static Json serialize(const Strategy& strategy);

    void load();
    QCoro::Task<> loadNow();
    // "activate", "pause", "resume", "markAchieved", "abandon", "delete".
    void run(PlanningAction action);
    QCoro::Task<bool> runNow(PlanningAction action);
    void restrategize();
    static QString rowLocation(const Accordion& accordion, const StrategyReference& row);
    void openRow(const Accordion& accordion, const StrategyReference& row);
    void openApprovals();
    void openReplaced();
    void back();

private:
    PlanningServices _services;
    QString _id;
    Loadable<std::optional<Strategy>> _strategy;
    bool _busy = false;
    bool _mayManage = false;
    QSet<QString> _open;
};
