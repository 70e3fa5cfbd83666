#pragma once

#include "base/json.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class DioClient;
class QWidget;

// The trackers feature's seam: a default-constructed value uses the
// application's services; tests replace single members. forPage() fills
// the page-bound members.
struct TrackersServices {
    DioClient* client = nullptr; // unset: the shared client
    FeaturePresenter presenter;
    // Stacks a location over the page and completes with what it popped with.
    std::function<QCoro::Task<std::any>(QString location)> push;
    // Stacks the tracked page of a Facebook or Instagram item (no route).
    std::function<void(QString platform, Json item)> openTrackedPage;
    // Leaves the page: pops with `result` when something is below it, else
    // opens "/profile".
    std::function<void(std::any result)> leave;
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>(QString title, QString message)>
        unsavedChanges;

    DioClient* http() const;
    QCoro::Task<std::any> open(QString location) const;
    void goBack(std::any result = {}) const;
    QCoro::Task<std::optional<UnsavedChangesChoice>> askUnsaved(QString title, QString message) const;
    TrackersServices forPage(QWidget* page) const;
};
