#include "features/operating_places/operating_places_services.h"

#include "account_state/scope_context_view_model.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QPointer>
#include <QWidget>

ScopeContextViewModel& OperatingPlacesServices::scopeContext() const
{
    return scope ? *scope : ScopeContextViewModel::instance();
}

QCoro::Task<QList<LocationScopedStream>> OperatingPlacesServices::streams() const
{
    if (fetchStreams)
        co_return co_await fetchStreams();
    const ConnectionSettingsService service(&DioClient::instance());
    co_return co_await service.fetchLocationScopedStreams();
}

QCoro::Task<QList<OperatorPlace>> OperatingPlacesServices::places() const
{
    if (fetchPlaces)
        co_return co_await fetchPlaces();
    const ConnectionSettingsService service(&DioClient::instance());
    co_return co_await service.fetchOperatorPlaces();
}

QCoro::Task<> OperatingPlacesServices::patchPlaces(QString streamId, QStringList placeSubjectIds) const
{
    if (patchStreamPlaces) {
        co_await patchStreamPlaces(streamId, placeSubjectIds);
        co_return;
    }
    const ConnectionSettingsService service(&DioClient::instance());
    co_await service.patchPlaces(streamId, placeSubjectIds);
}

QCoro::Task<QList<CanonicalConstituency>> OperatingPlacesServices::search(QString country,
    std::optional<QString> state, std::optional<QString> level, std::optional<QString> q) const
{
    if (searchConstituencies)
        co_return co_await searchConstituencies(country, state, level, q);
    const ScopeService service(&DioClient::instance());
    co_return co_await service.searchConstituencies(country, state, level, q);
}

QCoro::Task<std::any> OperatingPlacesServices::push(QWidget* page, QString location, RouteExtra extra) const
{
    if (pushAndWait)
        co_return co_await pushAndWait(page, location, extra);
    co_return co_await pushOn(Router::of(page), location, extra);
}

QCoro::Task<> OperatingPlacesServices::connectionSettings(
    QWidget* page, ConnectionSettingsTarget target) const
{
    if (openConnectionSettings) {
        co_await openConnectionSettings(page, target);
        co_return;
    }
    co_await openConnectionSettingsPage(page, target);
}

QCoro::Task<std::optional<UnsavedChangesChoice>> OperatingPlacesServices::askUnsaved(
    QString title, QString message) const
{
    if (!unsavedChanges)
        co_return std::nullopt;
    auto ask = unsavedChanges;
    co_return co_await ask(std::move(title), std::move(message));
}

OperatingPlacesServices OperatingPlacesServices::over(QWidget* page) const
{
    OperatingPlacesServices s = *this;
    s.presenter = presenter.orKitOver(page);
    const QPointer<QWidget> guard(page);
    if (!s.unsavedChanges) {
        s.unsavedChanges = [guard](QString title, QString message) {
            return showElegantUnsavedChanges(guard, message, title);
        };
    }
    return s;
}
