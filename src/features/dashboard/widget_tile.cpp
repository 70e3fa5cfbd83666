#include "features/dashboard/widget_tile.h"

#include "features/dashboard/tile_charts.h"
#include "features/dashboard/widget_tile_geometry.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/tile_style.h"

#include <algorithm>
#include <cmath>

WidgetTileLayout::WidgetTileLayout(WidgetTileInputs inputs, int width, const QWidget* context,
    std::shared_ptr<const WidgetTileContent> content)
    : WidgetTileLayout(
        std::make_shared<const WidgetTileInputs>(std::move(inputs)), width, context, std::move(content))
{ }

WidgetTileLayout::WidgetTileLayout(std::shared_ptr<const WidgetTileInputs> inputs, int width,
    const QWidget* context, std::shared_ptr<const WidgetTileContent> content)
    : _inputs(std::move(inputs))
    , _width(width)
    , _content(content ? std::move(content) : WidgetTileContent::read(_inputs->widget))
{
    _body = widget_tile::chooseBody(*_content, _inputs->size, _inputs->maxItems);
    _stages = _content->stages;
    placeBlocks(context, true);
}

void WidgetTileLayout::setWidth(int width, const QWidget* context)
{
    if (width == _width)
        return;
    _width = width;
    placeBlocks(context, false);
}

void WidgetTileLayout::placeBlocks(const QWidget* context, bool gather)
{
    _style = TileStyle::at(context);
    const TileStyle& s = *_style;
    _blocks.clear();
    _moreRect = {};
    _settingsRect = {};
    _handleRect = {};
    if (widget_tile::hasMenu(*_inputs))
        _moreRect
            = QRectF(_width - s.controlInset - s.controlSize, s.controlTop, s.controlSize, s.controlSize);
    if (_inputs->has(TileFlag::canOpenSettings) && widget_tile::widgetInstanceId(_inputs->widget)) {
        const double right = _moreRect.isEmpty() ? _width - s.controlInset : _moreRect.left() - s.controlGap;
        _settingsRect = QRectF(right - s.controlSize, s.controlTop, s.controlSize, s.controlSize);
    }
    if (_inputs->has(TileFlag::hasDragHandle)) {
        const double right = !_settingsRect.isEmpty() ? _settingsRect.left() - s.controlGap
            : !_moreRect.isEmpty()                    ? _moreRect.left() - s.controlGap
                                                      : _width - s.controlInset;
        _handleRect = QRectF(right - s.handleWidth, s.px(12), s.handleWidth, s.handleHeight);
    }
    if (_body.rich)
        layoutRich(gather);
    else
        layoutSmall();
}

QColor WidgetTileLayout::accent(const QWidget* context) const
{
    return AppTheme::accentText(context, QColor::fromRgba(_inputs->widget.color));
}

double WidgetTileLayout::controlsRoom() const
{
    const TileStyle& s = *_style;
    return (_moreRect.isEmpty() ? 0 : s.controlSize + s.controlInset)
        + (_settingsRect.isEmpty() ? 0 : s.controlSize + s.controlGap)
        + (_handleRect.isEmpty() ? 0 : s.handleWidth + s.controlGap);
}

void WidgetTileLayout::layoutSmall()
{
    const TileStyle& s = *_style;
    double height = s.padding + s.smallIcon + s.padding;
    const bool secondLine = _inputs->widget.subtitle || !_content->renderable;
    if (secondLine)
        height = std::max(height, s.padding + s.titleLine + s.lineGap + s.subtitleLine + s.padding);
    if (!_stages.isEmpty())
        height += s.lineGap + s.legendLine;
    _blocks << Block { Block::Kind::small, QRectF(0, 0, _width, height) };
    _height = int(std::ceil(height));
}

