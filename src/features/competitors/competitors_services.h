#pragma once

#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DioClient;
class QWidget;

// The competitors feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct CompetitorsServices {
    DioClient* client = nullptr; // unset: the shared client
    FeaturePresenter presenter;
    // Opens an in-app location on top of the current page; forPage() fills
    // it with the page's router.
    std::function<void(const QString& location)> push;
    // Opens an address outside the app; false when it could not. Unset: the desktop.
    std::function<bool(const QUrl& address)> openExternal;
    // The competitors page's add dialog: true when a channel was added,
    // false for "Cancel", nothing when dismissed.
    std::function<QCoro::Task<std::optional<bool>>()> addDialog;
    std::function<QDateTime()> now; // unset: the clock

    DioClient* http() const;
    QDateTime currentTime() const;
    void pushLocation(const QString& location) const;
    // This seam with its unset members filled for `page` (presenter, push).
    CompetitorsServices forPage(QWidget* page) const;
    bool open(const QUrl& address) const;
    QCoro::Task<std::optional<bool>> askAdd() const;
};
