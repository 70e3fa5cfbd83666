#include "features/ads/ad_detail_page.h"

#include "base/async.h"
#include "features/ads/ads_store.h"
#include "features/ads/ads_wording.h"
#include "shell/app_scaffold.h"
#include "shell/rejection_indicator.h"
#include "ui/content/media_carousel.h"
#include "ui/content/media_placeholder.h"
#include "ui/content/media_viewer.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_line_chart.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr TextSpec mutedItalic { 12, 400, 0.2, 1.4, true };

QWidget* stackColumn(int spacing, QWidget* parent = nullptr)
{
    auto w = new QWidget(parent);
    auto l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(w, l, spacing);
    return w;
}

QWidget* flow(const QList<QWidget*>& items)
{
    auto w = new QWidget;
    auto l = new KitFlowLayout(w, ZoomScope::px(w, 8), ZoomScope::px(w, 6));
    for (QWidget* item : items)
        l->addWidget(item);
    return w;
}

KitLabel* text(const QString& value, const TextSpec& spec, const KitInk& colour, int lines = 1)
{
    auto label = new KitLabel(value, spec, colour);
    label->setMaxLines(lines);
    return label;
}

// The figure tiles in rows of one count: as many to a row as fit at their
// narrowest, then spread so the rows hold as many each as they can (six
// tiles where five fit read 3 + 3, not 5 + 1). The tiles share a row's width;
// none is narrower than its figure needs.
class TileRows : public QWidget {
public:
    static constexpr int narrowest = 140;
    static constexpr int gap = 12;

    explicit TileRows(const QList<QWidget*>& tiles)
        : _tiles(tiles)
    {
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 0);
        _grid->setSpacing(ZoomScope::px(this, gap));
        for (QWidget* tile : _tiles) {
            tile->setParent(this);
            tile->setMinimumWidth(ZoomScope::px(tile, narrowest));
        }
        arrange(perRow(int(_tiles.size()), 0));
    }

    // Tiles to a row at `width` pixels.
    int perRow(int count, int width) const
    {
        if (count == 0)
            return 1;
        // 140 at the least, wider when a tile's figure needs it (a full
        // money text): a figure is never cut.
        int tile = ZoomScope::px(this, narrowest);
        for (const QWidget* t : _tiles)
            tile = std::max(tile, t->sizeHint().width());
        const int space = ZoomScope::px(this, gap);
        const int fit = std::max(1, (width + space) / (tile + space));
        const int columns = std::min(count, fit);
        const int rows = (count + columns - 1) / columns;
        return (count + rows - 1) / rows;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int wanted = perRow(int(_tiles.size()), width());
        if (wanted != _perRow)
            arrange(wanted);
    }

private:
    void arrange(int perRow)
    {
        _perRow = perRow;
        for (QWidget* tile : _tiles)
            _grid->removeWidget(tile);
        for (int c = 0; c < _grid->columnCount(); ++c)
            _grid->setColumnStretch(c, 0);
        for (int i = 0; i < _tiles.size(); ++i)
            _grid->addWidget(_tiles[i], i / perRow, i % perRow);
        for (int c = 0; c < perRow; ++c)
            _grid->setColumnStretch(c, 1);
    }

    QList<QWidget*> _tiles;
    QGridLayout* _grid;
    int _perRow = 0;
};

QWidget* metricCell(const QString& label, const QString& value, std::optional<ElegantTone> tone)
{
    auto w = stackColumn(0);
    w->setFixedWidth(ZoomScope::px(w, 64));
    auto v = text(value, TextSpec { 14, 600, 0.2, 1.4 },
        tone ? fixedInk(ElegantSurface::toneColour(*tone).rgba()) : ink(&AppTheme::txtPrimary));
    v->setAlignment(Qt::AlignRight);
    auto l = text(label, KitText::captionLight, ink(&AppTheme::txtTertiary));
    l->setAlignment(Qt::AlignRight);
    w->layout()->addWidget(v);
    w->layout()->addWidget(l);
    return w;
}

