#include "features/social/analytics_page.h"

#include "data/core/format_utils.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/keyboard_pressable.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_line_chart.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/provider_icons.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QGridLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr TextSpec analyticsChipSpec { 13, 700, 0.2, 1.3 };
constexpr TextSpec analyticsChipIdleSpec { 13, 500, 0.2, 1.3 };
constexpr TextSpec analyticsValueSpec { 22, 700, 0.1, 1.3 };

const TimeRange analyticsRanges[]
    = { TimeRange::day, TimeRange::week, TimeRange::month, TimeRange::quarter, TimeRange::year };

// A platform's provider icon tinted in its colour; a neutral mark when the
// platform has none.
class AnalyticsPlatformGlyph : public KitWidget {
public:
    AnalyticsPlatformGlyph(const QString& platform, qreal size)
        : _key(social_analytics::glyphKey(platform))
        , _colour(social_analytics::platformColour(platform))
    {
        setFixedSize(ZoomScope::px(this, size), ZoomScope::px(this, size));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        ProviderIcons::paint(p, QRectF(rect()), _key, _colour);
    }

private:
    QString _key;
    QColor _colour;
};

// A total tile's place in the two-column grid: 1.4 times as wide as high
// (and never lower than what it holds).
class AnalyticsTileSlot : public QWidget {
public:
    explicit AnalyticsTileSlot(QWidget* tile)
    {
        auto box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        box->addWidget(tile);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The height follows the width the grid's column gives.
        const int tall = std::max(int(std::lround(width() / 1.4)), layout()->minimumSize().height());
        if (tall != height())
            setFixedHeight(tall);
    }
};

QWidget* analyticsMetricCard(KitIcon icon, QRgb accent, const QString& label, const QString& value)
{
    auto card = new ElegantCard(CardStyles::standard);
    auto body = new QWidget;
    auto column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 6);
    auto badge
        = new ElegantCard(CardStyle { KitInsets::all(6), 8, ElegantElevation::flat, fixedInk(accent, 0.10) });
    badge->setChild(new KitIconView(icon, 18, fixedInk(accent)));
    column->addWidget(badge, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto name = new KitLabel(label, KitText::small, ink(&AppTheme::txtSecondary));
    name->setMaxLines(1);
    column->addWidget(name);
    auto figure = new KitLabel(value, analyticsValueSpec);
    figure->setMaxLines(1);
    figure->setObjectName(QStringLiteral("metricValue"));
    column->addWidget(figure);
    card->setChild(body);
    card->setObjectName(label);
    return new AnalyticsTileSlot(card);
}

QWidget* analyticsSkeletonGrid()
{
    auto grid = new QWidget;
    auto layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(grid, layout, 12);
    for (int i = 0; i < 4; ++i) {
        auto card = new ElegantCard(CardStyles::standard);
        auto body = new QWidget;
        auto column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(body, column, 8);
        auto circle = new ShimmerLoader(30);
        circle->setShape(ShimmerLoader::Shape::circle);
        circle->setBlockWidth(30);
        column->addWidget(circle, 0, Qt::AlignLeft);
        auto label = new ShimmerLoader(12);
        label->setBlockWidth(90);
        column->addWidget(label);
        auto value = new ShimmerLoader(22);
        value->setBlockWidth(60);
        column->addWidget(value);
        card->setChild(body);
        layout->addWidget(new AnalyticsTileSlot(card), i / 2, i % 2);
    }
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return grid;
}

QWidget* analyticsStatRow(const QString& label, const QString& value)
{
    auto row = new QWidget;
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KitLabel(label, KitText::small, ink(&AppTheme::txtSecondary)));
    layout->addStretch(1);
    layout->addWidget(new KitLabel(value, KitText::small.withWeight(600), ink(&AppTheme::txtPrimary)));
    return row;
}

