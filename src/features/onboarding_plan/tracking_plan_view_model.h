#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/plan_clients.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "features/onboarding_plan/plan_read.h"

#include <QCoro/QCoroTask>

#include <QDate>
#include <QSet>

#include <functional>
#include <optional>

// The editable copy of one row of the tracking plan.
struct TrackingRowDraft {
    QString rowId; // empty for rows added on the page
    QString source;
    std::optional<QString> identifier;
    std::optional<qint64> cadenceMinutes;
    QList<CadenceChoice> cadenceOptions;
    QString why;
    bool ticked = true;
    bool automatic = false;
    bool isDate = false;
    std::optional<QString> title;
    std::optional<QString> date;
    std::optional<QString> recurrence;
    bool isCustom = false;

    static TrackingRowDraft fromApi(const TrackingRow& row);
    static TrackingRowDraft customRow(
        std::optional<qint64> cadenceMinutes, QList<CadenceChoice> options, const QString& text);
    static TrackingRowDraft customDate(const QString& date, const QString& title);
};

struct TrackingConnectProviderDraft {
    QString provider;
    QString displayName;
    bool connected = false;
};

struct TrackingSectionDraft {
    QString key;
    QString title;
    QString line;
    std::optional<QString> connectMode;
    QList<TrackingConnectProviderDraft> providers;
    QList<TrackingRowDraft> rows;

    static TrackingSectionDraft fromApi(const TrackingSectionDto& section);
    int tickedCount() const;
    bool isConnectSatisfied() const;
    // The section's entry in the commit body.
    Json commitEntry() const;
};

struct TrackingPlanState : PlanLoad {
    // The commit on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    bool warming = false;
    std::optional<QList<TrackingSectionDraft>> sections;
    QList<TrackingCatalogEntry> catalog;
    QString timezoneLabel;
    std::optional<QString> connectingProvider;
    std::optional<QString> requestingCatalogKey;
    QSet<QString> requestedCatalogKeys;
};

namespace tracking_plan {
// The add field's hint by the section's key.
QString addHint(const QString& sectionKey);
// A date row's day: empty for none, the text itself when it is no date,
// else "5 Mar 2027".
QString formatDate(const std::optional<QString>& date);
} // namespace tracking_plan

// The tracking-plan beat without widgets. While the server still gathers the
// plan it is read again 6 s after each answer; the shimmer shows only for
// the first load, and a warm reload keeps the leader's ticks, cadences and
// added rows. A connected account is taken from the server's answer (the plan
// is read again) and shows as connected in every section that needs it.
class TrackingPlanViewModel : public StateViewModel<TrackingPlanState> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds warmInterval { 6000 };

    TrackingPlanViewModel(
        OnboardingPlanServices services, std::function<void()> toWalker, QObject* parent = nullptr);

    void load();
    void commit();
    void toggleRow(int section, int row);
    void setCadence(int section, int row, std::optional<qint64> minutes);
    bool addRow(int section, const QString& text);
    bool addDateRow(int section, const QString& title, QDate date);
    void connectProvider(int section, const QString& provider);
    void requestCatalogEntry(const QString& key);

    int tickedTotal() const;
    QString commitLabel() const;
    bool commitEnabled() const { return !_state.submitting() && !_state.warming; }
    const PlanPoller& poller() const { return _poll; }

private:
    QCoro::Task<> fetch(LoadState::Ticket ticket);
    QCoro::Task<> doCommit(QList<Json> sections);
    QCoro::Task<> doConnect(QString provider);
    QCoro::Task<> doRequest(QString key);
    void takePlan(const TrackingPlanResponse& plan);
    TrackingRowDraft* rowAt(int section, int row);

    OnboardingPlanServices _services;
    std::function<void()> _toWalker;
    OnboardingTrackingPlanApi _api;
    OnboardingWalkerApi _walkerApi;
    PlanPoller _poll;
};
