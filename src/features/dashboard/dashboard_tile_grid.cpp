#include "features/dashboard/dashboard_tile_grid.h"

#include "data/dashboard/dashboard_areas.h"
#include "features/dashboard/refresh_pulse.h"
#include "features/dashboard/tile_charts.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

DashboardTileGrid::DashboardTileGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
    , _style(TileStyle::at(this))
    , _pulse(new RefreshPulse(this))
{
    connect(_pulse, &RefreshPulse::tick, this, [this] {
        const int scroll = verticalScrollBar()->value();
        for (int i = 0; i < _tiles.size() && i < _rects.size(); ++i) {
            if (_tiles.at(i).has(TileFlag::isRefreshing))
                viewport()->update(_rects.at(i).translated(0, -scroll));
        }
    });
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    // One Tab stop for the whole grid; the arrows move within it.
    setFocusPolicy(Qt::StrongFocus);
    // To assistive technology a list of its tiles, each pressed as a click
    // on it opens it.
    setAccessibleName(QStringLiteral("Tiles"));
    KitAccessibleItems items;
    items.itemRole = QAccessible::Button;
    items.count = [this] { return int(std::min(_tiles.size(), _rects.size())); };
    items.item = [this](int i) {
        const QRect shown
            = _rects.at(i).translated(viewport()->pos() - QPoint(0, verticalScrollBar()->value()));
        return KitAccessibleItem { _tiles.at(i).widget.title, shown, hasFocus() && i == _focusTile };
    };
    items.press = [this](int i) {
        if (i < _tiles.size() && i < _rects.size())
            activate(i, { WidgetTileHit::Kind::tile, -1 }, viewport()->mapToGlobal(_rects.at(i).center()));
    };
    KitAccessibility::setItems(this, QAccessible::List, std::move(items));
}

void DashboardTileGrid::setTiles(QList<WidgetTileInputs> tiles)
{
    _tiles = std::move(tiles);
    _sharedTiles.clear();
    _layouts.clear(); // laid out anew from the new tiles
    for (const WidgetTileInputs& tile : std::as_const(_tiles))
        _sharedTiles << std::make_shared<const WidgetTileInputs>(tile);
    _contents.clear();
    QList<HomeWidget> widgets;
    QList<int> indices;
    for (const WidgetTileInputs& tile : std::as_const(_tiles)) {
        _contents << WidgetTileContent::read(tile.widget);
        indices << int(widgets.size());
        widgets << tile.widget;
    }
    _sections.clear();
    for (const WidgetAreaSection& band : tile_ordering::groupWidgetIndicesByArea(indices, widgets)) {
        DashboardGridSection section;
        section.areaKey = band.areaKey;
        if (band.areaKey)
            section.label = tile_ordering::widgetAreaLabel(*band.areaKey);
        section.tiles = band.indices;
        _sections << section;
    }
    _laidOutWidth = -1;
    _hover = {};
    _seekingTile = -1;
    _drag = {};
    _pulse->setActive(std::any_of(_tiles.begin(), _tiles.end(),
        [](const WidgetTileInputs& tile) { return tile.has(TileFlag::isRefreshing); }));
    // The keyboard's place stays on its tile when that tile is still shown
    // (a refresh, a move), else on the tile now at its index.
    if (_focusTile >= 0) {
        const auto same = std::find_if(_tiles.begin(), _tiles.end(),
            [this](const WidgetTileInputs& tile) { return tile.widget.id == _focusTileId; });
        if (same != _tiles.end()) {
            _focusTile = int(same - _tiles.begin());
        } else {
            _focusTile = _tiles.isEmpty() ? -1 : std::min(_focusTile, int(_tiles.size()) - 1);
            _focusTarget = 0;
            _focusTileId = _focusTile >= 0 ? _tiles.at(_focusTile).widget.id : QString();
        }
    }
    relayout();
}

int DashboardTileGrid::columnsFor(int width, const TileStyle* style)
{
    const TileStyle& s = style ? *style : *TileStyle::forZoom(1.0);
    const int inner = width - 2 * s.gridMargin;
    return std::clamp((inner + s.gridGap) / (s.gridMinColumnWidth + s.gridGap), 1, 4);
}

