#include "features/ads/ad_detail_view_model.h"

#include "base/async.h"
#include "features/ads/ads_store.h"
#include "features/ads/ads_wording.h"

AdDetailViewModel::AdDetailViewModel(QString platform, QString campaignId,
    std::optional<AdCampaignMetrics> handedOver, AdsServices services, QObject* parent)
    : ViewModel(parent)
    , _platformText(std::move(platform))
    , _campaignId(std::move(campaignId))
    , _handedOver(std::move(handedOver))
    , _services(std::move(services))
    , _ads(_services.ads())
    , _platform(ads_text::platformOf(_platformText))
{
    if (_ads)
        connect(_ads, &AdsStore::changed, this, &ViewModel::changed);
}

AdDetailViewModel::Shows AdDetailViewModel::shows() const
{
    if (_handedOver)
        return Shows::campaign;
    if (!_ads)
        return Shows::notFound;
    if (!_ads->hasLoaded()) {
        // A first load that ended in error has nothing to find the campaign in.
        const bool failed = !_ads->isLoading() && _ads->errorMessage();
        return failed ? Shows::notFound : Shows::loading;
    }
    return campaign() ? Shows::campaign : Shows::notFound;
}

std::optional<AdCampaignMetrics> AdDetailViewModel::campaign() const
{
    if (_handedOver)
        return _handedOver;
    if (!_ads || !_ads->hasLoaded())
        return std::nullopt;
    for (const AdCampaignMetrics& c : _ads->campaigns()) {
        if (c.id == _campaignId && c.platform == _platformText)
            return c;
    }
    return std::nullopt;
}

QString AdDetailViewModel::title() const
{
    switch (shows()) {
    case Shows::campaign:
        return ads_detail::title(*campaign());
    case Shows::loading:
        return QStringLiteral("Loading\u2026");
    case Shows::notFound:
        break;
    }
    return QStringLiteral("Campaign");
}

void AdDetailViewModel::open()
{
    if (!_handedOver && _ads)
        runDetached(_ads->load(false));
}

std::optional<AdSetsResult> AdDetailViewModel::adSets() const
{
    return _ads ? _ads->adSetsFor(_platform, _campaignId) : std::nullopt;
}

bool AdDetailViewModel::isLoadingAdSets() const
{
    return _ads && _ads->isLoadingAdSets(_platform, _campaignId);
}

void AdDetailViewModel::loadAdSets()
{
    if (_ads)
        runDetached(_ads->loadAdSetsFor(_platform, _campaignId));
}

std::optional<AdsResult> AdDetailViewModel::ads(const QString& adSetId) const
{
    return _ads ? _ads->adsFor(_platform, adSetId) : std::nullopt;
}

bool AdDetailViewModel::isLoadingAds(const QString& adSetId) const
{
    return _ads && _ads->isLoadingAds(_platform, adSetId);
}

void AdDetailViewModel::loadAds(const QString& adSetId)
{
    if (_ads)
        runDetached(_ads->loadAdsFor(_platform, adSetId, _campaignId));
}

ads_detail::TrendSeries AdDetailViewModel::trend() const
{
    return _ads ? ads_detail::trendSeries(_ads->daily(), _platform) : ads_detail::TrendSeries {};
}

bool AdDetailViewModel::isLoadingTrend() const
{
    return _ads && _ads->isLoading();
}
