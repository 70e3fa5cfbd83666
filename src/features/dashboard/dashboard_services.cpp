#include "features/dashboard/dashboard_services.h"

#include "account_state/account_scope.h"
#include "account_state/change_feed.h"
#include "account_state/scope_context_view_model.h"
#include "account_state/service_locator.h"
#include "base/async.h"
#include "config/env_config.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_service.h"
#include "data/dashboard/tracking_health_api.h"
#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/widget_settings_save.h"
#include "net/dio_client.h"
#include "platform/audio/mpv_stream_player.h"
#include "reports/diagnostics_reporter.h"

#include <QPointer>

QCoro::Task<WidgetOrchestrator*> DashboardServices::waitForOrchestrator() const
{
    if (orchestrator)
        co_return co_await orchestrator();
    co_return co_await ServiceLocator::instance().widgetOrchestratorAsync();
}

DashboardConfigViewModel& DashboardServices::configuration() const
{
    return config ? *config : applicationConfiguration();
}

namespace {

// A load the configuration's own error state reports; nothing to rethrow.
QCoro::Task<> reloadConfiguration(QPointer<DashboardConfigViewModel> config)
{
    try {
        if (config)
            co_await config->load(true);
    } catch (...) { }
}

} // namespace

DashboardConfigViewModel& DashboardServices::applicationConfiguration()
{
    static DashboardConfigViewModel* shared = new DashboardConfigViewModel(&DioClient::instance());
    // A write of the layout made elsewhere (onboarding's completion sets the
    // areas the leader chose) is read again when the layout is in memory;
    // followed anew in every account scope, as the scope's feed ends with it.
    static quint64 followed = 0;
    if (followed != AccountScope::currentGeneration()) {
        followed = AccountScope::currentGeneration();
        ChangeFeed::current().subscribe(shared, { ChangeKind::dashboardConfig }, [](const ChangeBatch&) {
            if (shared->loaded() || shared->isLoading())
                runDetached(reloadConfiguration(shared));
        });
    }
    return *shared;
}

bool DashboardServices::open(const QString& text) const
{
    return openLink ? openLink(text) : dashboard_links::open(text);
}

dashboard_links::RouteMatcher DashboardServices::matcher() const
{
    return routeMatcher ? routeMatcher : dashboard_links::appRouteMatcher();
}

const ActionQueueDecisions& DashboardServices::actionDecisions() const
{
    if (decisions)
        return *decisions;
    static const ActionQueueDecisions shared;
    return shared;
}

WidgetSave DashboardServices::widgetSettingsSave() const
{
    return settingsSave ? settingsSave : widget_settings::saveOver();
}

const TrackingHealthApi& DashboardServices::trackingHealth() const
{
    if (trackingCalls)
        return *trackingCalls;
    static const TrackingHealthApi shared(&DioClient::instance());
    return shared;
}

const DigestAudioApi& DashboardServices::digestAudio() const
{
    if (digestCalls)
        return *digestCalls;
    static const DigestAudioApi shared(&DioClient::instance());
    return shared;
}

const DashboardService& DashboardServices::dashboard() const
{
    if (dashboardCalls)
        return *dashboardCalls;
    static const DashboardService shared(&DioClient::instance());
    return shared;
}

QStringList DashboardServices::plainHttpAudioOrigins()
{
    // Local and development builds talk to the stand-in on their own
    // plain-http hosts, which hand out audio addresses on themselves; a
    // production build keeps https only.
    if (EnvConfig::isProduction())
        return {};
    QStringList origins;
    for (const QString& base : { EnvConfig::apiBaseUrl(), EnvConfig::authBaseUrl(), EnvConfig::smBaseUrl(),
             EnvConfig::aiBaseUrl() }) {
        if (base.startsWith(QLatin1String("http://")))
            origins << base;
    }
    return origins;
}

AudioStreamPlayer* DashboardServices::makeAudioPlayer() const
{
    if (audioPlayer)
        return audioPlayer();
    auto* player = new MpvStreamPlayer();
    player->allowPlainHttpFrom(plainHttpAudioOrigins());
    return player;
}

ScopeContextViewModel& DashboardServices::scopeContext() const
{
    return scope ? *scope : ScopeContextViewModel::instance();
}

QCoro::Task<ReportOutcome> DashboardServices::report(QString error) const
{
    if (reportFailure)
        co_return co_await reportFailure(std::move(error));
    co_return co_await DiagnosticsReporter::report(std::move(error));
}

QCoro::Task<std::optional<ReportOutcome>> DashboardServices::reportOutcome() const
{
    if (lastReportOutcome)
        co_return co_await lastReportOutcome();
    co_return co_await DiagnosticsReporter::outcomeFor();
}