void addMetricCells(QHBoxLayout* row, const std::optional<AdMetrics>& metrics)
{
    if (!metrics)
        return;
    row->addWidget(metricCell(
        QStringLiteral("Spend"), ads_format::formatMoney(metrics->spend, metrics->currency), std::nullopt));
    row->addWidget(metricCell(
        QStringLiteral("CTR"), ads_text::percent(metrics->ctr / 100), ads_text::ctrTone(metrics->ctr)));
}

QWidget* errorBanner(const QStringList& lines)
{
    auto card = new ElegantCard;
    card->setAccentColour(QColor::fromRgba(AppTheme::warningClr(card).rgba()));
    auto heading = new QWidget;
    auto h = new QHBoxLayout(heading);
    h->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(heading, h, 8);
    h->addWidget(
        new KitIconView(KitIcon::alertTriangle, 16, ink(&AppTheme::warningClr)), 0, Qt::AlignVCenter);
    h->addWidget(text(
        ads_detail::errorHeading(int(lines.size())), KitText::captionSemiBold, ink(&AppTheme::txtPrimary)));
    h->addStretch();
    card->bodyLayout()->addWidget(heading);
    for (const QString& line : lines)
        card->bodyLayout()->addWidget(
            text(QStringLiteral("\u2022 ") + line, KitText::small, ink(&AppTheme::txtSecondary), 0));
    return card;
}

// A small muted note led by an info mark.
QWidget* infoNote(const QString& note)
{
    auto w = new QWidget;
    auto h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(w, h, 6);
    h->addWidget(new KitIconView(KitIcon::info, 14, ink(&AppTheme::txtTertiary)), 0, Qt::AlignTop);
    h->addWidget(text(note, KitText::captionLight, ink(&AppTheme::txtTertiary), 0), 1);
    return w;
}

QWidget* skeleton(int rows)
{
    auto card = new ElegantCard;
    for (int i = 0; i < rows; ++i) {
        auto bar = new ShimmerLoader(14);
        bar->setBorderRadius(4);
        bar->setBlockWidth(i % 2 ? 160 : 260);
        card->bodyLayout()->addWidget(bar);
    }
    return card;
}

// The audiences' or the ads' placeholder: rows between hairlines, each a
// long bar over a short one with a short bar on the right, the ads' led by
// a square where the picture goes.
QWidget* rowsSkeleton(int rows, bool square)
{
    auto card = new ElegantCard;
    const auto block = [](qreal height, qreal width) {
        auto bar = new ShimmerLoader(height);
        bar->setBorderRadius(4);
        bar->setBlockWidth(width);
        return bar;
    };
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            card->bodyLayout()->addWidget(new ElegantDivider);
        auto row = new QWidget;
        auto h = new QHBoxLayout(row);
        h->setContentsMargins(0, ZoomScope::px(row, 6), 0, ZoomScope::px(row, 6));
        Zoom::setSpacing(row, h, 12);
        if (square) {
            auto picture = block(32, 32);
            picture->setFixedWidth(ZoomScope::px(picture, 32));
            h->addWidget(picture, 0, Qt::AlignVCenter);
        }
        auto lines = stackColumn(6);
        lines->layout()->addWidget(block(14, 220));
        lines->layout()->addWidget(block(10, 120));
        h->addWidget(lines, 1);
        h->addWidget(block(14, 56), 0, Qt::AlignVCenter);
        card->bodyLayout()->addWidget(row);
    }
    return card;
}

void openViewer(QWidget* from, const QList<MediaAsset>& items, int index)
{
    if (!from)
        return;
    QWidget* host = from->window();
    MediaViewerServices services;
    services.openExternal = [](const QString& url) {
        const QUrl address(url);
        const QString scheme = address.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            QDesktopServices::openUrl(address);
    };
    auto viewer = new MediaViewer(items, index, services, host);
    viewer->setGeometry(host->rect());
    viewer->show();
    viewer->raise();
    viewer->setFocus();
    QObject::connect(viewer, &MediaViewer::closed, viewer, &QObject::deleteLater);
}

