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
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/roving_focus_group.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/tile_style.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QLabel* briefingLabel(const QString& text, const QFont& font, bool muted = false)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    if (muted)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* smallCaps(const QString& text, const TileStyle& s)
{
    return briefingLabel(text.toUpper(), s.briefingCaps, true);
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

using Style = std::shared_ptr<const TileStyle>;

// A painted one-line row of the rail: the module strip and icon, the count,
// the label and headline, a chevron turned while expanded. It takes clicks
// and the keyboard as the kit's widgets do (the kit's ring when focused
// from the keyboard).
class BriefingRow : public KitWidget {
public:
    std::function<void()> onTap;
    BriefingRow(Style style, const HomeWidget& tile, briefing::RailEntry row, QColor colour, bool expanded)
        : _style(std::move(style))
        , _tile(tile)
        , _row(std::move(row))
        , _colour(std::move(colour))
        , _expanded(expanded)
    {
        setClickable(true);
        setFont(_style->body);
        setFixedHeight(qRound(_style->briefingRowHeight));
        setToolTip(_row.headline ? _row.label + QStringLiteral("  ·  ") + *_row.headline : _row.label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TileStyle& s = *_style;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = s.px(6);
        p.setPen(QPen(AppTheme::bdrHairline(this), 1));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(card, radius, radius);
        const qreal opacity = _row.quiet ? 0.55 : 1.0;
        QPainterPath clip;
        clip.addRoundedRect(card, radius, radius);
        p.save();
        p.setClipPath(clip);
        p.setOpacity(opacity);
        p.fillRect(QRectF(0, 0, s.px(4), height()), _colour);
        p.restore();
        p.setOpacity(opacity);
        qreal x = s.px(16);
        const double iconSize = s.px(18);
        const QRectF icon(x, (height() - iconSize) / 2.0, iconSize, iconSize);
        if (!_tile.iconAsset || !KitIcons::paintSvg(p, icon, *_tile.iconAsset, _colour))
            KitIcons::paint(
                p, icon, KitIcon(char32_t(_tile.icon ? _tile.icon : uint(KitIcon::barChart))), _colour);
        x += iconSize + s.px(10);
        p.setPen(AppTheme::txtPrimary(this));
        if (_row.count > 0) {
            p.setFont(s.rowCount);
            const QString count = QString::number(_row.count);
            const qreal w = QFontMetricsF(p.font()).horizontalAdvance(count);
            p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter, count);
            x += w + s.px(10);
        }
        const qreal right = width() - s.px(36);
        p.setFont(font());
        QFontMetricsF metrics(p.font());
        const QString label = metrics.elidedText(_row.label, Qt::ElideRight, right - x);
        p.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter, label);
        x += metrics.horizontalAdvance(label);
        if (_row.headline && x < right - s.px(40)) {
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
        p.translate(width() - s.px(22), height() / 2.0);
        if (_expanded)
            p.rotate(90);
        const double chevron = s.px(16);
        KitIcons::paint(p, QRectF(-chevron / 2, -chevron / 2, chevron, chevron), KitIcon::chevronRight,
            AppTheme::txtSecondary(this));
    }
    void clicked() override
    {
        if (onTap)
            onTap();
    }

private:
    Style _style;
    HomeWidget _tile;
    briefing::RailEntry _row;
    QColor _colour;
    bool _expanded;
};

// A pill of the tab strip.
class BriefingChip : public KitWidget {
public:
    std::function<void()> onTap;
    BriefingChip(const TileStyle& s, QString text, QColor colour, bool active)
        : _text(std::move(text))
        , _colour(std::move(colour))
        , _active(active)
    {
        setClickable(true);
        setFont(active ? s.action : s.footer);
        setFixedSize(
            int(QFontMetricsF(font()).horizontalAdvance(_text)) + qRound(s.px(24)), qRound(s.chipHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_active) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::withAlpha(_colour, 0.10));
            p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        // The area's colour tints the chosen pill; its text takes the
        // theme's ink, which reads on the tint in both themes (a dark area
        // colour would not on the dark card).
        p.setPen(_active ? AppTheme::txtPrimary(this) : AppTheme::txtTertiary(this));
        p.drawText(rect(), Qt::AlignCenter, _text);
        // The ring follows the pill, not the kit's rounded rectangle.
        if (showsFocusRing())
            KitPaint::focusRing(p, this, QRectF(rect()), height() / 2.0);
    }
    void clicked() override
    {
        if (onTap)
            onTap();
    }

private:
    QString _text;
    QColor _colour;
    bool _active;
};

// A goal row: a card bordered in the status colour with its dot, title,
// status and days to the horizon.
class GoalRow : public KitWidget {
public:
    std::function<void()> onTap;
    GoalRow(Style style, QString title, briefing::GoalStatus status, std::optional<QString> days)
        : _style(std::move(style))
        , _title(std::move(title))
        , _status(std::move(status))
        , _days(std::move(days))
    {
        setClickable(true);
        setFont(_style->body);
        setFixedHeight(qRound(_style->goalRowHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TileStyle& s = *_style;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = _status.colour.value_or(AppTheme::txtTertiary(this));
        p.setPen(QPen(AppTheme::withAlpha(colour, 0.45), 1.2));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), s.px(6), s.px(6));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const double dot = s.px(10);
        p.drawEllipse(QRectF(s.px(14), (height() - dot) / 2.0, dot, dot));
        QString tail;
        if (!_status.label.isEmpty())
            tail = _status.label;
        const QString days = _days ? QStringLiteral("·  ") + *_days : QString();
        const qreal statusWidth = QFontMetricsF(s.action).horizontalAdvance(tail);
        const qreal daysWidth = QFontMetricsF(s.footer).horizontalAdvance(days);
        const qreal right = width() - s.px(32);
        const qreal titleRight = right - statusWidth - daysWidth - (tail.isEmpty() ? 0 : s.px(8))
            - (days.isEmpty() ? 0 : s.px(6));
        const qreal titleLeft = s.px(34);
        p.setFont(font());
        p.setPen(AppTheme::txtPrimary(this));
        p.drawText(QRectF(titleLeft, 0, titleRight - titleLeft, height()), Qt::AlignVCenter,
            QFontMetricsF(p.font()).elidedText(_title, Qt::ElideRight, titleRight - titleLeft));
        qreal x = titleRight + s.px(8);
        if (!tail.isEmpty()) {
            p.setFont(s.action);
            p.setPen(colour);
            p.drawText(QRectF(x, 0, statusWidth + 1, height()), Qt::AlignVCenter, tail);
            x += statusWidth + s.px(6);
        }
        if (!days.isEmpty()) {
            p.setFont(s.footer);
            p.setPen(AppTheme::txtSecondary(this));
            p.drawText(QRectF(x, 0, daysWidth + 1, height()), Qt::AlignVCenter, days);
        }
        const double chevron = s.px(16);
        KitIcons::paint(p, QRectF(width() - s.px(26), (height() - chevron) / 2.0, chevron, chevron),
            KitIcon::chevronRight, AppTheme::txtSecondary(this));
    }
    void clicked() override
    {
        if (onTap)
            onTap();
    }

private:
    Style _style;
    QString _title;
    briefing::GoalStatus _status;
    std::optional<QString> _days;
};

} // namespace

