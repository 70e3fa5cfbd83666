#include "features/dashboard/dashboard_briefing_view.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/dashboard/action_queue.h"
#include "data/insights/reports_service.h"
#include "features/dashboard/layout_tile_view.h"
#include "net/dio_client.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int briefingMaxWidth = 820;

QFont briefingFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel* briefingLabel(
    const QString& text, int pixels, QFont::Weight weight = QFont::Normal, bool muted = false)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(briefingFont(pixels, weight));
    if (muted)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* smallCaps(const QString& text)
{
    QLabel* label = briefingLabel(text.toUpper(), 11, QFont::DemiBold, true);
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    label->setFont(font);
    return label;
}

ElegantTone kitTone(PreviewTone tone)
{
    switch (tone) {
    case PreviewTone::critical:
        return ElegantTone::critical;
    case PreviewTone::warning:
        return ElegantTone::warning;
    case PreviewTone::success:
        return ElegantTone::success;
    case PreviewTone::info:
        return ElegantTone::info;
    case PreviewTone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

// A painted one-line row of the rail: the module strip and icon, the count,
// the label and headline, a chevron turned while expanded.
class BriefingRow : public QWidget {
public:
    std::function<void()> onTap;
    BriefingRow(const HomeWidget& tile, briefing::RailEntry row, QColor colour, bool expanded)
        : _tile(tile)
        , _row(std::move(row))
        , _colour(std::move(colour))
        , _expanded(expanded)
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(48);
        setToolTip(_row.headline ? _row.label + QStringLiteral("  ·  ") + *_row.headline : _row.label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppTheme::bdrHairline(this), 1));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(card, 6, 6);
        const qreal opacity = _row.quiet ? 0.55 : 1.0;
        QPainterPath clip;
        clip.addRoundedRect(card, 6, 6);
        p.save();
        p.setClipPath(clip);
        p.setOpacity(opacity);
        p.fillRect(QRectF(0, 0, 4, height()), _colour);
        p.restore();
        p.setOpacity(opacity);
        qreal x = 16;
        const QRectF icon(x, (height() - 18) / 2.0, 18, 18);
        if (!_tile.iconAsset || !KitIcons::paintSvg(p, icon, *_tile.iconAsset, _colour))
            KitIcons::paint(
                p, icon, KitIcon(char32_t(_tile.icon ? _tile.icon : uint(KitIcon::barChart))), _colour);
        x += 18 + 10;
        p.setPen(AppTheme::txtPrimary(this));
        if (_row.count > 0) {
            p.setFont(briefingFont(14, QFont::DemiBold));
            const QString count = QString::number(_row.count);
            const qreal w = QFontMetricsF(p.font()).horizontalAdvance(count);
            p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter, count);
            x += w + 10;
        }
        const qreal right = width() - 36;
        p.setFont(briefingFont(14));
        QFontMetricsF metrics(p.font());
        const QString label = metrics.elidedText(_row.label, Qt::ElideRight, right - x);
        p.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter, label);
        x += metrics.horizontalAdvance(label);
        if (_row.headline && x < right - 40) {
            const QString separator = QStringLiteral("  ·  ");
            p.setOpacity(opacity * 0.5);
            p.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter, separator);
            x += metrics.horizontalAdvance(separator);
            p.setOpacity(opacity);
            p.setPen(AppTheme::txtSecondary(this));
            p.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter,
                metrics.elidedText(*_row.headline, Qt::ElideRight, right - x));
        }
        p.setOpacity(opacity * 0.7);
        p.translate(width() - 22, height() / 2.0);
        if (_expanded)
            p.rotate(90);
        KitIcons::paint(p, QRectF(-8, -8, 16, 16), KitIcon::chevronRight, AppTheme::txtSecondary(this));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap();
    }

private:
    HomeWidget _tile;
    briefing::RailEntry _row;
    QColor _colour;
    bool _expanded;
};

// A pill of the tab strip.
class BriefingChip : public QWidget {
public:
    std::function<void()> onTap;
    BriefingChip(QString text, QColor colour, bool active)
        : _text(std::move(text))
        , _colour(std::move(colour))
        , _active(active)
    {
        setCursor(Qt::PointingHandCursor);
        setFont(briefingFont(13, active ? QFont::DemiBold : QFont::Normal));
        setFixedSize(int(QFontMetricsF(font()).horizontalAdvance(_text)) + 24, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_active) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::withAlpha(_colour, 0.10));
            p.drawRoundedRect(QRectF(rect()), 14, 14);
        }
        p.setPen(_active ? _colour : AppTheme::txtTertiary(this));
        p.drawText(rect(), Qt::AlignCenter, _text);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (onTap && event->button() == Qt::LeftButton)
            onTap();
    }

