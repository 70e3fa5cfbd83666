#pragma once

#include "base/view_model.h"
#include "features/ads/ads_detail_wording.h"
#include "features/ads/ads_services.h"

#include <QPointer>

// The campaign page "/ads/:platform/:campaignId": the handed-over campaign
// as it was, or the campaign the scope's ads data holds under the path.
class AdDetailViewModel : public ViewModel {
    Q_OBJECT
public:
    enum class Shows { campaign, loading, notFound };

    AdDetailViewModel(QString platform, QString campaignId, std::optional<AdCampaignMetrics> handedOver,
        AdsServices services = {}, QObject* parent = nullptr);

    AdsStore* ads() const { return _ads; }
    const AdsServices& services() const { return _services; }
    AdsPlatform platform() const { return _platform; }
    QString platformLabel() const { return ads_platform::label(_platform); }
    Shows shows() const;
    QString title() const;
    // The campaign shown, when there is one.
    std::optional<AdCampaignMetrics> campaign() const;
    inline static const QString notFoundText = QStringLiteral(
        "I couldn't find that campaign. It may have been paused or removed since you last opened the list.");

    // Without a handed-over campaign: the first load of the run.
    void open();

    // The audiences and ads sections.
    std::optional<AdSetsResult> adSets() const;
    bool isLoadingAdSets() const;
    void loadAdSets();
    std::optional<AdsResult> ads(const QString& adSetId) const;
    bool isLoadingAds(const QString& adSetId) const;
    void loadAds(const QString& adSetId);
    // The daily trend of the platform.
    ads_detail::TrendSeries trend() const;
    bool isLoadingTrend() const;

private:
    QString _platformText;
    QString _campaignId;
    std::optional<AdCampaignMetrics> _handedOver;
    AdsServices _services;
    QPointer<AdsStore> _ads;
    AdsPlatform _platform;
};