DashboardBriefingView::DashboardBriefingView(BriefingServices services, QWidget* parent)
    : QScrollArea(parent)
    , _services(std::move(services))
    , _rows(new RovingFocusGroup(this))
    , _windows(new RovingFocusGroup(this))
{
    setObjectName(QStringLiteral("dashboardBriefing"));
    // No Tab stop of its own: Tab goes to the controls inside.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _style = TileStyle::at(this);
    // Tab lands on the window shown until another was focused.
    _windows->setPreferred([this]() -> QWidget* {
        const QString shown = QStringLiteral("window:") + briefingWindowLabel(_active);
        const QList<QWidget*> chips = _windows->members();
        const auto it = std::find_if(chips.cbegin(), chips.cend(),
            [&shown](const QWidget* chip) { return chip->objectName() == shown; });
        return it == chips.cend() ? nullptr : *it;
    });
    // A row or window reached from the keyboard (or given back after a
    // rebuild) scrolls into view; one focused by a press stays where it is,
    // or the release would miss it.
    for (RovingFocusGroup* group : { _rows, _windows }) {
        connect(group, &RovingFocusGroup::memberFocused, this, [this](QWidget* member) {
            if (_content && _content->isAncestorOf(member) && QApplication::mouseButtons() == Qt::NoButton)
                ensureWidgetVisible(member);
        });
    }
}

bool DashboardBriefingView::event(QEvent* event)
{
    const bool handled = QScrollArea::event(event);
    // The zoom changed, or the view was shown or moved under another scope:
    // built again at the zoom now in force.
    if ((event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange
            || event->type() == QEvent::Show)
        && TileStyle::at(this) != _style)
        rebuild();
    return handled;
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
            resetLoads();
        }
    }
    rebuild();
}

std::optional<ReportLoad> DashboardBriefingView::loadFor(BriefingTimeWindow window) const
{
    const auto it = _loads.find(window);
    if (it == _loads.end() || it->second.isIdle())
        return std::nullopt;
    return it->second;
}

void DashboardBriefingView::toggleRow(const QString& tileId)
{
    resetLoads();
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
    runDetached(ensureLoaded(_active));
}