void WidgetTileLayout::layoutRich(bool gather)
{
    // `gather` false: what the tile shows was read before; only the places
    // and the heights that follow the width are worked out again.
    const TileStyle& s = *_style;
    const double inner = _width - 2 * s.padding;
    double y = s.padding;
    _blocks << Block { Block::Kind::header, QRectF(s.padding, y, inner, s.headerHeight) };
    y += s.headerHeight + s.blockGap;
    const auto add = [&](Block::Kind kind, double height, int index = -1) {
        _blocks << Block { kind, QRectF(s.padding, y, inner, height), index };
        y += height;
    };
    const auto rowHeight
        = [&s](const HomeWidgetPreviewItem& item) { return item.subtitle ? s.rowTall : s.rowShort; };
    if (gather) {
        _rows = widget_tile::rows(_content->items, _content->remainder, _body.itemCap);
        if (_inputs->audio)
            _playbar = _content->playbar;
        _visual = _content->visual;
        _activeRow = activeRowFor(_inputs->audio);
        for (const HomeWidgetPreviewItem& tracker : _content->trackers) {
            if (!_inputs->hiddenTrackerIds.contains(tracker.id))
                _trackers << tracker;
        }
        // Memory captures waiting for consent; a decided one leaves at once.
        for (const HomeWidgetPreviewItem& capture :
            HomeWidgetPreview::pendingMemoryCaptures(_inputs->widget)) {
            if (!_inputs->hiddenActionIds.contains(capture.id))
                _captures << capture;
        }
        const bool sectioned = _inputs->has(TileFlag::sectioned);
        if (!sectioned)
            _analysis = _content->analysis;
        _queue = _content->queue;
        if (_queue && _queue->hasRenderableContent()) {
            for (const ActionItem& item : _queue->items) {
                if (!_inputs->hiddenActionIds.contains(item.id)
                    && item.messageMode() != QStringLiteral("window-closed"))
                    _queueItems << item;
            }
        } else {
            _queue.reset();
            if (!sectioned)
                _suggestions = widget_tile::offeredSuggestions(*_inputs, _content->suggestions);
        }
    }
    if (_playbar)
        add(Block::Kind::playbar, s.playbarHeight), y += s.blockGap;
    if (_body.showVisual && _visual) {
        const HomeWidgetPreviewVisual& v = *_visual;
        switch (v.kind) {
        case WidgetVisualKind::sparkline:
            if (v.series.size() >= 2)
                add(Block::Kind::sparkline, s.sparklineHeight), y += s.blockGap;
            break;
        case WidgetVisualKind::multiLine:
            if (!v.multiSeries.isEmpty() && v.xAxisLabels && v.xAxisLabels->size() >= 2
                && !tile_charts::normalizeTrend(v.multiSeries).isEmpty())
                add(Block::Kind::trend, s.trendHeight), y += s.blockGap;
            break;
        case WidgetVisualKind::bars:
            if (v.labels && !v.labels->isEmpty() && (!v.series.isEmpty() || !v.multiSeries.isEmpty()))
                add(Block::Kind::bars, s.barsHeight), y += s.blockGap;
            break;
        case WidgetVisualKind::statGrid:
            if (!v.stats.isEmpty()) {
                const int rowsCount = int(widget_tile::statGridRows(int(v.stats.size())).size());
                add(Block::Kind::stats, rowsCount * s.statRowHeight + (rowsCount - 1) * s.blockGap),
                    y += s.blockGap;
            }
            break;
        case WidgetVisualKind::stream:
            if (v.embedUrl && !v.embedUrl->isEmpty())
                add(Block::Kind::stream, std::min(inner * 9 / 16, s.streamMaxHeight)), y += s.blockGap;
            break;
        case WidgetVisualKind::donut:
            break;
        }
    }
    if (!_stages.isEmpty())
        add(Block::Kind::stages, s.stageBarHeight + s.blockGap + s.legendLine), y += s.blockGap;
    if (_activeRow >= 0)
        add(Block::Kind::audioProgress, s.audioProgressHeight), y += s.blockGap;
    if (!_trackers.isEmpty()) {
        add(Block::Kind::trackingCaption, s.captionHeight);
        for (int i = 0; i < _trackers.size(); ++i)
            add(Block::Kind::tracker, rowHeight(_trackers.at(i)), i);
        y += s.blockGap;
    }
    for (int i = 0; i < _rows.shown.size(); ++i)
        add(Block::Kind::row, rowHeight(_rows.shown.at(i)), i);
    if (widget_tile::showsFooter(*_inputs, _rows.hidden))
        add(Block::Kind::footer, s.footerHeight);
    if (!_captures.isEmpty()) {
        y += s.blockGap;
        add(Block::Kind::memoryCaption, s.captionHeight);
        for (int i = 0; i < _captures.size(); ++i)
            add(Block::Kind::memoryCapture, rowHeight(_captures.at(i)), i);
    }
    if (_analysis) {
        const QString headline = _analysis->headline.value_or(QString()).trimmed();
        const QStringList bullets = _analysis->bullets.mid(0, 3);
        if (!headline.isEmpty() || !bullets.isEmpty()) {
            y += s.blockGap;
            double h = s.panelInset + s.headingLine + s.blockGap;
            if (!headline.isEmpty())
                h += widget_tile::wrappedTextHeight(s.headline, headline, inner - 2 * s.panelInset);
            if (!bullets.isEmpty())
                h += s.blockGap;
            for (const QString& bullet : bullets)
                h += widget_tile::wrappedTextHeight(s.body, bullet, inner - s.px(40)) + s.lineGap;
            add(Block::Kind::analysis, h + s.panelInset);
        } else {
            _analysis.reset();
        }
    }
    if (_queue) {
        y += s.blockGap;
        add(Block::Kind::queueHeading, s.queueHeadingHeight);
        if (_queueItems.isEmpty()) {
            const QString text = _queue->suppressed ? _queue->suppressed->message : _queue->synthesisOnEmpty;
            add(Block::Kind::queueItem, widget_tile::wrappedTextHeight(s.body, text, inner) + s.px(12), -1);
            if (_queue->suppressed && _inputs->has(TileFlag::canDecideActions)) {
                add(Block::Kind::bringBack, s.bringBackHeight);
                if (_inputs->reopenError && !_inputs->has(TileFlag::reopenedSuppressed))
                    add(Block::Kind::bringBackError,
                        widget_tile::wrappedTextHeight(s.footer, *_inputs->reopenError, inner) + s.lineGap);
            }
        }
        if (_inputs->has(TileFlag::canSendActions) && _inputs->has(TileFlag::offersBulk)
            && !_queueItems.isEmpty()) {
            for (int i = 0; i < _queue->bulkOperators.size(); ++i)
                add(Block::Kind::bulk, s.bulkHeight, i);
        }
        for (int i = 0; i < std::min<qsizetype>(_queueItems.size(), 3); ++i)
            add(Block::Kind::queueItem, s.queueItemHeight, i), y += s.itemGap;
    } else {
        if (!_suggestions.isEmpty()) {
            y += s.blockGap;
            add(Block::Kind::queueHeading, s.queueHeadingHeight);
            for (int i = 0; i < _suggestions.size(); ++i)
                add(Block::Kind::suggestion, s.suggestionHeight, i), y += s.itemGap;
        }
    }
    _height = int(std::ceil(y + s.padding));
}

