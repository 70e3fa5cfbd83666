#pragma once

#include "features/dashboard/dashboard_links.h"
#include "ui/content/widget_settings_sheet.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class ActionQueueDecisions;
enum class ReportOutcome;
class AudioStreamPlayer;
class DashboardService;
class DigestAudioApi;
class TrackingHealthApi;
class DashboardConfigViewModel;
class ScopeContextViewModel;
class WidgetOrchestrator;

// What the dashboard pages use besides their own widgets. A default value
// uses the application's: the service locator's orchestrator (waited for),
// the layout configuration, the router and the desktop; tests replace
// single members.
struct DashboardServices {
    std::function<QCoro::Task<WidgetOrchestrator*>()> orchestrator;
    DashboardConfigViewModel* config = nullptr;
    std::function<bool(const QString& text)> openLink;
    dashboard_links::RouteMatcher routeMatcher;
    const ActionQueueDecisions* decisions = nullptr; // null: one over the shared client
    std::function<bool(const QString& key)> hasPermission; // null: the acting member's (PermissionUtils)
    WidgetSave settingsSave; // null: PATCH over the shared client
    const TrackingHealthApi* trackingCalls = nullptr; // null: one over the shared client
    const DigestAudioApi* digestCalls = nullptr; // null: one over the shared client
    const DashboardService* dashboardCalls = nullptr; // null: one over the shared client
    std::function<AudioStreamPlayer*()> audioPlayer; // null: libmpv's
    ScopeContextViewModel* scope = nullptr; // null: the application's
    // Telling support that the tiles' data could not be fetched, and the
    // last outcome of that report; null: the diagnostics reporter's.
    std::function<QCoro::Task<ReportOutcome>(QString error)> reportFailure;
    std::function<QCoro::Task<std::optional<ReportOutcome>>()> lastReportOutcome;
    // The pages' toasts and dialogs; unset members: the kit's over the page.
    FeaturePresenter presenter;

    QCoro::Task<WidgetOrchestrator*> waitForOrchestrator() const;
    DashboardConfigViewModel& configuration() const;
    // The application's layout configuration, which values without their
    // own use: one for the run, over the application's HTTP client (every
    // dashboard page and the catalogue show the same one; the application
    // resets it when the account scope ends). Created on first use.
    static DashboardConfigViewModel& applicationConfiguration();
    bool open(const QString& text) const;
    dashboard_links::RouteMatcher matcher() const;
    const ActionQueueDecisions& actionDecisions() const;
    WidgetSave widgetSettingsSave() const;
    const TrackingHealthApi& trackingHealth() const;
    const DigestAudioApi& digestAudio() const;
    const DashboardService& dashboard() const;
    AudioStreamPlayer* makeAudioPlayer() const; // the caller owns it
    // The hosts whose plain-http audio addresses the player takes: the
    // build's own service hosts outside production, none in production.
    static QStringList plainHttpAudioOrigins();
    ScopeContextViewModel& scopeContext() const;
    QCoro::Task<ReportOutcome> report(QString error) const;
    QCoro::Task<std::optional<ReportOutcome>> reportOutcome() const;
};
