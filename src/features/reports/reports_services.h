#pragma once

#include "features/reports/report_formats.h"
#include "navigation/route_extra.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DioClient;
class QWidget;

// The reports feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct ReportsServices {
    // The HTTP client every page's clients are made over; unset: the
    // application's.
    DioClient* client = nullptr;
    // The clock; unset: the current local time.
    std::function<QDateTime()> now;
    // Opens an in-app location on top of the current page; unset: the
    // application's router.
    std::function<void(const QString& location, RouteExtra extra)> push;
    // Closes the current page; unset: the router's pop.
    std::function<void()> pop;
    // Opens an address outside the app; false when it could not; unset: the
    // desktop. Only http, https and mailto addresses reach it.
    std::function<bool(const QUrl& address)> openExternal;
    // Whether a location is a path of the route table; unset: the app's.
    report_formats::RouteKnown routeKnown;
    // The leader acted for at this moment; unset: the team context's.
    std::function<std::optional<QString>()> actingLeaderId;
    // The signed-in user's id and role; unset: the authentication service's.
    std::function<std::optional<QString>()> signedInUserId;
    std::function<std::optional<QString>()> signedInUserRole;
    // The copy address of manual dossiers; unset: the brand's.
    std::function<QString()> dossierCopyAddress;
    // The audit report's re-read delay while it is pending.
    int auditPollMs = 10'000;
    FeaturePresenter presenter;

    DioClient* http() const;
    QDateTime currentTime() const;
    void open(const QString& location, RouteExtra extra = {}) const;
    void close() const;
    // Opens `address` outside when it is an http, https or mailto address the
    // desktop can open; false otherwise.
    bool openOutside(const QString& address) const;
    bool isKnownRoute(const QString& location) const;
    // The acting-for leader, else the signed-in user; none without either.
    std::optional<QString> effectiveUserId() const;
    std::optional<QString> userRole() const;
    QString copyAddress() const;
};