bool WidgetTileLayout::hasAudioButton(const HomeWidgetPreviewItem& item) const
{
    // A marker wins over the audio button; without an audio state a
    // playable row shows its next mark.
    return !item.marker && _inputs->audio && tile_audio::isPlayable(item);
}

int WidgetTileLayout::activeRowFor(const std::optional<WidgetTileAudioState>& audio) const
{
    if (!audio || !audio->activeItemId)
        return -1;
    for (int i = 0; i < _rows.shown.size(); ++i) {
        if (_rows.shown.at(i).id == *audio->activeItemId)
            return i;
    }
    return -1;
}

bool WidgetTileLayout::updateAudio(const WidgetTileAudioState& audio)
{
    if (!_inputs->audio || activeRowFor(audio) != _activeRow)
        return false;
    auto inputs = std::make_shared<WidgetTileInputs>(*_inputs); // others may share the old ones
    inputs->audio = audio;
    _inputs = std::move(inputs);
    return true;
}

QRectF WidgetTileLayout::seekTrackRect() const
{
    for (const Block& block : _blocks) {
        if (block.kind == Block::Kind::audioProgress)
            return QRectF(block.rect.left() + _style->px(10),
                block.rect.top() + _style->px(8) + _style->legendLine + _style->px(4),
                block.rect.width() - _style->px(20), _style->px(16));
    }
    return {};
}

qint64 WidgetTileLayout::seekPositionAt(double x) const
{
    const QRectF track = seekTrackRect();
    if (!_inputs->audio || track.isEmpty() || _inputs->audio->totalMs() <= 0)
        return 0;
    const double share = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    return qint64(share * double(_inputs->audio->totalMs()));
}

