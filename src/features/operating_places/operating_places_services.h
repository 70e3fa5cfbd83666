#pragma once

#include "data/dashboard/scope_service.h"
#include "data/planning/connection_stream_settings.h"
#include "features/operating_places/connection_settings_seam.h"
#include "navigation/route_extra.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class ScopeContextViewModel;

// The places feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct OperatingPlacesServices {
    // The application's operated subjects and their writes; unset: the
    // application-wide one.
    ScopeContextViewModel* scope = nullptr;
    // Never fail (an empty list on error); unset: ConnectionSettingsService.
    std::function<QCoro::Task<QList<LocationScopedStream>>()> fetchStreams;
    std::function<QCoro::Task<QList<OperatorPlace>>()> fetchPlaces;
    // Throws HttpError on a transport or HTTP failure and
    // ConnectionSettingsService::UnexpectedReply for an unreadable answer.
    std::function<QCoro::Task<>(QString streamId, QStringList placeSubjectIds)> patchStreamPlaces;
    // Never fails; unset: ScopeService.
    std::function<QCoro::Task<QList<CanonicalConstituency>>(QString country, std::optional<QString> state,
        std::optional<QString> level, std::optional<QString> q)>
        searchConstituencies;
    // Opens an in-app location over `page` and completes when it is closed,
    // with the page's result; unset: the router of `page`.
    std::function<QCoro::Task<std::any>(QWidget* page, QString location, RouteExtra extra)> pushAndWait;
    // Unset: openConnectionSettingsPage.
    std::function<QCoro::Task<>(QWidget* page, ConnectionSettingsTarget target)> openConnectionSettings;
    // The dialogs and toasts; the page fills unset members over itself.
    FeaturePresenter presenter;
    // The unsaved-changes question; nothing when dismissed or unset.
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>(QString title, QString message)>
        unsavedChanges;

    ScopeContextViewModel& scopeContext() const;
    QCoro::Task<QList<LocationScopedStream>> streams() const;
    QCoro::Task<QList<OperatorPlace>> places() const;
    QCoro::Task<> patchPlaces(QString streamId, QStringList placeSubjectIds) const;
    QCoro::Task<QList<CanonicalConstituency>> search(QString country, std::optional<QString> state,
        std::optional<QString> level, std::optional<QString> q) const;
    QCoro::Task<std::any> push(QWidget* page, QString location, RouteExtra extra) const;
    QCoro::Task<> connectionSettings(QWidget* page, ConnectionSettingsTarget target) const;
    QCoro::Task<std::optional<UnsavedChangesChoice>> askUnsaved(QString title, QString message) const;

    // These services with the presenter and the question over `page`.
    OperatingPlacesServices over(QWidget* page) const;
};
