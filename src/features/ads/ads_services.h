#pragma once

#include "data/insights/ads_records.h"
#include "navigation/route_extra.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

class AdsStore;

// The ads pages' seam. A default value uses the account scope's ads data,
// the router, the URL launcher and the acting member's permissions; tests
// replace single members.
struct AdsServices {
    // The ads data of the current account scope; unset: the scope's one.
    std::function<AdsStore*()> adsStore;
    // Opens an in-app location on top of the current page; unset: the router.
    std::function<void(const QString& location, RouteExtra extra)> push;
    // Opens an address outside the app; false when it could not. Unset: the desktop.
    std::function<bool(const QUrl& address)> openExternal;
    // Whether the acting member holds a permission; unset: PermissionUtils.
    std::function<bool(const QString& key)> hasPermission;
    // Shows the budget (0), schedule (1) or time-of-day (2) dialog of a
    // campaign and completes when it closes; the page fills it with the ads
    // dialogs over itself. Unset: no dialog.
    std::function<QCoro::Task<>(int action, AdCampaignMetrics campaign)> campaignDialog;
    FeaturePresenter presenter; // unset members: the kit's over the page

    AdsStore* ads() const;
    void open(const QString& location, const RouteExtra& extra = {}) const;
    // Only http and https addresses with a host leave the app.
    bool openOutside(const QUrl& address) const;
    bool may(const QString& key) const;
    QCoro::Task<> openDialog(int kind, AdCampaignMetrics campaign) const;
};

// The scope's ads data, made for the shared client on first use.
void provideAdsStore();
