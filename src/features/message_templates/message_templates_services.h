#pragma once

#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include "navigation/route_extra.h"
#include <functional>

class DioClient;

// The template feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct MessageTemplatesServices {
    DioClient* client = nullptr; // null: the shared client
    // Opens a location with an extra on top and completes when that page
    // closes; unset: the router.
    std::function<QCoro::Task<>(QString location, RouteExtra extra)> pushAndWait;
    // Unset: the current local time (the sync throttle reads it too).
    std::function<QDateTime()> now;
    FeaturePresenter presenter; // unset members: set by the page (kitOver)

    DioClient* http() const;
    QCoro::Task<> openAndWait(QString location, RouteExtra extra) const;
    QDateTime currentTime() const;
};