QCoro::Task<> DashboardBriefingView::ensureLoaded(BriefingTimeWindow window)
{
    if (window == BriefingTimeWindow::today || !_expandedId)
        co_return;
    // A failed window loads again; one loading or loaded stays.
    if (const auto it = _loads.find(window);
        it != _loads.end() && !it->second.isIdle() && !it->second.hasFailed())
        co_return;
    const auto tile = std::find_if(
        _tiles.cbegin(), _tiles.cend(), [this](const HomeWidget& t) { return t.id == *_expandedId; });
    if (tile == _tiles.cend())
        co_return;
    const LoadState::Ticket ticket = _loads[window].begin();
    rebuild();
    QPointer<DashboardBriefingView> self(this);
    std::optional<PeriodActivityReport> report;
    try {
        if (_services.fetchReport)
            report = co_await _services.fetchReport(*tile, window);
        else
            report = co_await period_report::fetchModuleActivityReport(*tile, window);
    } catch (const std::exception&) {
        report.reset();
    }
    if (!self)
        co_return;
    // The windows' loads are never removed, only reset.
    ReportLoad& load = _loads[window];
    if (!load.isCurrent(ticket))
        co_return;
    if (report)
        load.set(std::move(*report));
    else
        load.fail({});
    rebuild();
}

void DashboardBriefingView::resetLoads()
{
    for (auto& [window, load] : _loads)
        load.reset();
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
    BriefingHeroWash(QColor tone, double radius)
        : _tone(std::move(tone))
        , _radius(radius)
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
        shape.addRoundedRect(QRectF(rect()), _radius, _radius);
        painter.fillPath(shape, wash);
    }

private:
    QColor _tone;
    double _radius;
};

} // namespace