private:
    QString _text;
    QColor _colour;
    bool _active;
};

// A goal row: a card bordered in the status colour with its dot, title,
// status and days to the horizon.
class GoalRow : public QWidget {
public:
    std::function<void()> onTap;
    GoalRow(QString title, briefing::GoalStatus status, std::optional<QString> days)
        : _title(std::move(title))
        , _status(std::move(status))
        , _days(std::move(days))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(44);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = _status.colour.value_or(AppTheme::txtTertiary(this));
        p.setPen(QPen(AppTheme::withAlpha(colour, 0.45), 1.2));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(14, height() / 2.0 - 5, 10, 10));
        QString tail;
        if (!_status.label.isEmpty())
            tail = _status.label;
        const QString days = _days ? QStringLiteral("·  ") + *_days : QString();
        p.setFont(briefingFont(13, QFont::DemiBold));
        const qreal statusWidth = QFontMetricsF(p.font()).horizontalAdvance(tail);
        p.setFont(briefingFont(13));
        const qreal daysWidth = QFontMetricsF(p.font()).horizontalAdvance(days);
        const qreal right = width() - 32;
        const qreal titleRight
            = right - statusWidth - daysWidth - (tail.isEmpty() ? 0 : 8) - (days.isEmpty() ? 0 : 6);
        p.setFont(briefingFont(14));
        p.setPen(AppTheme::txtPrimary(this));
        p.drawText(QRectF(34, 0, titleRight - 34, height()), Qt::AlignVCenter,
            QFontMetricsF(p.font()).elidedText(_title, Qt::ElideRight, titleRight - 34));
        qreal x = titleRight + 8;
        if (!tail.isEmpty()) {
            p.setFont(briefingFont(13, QFont::DemiBold));
            p.setPen(colour);
            p.drawText(QRectF(x, 0, statusWidth + 1, height()), Qt::AlignVCenter, tail);
            x += statusWidth + 6;
        }
        if (!days.isEmpty()) {
            p.setFont(briefingFont(13));
            p.setPen(AppTheme::txtSecondary(this));
            p.drawText(QRectF(x, 0, daysWidth + 1, height()), Qt::AlignVCenter, days);
        }
        KitIcons::paint(p, QRectF(width() - 26, height() / 2.0 - 8, 16, 16), KitIcon::chevronRight,
            AppTheme::txtSecondary(this));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (onTap && event->button() == Qt::LeftButton)
            onTap();
    }

private:
    QString _title;
    briefing::GoalStatus _status;
    std::optional<QString> _days;
};

} // namespace

