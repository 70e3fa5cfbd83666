#include "app/app_modules.h"

#include "account_state/account_scope.h"
#include "account_state/scope_context_view_model.h"
#include "account_state/service_locator.h"
#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "buses/menu_counts_bus.h"
#include "buses/widget_failure_bus.h"
#include "data/dashboard/dashboard_areas.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_sse_client.h"
#include "data/dashboard/scope_service.h"
#include "data/dashboard/widget_orchestrator.h"
#include "features/dashboard/dashboard_services.h"
#include "net/dio_client.h"
#include "net/shared_flight.h"

#include <QPointer>

#include <memory>

namespace {

struct ModulesState {
    std::unique_ptr<WidgetOrchestrator> orchestrator;
    std::shared_ptr<SharedFlight<bool>> running;
    bool done = false;
    QList<int> resets;
};

ModulesState& modulesState()
{
    static ModulesState* state = new ModulesState();
    return *state;
}

void linkToTheApplication(WidgetOrchestrator* orchestrator)
{
    QPointer<WidgetOrchestrator> target(orchestrator);
    tile_ordering::setModuleShapeLookup([](const QString& module) {
        return ServiceLocator::instance().widgetOrchestrator().getShapeIdForModule(module);
    });
    ScopeContextViewModel::setDashboardScopeSink([target](const std::optional<QString>& scope) {
        if (target)
            runDetached(target->setScope(scope));
    });
    ScopeContextViewModel::SubjectsSource subjects;
    subjects.fetch = [] { return ScopeService(&DioClient::instance()).fetchOperatesSubjects(); };
    subjects.add = [](std::optional<QString> canonicalId, std::optional<QString> category,
                       std::optional<QString> name) {
        return ScopeService(&DioClient::instance()).addOperates(canonicalId, category, name);
    };
    subjects.rename = [](QString id, QString name) {
        return ScopeService(&DioClient::instance()).renameOperates(id, name);
    };
    subjects.remove = [](QString id) { return ScopeService(&DioClient::instance()).removeOperates(id); };
    ScopeContextViewModel::setSubjectsSource(std::move(subjects));
    TeamContextViewModel::setSessionSource([] { return AuthService::instance().sessionContext(); });

    // Sign-out and a team switch end the dashboard's account state in one
    // step: the module data (memory and disk), the fetch generation, the
    // freshness baseline, the layout configuration and the menu counts; a
    // sign-out also the dismissals.
    ModulesState& state = modulesState();
    state.resets << AccountScope::addAsyncReset(
        QStringLiteral("dashboard"), AccountScope::Binding::team, [target]() -> QCoro::Task<> {
            DashboardServices::applicationConfiguration().reset();
            MenuCountsBus::instance().resetForTeamSwitch();
            if (!target)
                co_return;
            co_await target->resetForTeamSwitch();
            // The focus notifier may have restored the new workspace's focus
            // before this reset ran (it follows the acting team at once);
            // the engine takes it again so that tiles and chip agree.
            const std::optional<QString> focus = ScopeContextViewModel::instance().currentSubjectId();
            if (target && focus)
                runDetached(target->setScope(focus));
        });
    state.resets << AccountScope::addAsyncReset(
        QStringLiteral("dashboard dismissals"), AccountScope::Binding::account, [target]() -> QCoro::Task<> {
            if (target)
                co_await target->resetForSignOut();
        });
}

} // namespace

QCoro::Task<> AppModules::initialize()
{
    ModulesState& state = modulesState();
    if (state.done)
        co_return;
    if (state.running) {
        std::shared_ptr<SharedFlight<bool>> running = state.running;
        co_await running->wait();
        co_return;
    }
    auto flight = std::make_shared<SharedFlight<bool>>();
    state.running = flight;
    state.orchestrator = std::make_unique<WidgetOrchestrator>(&DioClient::instance());
    WidgetOrchestrator* orchestrator = state.orchestrator.get();
    try {
        co_await orchestrator->initialize();
    } catch (const std::exception& e) {
        // The cache could not be opened now; the first collection tries
        // again. The dashboard still gets its engine.
        debugPrint(QStringLiteral("[AppModules] WidgetOrchestrator initialisation failed: ")
            + QString::fromUtf8(e.what()));
    }
    ServiceLocator::instance().setWidgetOrchestrator(orchestrator);
    linkToTheApplication(orchestrator);
    registerWidgetProviders();
    modulesState().done = true;
    modulesState().running.reset();
    flight->complete(true);
}

bool AppModules::isInitialized()
{
    return modulesState().done;
}

void AppModules::registerWidgetProviders()
{
    debugPrint(QStringLiteral("[AppModules] Registering widget providers..."));
    WidgetOrchestrator& orchestrator = ServiceLocator::instance().widgetOrchestrator();
    for (std::unique_ptr<WidgetProvider>& provider : makeDashboardProviders())
        orchestrator.registerProvider(std::move(provider));
    debugPrint(QStringLiteral("[AppModules] \u2705 Registered ")
        + QString::number(orchestrator.providerCount()) + QStringLiteral(" widget providers"));
}

void AppModules::linkStreamNoticesToTheBuses()
{
    static const bool linked = [] {
        QObject::connect(&DashboardStreamNotices::instance(), &DashboardStreamNotices::moduleFailed,
            &WidgetFailureBus::instance(), &WidgetFailureBus::publish);
        return true;
    }();
    Q_UNUSED(linked);
}

void AppModules::resetForTesting()
{
    ModulesState& state = modulesState();
    for (int id : state.resets)
        AccountScope::removeReset(id);
    state.resets.clear();
    ServiceLocator::instance().resetForTesting();
    tile_ordering::setModuleShapeLookup({});
    ScopeContextViewModel::setDashboardScopeSink({});
    ScopeContextViewModel::setSubjectsSource({});
    TeamContextViewModel::setSessionSource({});
    state.orchestrator.reset();
    state.running.reset();
    state.done = false;
}