void DashboardTileGrid::setListMode(bool list)
{
    if (list == _listMode)
        return;
    _listMode = list;
    _laidOutWidth = -1;
    relayout();
}

void DashboardTileGrid::relayout()
{
    // A zoom change lays every tile out anew at the new zoom's style.
    if (const auto style = TileStyle::at(this); style != _style) {
        _style = style;
        _layouts.clear();
    }
    const int margin = _style->gridMargin;
    const int gap = _style->gridGap;
    const int width = viewport()->width();
    _columns = _listMode ? 1 : columnsFor(width, _style.get());
    const int inner
        = std::max(_listMode ? std::min(width - 2 * margin, _style->gridListWidth) : width - 2 * margin, 1);
    const int left = _listMode ? std::max((width - inner) / 2, margin) : margin;
    const int columnWidth = std::max((inner - (_columns - 1) * gap) / _columns, 1);
    const bool widthChanged = width != _laidOutWidth;
    _laidOutWidth = width;
    if (_layouts.size() != _tiles.size()) {
        _layouts.clear();
        for (int i = 0; i < _tiles.size(); ++i) {
            const int span = _tiles.at(i).size == WidgetTileSize::large ? std::min(2, _columns) : 1;
            _layouts << WidgetTileLayout(
                _sharedTiles.at(i), span * columnWidth + (span - 1) * gap, this, _contents.value(i));
        }
    } else if (widthChanged) {
        // The same tiles at a new width: what each shows is not read again.
        for (int i = 0; i < _tiles.size(); ++i) {
            const int span = _tiles.at(i).size == WidgetTileSize::large ? std::min(2, _columns) : 1;
            _layouts[i].setWidth(span * columnWidth + (span - 1) * gap, this);
        }
    }
    _rects = QList<QRect>(_tiles.size());
    int y = 0;
    for (DashboardGridSection& section : _sections) {
        if (section.areaKey) {
            section.headerRect = QRect(left, y, inner, _style->gridHeaderHeight);
            y += _style->gridHeaderHeight;
        } else {
            section.headerRect = QRect();
            y += _style->gridBareSectionTop;
        }
        QList<int> heights(_columns, y);
        for (int i : std::as_const(section.tiles)) {
            const int span = _tiles.at(i).size == WidgetTileSize::large ? std::min(2, _columns) : 1;
            // The run of `span` columns whose bottom is highest up.
            int best = 0;
            int bestTop = INT_MAX;
            for (int c = 0; c + span <= _columns; ++c) {
                const int top = *std::max_element(heights.begin() + c, heights.begin() + c + span);
                if (top < bestTop) {
                    bestTop = top;
                    best = c;
                }
            }
            const QRect rect(
                left + best * (columnWidth + gap), bestTop, _layouts.at(i).width(), _layouts.at(i).height());
            _rects[i] = rect;
            for (int c = best; c < best + span; ++c)
                heights[c] = rect.bottom() + 1 + gap;
        }
        y = *std::max_element(heights.begin(), heights.end()) - gap + margin;
    }
    _contentHeight = y;
    if (_focusTile >= 0)
        _focusTarget = std::clamp(_focusTarget, 0, std::max(0, int(focusTargetsOf(_focusTile).size()) - 1));
    updateScrollBar();
    syncChildren();
    viewport()->update();
}

void DashboardTileGrid::setAudioState(const WidgetTileAudioState& audio)
{
    bool relayoutNeeded = false;
    for (int i = 0; i < _tiles.size(); ++i) {
        if (!_tiles.at(i).audio)
            continue;
        _tiles[i].audio = audio;
        _sharedTiles[i] = std::make_shared<const WidgetTileInputs>(_tiles.at(i));
        if (i < _layouts.size() && !_layouts[i].updateAudio(audio)) {
            _layouts[i]
                = WidgetTileLayout(_sharedTiles.at(i), _layouts.at(i).width(), this, _contents.value(i));
            relayoutNeeded = true;
        }
    }
    if (relayoutNeeded)
        relayout();
    else
        viewport()->update();
}