DashboardBriefingView::DashboardBriefingView(BriefingServices services, QWidget* parent)
    : QScrollArea(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("dashboardBriefing"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void DashboardBriefingView::setTiles(QList<HomeWidget> tiles)
{
    _tiles = std::move(tiles);
    _hero = briefing::pickHero(_tiles);
    _colours = briefing::assignModuleColors(_tiles);
    _bands = briefing::railBands(_tiles, _hero, _services.eligible);
    if (_expandedId) {
        const bool stillShown = std::any_of(
            _tiles.cbegin(), _tiles.cend(), [this](const HomeWidget& t) { return t.id == *_expandedId; });
        if (!stillShown) {
            _expandedId.reset();
            _loads.clear();
            ++_expansion;
        }
    }
    rebuild();
}

std::optional<ReportLoad> DashboardBriefingView::loadFor(BriefingTimeWindow window) const
{
    const auto it = _loads.find(window);
    if (it == _loads.end())
        return std::nullopt;
    return it->second;
}

void DashboardBriefingView::toggleRow(const QString& tileId)
{
    ++_expansion;
    _loads.clear();
    _active = BriefingTimeWindow::today;
    if (_expandedId == tileId)
        _expandedId.reset();
    else
        _expandedId = tileId;
    rebuild();
}

void DashboardBriefingView::chooseWindow(BriefingTimeWindow window)
{
    if (!_expandedId)
        return;
    _active = window;
    rebuild();
    runDetached(ensureLoaded(window));
}

void DashboardBriefingView::retry()
{
    const auto it = _loads.find(_active);
    if (it != _loads.end() && it->second.status == ReportLoad::Status::error)
        _loads.erase(it);
    runDetached(ensureLoaded(_active));
}

QCoro::Task<> DashboardBriefingView::ensureLoaded(BriefingTimeWindow window)
{
    if (window == BriefingTimeWindow::today || !_expandedId)
        co_return;
    if (const auto it = _loads.find(window);
        it != _loads.end() && it->second.status != ReportLoad::Status::error)
        co_return;
    const auto tile = std::find_if(
        _tiles.cbegin(), _tiles.cend(), [this](const HomeWidget& t) { return t.id == *_expandedId; });
    if (tile == _tiles.cend())
        co_return;
    const quint64 expansion = _expansion;
    _loads[window] = ReportLoad { ReportLoad::Status::loading, std::nullopt };
    rebuild();
    QPointer<DashboardBriefingView> self(this);
    ReportLoad result { ReportLoad::Status::error, std::nullopt };
    try {
        PeriodActivityReport report;
        if (_services.fetchReport)
            report = co_await _services.fetchReport(*tile, window);
        else
            report = co_await period_report::fetchModuleActivityReport(*tile, window);
        result = ReportLoad { ReportLoad::Status::loaded, report };
    } catch (const std::exception&) {
        result = ReportLoad { ReportLoad::Status::error, std::nullopt };
    }
    if (!self || expansion != _expansion)
        co_return;
    _loads[window] = result;
    rebuild();
}

void DashboardBriefingView::open(const QString& route) const
{
    if (!route.isEmpty() && _services.openRoute)
        _services.openRoute(route);
}

void DashboardBriefingView::openHeroAction(int action)
{
    if (!_hero)
        return;
    const briefing::HeroTexts texts = briefing::heroTexts(_tiles.at(*_hero));
    if (action >= 0 && action < texts.actions.size())
        open(texts.actions.at(action).route);
}

void DashboardBriefingView::openGoal(int item)
{
    const std::optional<int> goals = briefing::goalsTile(_tiles);
    if (!goals)
        return;
    const QList<HomeWidgetPreviewItem> items = HomeWidgetPreview::previewItems(_tiles.at(*goals));
    if (item < 0 || item >= items.size())
        return;
    const HomeWidgetPreviewItem& row = items.at(item);
    QString subject;
    if (row.meta && row.meta->is_object()) {
        if (const Json* anchor = json::find(*row.meta, "anchorSubjectId"); anchor && anchor->is_string())
            subject = json::toQString(anchor->get<std::string>());
    }
    runDetached(doOpenGoal(subject, row.route.value_or(QString())));
}

QCoro::Task<> DashboardBriefingView::doOpenGoal(QString subjectId, QString route)
{
    QPointer<DashboardBriefingView> self(this);
    if (!subjectId.isEmpty()) {
        std::optional<QString> reportId;
        try {
            if (_services.latestReportId) {
                reportId = co_await _services.latestReportId(subjectId);
            } else {
                ReportsService reports(&DioClient::instance());
                reportId = co_await reports.getLatestReportIdForSubject(subjectId);
            }
        } catch (const std::exception&) {
            reportId.reset();
        }
        if (!self)
            co_return;
        if (reportId && !reportId->isEmpty()) {
            open(QStringLiteral("/reports/") + url_utils::pathSegment(*reportId));
            co_return;
        }
    }
    open(route);
}

namespace {

// The hero's top-down wash: 5 % of its tone fading into the card by 60 %
// of the height.
class BriefingHeroWash : public QWidget {
public:
    explicit BriefingHeroWash(QColor tone)
        : _tone(std::move(tone))
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient wash(0, 0, 0, height());
        wash.setColorAt(0, AppTheme::withAlpha(_tone, 0.05));
        wash.setColorAt(0.6, AppTheme::withAlpha(_tone, 0.0));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, wash);
    }

private:
    QColor _tone;
};

} // namespace

QWidget* DashboardBriefingView::buildHero(const HomeWidget& tile)
{
    const briefing::HeroTexts texts = briefing::heroTexts(tile);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(smallCaps(QStringLiteral("Right now")));
    column->addWidget(briefingLabel(texts.title, 22, QFont::DemiBold));
    if (!texts.seeing.isEmpty()) {
        column->addSpacing(4);
        column->addWidget(smallCaps(QStringLiteral("What I am seeing")));
        for (const QString& line : texts.seeing)
            column->addWidget(briefingLabel(line, 14));
    }
    if (texts.doingNext) {
        column->addSpacing(4);
        column->addWidget(smallCaps(QStringLiteral("What I would do next")));
        column->addWidget(briefingLabel(*texts.doingNext, 14));
    }
    if (!texts.actions.isEmpty()) {
        auto* buttons = new QWidget;
        auto* flow = new QHBoxLayout(buttons);
        flow->setContentsMargins(0, 8, 0, 0);
        flow->setSpacing(8);
        for (int i = 0; i < texts.actions.size(); ++i) {
            QWidget* button = nullptr;
            if (i == 0) {
                auto* primary = new PrimaryButton(texts.actions.at(i).actionLabel);
                connect(primary, &PrimaryButton::activated, this, [this, i] { openHeroAction(i); });
                button = primary;
            } else {
                auto* plain = new TextActionButton(texts.actions.at(i).actionLabel);
                connect(plain, &TextActionButton::activated, this, [this, i] { openHeroAction(i); });
                button = plain;
            }
            flow->addWidget(button);
        }
        flow->addStretch(1);
        column->addWidget(buttons);
    }
    const QColor tone = ElegantSurface::toneColour(kitTone(texts.tone));
    auto* wash = new BriefingHeroWash(tone);
    auto* washColumn = new QVBoxLayout(wash);
    washColumn->setContentsMargins(16, 16, 16, 16);
    washColumn->addWidget(body);
    auto* card = new ElegantCard(wash, CardStyles::lifted, nullptr);
    card->setPadding(KitInsets::all(0));
    card->setObjectName(QStringLiteral("briefingHero"));
    card->setAccentColour(tone);
    return card;
}

