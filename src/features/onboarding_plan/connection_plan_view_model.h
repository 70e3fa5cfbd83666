#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/plan_clients.h"
#include "features/onboarding_plan/onboarding_plan_services.h"
#include "features/onboarding_plan/plan_read.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

namespace connection_plan {
inline const QStringList billingProviders { QStringLiteral("zoho_books"), QStringLiteral("razorpay") };
// The two providers that are set up on a page of their own; the server's
// route text is never used.
inline const QStringList setupPageProviders { QStringLiteral("app_store_connect"),
    QStringLiteral("google_play_console") };

// One entry of a section: a single row, or the billing systems together.
struct DisplayRow {
    bool billing = false;
    QList<ConnectionPlanRow> rows;
};
// The rows that are no billing system in their order, then the billing
// rows: two or more as one combined entry, one as a single row.
QList<DisplayRow> displayRows(const QList<ConnectionPlanRow>& rows);
// The distinct goal ids the plan names.
int goalCount(const ConnectionPlanResponse& plan);
// "You picked 2 goals. Here's what I need to work on them."
QString headerLine(int goals);
// The team's category of an assisted row: its own, else the provider after
// "assisted:", else empty.
QString assistedCategory(const ConnectionPlanRow& row);
// The union of the rows' goal ids, each once, in order of first appearance.
QStringList goalIdsOf(const QList<ConnectionPlanRow>& rows);
} // namespace connection_plan

struct ConnectionPlanState : PlanLoad {
    bool noGoals = false;
    std::optional<ConnectionPlanResponse> plan;
    QHash<QString, QString> goalNames;
    std::optional<QString> connectingProvider;
    // Assisted categories the team took on during this visit.
    QSet<QString> requestedCategories;
    // Assisted categories whose request is on its way.
    QSet<QString> requestingCategories;
    // The billing provider connected during this visit, or "none".
    std::optional<QString> billingChoice;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool confirmed = false;

    bool isConnecting() const { return connectingProvider.has_value(); }
    bool asked(const ConnectionPlanRow& row) const;
};

// The connection-plan beat without widgets: the plan and the goal names read
// together, quiet re-reads after a connect or a setup page, one connect at a
// time, the billing choice, the team's assisted connects and the one
// acknowledgement; then the page returns to the walker.
class ConnectionPlanViewModel : public StateViewModel<ConnectionPlanState> {
    Q_OBJECT
public:
    ConnectionPlanViewModel(
        OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent = nullptr);

    void bootstrap();
    void refresh();
    void connectRow(const ConnectionPlanRow& row);
    // A provider key from the billing menu, or "none".
    void chooseBilling(const QString& value);
    void askTeam(const ConnectionPlanRow& row);
    void acknowledge();

Q_SIGNALS:
    // A failure worth a toast, already shown through the presenter.
    void toastShown(const QString& text);

private:
    QCoro::Task<> fetchAll(LoadState::Ticket ticket);
    QCoro::Task<> refreshPlan();
    QCoro::Task<> handleConnect(ConnectionPlanRow row);
    QCoro::Task<> handleSetupPage(QString provider);
    QCoro::Task<> sendAssisted(QString category);
    QCoro::Task<> sendAck(ConnectionPlanAck ack);
    void toast(const QString& text);

    OnboardingPlanServices _services;
    std::function<void()> _returnToWalker;
    OnboardingConnectionPlanApi _api;
};
