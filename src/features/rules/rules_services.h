#pragma once

#include "auth/navigation_context.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class DioClient;
class QWidget;

// The rules feature's seam. A default-constructed value uses the
// application's client, router, acting-team permissions, composer session
// and clock; tests replace single members.
struct RulesServices {
    DioClient* client = nullptr; // null: the shared client
    FeaturePresenter presenter; // unset members: set by the page (kitOver)
    // Opens an in-app location on top of the current page.
    std::function<void(const QString& location)> push;
    // Replaces the current location; unset: NavigationContext::forWidget.
    std::function<NavigationContext(QWidget* page)> navigation;
    // Whether the acting member holds a permission key; unset: PermissionUtils.
    std::function<bool(const QString& key)> permission;
    // Puts the seed into the application-wide composer and focuses it.
    std::function<void(QString seed)> seedComposer;
    // The current time; unset: the clock.
    std::function<QDateTime()> clock;
    // Asks how often to check a source, marking `current`; none when
    // dismissed. Unset: nothing is chosen.
    std::function<QCoro::Task<std::optional<int>>(int current)> chooseCadence;

    DioClient* http() const;
    void open(const QString& location) const;
    NavigationContext navigationFor(QWidget* page) const;
    bool may(const QString& key) const;
    void seed(const QString& text) const;
    QDateTime now() const;
};