QRect DashboardTileGrid::tileRect(int index) const
{
    return index >= 0 && index < _rects.size() ? _rects.at(index) : QRect();
}

void DashboardTileGrid::updateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, _contentHeight - viewport()->height()));
}

QList<int> DashboardTileGrid::visibleTiles() const
{
    QList<int> out;
    const QRect visible(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
    for (int i = 0; i < _rects.size(); ++i) {
        if (_rects.at(i).intersects(visible))
            out << i;
    }
    return out;
}

int DashboardTileGrid::dropTarget() const
{
    return _drag.moving ? _drag.target : -1;
}

int DashboardTileGrid::liveChildCount() const
{
    return int(std::count_if(
        _buttons.begin(), _buttons.end(), [](const QPointer<QToolButton>& b) { return !b.isNull(); }));
}

void DashboardTileGrid::syncChildren()
{
    const QList<int> visible = visibleTiles();
    _buttons.resize(_tiles.size());
    for (int i = 0; i < _buttons.size(); ++i) {
        const bool wanted
            = visible.contains(i) && i < _layouts.size() && !_layouts.at(i).moreButtonRect().isEmpty();
        if (!wanted && _buttons.at(i)) {
            _buttons[i]->hide();
            _spareButtons << _buttons.at(i).data();
            _buttons[i] = nullptr;
        }
    }
    const int scroll = verticalScrollBar()->value();
    for (int i : visible) {
        if (i >= _layouts.size() || _layouts.at(i).moreButtonRect().isEmpty())
            continue;
        if (!_buttons.at(i)) {
            QToolButton* button = _spareButtons.isEmpty() ? nullptr : _spareButtons.takeLast();
            if (!button) {
                button = new QToolButton(viewport());
                button->setAutoRaise(true);
                button->setCursor(Qt::PointingHandCursor);
                button->setToolTip(QStringLiteral("More options"));
                button->setAccessibleName(QStringLiteral("More options"));
                button->setStyleSheet(
                    QStringLiteral("QToolButton { background: transparent; border: none; }"));
                // The keyboard reaches the menu as a place of its tile.
                button->setFocusPolicy(Qt::NoFocus);
                connect(button, &QToolButton::clicked, this, [this, button] {
                    const int index = int(_buttons.indexOf(button));
                    if (index >= 0)
                        Q_EMIT menuRequested(index, button->mapToGlobal(QPoint(0, button->height())));
                });
            }
            _buttons[i] = button;
        }
        const QRect more = _layouts.at(i).moreButtonRect().toRect().translated(_rects.at(i).topLeft());
        _buttons.at(i)->setGeometry(more.translated(0, -scroll));
        _buttons.at(i)->show();
    }
}

void DashboardTileGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), AppTheme::bg(this));
    const int scroll = verticalScrollBar()->value();
    const QRect visible = event->rect().translated(0, scroll);
    // The areas' headings: the section label at the left, on the page.
    for (const DashboardGridSection& section : std::as_const(_sections)) {
        if (section.headerRect.isEmpty() || !section.headerRect.intersects(visible))
            continue;
        const QFont font = KitPaint::font(this, ElegantSectionLabel::spec);
        painter.setFont(font);
        painter.setPen(AppTheme::txtPrimary(this));
        const QRect text
            = section.headerRect.adjusted(0, ZoomScope::px(this, 16), 0, -ZoomScope::px(this, 12))
                  .translated(0, -scroll);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(section.label, Qt::ElideRight, text.width()));
    }
    for (int i = 0; i < _rects.size(); ++i) {
        if (!_rects.at(i).intersects(visible))
            continue;
        painter.save();
        painter.translate(_rects.at(i).topLeft() - QPoint(0, scroll));
        _layouts.at(i).paint(painter, this, _hover.tile == i ? _hover.hit : WidgetTileHit {}, _pulse->veil());
        painter.restore();
    }
    if (showsFocusRing()) {
        if (const std::optional<WidgetTileFocusTarget> place = focusedPlace())
            place->paintRing(painter, this);
    }
    if (_drag.moving && _drag.from >= 0 && _drag.from < _layouts.size()) {
        painter.setRenderHint(QPainter::Antialiasing);
        if (_drag.target >= 0) {
            painter.setPen(QPen(AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.6), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(
                QRectF(_rects.at(_drag.target).translated(0, -scroll)).adjusted(-1, -1, 1, 1), _style->px(6),
                _style->px(6));
        }
        // The tile itself follows the pointer, at most 340 logical px wide.
        const WidgetTileLayout& dragged = _layouts.at(_drag.from);
        const double scale = std::min(1.0, _style->px(340) / std::max(dragged.width(), 1));
        painter.save();
        painter.setOpacity(0.92);
        painter.translate(_drag.at - _drag.grab * scale);
        painter.scale(scale, scale);
        dragged.paint(painter, this, {}, _pulse->veil());
        painter.restore();
    }
}

void DashboardTileGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void DashboardTileGrid::scrollContentsBy(int, int)
{
    syncChildren();
    viewport()->update();
}

DashboardTileGrid::HitAt DashboardTileGrid::hitAt(const QPoint& viewportPos) const
{
    const QPoint content = viewportPos + QPoint(0, verticalScrollBar()->value());
    for (int i = 0; i < _rects.size(); ++i) {
        if (_rects.at(i).contains(content))
            return { i, _layouts.at(i).hitTest(QPointF(content - _rects.at(i).topLeft())) };
    }
    return {};
}

void DashboardTileGrid::mousePressEvent(QMouseEvent* event)
{
    if (_keyboardFocus) {
        _keyboardFocus = false;
        viewport()->update();
    }
    if (event->button() == Qt::LeftButton) {
        const HitAt hit = hitAt(event->position().toPoint());
        if (hit.tile >= 0 && hit.hit.kind == WidgetTileHit::Kind::dragHandle) {
            const QPoint content = event->position().toPoint() + QPoint(0, verticalScrollBar()->value());
            _drag = Drag { hit.tile, false, event->position().toPoint(),
                content - _rects.at(hit.tile).topLeft() };
            return;
        }
        if (hit.tile >= 0 && hit.hit.kind == WidgetTileHit::Kind::audioSeek && _tiles.at(hit.tile).audio) {
            _seekingTile = hit.tile;
            const double x = event->position().x() - _rects.at(hit.tile).left();
            if (_tiles.at(hit.tile).audio->onSeek)
                _tiles.at(hit.tile).audio->onSeek(_layouts.at(hit.tile).seekPositionAt(x));
            return;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void DashboardTileGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (_drag.from >= 0 && (event->buttons() & Qt::LeftButton)) {
        const QPoint at = event->position().toPoint();
        if (!_drag.moving && (at - _drag.at).manhattanLength() >= QApplication::startDragDistance())
            _drag.moving = true;
        if (_drag.moving) {
            _drag.at = at;
            const HitAt over = hitAt(at);
            // A tile over its own place is no target.
            _drag.target = over.tile != _drag.from ? over.tile : -1;
            viewport()->setCursor(Qt::ClosedHandCursor);
            viewport()->update();
        }
        return;
    }
    if (_seekingTile >= 0 && _seekingTile < _tiles.size() && (event->buttons() & Qt::LeftButton)) {
        const double x = event->position().x() - _rects.at(_seekingTile).left();
        if (_tiles.at(_seekingTile).audio && _tiles.at(_seekingTile).audio->onSeek)
            _tiles.at(_seekingTile).audio->onSeek(_layouts.at(_seekingTile).seekPositionAt(x));
        return;
    }
    const HitAt hit = hitAt(event->position().toPoint());
    if (hit.tile != _hover.tile || !(hit.hit == _hover.hit)) {
        _hover = hit;
        const bool clickable = hit.tile >= 0 && hit.hit.kind != WidgetTileHit::Kind::chart
            && hit.hit.kind != WidgetTileHit::Kind::trend && hit.hit.kind != WidgetTileHit::Kind::none
            && hit.hit.kind != WidgetTileHit::Kind::audioSeek;
        viewport()->setCursor(hit.hit.kind == WidgetTileHit::Kind::dragHandle ? Qt::OpenHandCursor
                : clickable                                                   ? Qt::PointingHandCursor
                                                                              : Qt::ArrowCursor);
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DashboardTileGrid::leaveEvent(QEvent* event)
{
    _hover = {};
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

void DashboardTileGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    if (_seekingTile >= 0) {
        _seekingTile = -1;
        return;
    }
    if (_drag.from >= 0) {
        const Drag drag = std::exchange(_drag, Drag {});
        viewport()->setCursor(Qt::ArrowCursor);
        viewport()->update();
        if (drag.moving && drag.target >= 0)
            Q_EMIT tileMoved(drag.from, drag.target);
        return;
    }
    const HitAt hit = hitAt(event->position().toPoint());
    if (hit.tile < 0)
        return;
    // The keyboard goes on from what was clicked.
    const QList<WidgetTileFocusTarget> targets = focusTargetsOf(hit.tile);
    const auto clicked = std::find_if(targets.begin(), targets.end(),
        [&hit](const WidgetTileFocusTarget& target) { return target.hit == hit.hit; });
    setFocusPlace(hit.tile, clicked != targets.end() ? int(clicked - targets.begin()) : 0, false);
    activate(hit.tile, hit.hit, event->globalPosition().toPoint());
}

void DashboardTileGrid::activate(int tile, const WidgetTileHit& hit, const QPoint& globalPos)
{
    if (tile < 0 || tile >= _tiles.size() || tile >= _layouts.size())
        return;
    switch (hit.kind) {
    case WidgetTileHit::Kind::row:
        Q_EMIT rowActivated(tile, hit.index);
        break;
    case WidgetTileHit::Kind::footer:
        Q_EMIT footerActivated(tile);
        break;
    case WidgetTileHit::Kind::suggestion:
        Q_EMIT suggestionActivated(tile, hit.index);
        break;
    case WidgetTileHit::Kind::more:
        Q_EMIT menuRequested(tile, globalPos);
        break;
    case WidgetTileHit::Kind::settings:
        Q_EMIT settingsRequested(tile);
        break;
    case WidgetTileHit::Kind::bringBack:
        Q_EMIT bringBackRequested(tile);
        break;
    case WidgetTileHit::Kind::tile:
        Q_EMIT tileActivated(tile);
        break;
    case WidgetTileHit::Kind::queueSend:
    case WidgetTileHit::Kind::queueHold:
        Q_EMIT queueDecisionRequested(tile, hit.index, hit.kind == WidgetTileHit::Kind::queueSend);
        break;
    case WidgetTileHit::Kind::bulk:
        Q_EMIT bulkRequested(tile, hit.index);
        break;
    case WidgetTileHit::Kind::audioToggle: {
        const std::optional<HomeWidgetPreviewItem> item = _layouts.at(tile).audioItemAt(hit);
        const std::optional<WidgetTileAudioState>& audio = _tiles.at(tile).audio;
        if (item && audio && audio->onToggle)
            audio->onToggle(*item);
        break;
    }
    case WidgetTileHit::Kind::playbarRead:
        if (const auto& playbar = _layouts.at(tile).playbar())
            Q_EMIT linkActivated(tile, tile_audio::digestRoute(*playbar));
        break;
    case WidgetTileHit::Kind::tracker:
        Q_EMIT trackerActivated(tile, hit.index);
        break;
    case WidgetTileHit::Kind::poster:
        if (const auto visual = HomeWidgetPreview::previewVisual(_tiles.at(tile).widget);
            visual && visual->embedUrl)
            Q_EMIT posterActivated(tile, *visual->embedUrl);
        break;
    case WidgetTileHit::Kind::memoryCapture:
        Q_EMIT memoryCaptureActivated(tile, hit.index);
        break;
    case WidgetTileHit::Kind::audioSeek:
    case WidgetTileHit::Kind::dragHandle:
    case WidgetTileHit::Kind::trend:
    case WidgetTileHit::Kind::chart:
    case WidgetTileHit::Kind::none:
        break;
    }
}

bool DashboardTileGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const HitAt hit = hitAt(help->pos());
        if (hit.tile >= 0 && hit.hit.kind == WidgetTileHit::Kind::chart && hit.hit.index >= 0) {
            const auto visual = HomeWidgetPreview::previewVisual(_tiles.at(hit.tile).widget);
            if (visual) {
                const auto columns = tile_charts::barColumns(visual->labels.value_or(QStringList()),
                    visual->series, visual->multiSeries, visual->valueLabels);
                QStringList seriesLabels;
                for (const HomeWidgetMultiSeries& s : visual->multiSeries)
                    seriesLabels << s.label;
                if (hit.hit.index < columns.size()) {
                    const tile_charts::BarColumn& column = columns.at(hit.hit.index);
                    QToolTip::showText(help->globalPos(),
                        tile_charts::barTooltip(column.label, column.valueText, column.stack, seriesLabels),
                        viewport());
                    return true;
                }
            }
        }
        if (hit.tile >= 0 && hit.hit.kind == WidgetTileHit::Kind::trend && hit.hit.index >= 0) {
            const auto visual = HomeWidgetPreview::previewVisual(_tiles.at(hit.tile).widget);
            if (visual) {
                QToolTip::showText(help->globalPos(),
                    tile_charts::trendTooltip(tile_charts::normalizeTrend(visual->multiSeries),
                        visual->xAxisLabels.value_or(QStringList()), hit.hit.index),
                    viewport());
                return true;
            }
        }
        if (hit.tile >= 0 && hit.hit.kind == WidgetTileHit::Kind::dragHandle) {
            QToolTip::showText(help->globalPos(), QStringLiteral("Drag to reorder"), viewport());
            return true;
        }
        if (hit.tile >= 0 && hit.hit.kind == WidgetTileHit::Kind::settings) {
            QToolTip::showText(help->globalPos(), QStringLiteral("Tune this widget"), viewport());
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool DashboardTileGrid::event(QEvent* event)
{
    const bool handled = QAbstractScrollArea::event(event);
    // Moved under another zoom scope, or the scope's factor changed.
    if ((event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange)
        && TileStyle::at(this) != _style)
        relayout();
    return handled;
}

void DashboardTileGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        _laidOutWidth = -1;
        _layouts.clear();
        relayout();
    }
}

QList<int> DashboardTileGrid::readingOrder() const
{
    QList<int> order;
    for (const DashboardGridSection& section : _sections)
        order << section.tiles;
    for (int i = 0; i < _tiles.size(); ++i) {
        if (!order.contains(i))
            order << i;
    }
    return order;
}

QList<WidgetTileFocusTarget> DashboardTileGrid::focusTargetsOf(int tile) const
{
    if (tile < 0 || tile >= _layouts.size())
        return {};
    return _layouts.at(tile).focusTargets();
}

std::optional<WidgetTileFocusTarget> DashboardTileGrid::focusedPlace() const
{
    const QList<WidgetTileFocusTarget> targets = focusTargetsOf(_focusTile);
    if (_focusTarget < 0 || _focusTarget >= targets.size() || _focusTile >= _rects.size())
        return std::nullopt;
    WidgetTileFocusTarget place = targets.at(_focusTarget);
    place.rect.translate(_rects.at(_focusTile).topLeft() - QPoint(0, verticalScrollBar()->value()));
    return place;
}

QRect DashboardTileGrid::focusRect() const
{
    const std::optional<WidgetTileFocusTarget> place = focusedPlace();
    return place ? place->rect.toAlignedRect() : QRect();
}

bool DashboardTileGrid::showsFocusRing() const
{
    return hasFocus() && _keyboardFocus && focusedPlace().has_value();
}

void DashboardTileGrid::setFocusPlace(int tile, int target, bool fromKeyboard)
{
    if (tile < 0 || tile >= _tiles.size())
        return;
    _focusTile = tile;
    _focusTarget = std::max(target, 0);
    _focusTileId = _tiles.at(tile).widget.id;
    if (fromKeyboard) {
        _keyboardFocus = true;
        scrollToFocus();
    }
    viewport()->update();
}

void DashboardTileGrid::stepFocus(int delta)
{
    const QList<int> order = readingOrder();
    const qsizetype at = order.indexOf(_focusTile);
    if (at < 0) {
        setFocusPlace(order.first(), 0, true);
        return;
    }
    int tile = _focusTile;
    int target = _focusTarget + delta;
    if (target >= focusTargetsOf(tile).size()) {
        if (at + 1 < order.size()) {
            tile = order.at(at + 1);
            target = 0;
        } else {
            target = _focusTarget;
        }
    } else if (target < 0) {
        if (at > 0) {
            tile = order.at(at - 1);
            target = int(focusTargetsOf(tile).size()) - 1;
        } else {
            target = 0;
        }
    }
    setFocusPlace(tile, target, true);
}

void DashboardTileGrid::scrollToFocus()
{
    const std::optional<WidgetTileFocusTarget> place = focusedPlace();
    if (!place)
        return;
    // The place with a gap around it, in content coordinates. A place taller
    // than the view (a whole tile) is scrolled to only when its top is not in
    // the upper half of the view.
    QScrollBar* bar = verticalScrollBar();
    const int gap = _style->gridGap;
    const int view = viewport()->height();
    const QRect rect = place->rect.toAlignedRect().translated(0, bar->value()).adjusted(0, -gap, 0, gap);
    if (rect.top() < bar->value()) {
        bar->setValue(rect.top());
    } else if (rect.bottom() + 1 > bar->value() + view) {
        if (rect.height() <= view)
            bar->setValue(rect.bottom() + 1 - view);
        else if (rect.top() > bar->value() + view / 2)
            bar->setValue(rect.top());
    }
}

void DashboardTileGrid::keyPressEvent(QKeyEvent* event)
{
    if (_tiles.isEmpty() || KitFocus::isChord(event))
        return QAbstractScrollArea::keyPressEvent(event);
    const QList<int> order = readingOrder();
    const qsizetype found = order.indexOf(_focusTile);
    const int at = int(std::max<qsizetype>(found, 0));
    switch (event->key()) {
    case Qt::Key_Down:
        stepFocus(1);
        break;
    case Qt::Key_Up:
        stepFocus(-1);
        break;
    case Qt::Key_Right:
        setFocusPlace(order.at(found < 0 ? 0 : std::min(at + 1, int(order.size()) - 1)), 0, true);
        break;
    case Qt::Key_Left:
        setFocusPlace(order.at(std::max(at - 1, 0)), 0, true);
        break;
    case Qt::Key_Home:
        setFocusPlace(order.first(), 0, true);
        break;
    case Qt::Key_End:
        setFocusPlace(order.last(), 0, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat()) {
            if (const std::optional<WidgetTileFocusTarget> place = focusedPlace()) {
                const int tile = _focusTile;
                _keyboardFocus = true;
                viewport()->update();
                activate(tile, place->hit, viewport()->mapToGlobal(place->rect.bottomLeft().toPoint()));
            }
        }
        break;
    default:
        return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}

void DashboardTileGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    _keyboardFocus = KitFocus::fromKeyboard(event->reason());
    if ((_focusTile < 0 || _focusTile >= _tiles.size()) && !_tiles.isEmpty()) {
        // The first tile on screen.
        const QList<int> visible = visibleTiles();
        const QList<int> order = readingOrder();
        const auto first
            = std::find_if(order.begin(), order.end(), [&visible](int t) { return visible.contains(t); });
        setFocusPlace(first != order.end() ? *first : order.first(), 0, false);
    }
    if (_keyboardFocus)
        scrollToFocus();
    viewport()->update();
}

void DashboardTileGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    _keyboardFocus = false;
    viewport()->update();
}