QWidget* analyticsAccountCard(const PlatformMetricData& rollup)
{
    const QColor colour = social_analytics::platformColour(rollup.platform);
    auto card = new ElegantCard(CardStyles::standard);
    card->setFixedWidth(ZoomScope::px(card, 170));
    auto body = new QWidget;
    auto column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 2);
    auto name = new KitLabel(rollup.displayName(), KitText::small.withWeight(600), fixedInk(colour.rgba()));
    name->setMaxLines(1);
    column->addWidget(name);
    if (!rollup.sourceLabel.isEmpty()) {
        auto source = new KitLabel(rollup.sourceLabel, KitText::captionLight, ink(&AppTheme::txtTertiary));
        source->setMaxLines(1);
        column->addWidget(source);
    }
    column->addStretch(1);
    column->addWidget(analyticsStatRow(QStringLiteral("Followers"), formatCount(rollup.followers)));
    column->addWidget(analyticsStatRow(QStringLiteral("Posts"), formatCount(rollup.posts)));
    column->addWidget(analyticsStatRow(
        QStringLiteral("Engagement"), social_analytics::accountEngagementText(rollup.engagementRate)));
    card->setChild(body);
    card->setObjectName(QStringLiteral("accountCard"));
    return card;
}

} // namespace

SocialSection::SocialSection(AnalyticsPageViewModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget;
    _column = new QVBoxLayout(holder);
    _column->setContentsMargins(0, 0, 0, 0);
    auto* placeholder = new QWidget;
    auto* blocks = new QVBoxLayout(placeholder);
    blocks->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(placeholder, blocks, 16);
    blocks->addWidget(analyticsSkeletonGrid());
    auto block = new ShimmerLoader(200);
    block->setBorderRadius(12);
    blocks->addWidget(block);
    blocks->addStretch(1);
    _faces = new LoadFaces(holder);
    _faces->setLoadingFace(placeholder);
    // The page's Reload is the way again: the failure offers none of its own.
    _faces->setRetryLabel({});
    _faces->setEmptyContent(
        { QStringLiteral("Connect social accounts to start tracking"), {}, KitIcon::barChart });
    column->addWidget(_faces);
    connect(_model, &ViewModel::changed, this, &SocialSection::render);
    render();
}

LoadFaces::Phase SocialSection::shownPhase() const
{
    return _faces->phase();
}

void SocialSection::render()
{
    _chart = nullptr;
    _scroll = nullptr;
    _faces->show(_model->state().load, _model->isEmpty());
    if (_faces->phase() != LoadFaces::Phase::content)
        return;
    // The figures of a new load: the body is made with them.
    if (_body) {
        _body->hide();
        _body->deleteLater();
    }
    _body = buildContent();
    _column->addWidget(_body, 1);
}

