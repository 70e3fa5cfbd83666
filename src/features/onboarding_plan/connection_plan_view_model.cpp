#include "features/onboarding_plan/connection_plan_view_model.h"

#include "base/async.h"
#include "data/onboarding/onboarding_errors.h"
#include "net/error_translator.h"

namespace connection_plan {

QList<DisplayRow> displayRows(const QList<ConnectionPlanRow>& rows)
{
    QList<DisplayRow> out;
    QList<ConnectionPlanRow> billing;
    for (const ConnectionPlanRow& row : rows) {
        if (billingProviders.contains(row.provider))
            billing << row;
        else
            out << DisplayRow { false, { row } };
    }
    if (billing.size() >= 2)
        out << DisplayRow { true, billing };
    else if (billing.size() == 1)
        out << DisplayRow { false, billing };
    return out;
}

int goalCount(const ConnectionPlanResponse& plan)
{
    QSet<QString> ids;
    for (const QList<ConnectionPlanRow>* bucket : { &plan.connected, &plan.needed, &plan.optional }) {
        for (const ConnectionPlanRow& row : *bucket) {
            for (const QString& id : row.forGoalIds)
                ids.insert(id);
        }
    }
    for (const NoConnectionNeededEntry& entry : plan.noConnectionNeeded)
        ids.insert(entry.goalId);
    return int(ids.size());
}

QString headerLine(int goals)
{
    const QString picked = goals == 1
        ? QStringLiteral("You picked 1 goal.")
        : QStringLiteral("You picked ") + QString::number(goals) + QStringLiteral(" goals.");
    return picked + QStringLiteral(" Here's what I need to work on them.");
}

QString assistedCategory(const ConnectionPlanRow& row)
{
    if (row.assistedCategory)
        return *row.assistedCategory;
    const QLatin1String prefix("assisted:");
    return row.provider.startsWith(prefix) ? row.provider.mid(prefix.size()) : QString();
}

QStringList goalIdsOf(const QList<ConnectionPlanRow>& rows)
{
    QStringList ids;
    for (const ConnectionPlanRow& row : rows) {
        for (const QString& id : row.forGoalIds) {
            if (!ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

} // namespace connection_plan

namespace {
const QString connectFailedToast = QStringLiteral("Couldn't connect. Try again.");
const QString ackFailedToast = QStringLiteral("Something went wrong. You can try again or come back later.");
const QString teamFailedToast = QStringLiteral("Couldn't reach my team. Try again.");
} // namespace

bool ConnectionPlanState::asked(const ConnectionPlanRow& row) const
{
    return row.requested || requestedCategories.contains(connection_plan::assistedCategory(row));
}

ConnectionPlanViewModel::ConnectionPlanViewModel(
    OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _returnToWalker(std::move(returnToWalker))
    , _api(_services.connectionPlanApi())
{ }

void ConnectionPlanViewModel::toast(const QString& text)
{
    _services.presenter.error(text);
    Q_EMIT toastShown(text);
}

void ConnectionPlanViewModel::bootstrap()
{
    const LoadState::Ticket ticket = _state.load.begin();
    _state.noGoals = false;
    Q_EMIT changed();
    runDetached(fetchAll(ticket));
}

QCoro::Task<> ConnectionPlanViewModel::fetchAll(LoadState::Ticket ticket)
{
    QPointer<ConnectionPlanViewModel> self(this);
    const OnboardingConnectionPlanApi api = _api;
    const OnboardingPlanServices services = _services;
    std::optional<ConnectionPlanResponse> plan;
    QHash<QString, QString> names;
    bool noGoals = false;
    std::optional<QString> failure;
    // Both requests are under way before either answer is awaited; each is
    // awaited to its end.
    QCoro::Task<ConnectionPlanResponse> planTask = api.getConnectionPlan();
    QCoro::Task<QHash<QString, QString>> namesTask = services.fetchAllGoalNames();
    try {
        plan = co_await std::move(planTask);
    } catch (const ConnectionPlanNoGoalsException&) {
        noGoals = true;
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    try {
        names = co_await std::move(namesTask);
    } catch (...) {
        if (!failure)
            failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (noGoals) {
        _state.noGoals = true;
        _state.load.set({});
    } else if (failure)
        _state.load.fail(*failure);
    else {
        _state.plan = std::move(plan);
        _state.goalNames = std::move(names);
        _state.load.set({});
    }
    Q_EMIT changed();
}

void ConnectionPlanViewModel::refresh()
{
    runDetached(refreshPlan());
}

QCoro::Task<> ConnectionPlanViewModel::refreshPlan()
{
    if (_state.loading())
        co_return;
    QPointer<ConnectionPlanViewModel> self(this);
    // A quiet re-read: the faces stay as they are, and a failure leaves the
    // shown plan (and any failure of the first read) alone.
    const LoadState::Ticket ticket = _state.load.begin(LoadRun::quiet);
    const OnboardingConnectionPlanApi api = _api;
    std::optional<ConnectionPlanResponse> plan;
    bool noGoals = false;
    try {
        plan = co_await api.getConnectionPlan();
    } catch (const ConnectionPlanNoGoalsException&) {
        noGoals = true;
    } catch (...) {
        co_return; // the shown plan stays
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (noGoals)
        _state.noGoals = true;
    else
        _state.plan = std::move(plan);
    Q_EMIT changed();
}

void ConnectionPlanViewModel::connectRow(const ConnectionPlanRow& row)
{
    runDetached(handleConnect(row));
}

QCoro::Task<> ConnectionPlanViewModel::handleConnect(ConnectionPlanRow row)
{
    if (_state.connectingProvider)
        co_return;
    if (row.setupRoute) {
        co_await handleSetupPage(row.provider);
        co_return;
    }
    QPointer<ConnectionPlanViewModel> self(this);
    const OnboardingPlanServices services = _services;
    const QString provider = row.connectVia ? row.connectVia->provider : row.provider;
    const std::optional<QString> product
        = row.connectVia ? std::optional<QString>(row.connectVia->product) : std::nullopt;
    _state.connectingProvider = row.provider;
    Q_EMIT changed();
    std::optional<OAuthConnectResult> result;
    std::optional<QString> failure;
    try {
        result = co_await services.connectAccountFor(provider, product);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QString();
    }
    if (!self)
        co_return;
    _state.connectingProvider.reset();
    if (failure) {
        Q_EMIT changed();
        if (!failure->contains(QLatin1String("CANCELED")) && !failure->contains(QLatin1String("cancelled")))
            toast(connectFailedToast);
        co_return;
    }
    if (result->value(QStringLiteral("status")) != u"success") {
        Q_EMIT changed();
        const QString message = result->value(QStringLiteral("message"));
        toast(message.isEmpty() ? connectFailedToast : message);
    } else {
        // A billing system counts as chosen once it is connected.
        if (connection_plan::billingProviders.contains(row.provider))
            _state.billingChoice = row.provider;
        Q_EMIT changed();
    }
    co_await refreshPlan();
}

QCoro::Task<> ConnectionPlanViewModel::handleSetupPage(QString provider)
{
    if (!connection_plan::setupPageProviders.contains(provider))
        co_return;
    QPointer<ConnectionPlanViewModel> self(this);
    const OnboardingPlanServices services = _services;
    co_await services.openSetupPageFor(provider);
    if (!self)
        co_return;
    co_await refreshPlan();
}

void ConnectionPlanViewModel::chooseBilling(const QString& value)
{
    if (value == u"none") {
        _state.billingChoice = value;
        Q_EMIT changed();
        return;
    }
    if (!_state.plan)
        return;
    for (const QList<ConnectionPlanRow>* bucket : { &_state.plan->needed, &_state.plan->optional }) {
        for (const ConnectionPlanRow& row : *bucket) {
            if (row.provider == value) {
                connectRow(row);
                return;
            }
        }
    }
}

void ConnectionPlanViewModel::askTeam(const ConnectionPlanRow& row)
{
    const QString category = connection_plan::assistedCategory(row);
    if (category.isEmpty() || _state.asked(row) || _state.requestingCategories.contains(category))
        return;
    _state.requestingCategories.insert(category);
    Q_EMIT changed();
    runDetached(sendAssisted(category));
}

QCoro::Task<> ConnectionPlanViewModel::sendAssisted(QString category)
{
    QPointer<ConnectionPlanViewModel> self(this);
    const OnboardingConnectionPlanApi api = _api;
    bool requested = false;
    try {
        requested = co_await api.requestAssisted(category);
    } catch (...) { }
    if (!self)
        co_return;
    _state.requestingCategories.remove(category);
    if (requested)
        _state.requestedCategories.insert(category);
    Q_EMIT changed();
    if (!requested)
        toast(teamFailedToast);
}

void ConnectionPlanViewModel::acknowledge()
{
    if (_state.saving() || _state.confirmed || !_state.plan)
        return;
    const ConnectionPlanAck ack = _state.plan->acknowledgement(_state.billingChoice);
    _state.submission.begin();
    Q_EMIT changed();
    runDetached(sendAck(ack));
}

QCoro::Task<> ConnectionPlanViewModel::sendAck(ConnectionPlanAck ack)
{
    QPointer<ConnectionPlanViewModel> self(this);
    const OnboardingConnectionPlanApi api = _api;
    bool ok = false;
    try {
        co_await api.ackConnectionPlan(std::move(ack));
        ok = true;
    } catch (...) { }
    if (!self)
        co_return;
    _state.submission.set({});
    _state.confirmed = ok;
    Q_EMIT changed();
    if (!ok) {
        toast(ackFailedToast);
        co_return;
    }
    if (_returnToWalker)
        _returnToWalker();
}
