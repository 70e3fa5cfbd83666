#pragma once

#include "base/view_model.h"
#include "data/onboarding/plan_clients.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "features/onboarding_plan/plan_read.h"
#include "ui/onboarding/plan_cadence_option.h"

#include <QCoro/QCoroTask>

#include <QHash>

#include <functional>
#include <optional>

// One proposed thing to watch, changed in place by the page.
struct WatchRow {
    std::optional<QString> candidateId; // none for rows the leader typed
    QString kind;
    QString label;
    QString identifier;
    QString rationale;
    QStringList forGoalIds;
    QList<CadenceOption> cadenceOptions; // empty: taken as it happens
    qint64 cadenceMinutes = 360;
    bool selected = true;

    static WatchRow fromApi(const WatchTableRow& row, const QString& kind);
    WatchPlanCommitRow toCommitRow() const;
    // The row as the rewrite sees it.
    Json toRewriteRow() const;
};

struct WatchSection {
    QString key;
    QString title;
    QString kind;
    QList<WatchRow> rows;
    int tickedCount() const;
};

struct WatchPlanState : PlanLoad {
    bool warming = false;
    bool committing = false;
    bool confirmed = false;
    bool alreadyCommitted = false;
    std::optional<QString> commitError;
    QList<WatchSection> sections;
    QList<AutomaticRow> automatic;
    QList<WatchPlanFailure> failures;
    std::optional<QString> timezone;
    std::optional<QString> timezoneRegionLabel;
    bool savingTimezone = false;
    QHash<QString, QString> goalNames;
    QString emptyKind = QStringLiteral("news");
};

// The kinds of things the watch plan knows, in the order of its kind menu.
struct WatchKind {
    QString kind;
    QString menuLabel;
    QString sectionTitle;
    QString addHint;
    QString displayName;
};

struct WatchZone {
    QString id;
    QString label;
};

namespace watch_plan {
const QList<WatchKind>& kinds();
const QList<WatchZone>& zones();
// "+ add" for a kind missing from the table.
QString addHint(const QString& kind);
// "event date" for "calendar", the kind itself for one missing from the table.
QString displayName(const QString& kind);
QString menuLabel(const QString& kind);
QList<CadenceOption> defaultCadenceOptions(const QString& kind);
qint64 defaultCadenceMinutes(const QString& kind);
// The label of the first option of these minutes, else "720m"; none for a
// row without options ("as it happens").
std::optional<QString> cadenceChipLabel(const WatchRow& row);
QList<PlanCadenceOption> chipOptions(const QList<CadenceOption>& options);
} // namespace watch_plan

// The watch-plan beat without widgets: what the assistant proposes to watch,
// polled every 4 s while the server still gathers it; the leader unticks,
// adds, re-times and rewords rows, may change the time zone, and commits the
// ticked rows once; then the page returns to the walker.
class WatchPlanViewModel : public StateViewModel<WatchPlanState> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval { 4000 };

    WatchPlanViewModel(
        OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent = nullptr);

    void bootstrap();
    void commit();
    void toggleRow(int section, int row);
    void setCadence(int section, int row, qint64 minutes);
    // False (nothing added) for a text of only spaces.
    bool addCustomRow(int section, const QString& text);
    void setEmptyKind(const QString& kind);
    bool addEmptyEntry(const QString& text);
    // An accepted rewrite: "label", "cadenceMinutes" and "selected" of the
    // right kinds only.
    void rowPatched(int section, int row, const RowPatchResult& result);
    // A zone picked in the time zone picker; the current one sends nothing.
    void changeTimezone(const QString& zone);

    int tickedCount() const;
    QString commitLabel() const;
    // The failures note's text; empty without failures.
    QString failuresNote() const;
    QString timezoneLine() const;
    std::optional<QString> doneLine() const;
    const PlanPoller& poller() const { return _poll; }

private:
    QCoro::Task<> fetchPlan(LoadState::Ticket ticket);
    QCoro::Task<> fetchGoalNames();
    QCoro::Task<> doCommit(QList<WatchPlanCommitRow> rows);
    QCoro::Task<> doChangeTimezone(QString zone);
    WatchRow* rowAt(int section, int row);

    OnboardingPlanServices _services;
    std::function<void()> _returnToWalker;
    OnboardingWatchPlanApi _api;
    PlanPoller _poll;
    // The read in force; the poll's reads belong to it.
    LoadState::Ticket _read = 0;
};