QWidget* DashboardBriefingView::buildHero(const HomeWidget& tile)
{
    const briefing::HeroTexts texts = briefing::heroTexts(tile);
    const TileStyle& s = *_style;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 8);
    column->addWidget(smallCaps(QStringLiteral("Right now"), s));
    column->addWidget(briefingLabel(texts.title, s.briefingTitle));
    if (!texts.seeing.isEmpty()) {
        Zoom::addSpacing(body, column, 4);
        column->addWidget(smallCaps(QStringLiteral("What I am seeing"), s));
        for (const QString& line : texts.seeing)
            column->addWidget(briefingLabel(line, s.body));
    }
    if (texts.doingNext) {
        Zoom::addSpacing(body, column, 4);
        column->addWidget(smallCaps(QStringLiteral("What I would do next"), s));
        column->addWidget(briefingLabel(*texts.doingNext, s.body));
    }
    if (!texts.actions.isEmpty()) {
        auto* buttons = new QWidget;
        auto* flow = new QHBoxLayout(buttons);
        Zoom::setMargins(buttons, flow, 0, 8, 0, 0);
        Zoom::setSpacing(buttons, flow, 8);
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
            button->setObjectName(QStringLiteral("heroAction:%1").arg(i));
            flow->addWidget(button);
        }
        flow->addStretch(1);
        column->addWidget(buttons);
    }
    const QColor tone = ElegantSurface::toneColour(kitTone(texts.tone));
    auto* wash = new BriefingHeroWash(tone, s.px(6));
    auto* washColumn = new QVBoxLayout(wash);
    Zoom::setMargins(wash, washColumn, 16, 16, 16, 16);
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
    Zoom::setSpacing(box, column, 8);
    auto* line = new BriefingRow(_style, tile, row, colour, _expandedId == tile.id);
    line->setObjectName(QStringLiteral("row:") + tile.id);
    line->onTap = [this, id = tile.id] { toggleRow(id); };
    column->addWidget(line);
    _rows->add(line);
    if (_expandedId == tile.id) {
        auto* indent = new QHBoxLayout;
        Zoom::setMargins(box, indent, 20, 0, 0, 0);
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
    Zoom::setSpacing(box, column, 10);
    auto* tabs = new QHBoxLayout;
    Zoom::setSpacing(box, tabs, 4);
    for (BriefingTimeWindow window : { BriefingTimeWindow::today, BriefingTimeWindow::yesterday,
             BriefingTimeWindow::lastWeek, BriefingTimeWindow::lastMonth }) {
        auto* chip = new BriefingChip(*_style, briefingWindowLabel(window), colour, window == _active);
        chip->setObjectName(QStringLiteral("window:") + briefingWindowLabel(window));
        chip->onTap = [this, window] { chooseWindow(window); };
        tabs->addWidget(chip);
        _windows->add(chip);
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
        auto* view = new LayoutTileView(inputs);
        view->setObjectName(QStringLiteral("tile:") + tile.id);
        if (_services.activateTilePlace) {
            view->setEveryPlaceActive(true);
            connect(view, &LayoutTileView::placeActivated, this,
                [this, tile](const WidgetTileHit& hit, const QPoint& globalPos) {
                    _services.activateTilePlace(tile, hit, globalPos);
                });
        }
        column->addWidget(view);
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
    Zoom::setSpacing(box, column, 8);
    column->addWidget(smallCaps(QStringLiteral("Where you stand"), *_style));
    const QList<HomeWidgetPreviewItem> items = HomeWidgetPreview::previewItems(tile);
    for (int i = 0; i < items.size(); ++i) {
        const HomeWidgetPreviewItem& item = items.at(i);
        auto* row = new GoalRow(_style, item.title, briefing::goalStatus(item.meta),
            briefing::daysToHorizonLabel(item.meta, QDateTime::currentDateTime()));
        row->setObjectName(QStringLiteral("goal:%1").arg(i));
        row->onTap = [this, i] { openGoal(i); };
        column->addWidget(row);
        _rows->add(row);
    }
    return box;
}

void DashboardBriefingView::rebuild()
{
    _style = TileStyle::at(this);
    const TileStyle& s = *_style;
    const int scrollTop = verticalScrollBar()->value();
    // The new content keeps the keyboard's place: the row and the window
    // focused last, and the focus itself when it was in the old content
    // (parked on the view meanwhile, so that it does not wander off as the
    // old content goes).
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && _content && _content->isAncestorOf(focused);
    const QString focusedName = hadFocus ? focused->objectName() : QString();
    const auto* focusedTile = hadFocus ? qobject_cast<const LayoutTileView*>(focused) : nullptr;
    const int tilePlace = focusedTile ? focusedTile->focusedPlace() : 0;
    const QString lastRow = _rows->lastFocused() ? _rows->lastFocused()->objectName() : QString();
    const QString lastWindow = _windows->lastFocused() ? _windows->lastFocused()->objectName() : QString();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    _rows->clear();
    _windows->clear();
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    Zoom::setMargins(content, outer, 24, 20, 24, 20);
    auto* columnHolder = new QWidget;
    columnHolder->setMaximumWidth(s.gridListWidth);
    auto* column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addStretch(1);
    outer->addWidget(columnHolder, 100);
    outer->addStretch(1);
    if (_hero) {
        column->addWidget(buildHero(_tiles.at(*_hero)));
        Zoom::addSpacing(columnHolder, column, 32);
    }
    for (const briefing::RailBand& band : _bands) {
        if (band.areaKey)
            column->addWidget(smallCaps(band.label, s));
        if (band.areaKey)
            Zoom::addSpacing(columnHolder, column, 8);
        for (int i = 0; i < band.rows.size(); ++i) {
            if (i > 0)
                Zoom::addSpacing(columnHolder, column, 8);
            column->addWidget(buildRow(band.rows.at(i)));
        }
        Zoom::addSpacing(columnHolder, column, 24);
    }
    if (const std::optional<int> goals = briefing::goalsTile(_tiles))
        column->addWidget(buildGoals(_tiles.at(*goals)));
    column->addStretch(1);
    // The old content goes once control is back in the event loop: a row
    // rebuilds the view from its own click, and a zoom change is still
    // walking the old widgets when the view rebuilds on it.
    if (QWidget* old = takeWidget())
        old->deleteLater();
    setWidget(content);
    _content = content;
    placeInTabChain(content);
    verticalScrollBar()->setValue(scrollTop);
    for (RovingFocusGroup* group : { _rows, _windows }) {
        const QString& last = group == _rows ? lastRow : lastWindow;
        for (QWidget* member : group->members()) {
            if (!last.isEmpty() && member->objectName() == last) {
                group->setLastFocused(member);
                break;
            }
        }
    }
    // The focus goes to the control of the same name (a row, a window, a
    // hero action), as from the keyboard: the ring shows again when the
    // last input was a key.
    if (!focusedName.isEmpty()) {
        const QList<QWidget*> named = content->findChildren<QWidget*>(focusedName);
        const auto it = std::find_if(
            named.cbegin(), named.cend(), [](const QWidget* w) { return w->focusPolicy() != Qt::NoFocus; });
        if (it != named.cend()) {
            if (auto* view = qobject_cast<LayoutTileView*>(*it))
                view->setFocusedPlace(tilePlace);
            (*it)->setFocus(Qt::TabFocusReason);
        }
    }
}

void DashboardBriefingView::placeInTabChain(QWidget* content)
{
    // After the last control before the view (Qt orders only widgets that
    // take the focus), so Tab goes from there into the content and from the
    // content on to what follows the view.
    QWidget* previous = previousInFocusChain();
    while (previous && previous != window() && previous->focusPolicy() == Qt::NoFocus)
        previous = previous->previousInFocusChain();
    if (!previous || previous == window() || isAncestorOf(previous))
        return;
    QList<QWidget*> stops;
    for (QWidget* w = content->nextInFocusChain(); w != content && content->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus)
            stops << w;
    }
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}