QWidget* adPreview(const Ad& ad, QWidget* owner)
{
    QList<MediaAsset> items;
    if (ad.assets && !ad.assets->isEmpty()) {
        items = *ad.assets;
    } else if (ad.creativePreviewUrl && !ad.creativePreviewUrl->isEmpty()) {
        MediaAsset asset;
        asset.url = *ad.creativePreviewUrl;
        items << asset;
    }
    if (items.isEmpty()) {
        auto placeholder = new MediaPlaceholder(4);
        placeholder->setFixedSize(ZoomScope::px(placeholder, 48), ZoomScope::px(placeholder, 48));
        return placeholder;
    }
    MediaCarousel::Actions actions;
    const QPointer<QWidget> guard(owner);
    actions.openExternal = [](const QString& url) {
        // Only web addresses leave the app, creative videos included.
        const QUrl address(url);
        const QString scheme = address.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            QDesktopServices::openUrl(address);
    };
    actions.openViewer = [guard](const QList<MediaAsset>& all, int index) { openViewer(guard, all, index); };
    auto carousel = new MediaCarousel(items, actions, QSize(48, 48), 8);
    carousel->setFixedHeight(ZoomScope::px(carousel, 48));
    return carousel;
}

QWidget* adRow(const Ad& ad, QWidget* owner)
{
    auto row = new QWidget;
    auto h = new QHBoxLayout(row);
    h->setContentsMargins(0, ZoomScope::px(row, 8), 0, ZoomScope::px(row, 8));
    Zoom::setSpacing(row, h, 12);
    h->addWidget(adPreview(ad, owner));
    auto middle = stackColumn(4);
    middle->layout()->addWidget(
        text(ads_detail::adName(ad), KitText::subtitle, ink(&AppTheme::txtPrimary), 2));
    QList<QWidget*> line;
    if (ad.status)
        line << new ElegantToneChip(campaign_status::label(*ad.status), ads_text::statusTone(*ad.status));
    if (ad.rejection)
        line << new RejectionIndicator(*ad.rejection);
    if (ad.metrics) {
        line << text(ads_text::compact(ad.metrics->impressions) + QStringLiteral(" impressions"),
            KitText::small, ink(&AppTheme::txtSecondary));
        if (ad.metrics->clicks > 0)
            line << text(ads_text::compact(ad.metrics->clicks) + QStringLiteral(" clicks"), KitText::small,
                ink(&AppTheme::txtSecondary));
    }
    if (ad.creativeType && !ad.creativeType->isEmpty())
        line << text(ad.creativeType->toLower(), mutedItalic, ink(&AppTheme::txtTertiary));
    if (!line.isEmpty())
        middle->layout()->addWidget(flow(line));
    h->addWidget(middle, 1);
    addMetricCells(h, ad.metrics);
    return row;
}

} // namespace

AdSetsSection::AdSetsSection(AdDetailViewModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _column, 8);
    connect(_model, &ViewModel::changed, this, &AdSetsSection::render);
    _model->loadAdSets();
    render();
}

void AdSetsSection::toggle(const QString& adSetId)
{
    if (_expanded.contains(adSetId)) {
        _expanded.remove(adSetId);
    } else {
        _expanded.insert(adSetId);
        _model->loadAds(adSetId);
    }
    _shownKey.clear();
    render();
}