std::optional<HomeWidgetPreviewItem> WidgetTileLayout::audioItemAt(const WidgetTileHit& hit) const
{
    if (hit.kind != WidgetTileHit::Kind::audioToggle)
        return std::nullopt;
    if (hit.index == -1 && _playbar)
        return tile_audio::playbarItem(*_playbar);
    if (hit.index >= widget_tile_geometry::trackerAudioBase
        && hit.index - widget_tile_geometry::trackerAudioBase < _trackers.size())
        return _trackers.at(hit.index - widget_tile_geometry::trackerAudioBase);
    if (hit.index >= 0 && hit.index < _rows.shown.size())
        return _rows.shown.at(hit.index);
    return std::nullopt;
}

WidgetTileHit WidgetTileLayout::hitTest(const QPointF& point) const
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= _width || point.y() >= _height)
        return {};
    if (!_moreRect.isEmpty() && _moreRect.contains(point))
        return { WidgetTileHit::Kind::more, -1 };
    if (!_settingsRect.isEmpty() && _settingsRect.contains(point))
        return { WidgetTileHit::Kind::settings, -1 };
    if (!_handleRect.isEmpty() && _handleRect.contains(point))
        return { WidgetTileHit::Kind::dragHandle, -1 };
    for (const Block& block : _blocks) {
        if (!block.rect.contains(point))
            continue;
        switch (block.kind) {
        case Block::Kind::row:
            if (hasAudioButton(_rows.shown.at(block.index))
                && widget_tile_geometry::rowAudioButton(block.rect, *_style).contains(point))
                return { WidgetTileHit::Kind::audioToggle, block.index };
            return { WidgetTileHit::Kind::row, block.index };
        case Block::Kind::tracker:
            if (hasAudioButton(_trackers.at(block.index))
                && widget_tile_geometry::rowAudioButton(block.rect, *_style).contains(point))
                return { WidgetTileHit::Kind::audioToggle,
                    widget_tile_geometry::trackerAudioBase + block.index };
            return { WidgetTileHit::Kind::tracker, block.index };
        case Block::Kind::playbar:
            if (widget_tile_geometry::playbarButton(block.rect, *_style).contains(point))
                return { WidgetTileHit::Kind::audioToggle, -1 };
            if (_inputs->audio->isActive(_playbar->digestId) && _inputs->audio->totalMs() > 0)
                return { WidgetTileHit::Kind::none, -1 };
            return { WidgetTileHit::Kind::playbarRead, -1 };
        case Block::Kind::audioProgress:
            if (_inputs->audio->totalMs() > 0
                && seekTrackRect().adjusted(-_style->px(6), 0, _style->px(6), 0).contains(point))
                return { WidgetTileHit::Kind::audioSeek, -1 };
            return { WidgetTileHit::Kind::none, -1 };
        case Block::Kind::memoryCapture:
            return { WidgetTileHit::Kind::memoryCapture, block.index };
        case Block::Kind::bringBack:
            if (_inputs->has(TileFlag::reopenedSuppressed) || _inputs->has(TileFlag::reopeningSuppressed))
                return { WidgetTileHit::Kind::none, -1 };
            return { WidgetTileHit::Kind::bringBack, -1 };
        case Block::Kind::footer:
            if (!_inputs->has(TileFlag::footerOpens))
                return { WidgetTileHit::Kind::none, -1 };
            return { WidgetTileHit::Kind::footer, -1 };
        case Block::Kind::suggestion:
            return { WidgetTileHit::Kind::suggestion, block.index };
        case Block::Kind::bulk:
            return { WidgetTileHit::Kind::bulk, block.index };
        case Block::Kind::queueItem:
            if (block.index >= 0 && _inputs->has(TileFlag::canSendActions)
                && widget_tile_geometry::queueButtonRect(block.rect, 0, *_style).contains(point))
                return { WidgetTileHit::Kind::queueSend, block.index };
            if (block.index >= 0 && _inputs->has(TileFlag::canDecideActions)
                && widget_tile_geometry::queueButtonRect(block.rect, 1, *_style).contains(point))
                return { WidgetTileHit::Kind::queueHold, block.index };
            return { WidgetTileHit::Kind::none, -1 };
        case Block::Kind::stream:
            return { WidgetTileHit::Kind::poster, -1 };
        case Block::Kind::trend:
            return { WidgetTileHit::Kind::trend,
                tile_charts::trendIndexAt(block.rect,
                    _visual && _visual->xAxisLabels ? int(_visual->xAxisLabels->size()) : 0, point.x(),
                    _style->zoom) };
        case Block::Kind::bars: {
            const int columns = _visual && _visual->labels ? int(_visual->labels->size()) : 0;
            return { WidgetTileHit::Kind::chart, tile_charts::barColumnAt(block.rect, columns, point.x()) };
        }
        default:
            break;
        }
    }
    return { WidgetTileHit::Kind::tile, -1 };
}