QWidget* SocialSection::buildContent()
{
    _scroll = KitLayouts::plainScrollArea(new QScrollArea);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto content = new QWidget;
    auto column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(content, column, 16);
    const SocialMediaSummary summary = *_model->state().summary;

    auto grid = new QGridLayout;
    Zoom::setSpacing(content, grid, 12);
    grid->addWidget(analyticsMetricCard(KitIcon::users, AppTheme::primary, QStringLiteral("Total Followers"),
                        formatCount(summary.totalFollowers)),
        0, 0);
    grid->addWidget(
        analyticsMetricCard(KitIcon::activity, BrandColours::instagramChart, QStringLiteral("Avg Engagement"),
            social_analytics::engagementText(summary.avgEngagementRate)),
        0, 1);
    grid->addWidget(analyticsMetricCard(KitIcon::fileText, BrandColours::googleChart,
                        QStringLiteral("Total Posts"), formatCount(summary.totalPosts)),
        1, 0);
    grid->addWidget(analyticsMetricCard(KitIcon::trendingUp, AppTheme::accent,
                        QStringLiteral("Total Impressions"), formatCount(summary.totalImpressions)),
        1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    const QList<PlatformMetricData>& platforms = _model->state().platforms;
    const FollowerChartModel chartModel = social_analytics::followerChart(platforms);
    if (!chartModel.series.isEmpty()) {
        auto card = new ElegantCard(CardStyles::standard);
        card->setObjectName(QStringLiteral("followerChartCard"));
        auto body = new QWidget;
        auto inner = new QVBoxLayout(body);
        inner->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(body, inner, 8);
        inner->addWidget(new KitLabel(QStringLiteral("Follower Growth"), KitText::title));
        _chart = new KitLineChart;
        _chart->setFixedHeight(ZoomScope::px(_chart, 200));
        QList<KitLineChart::Line> lines;
        for (const FollowerSeries& series : chartModel.series)
            lines << KitLineChart::Line { series.followers,
                social_analytics::platformColour(series.platform) };
        KitLineChart::Settings settings;
        settings.interval = chartModel.interval;
        settings.maxY = std::max(chartModel.interval,
            std::ceil(chartModel.maxFollowers / chartModel.interval) * chartModel.interval);
        settings.curved = false;
        settings.gradientFill = false;
        settings.fillAlpha = 0.05;
        settings.gridInk = ink(&AppTheme::bdrLight);
        settings.changeMs = 150;
        settings.leftStrip = 44;
        settings.bottomStep = chartModel.labelStep;
        settings.leftLabel = [](double value) { return social_analytics::formatCompact(qint64(value)); };
        settings.bottomLabel = [chartModel](int index) { return chartModel.bottomLabel(index); };
        settings.tooltip = [chartModel](int index) {
            QStringList rows { chartModel.bottomLabel(index) };
            for (const FollowerSeries& series : chartModel.series) {
                if (index < series.followers.size())
                    rows << series.name + QStringLiteral(": ") + formatCount(qint64(series.followers[index]));
            }
            return rows.join(QLatin1Char('\n'));
        };
        _chart->setLines(lines, int(chartModel.axisDates.size()), settings);
        inner->addWidget(_chart);
        auto legend = new QWidget;
        auto flow = new KitFlowLayout(legend);
        for (const FollowerSeries& series : chartModel.series) {
            auto entry = new QWidget;
            auto row = new QHBoxLayout(entry);
            row->setContentsMargins(0, 0, 0, 0);
            Zoom::setSpacing(entry, row, 6);
            auto dot = new ElegantCard(CardStyle { KitInsets::all(0), 4, ElegantElevation::flat,
                fixedInk(social_analytics::platformColour(series.platform).rgba()) });
            dot->setFixedSize(ZoomScope::px(dot, 8), ZoomScope::px(dot, 8));
            row->addWidget(dot);
            row->addWidget(new KitLabel(series.name, KitText::small, ink(&AppTheme::txtSecondary)));
            flow->addWidget(entry);
        }
        inner->addWidget(legend);
        card->setChild(body);
        column->addWidget(card);
    }

    const QList<PlatformGroup> groups = social_analytics::platformGroups(platforms);
    if (!groups.isEmpty())
        column->addWidget(new KitLabel(QStringLiteral("Account Analytics"), KitText::title));
    for (const PlatformGroup& group : groups) {
        auto header = new QWidget;
        auto headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(header, headerRow, 8);
        auto badge = new ElegantCard(CardStyle { KitInsets::all(5), 8, ElegantElevation::flat,
            fixedInk(social_analytics::platformColour(group.platform).rgba(), 0.10) });
        badge->setChild(new AnalyticsPlatformGlyph(group.platform, 16));
        headerRow->addWidget(badge);
        headerRow->addWidget(new KitLabel(social_analytics::platformLabel(group.platform), KitText::subtitle,
            ink(&AppTheme::txtSecondary)));
        headerRow->addStretch(1);
        column->addWidget(header);

        auto rowScroll = new QScrollArea;
        // A Tab stop whose arrows scroll the strip sideways: it shows the ring.
        KitFocus::ringWhenFocused(rowScroll);
        rowScroll->setFrameShape(QFrame::NoFrame);
        rowScroll->setWidgetResizable(true);
        rowScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rowScroll->setFixedHeight(ZoomScope::px(rowScroll, 152));
        auto strip = new QWidget;
        auto stripRow = new QHBoxLayout(strip);
        stripRow->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(strip, stripRow, 12);
        for (const PlatformMetricData& account : group.accounts) {
            QWidget* card = analyticsAccountCard(account);
            card->setFixedHeight(ZoomScope::px(card, 140));
            stripRow->addWidget(card);
        }
        stripRow->addStretch(1);
        rowScroll->setWidget(strip);
        column->addWidget(rowScroll);
    }
    column->addStretch(1);
    _scroll->setWidget(content);
    return _scroll;
}

AnalyticsPage::AnalyticsPage(SocialServices services, QWidget* parent)
    : QWidget(parent)
    , _model(new AnalyticsPageViewModel(services.analyticsClient, this))
{
    auto body = new QWidget;
    auto column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 24, 16, 24, 16);
    Zoom::setSpacing(body, column, 16);
    _chipRow = new QHBoxLayout;
    Zoom::setSpacing(body, _chipRow, 8);
    _chipRow->addStretch(1);
    column->addLayout(_chipRow);
    _section = new SocialSection(_model, body);
    column->addWidget(_section, 1);

    auto reload = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Reload"));
    connect(reload, &ElegantIconButton::activated, _model, &AnalyticsPageViewModel::reload);
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("analytics"), QStringLiteral("SM analytics"),
            QStringLiteral("Followers, engagement, reach \u2014 how your accounts are doing over time."),
            QStringLiteral("What are your"),
            QStringLiteral("your Twitter following grew 12% this month; your top-performing tweet got 8K "
                           "impressions.") } };
    options.showBack = true;
    options.fullBleed = true;
    options.actions = { reload };
    AppScaffold::fill(this, QStringLiteral("SM Account Analytics"), body, options);

    // The pull to refresh: F5 and Ctrl+R while the figures show (the
    // loading, error and empty views have nothing to pull); Reload always.
    KitKeys::installRefreshKeys(this, [this] {
        if (_section->shownPhase() == LoadFaces::Phase::content)
            _model->reload();
    });
    connect(_model, &ViewModel::changed, this, &AnalyticsPage::renderChips);
    installScreenContext(this, services.screenContext);
    renderChips();
    _model->start();
}