void AdSetsSection::render()
{
    const std::optional<AdSetsResult> result = _model->adSets();
    // A key of what is on show, so a notification that changes nothing here
    // keeps the widgets (and the carousels' pictures).
    QString key = result
        ? QString::number(result->adSets.size()) + QLatin1Char('|') + result->errors.join('|')
        : QStringLiteral("none");
    for (const QString& id : _expanded) {
        const std::optional<AdsResult> ads = _model->ads(id);
        key += QLatin1Char('#') + id + QLatin1Char(':')
            + (ads ? QString::number(ads->ads.size()) + ads->errors.join('|') : QStringLiteral("-"));
    }
    if (key == _shownKey)
        return;
    _shownKey = key;
    KitLayouts::clear(_column, KitLayouts::Removal::later);
    if (!result) {
        if (!_model->isLoadingAdSets())
            QMetaObject::invokeMethod(
                this,
                [guard = QPointer<AdSetsSection>(this)] {
                    if (guard)
                        guard->_model->loadAdSets();
                },
                Qt::QueuedConnection);
        _column->addWidget(rowsSkeleton(3, false));
        return;
    }
    const AdsPlatform platform = _model->platform();
    if (result->adSets.isEmpty() && result->errors.isEmpty()) {
        auto card = new ElegantCard;
        card->bodyLayout()->addWidget(
            text(ads_detail::noAdSetsText(platform), KitText::small, ink(&AppTheme::txtSecondary), 0));
        _column->addWidget(card);
        return;
    }
    if (!result->errors.isEmpty())
        _column->addWidget(errorBanner(result->errors));
    if (result->adSets.isEmpty())
        return;
    auto card = new ElegantCard;
    for (int i = 0; i < result->adSets.size(); ++i) {
        const AdSet& set = result->adSets[i];
        if (i > 0)
            card->bodyLayout()->addWidget(new ElegantDivider);
        const QString id = set.id;
        const QPointer<AdSetsSection> self(this);
        auto row = new KitTapArea([self, id] {
            if (self)
                self->toggle(id);
        });
        auto h = new QHBoxLayout(row);
        h->setContentsMargins(0, ZoomScope::px(row, 8), 0, ZoomScope::px(row, 8));
        Zoom::setSpacing(row, h, 12);
        auto middle = stackColumn(4);
        middle->layout()->addWidget(
            text(ads_detail::adSetName(set), KitText::subtitle, ink(&AppTheme::txtPrimary), 2));
        QList<QWidget*> line;
        if (set.status)
            line << new ElegantToneChip(
                campaign_status::label(*set.status), ads_text::statusTone(*set.status));
        if (set.rejection)
            line << new RejectionIndicator(*set.rejection);
        if (set.metrics)
            line << text(ads_text::compact(set.metrics->impressions) + QStringLiteral(" impressions"),
                KitText::small, ink(&AppTheme::txtSecondary));
        if (const std::optional<QString> budget = ads_detail::budgetLabel(set))
            line << text(*budget, KitText::small, ink(&AppTheme::txtSecondary));
        if (set.optimizationGoal && !set.optimizationGoal->isEmpty())
            line << text(
                ads_detail::friendly(*set.optimizationGoal), mutedItalic, ink(&AppTheme::txtTertiary));
        if (!line.isEmpty())
            middle->layout()->addWidget(flow(line));
        h->addWidget(middle, 1);
        addMetricCells(h, set.metrics);
        const bool open = _expanded.contains(id);
        h->addWidget(text(open ? QStringLiteral("\u25b4") : QStringLiteral("\u25be"), KitText::body,
            ink(&AppTheme::txtTertiary)));
        card->bodyLayout()->addWidget(row);
        if (!open)
            continue;
        auto ads = stackColumn(4);
        ads->layout()->setContentsMargins(ZoomScope::px(ads, 16), 0, 0, 0);
        const std::optional<AdsResult> adsResult = _model->ads(id);
        if (!adsResult) {
            // Held results cleared (a new time range): asked again once
            // this build is done.
            if (!_model->isLoadingAds(id))
                QMetaObject::invokeMethod(
                    this,
                    [guard = QPointer<AdSetsSection>(this), id] {
                        if (guard && guard->_expanded.contains(id))
                            guard->_model->loadAds(id);
                    },
                    Qt::QueuedConnection);
            ads->layout()->addWidget(rowsSkeleton(2, true));
        } else if (adsResult->ads.isEmpty() && adsResult->errors.isEmpty()) {
            ads->layout()->addWidget(
                text(ads_detail::noAdsText, KitText::small, ink(&AppTheme::txtSecondary)));
        } else {
            if (!adsResult->errors.isEmpty())
                ads->layout()->addWidget(errorBanner(adsResult->errors));
            for (int a = 0; a < adsResult->ads.size(); ++a) {
                if (a > 0)
                    ads->layout()->addWidget(new ElegantDivider);
                ads->layout()->addWidget(adRow(adsResult->ads[a], this));
            }
        }
        card->bodyLayout()->addWidget(ads);
    }
    _column->addWidget(card);
    if (platform == AdsPlatform::linkedin)
        _column->addWidget(infoNote(ads_detail::linkedInNote()));
}

