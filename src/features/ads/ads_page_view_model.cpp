#include "features/ads/ads_page_view_model.h"

#include "base/async.h"
#include "features/ads/ads_store.h"

AdsPageViewModel::AdsPageViewModel(AdsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _ads(_services.ads())
{
    if (_ads)
        connect(_ads, &AdsStore::changed, this, &AdsPageViewModel::adsChanged);
    _skeleton = showsSkeleton();
}

bool AdsPageViewModel::showsSkeleton() const
{
    // Until the first load starts, nothing held shows as loading too.
    return _ads && !_ads->hasLoaded() && (_ads->isLoading() || !_opened);
}

bool AdsPageViewModel::canReload() const
{
    return _ads && !_ads->isLoading();
}

bool AdsPageViewModel::isBusy() const
{
    return _ads && _ads->isRefreshing();
}

bool AdsPageViewModel::showsError() const
{
    return _ads && _ads->errorMessage().has_value();
}

AdsTimeRange AdsPageViewModel::range() const
{
    return _ads ? _ads->range() : AdsTimeRange::last30Days;
}

bool AdsPageViewModel::canManage() const
{
    return _services.may(QStringLiteral("ads_management"));
}

QList<ads_text::AdsColumn> AdsPageViewModel::columns() const
{
    return ads_text::columns(canManage());
}

QList<AdCampaignMetrics> AdsPageViewModel::rows() const
{
    if (!_ads)
        return {};
    return ads_text::sortedRows(
        ads_text::filtered(_ads->campaigns(), _state.selected), columns(), _state.sort);
}

ContextualListContent AdsPageViewModel::snapshot() const
{
    ContextualListContent content;
    content.source = QStringLiteral("ads.list");
    content.moduleId = QStringLiteral("ads.list");
    content.title = QStringLiteral("Ad campaigns");
    content.envelopeKey = QStringLiteral("campaigns");
    content.emptySummary = ads_text::emptySnapshotSummary;
    const QList<AdCampaignMetrics> campaigns = _ads ? _ads->campaigns() : QList<AdCampaignMetrics>();
    content.setItems<AdCampaignMetrics>(campaigns, &ads_text::snapshotItem,
        [](const QList<AdCampaignMetrics>& all) -> std::optional<QString> {
            return ads_text::snapshotSummary(all);
        });
    return content;
}

void AdsPageViewModel::adsChanged()
{
    const bool skeleton = showsSkeleton();
    // The skeleton replaces the body: the filter and the sort start afresh.
    if (skeleton && !_skeleton)
        _state = AdsPageState {};
    _skeleton = skeleton;
    Q_EMIT changed();
}

void AdsPageViewModel::open()
{
    _opened = true;
    if (_ads)
        runDetached(_ads->load(false));
    adsChanged();
}

void AdsPageViewModel::reload()
{
    if (canReload())
        runDetached(_ads->load(true));
}

void AdsPageViewModel::chooseRange(AdsTimeRange range)
{
    if (!_ads || isBusy() || range == _ads->range())
        return;
    _ads->setRange(range);
}

void AdsPageViewModel::togglePlatform(AdsPlatform platform)
{
    if (!ads_platform::loaded().contains(platform))
        return;
    QList<AdsPlatform> selected = _state.selected;
    if (selected.contains(platform))
        selected.removeAll(platform);
    else
        selected << platform;
    update(&AdsPageState::selected, selected);
}

void AdsPageViewModel::setSort(std::optional<ElegantTableSort> sort)
{
    if (isBusy())
        return;
    update(&AdsPageState::sort, sort);
}

void AdsPageViewModel::openCampaign(const AdCampaignMetrics& campaign)
{
    if (isBusy())
        return;
    _services.open(ads_text::detailLocation(campaign.platform, campaign.id), RouteExtra::of(campaign));
}

QCoro::Task<> AdsPageViewModel::runAction(AdCampaignMetrics campaign, ads_text::AdsAction action)
{
    using ads_text::AdsAction;
    switch (action) {
    case AdsAction::edit: {
        const std::optional<QUrl> url = ads_text::externalEditUrl(campaign);
        if (!url)
            _services.presenter.warning(QStringLiteral("No external editor wired for this platform yet."));
        else
            _services.openOutside(*url);
        co_return;
    }
    case AdsAction::pause:
    case AdsAction::resume:
        if (!campaign.adAccountId) {
            _services.presenter.error(ads_text::missingAccountText(action));
            co_return;
        }
        co_await doMutation(campaign, action);
        co_return;
    case AdsAction::adjustBudget:
    case AdsAction::changeSchedule:
    case AdsAction::setDayparting: {
        if (!campaign.adAccountId) {
            _services.presenter.error(ads_text::missingAccountText(action));
            co_return;
        }
        const int kind = int(action) - int(AdsAction::adjustBudget);
        co_await _services.openDialog(kind, campaign);
        co_return;
    }
    case AdsAction::remove: {
        FeaturePresenter::Confirm request;
        request.title = QStringLiteral("Delete this campaign?");
        request.body = ads_text::deleteBody(campaign);
        request.confirmLabel = QStringLiteral("Delete");
        request.destructive = true;
        QPointer<AdsPageViewModel> self(this);
        const std::optional<bool> answer = co_await _services.presenter.ask(request);
        if (!self || answer != true)
            co_return;
        if (!campaign.adAccountId) {
            _services.presenter.error(ads_text::missingAccountText(action));
            co_return;
        }
        co_await doMutation(campaign, action);
        co_return;
    }
    }
}

QCoro::Task<> AdsPageViewModel::doMutation(AdCampaignMetrics campaign, ads_text::AdsAction action)
{
    QPointer<AdsPageViewModel> self(this);
    QPointer<AdsStore> ads = _ads;
    if (!ads)
        co_return;
    const std::optional<QString> account = campaign.adAccountId;
    const QString id = campaign.id;
    const QString platform = campaign.platform;
    AdsMutationResult result;
    if (action == ads_text::AdsAction::remove) {
        result = co_await ads->deleteCampaign(account, id, platform);
    } else {
        const bool active = action == ads_text::AdsAction::resume;
        result = co_await ads->setCampaignActive(active, account, id, platform);
    }
    if (!self)
        co_return; // the page was left meanwhile: no toast
    if (result.ok)
        _services.presenter.success(ads_text::successText(action, platform));
    else
        _services.presenter.error(result.reason.value_or(ads_text::fallbackFailureText(action)));
}