void WidgetTileFocusTarget::paintRing(QPainter& painter, const QWidget* context) const
{
    if (filled)
        KitPaint::focusRingOnFill(painter, context, rect, radius);
    else
        KitPaint::focusRing(painter, context, rect, radius);
}

QList<WidgetTileFocusTarget> WidgetTileLayout::focusTargets() const
{
    using Kind = WidgetTileHit::Kind;
    QList<WidgetTileFocusTarget> targets;
    if (!_style || !_inputs)
        return targets;
    const TileStyle& s = *_style;
    const double tileRadius = _inputs->has(TileFlag::sectioned) ? s.px(8) : s.radius;
    targets << WidgetTileFocusTarget { { Kind::tile, -1 }, QRectF(0, 0, _width, _height), tileRadius };
    // A place is offered only where a click at its centre hits it (a footer
    // that leads nowhere, a bring-back under way: nothing to press).
    const auto offer = [&](WidgetTileHit hit, const QRectF& rect, double radius, bool filled = false) {
        if (!rect.isEmpty() && hitTest(rect.center()) == hit)
            targets << WidgetTileFocusTarget { hit, rect, radius, filled };
    };
    offer({ Kind::settings, -1 }, _settingsRect, s.px(8));
    offer({ Kind::more, -1 }, _moreRect, s.px(8));
    const auto rowRect = [&s](const QRectF& r) { return r.adjusted(-s.px(6), 1, s.px(6), -1); };
    for (const Block& block : _blocks) {
        switch (block.kind) {
        case Block::Kind::playbar: {
            const QRectF button = widget_tile_geometry::playbarButton(block.rect, s);
            offer({ Kind::audioToggle, -1 }, button, button.height() / 2);
            offer({ Kind::playbarRead, -1 },
                QRectF(button.right() + s.iconGap, block.rect.top(),
                    block.rect.right() - button.right() - s.iconGap, block.rect.height()),
                s.px(8));
            break;
        }
        case Block::Kind::row:
        case Block::Kind::tracker: {
            const bool tracker = block.kind == Block::Kind::tracker;
            const HomeWidgetPreviewItem& item
                = tracker ? _trackers.at(block.index) : _rows.shown.at(block.index);
            if (hasAudioButton(item)) {
                const QRectF button = widget_tile_geometry::rowAudioButton(block.rect, s);
                offer({ Kind::audioToggle,
                          tracker ? widget_tile_geometry::trackerAudioBase + block.index : block.index },
                    button, button.height() / 2);
            }
            offer({ tracker ? Kind::tracker : Kind::row, block.index }, rowRect(block.rect), s.px(8));
            break;
        }
        case Block::Kind::memoryCapture:
            offer({ Kind::memoryCapture, block.index }, rowRect(block.rect), s.px(8));
            break;
        case Block::Kind::footer:
            offer({ Kind::footer, -1 }, block.rect, s.px(8));
            break;
        case Block::Kind::bringBack:
            offer({ Kind::bringBack, -1 }, block.rect, s.px(8));
            break;
        case Block::Kind::suggestion:
            offer({ Kind::suggestion, block.index }, block.rect, s.px(10));
            break;
        case Block::Kind::bulk:
            offer({ Kind::bulk, block.index }, block.rect, s.px(8));
            break;
        case Block::Kind::queueItem:
            if (block.index >= 0) {
                // "Not now" sits left of the send button.
                const QRectF hold = widget_tile_geometry::queueButtonRect(block.rect, 1, s);
                const QRectF send = widget_tile_geometry::queueButtonRect(block.rect, 0, s);
                offer({ Kind::queueHold, block.index }, hold, hold.height() / 2);
                offer({ Kind::queueSend, block.index }, send, send.height() / 2, true);
            }
            break;
        case Block::Kind::stream:
            offer({ Kind::poster, -1 }, block.rect, s.px(6));
            break;
        default:
            break;
        }
    }
    return targets;
}