DailyTrendCard::DailyTrendCard(AdDetailViewModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model)
{
    auto card = new ElegantCard(this);
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    card->bodyLayout()->addWidget(text(
        ads_detail::trendCaption(_model->platformLabel()), KitText::small, ink(&AppTheme::txtSecondary)));
    _chart = new KitLineChart;
    _chart->setFixedHeight(ZoomScope::px(_chart, 180));
    card->bodyLayout()->addWidget(_chart);
    _empty = text(QString(), KitText::small, ink(&AppTheme::txtTertiary));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setFixedHeight(ZoomScope::px(_empty, 180));
    card->bodyLayout()->addWidget(_empty);
    card->bodyLayout()->addWidget(infoNote(ads_detail::trendFootnote(_model->platformLabel())));
    connect(_model, &ViewModel::changed, this, &DailyTrendCard::render);
    render();
}

void DailyTrendCard::render()
{
    const ads_detail::TrendSeries series = _model->trend();
    const bool empty = series.dates.isEmpty();
    _chart->setVisible(!empty);
    _empty->setVisible(empty);
    if (empty) {
        _empty->setText(ads_detail::trendEmptyText(_model->isLoadingTrend()));
        return;
    }
    QList<double> values;
    for (qint64 total : series.totals)
        values << double(total);
    const ads_detail::TrendAxis axis = ads_detail::trendAxis(series.totals);
    KitLineChart::Settings settings;
    settings.maxY = axis.maxY;
    settings.interval = axis.interval;
    settings.bottomStep = ads_detail::bottomLabelStep(int(series.dates.size()));
    settings.leftLabel = [](double value) { return ads_text::compact(qint64(value)); };
    const QStringList dates = series.dates;
    const QList<qint64> totals = series.totals;
    settings.bottomLabel = [dates](int index) { return ads_detail::bottomLabel(dates, index); };
    settings.tooltip = [dates, totals](int index) -> QString {
        return dates.value(index) + QLatin1Char('\n') + ads_text::compact(totals.value(index));
    };
    _chart->setSeries(values, settings);
}

AdDetailPage::AdDetailPage(QString platform, QString campaignId, std::optional<AdCampaignMetrics> handedOver,
    AdsServices services, QWidget* parent)
    : QWidget(parent)
{
    _model = new AdDetailViewModel(
        std::move(platform), std::move(campaignId), std::move(handedOver), std::move(services), this);
    auto content = new QWidget;
    _stack = new QVBoxLayout(content);
    // Narrow windows give the body no side band: keep it off the edges.
    Zoom::setMargins(content, _stack, 16, 16, 16, 24);
    _faces = new LoadFaces(content);
    auto loading = new QWidget;
    auto loadingColumn = new QVBoxLayout(loading);
    Zoom::setMargins(loading, loadingColumn, 16, 16, 16, 24);
    auto placeholders = stackColumn(16);
    placeholders->layout()->addWidget(skeleton(2));
    auto tiles = new QWidget;
    auto tileFlow = new KitFlowLayout(tiles, ZoomScope::px(tiles, 12), ZoomScope::px(tiles, 12));
    for (int i = 0; i < 6; ++i) {
        auto tile = skeleton(2);
        tile->setFixedWidth(ZoomScope::px(tile, 140));
        tileFlow->addWidget(tile);
    }
    placeholders->layout()->addWidget(tiles);
    placeholders->layout()->addWidget(skeleton(3));
    loadingColumn->addWidget(placeholders);
    loadingColumn->addStretch();
    _faces->setLoadingFace(loading);
    _faces->setEmptyContent({ AdDetailViewModel::notFoundText, {}, KitIcon::none, {} });
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    _scaffold = AppScaffold::fill(this, _model->title(), _faces, options);
    connect(_model, &ViewModel::changed, this, &AdDetailPage::render);
    render();
    QMetaObject::invokeMethod(
        this,
        [model = QPointer<AdDetailViewModel>(_model)] {
            if (model)
                model->open();
        },
        Qt::QueuedConnection);
}