QWidget* DashboardBriefingView::buildRow(const briefing::RailEntry& row)
{
    const HomeWidget& tile = _tiles.at(row.tile);
    const QColor colour = briefing::colorForModule(period_report::moduleIdFromShapeId(tile), _colours);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* line = new BriefingRow(tile, row, colour, _expandedId == tile.id);
    line->setObjectName(QStringLiteral("row:") + tile.id);
    line->onTap = [this, id = tile.id] { toggleRow(id); };
    column->addWidget(line);
    if (_expandedId == tile.id) {
        auto* indent = new QHBoxLayout;
        indent->setContentsMargins(20, 0, 0, 0);
        indent->addWidget(buildExpanded(tile));
        column->addLayout(indent);
    }
    return box;
}

QWidget* DashboardBriefingView::buildExpanded(const HomeWidget& tile)
{
    const QColor colour = briefing::colorForModule(period_report::moduleIdFromShapeId(tile), _colours);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("expanded:") + tile.id);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(4);
    for (BriefingTimeWindow window : { BriefingTimeWindow::today, BriefingTimeWindow::yesterday,
             BriefingTimeWindow::lastWeek, BriefingTimeWindow::lastMonth }) {
        auto* chip = new BriefingChip(briefingWindowLabel(window), colour, window == _active);
        chip->onTap = [this, window] { chooseWindow(window); };
        tabs->addWidget(chip);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);
    if (_active == BriefingTimeWindow::today) {
        WidgetTileInputs inputs;
        if (_services.tileInputs) {
            inputs = _services.tileInputs(tile);
        } else {
            inputs.widget = tile;
            inputs.size = WidgetTileSize::large;
        }
        column->addWidget(new LayoutTileView(inputs));
    } else {
        const QString moduleTitle
            = briefing::moduleLabel(period_report::moduleIdFromShapeId(tile), tile.title);
        auto* card = new PeriodReportCard(
            _active, colour, loadFor(_active), moduleTitle, period_report::readSubjectName(tile));
        connect(card, &PeriodReportCard::retryRequested, this, &DashboardBriefingView::retry);
        column->addWidget(card);
    }
    return box;
}

QWidget* DashboardBriefingView::buildGoals(const HomeWidget& tile)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(smallCaps(QStringLiteral("Where you stand")));
    const QList<HomeWidgetPreviewItem> items = HomeWidgetPreview::previewItems(tile);
    for (int i = 0; i < items.size(); ++i) {
        const HomeWidgetPreviewItem& item = items.at(i);
        auto* row = new GoalRow(item.title, briefing::goalStatus(item.meta),
            briefing::daysToHorizonLabel(item.meta, QDateTime::currentDateTime()));
        row->onTap = [this, i] { openGoal(i); };
        column->addWidget(row);
    }
    return box;
}

void DashboardBriefingView::rebuild()
{
    const int scrollTop = verticalScrollBar()->value();
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 20, 24, 20);
    auto* columnHolder = new QWidget;
    columnHolder->setMaximumWidth(briefingMaxWidth);
    auto* column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addStretch(1);
    outer->addWidget(columnHolder, 100);
    outer->addStretch(1);
    if (_hero) {
        column->addWidget(buildHero(_tiles.at(*_hero)));
        column->addSpacing(32);
    }
    for (const briefing::RailBand& band : _bands) {
        if (band.areaKey)
            column->addWidget(smallCaps(band.label));
        if (band.areaKey)
            column->addSpacing(8);
        for (int i = 0; i < band.rows.size(); ++i) {
            if (i > 0)
                column->addSpacing(8);
            column->addWidget(buildRow(band.rows.at(i)));
        }
        column->addSpacing(24);
    }
    if (const std::optional<int> goals = briefing::goalsTile(_tiles))
        column->addWidget(buildGoals(_tiles.at(*goals)));
    column->addStretch(1);
    setWidget(content);
    _content = content;
    verticalScrollBar()->setValue(scrollTop);
}
