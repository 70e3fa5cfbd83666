#pragma once

#include "data/connections/connection_settings_service.h"
#include "data/connections/oauth_connection_service.h"
#include "features/connections/calendar_sync_section.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// The connection settings page's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct ConnectionSettingsServices {
    // Unset: ConnectionSettingsService over the shared client.
    std::function<QCoro::Task<std::optional<ConnectionStreamSettings>>(
        QString connectionId, std::optional<QString> schemaTag)>
        fetchByConnectionId;
    std::function<QCoro::Task<std::optional<ConnectionStreamSettings>>(
        std::optional<QString> product, QString provider)>
        fetchByProduct;
    std::function<QCoro::Task<QList<OperatorPlace>>()> fetchOperatorPlaces;
    std::function<QCoro::Task<ConnectionStreamPatchResult>(QString streamId, ConnectionStreamPatch changes)>
        patch;
    std::function<QCoro::Task<AttachedWidget>(QString streamId, QString subjectName)> attachWidget;
    // The connection ids with a pending rule proposal (empty on failure);
    // unset: pendingProposalConnectionIds over the shared client.
    std::function<QCoro::Task<QSet<QString>>()> fetchPendingProposalConnectionIds;
    // POST "/connections/{id}/sync-now"; throws on failure.
    std::function<QCoro::Task<>(QString connectionId)> syncNow;
    // Unset: OAuthConnectionService::connect.
    std::function<QCoro::Task<OAuthConnectResult>(QString provider, std::optional<QString> product)> connect;
    // The pause between proposal checks; unset: a timer.
    std::function<QCoro::Task<>(std::chrono::milliseconds pause)> wait;
    // Pops every "wizard:" route on top; unset: wizard_routes::popWizardRoutes.
    std::function<void()> finishWizard;
    // Opens an in-app location on top; unset: the application's router.
    std::function<void(const QString& location)> push;
    // Closes the page itself; unset: the router's pop.
    std::function<void()> close;
    FeaturePresenter presenter;
    // The calendar section's calls; unset members: the shared client.
    CalendarSyncServices calendars;

    ConnectionSettingsServices orDefaultsFor(QWidget* page) const;
};

// POST "/connections/{id}/sync-now" on the general API host, without a body,
// quiet (the caller toasts). Throws on failure.
QCoro::Task<> connectionSyncNow(DioClient* client, QString connectionId);