QString AdDetailPage::title() const
{
    return _model->title();
}

void AdDetailPage::render()
{
    _scaffold->setTitle(_model->title());
    const AdDetailViewModel::Shows shows = _model->shows();
    // A handed-over campaign is built once; by path the body follows the data.
    if (_built && shows == _shown && (shows != AdDetailViewModel::Shows::campaign || _body))
        return;
    _built = true;
    _shown = shows;
    if (_body) {
        _body->hide();
        _body->deleteLater();
        _body = nullptr;
        _trend = nullptr;
        _adSets = nullptr;
    }
    if (shows == AdDetailViewModel::Shows::loading) {
        _faces->setLoading();
        return;
    }
    if (shows == AdDetailViewModel::Shows::notFound) {
        _faces->setPhase(LoadFaces::Phase::empty);
        return;
    }
    _faces->showContent();
    const AdCampaignMetrics campaign = *_model->campaign();
    const QString platform = _model->platformLabel();
    _body = stackColumn(12);
    QVBoxLayout* l = static_cast<QVBoxLayout*>(_body->layout());
    QList<QWidget*> header { new ElegantToneChip(platform, ElegantTone::neutral) };
    if (campaign.status)
        header << new ElegantToneChip(
            campaign_status::label(*campaign.status), ads_text::statusTone(*campaign.status));
    if (campaign.objective && !campaign.objective->isEmpty())
        header << text(ads_detail::friendly(*campaign.objective), mutedItalic, ink(&AppTheme::txtTertiary));
    header << text(
        QStringLiteral("Campaign \u00b7 ") + campaign.id, KitText::captionLight, ink(&AppTheme::txtTertiary));
    l->addWidget(flow(header));
    Zoom::addSpacing(_body, l, 8);
    l->addWidget(new ElegantSectionLabel(QStringLiteral("The numbers")));
    QList<QWidget*> figureTiles;
    for (const ads_detail::Tile& t : ads_detail::tiles(campaign.metrics))
        figureTiles << new ElegantStatTile(t.value, t.label, ElegantTone::neutral);
    l->addWidget(new TileRows(figureTiles));
    Zoom::addSpacing(_body, l, 8);
    l->addWidget(new ElegantSectionLabel(QStringLiteral("What I am seeing")));
    auto reading = new ElegantCard;
    reading->bodyLayout()->addWidget(
        text(ads_detail::describe(campaign, platform), KitText::body, ink(&AppTheme::txtPrimary), 0));
    l->addWidget(reading);
    Zoom::addSpacing(_body, l, 8);
    l->addWidget(new ElegantSectionLabel(QStringLiteral("Daily trend")));
    _trend = new DailyTrendCard(_model);
    l->addWidget(_trend);
    Zoom::addSpacing(_body, l, 8);
    l->addWidget(new ElegantSectionLabel(QStringLiteral("Audiences in this campaign")));
    _adSets = new AdSetsSection(_model);
    l->addWidget(_adSets);
    l->addStretch();
    _stack->addWidget(_body);
}