void AnalyticsPage::renderChips()
{
    const TimeRange current = _model->state().timeRange;
    if (!_chips.isEmpty() && current == _chipsFor)
        return;
    _chipsFor = current;
    for (ElegantCard* chip : std::as_const(_chips)) {
        chip->hide();
        chip->deleteLater();
    }
    _chips.clear();
    int at = 0;
    for (TimeRange range : analyticsRanges) {
        const bool chosen = range == current;
        auto chip = new ElegantCard(CardStyle { KitInsets::symmetric(14, 6), 16, ElegantElevation::flat,
            chosen ? fixedInk(AppTheme::primary) : ink(&AppTheme::bgSecondary), 1.0 });
        chip->setAccentColour(chosen ? QColor::fromRgba(AppTheme::primary) : AppTheme::bdrLight(this));
        chip->setChild(
            new KitLabel(time_range::label(range), chosen ? analyticsChipSpec : analyticsChipIdleSpec,
                chosen ? fixedInk(AppTheme::inkOnFill) : ink(&AppTheme::txtSecondary)));
        chip->setTappable(true);
        chip->setObjectName(time_range::label(range));
        chip->setProperty("chosen", chosen);
        connect(
            chip, &ElegantCard::activated, _model, [model = _model, range] { model->chooseRange(range); });
        _chipRow->insertWidget(at++, chip);
        _chips << chip;
    }
}

std::optional<ScreenSnapshot> AnalyticsPage::buildScreenSnapshot() const
{
    return _model->buildScreenSnapshot();
}
