#pragma once

#include "base/view_model.h"
#include "features/ads/ads_services.h"
#include "features/ads/ads_wording.h"
#include "ui/composer/contextual_list_content.h"

#include <QPointer>

// What the ads page itself keeps: the platform filter and the table's sort.
// Everything else is the account scope's ads data.
struct AdsPageState {
    QList<AdsPlatform> selected; // in the order chosen; empty: all platforms
    std::optional<ElegantTableSort> sort;
    bool operator==(const AdsPageState&) const = default;
};

// The "/ads" page's view model over the scope's AdsStore, read through
// a QPointer: when a sign-out or team switch ends the scope the page shows
// nothing of the previous account. It says changed() on its own changes and
// on every change of the ads data.
class AdsPageViewModel : public StateViewModel<AdsPageState> {
    Q_OBJECT
public:
    explicit AdsPageViewModel(AdsServices services = {}, QObject* parent = nullptr);

    AdsStore* ads() const { return _ads; }
    const AdsServices& services() const { return _services; }

    // Until the first load ends (or fails) the page shows its skeleton; a
    // load with figures held keeps them.
    bool showsSkeleton() const;
    bool canReload() const;
    bool isBusy() const; // a reload with figures on screen: the table is inert
    bool showsError() const;
    AdsTimeRange range() const;
    bool canManage() const;
    QList<ads_text::AdsColumn> columns() const;
    // The campaigns of the selected platforms, in display order.
    QList<AdCampaignMetrics> rows() const;
    // Every campaign of the window, for the assistant.
    ContextualListContent snapshot() const;

    // The first load of the run (none when data is held already).
    void open();
    void reload();
    // Ignored while a reload runs with figures on screen.
    void chooseRange(AdsTimeRange range);
    // Only the loaded platforms can be chosen.
    void togglePlatform(AdsPlatform platform);
    void setSort(std::optional<ElegantTableSort> sort);
    // Opens the campaign's detail page, handing it the record.
    void openCampaign(const AdCampaignMetrics& campaign);
    // Runs a menu item; toasts go through the presenter while the view
    // model lives; the dialogs open through the seam.
    QCoro::Task<> runAction(AdCampaignMetrics campaign, ads_text::AdsAction action);
    void setPresenter(FeaturePresenter presenter) { _services.presenter = std::move(presenter); }

private:
    void adsChanged();
    QCoro::Task<> doMutation(AdCampaignMetrics campaign, ads_text::AdsAction action);

    AdsServices _services;
    QPointer<AdsStore> _ads;
    bool _skeleton = false;
    bool _opened = false;
};
