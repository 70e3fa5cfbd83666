#include "features/dashboard/widget_tile.h"

#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/dashboard_links.h"
#include "features/dashboard/tile_charts.h"
#include "features/dashboard/widget_tile_geometry.h"
#include "ui/kit/elided_line.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/rounded_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/tile_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// WidgetTileLayout's painting, from what its layout stored (the layout and
// hit testing are in widget_tile.cpp).

namespace {

// Play, pause or (while the address loads) a ring inside `circle`, in `ink`.
void paintAudioGlyph(QPainter& painter, const QRectF& circle, bool loading, bool playing, double glyph,
    const QColor& ink, const TileStyle& s)
{
    const QPointF c = circle.center();
    painter.setBrush(ink);
    painter.setPen(Qt::NoPen);
    if (loading) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ink, s.px(2), Qt::SolidLine, Qt::RoundCap));
        const double radius = glyph * 0.4;
        painter.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), 90 * 16, -270 * 16);
    } else if (playing) {
        const double h = glyph * 0.62;
        const double w = glyph * 0.18;
        painter.drawRoundedRect(QRectF(c.x() - w * 1.6, c.y() - h / 2, w, h), s.px(1), s.px(1));
        painter.drawRoundedRect(QRectF(c.x() + w * 0.6, c.y() - h / 2, w, h), s.px(1), s.px(1));
    } else {
        const double h = glyph * 0.66;
        painter.drawPolygon(QPolygonF(
            { c + QPointF(-h * 0.36, -h / 2), c + QPointF(h * 0.5, 0), c + QPointF(-h * 0.36, h / 2) }));
    }
}

// A stage legend from `x` along `top`: a dot and "label count" per stage, as
// many as fit before `right`; `spacing` after each entry.
void paintStageLegend(QPainter& painter, const QList<StageBreakdownEntry>& stages, double x, double top,
    double right, double spacing, const QWidget* context, const TileStyle& s)
{
    painter.setFont(s.legend);
    const QFontMetricsF metrics(s.legend);
    for (int i = 0; i < stages.size(); ++i) {
        const StageBreakdownEntry& e = stages.at(i);
        const QString text = e.label + u' ' + QString::number(e.count);
        const double tw = metrics.horizontalAdvance(text);
        if (x + s.px(10) + tw > right)
            break;
        painter.setPen(Qt::NoPen);
        painter.setBrush(widget_tile::stageColour(e, i, context));
        painter.drawEllipse(QRectF(x, top + s.px(6), s.px(6), s.px(6)));
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(
            QRectF(x + s.px(10), top, tw + 1, s.legendLine), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += s.px(10) + tw + spacing;
    }
}

} // namespace

void WidgetTileLayout::paintIcon(QPainter& painter, const QRectF& box, const QWidget* context) const
{
    const TileStyle& s = *_style;
    const QColor tint = accent(context);
    const QColor tile = AppTheme::accentBgTint(context, QColor::fromRgba(_inputs->widget.color));
    KitPaint::drawRoundedBox(painter, box, s.iconRadius, tile);
    const QRectF glyph = box.adjusted(s.iconInset, s.iconInset, -s.iconInset, -s.iconInset);
    if (_inputs->widget.iconAsset) {
        if (const auto asset = dashboard_links::resolveIconAsset(*_inputs->widget.iconAsset);
            asset && KitIcons::paintSvg(painter, glyph, *asset, tint))
            return;
    }
    // The icon font's glyph, or the kit's drawn outline where the font
    // lacks it (never a missing-glyph box).
    if (_inputs->widget.icon != 0)
        KitIcons::paint(painter, glyph, KitIcon(char32_t(_inputs->widget.icon)), tint);
}

void WidgetTileLayout::paint(
    QPainter& painter, const QWidget* context, WidgetTileHit hover, double refreshVeil) const
{
    const TileStyle& s = *_style;
    const bool refreshing = _inputs->has(TileFlag::isRefreshing);
    const bool sectioned = _inputs->has(TileFlag::sectioned);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (refreshing)
        painter.setOpacity(0.45);
    const QRectF card(0.5, 0.5, _width - 1, _height - 1);
    if (!sectioned) {
        const QColor fill = hover.kind == WidgetTileHit::Kind::tile ? AppTheme::bgCard(context).lighter(101)
                                                                    : AppTheme::bgCard(context);
        KitPaint::drawRoundedBox(painter, card, s.radius, fill, AppTheme::bdrHairline(context));
    }
    for (const Block& block : _blocks)
        paintBlock(painter, block, context, hover);
    if (!_moreRect.isEmpty()) {
        if (hover.kind == WidgetTileHit::Kind::more) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::subtleOverlay(context, 0.08));
            painter.drawRoundedRect(_moreRect, s.px(8), s.px(8));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::txtTertiary(context));
        const QPointF c = _moreRect.center();
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(c.x() + i * s.px(5), c.y()), s.px(1.6), s.px(1.6));
    }
    if (!_settingsRect.isEmpty()) {
        if (hover.kind == WidgetTileHit::Kind::settings) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::subtleOverlay(context, 0.08));
            painter.drawRoundedRect(_settingsRect, s.px(8), s.px(8));
        }
        const QPointF c = _settingsRect.center();
        KitIcons::paint(painter, QRectF(c.x() - s.px(8), c.y() - s.px(8), s.px(16), s.px(16)),
            KitIcon::settings, AppTheme::withAlpha(AppTheme::txtTertiary(context), 0.55));
    }
    if (!_handleRect.isEmpty()) {
        // Two columns of three dots.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(AppTheme::txtTertiary(context), 0.55));
        const QPointF c = _handleRect.center();
        for (int column = 0; column < 2; ++column) {
            for (int row = -1; row <= 1; ++row)
                painter.drawEllipse(QPointF(c.x() - s.px(2.5) + column * s.px(5), c.y() + row * s.px(5)),
                    s.px(1.5), s.px(1.5));
        }
    }
    if (refreshing) {
        painter.setOpacity(1.0);
        QPainterPath veil;
        const double radius = sectioned ? s.px(8) : s.radius;
        veil.addRoundedRect(card, radius, radius);
        painter.fillPath(veil, AppTheme::withAlpha(AppTheme::txtSecondary(context), refreshVeil));
    }
    painter.restore();
}

void WidgetTileLayout::paintBlock(
    QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const
{
    switch (block.kind) {
    case Block::Kind::small:
        return paintSmall(painter, context);
    case Block::Kind::header:
        return paintHeader(painter, block.rect, context);
    case Block::Kind::sparkline:
        return tile_charts::paintMiniChart(painter, block.rect, _visual->series, accent(context));
    case Block::Kind::trend:
        return tile_charts::paintTrendChart(
            painter, block.rect, _visual->multiSeries, _visual->xAxisLabels.value_or(QStringList()), context);
    case Block::Kind::bars:
        return paintBars(painter, block.rect, context, hover);
    case Block::Kind::stats:
        return paintStats(painter, block.rect, context);
    case Block::Kind::stream:
        return paintStream(painter, block.rect, context);
    case Block::Kind::stages:
        return paintStages(painter, block.rect, context);
    case Block::Kind::memoryCaption:
        return paintCaption(
            painter, block.rect, context, QStringLiteral("From our chats — keep these?"), false);
    case Block::Kind::trackingCaption:
        return paintCaption(painter, block.rect, context, QStringLiteral("Tracking Health"), true);
    case Block::Kind::row:
    case Block::Kind::memoryCapture:
    case Block::Kind::tracker:
        return paintRowBlock(painter, block, context, hover);
    case Block::Kind::playbar:
        return paintPlaybar(painter, block.rect, hover, context);
    case Block::Kind::audioProgress:
        return paintAudioProgress(painter, block.rect, context);
    case Block::Kind::footer:
        return paintFooter(painter, block.rect, context);
    case Block::Kind::analysis:
        return paintAnalysis(painter, block.rect, context);
    case Block::Kind::bringBack:
        return paintBringBack(painter, block.rect, context);
    case Block::Kind::bringBackError:
        return paintBringBackError(painter, block.rect, context);
    case Block::Kind::queueHeading:
        return paintQueueHeading(painter, block.rect, context);
    case Block::Kind::queueItem:
        return paintQueueItem(painter, block, context, hover);
    case Block::Kind::bulk:
        return paintBulk(painter, block, context);
    case Block::Kind::suggestion:
        return paintSuggestion(painter, block, context, hover);
    }
}

void WidgetTileLayout::paintSmall(QPainter& painter, const QWidget* context) const
{
    const TileStyle& s = *_style;
    const HomeWidget& w = _inputs->widget;
    const QRectF icon(s.padding, s.padding, s.smallIcon, s.smallIcon);
    paintIcon(painter, icon, context);
    const double x = icon.right() + s.iconGap;
    const double textWidth = _width - x - s.padding - controlsRoom();
    painter.setFont(s.smallTitle);
    painter.setPen(AppTheme::txtPrimary(context));
    double y = s.padding;
    KitPaint::drawElidedLine(painter, s.smallTitle, QRectF(x, y, textWidth, s.titleLine),
        Qt::AlignLeft | Qt::AlignVCenter, w.title);
    y += s.titleLine;
    const bool secondLine = w.subtitle || !_content->renderable;
    if (secondLine) {
        painter.setFont(s.subtitle);
        painter.setPen(AppTheme::txtSecondary(context));
        const QString text = w.subtitle.value_or(QStringLiteral("Nothing to report right now."));
        KitPaint::drawElidedLine(painter, s.subtitle, QRectF(x, y + s.lineGap, textWidth, s.subtitleLine),
            Qt::AlignLeft | Qt::AlignVCenter, text);
        y += s.lineGap + s.subtitleLine;
    }
    if (!_stages.isEmpty())
        paintStageLegend(painter, _stages, x, y + s.lineGap, _width - s.padding, s.px(10), context, s);
}

void WidgetTileLayout::paintHeader(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const TileStyle& s = *_style;
    const HomeWidget& w = _inputs->widget;
    const QRectF icon(r.left(), r.top() + s.px(2), s.headerIcon, s.headerIcon);
    paintIcon(painter, icon, context);
    const double x = icon.right() + s.iconGap;
    const double textWidth = r.right() - x - controlsRoom();
    painter.setFont(s.headerTitle);
    painter.setPen(AppTheme::txtPrimary(context));
    const bool hasSub = w.subtitle && !w.subtitle->isEmpty();
    KitPaint::drawElidedLine(painter, s.headerTitle,
        QRectF(x, r.top() + (hasSub ? 0 : s.px(9)), textWidth, s.titleLine), Qt::AlignLeft | Qt::AlignVCenter,
        w.title);
    if (hasSub) {
        painter.setFont(s.subtitle);
        painter.setPen(AppTheme::txtSecondary(context));
        KitPaint::drawElidedLine(painter, s.subtitle,
            QRectF(x, r.top() + s.titleLine, textWidth, s.subtitleLine), Qt::AlignLeft | Qt::AlignVCenter,
            *w.subtitle);
    }
}

void WidgetTileLayout::paintBars(
    QPainter& painter, const QRectF& r, const QWidget* context, WidgetTileHit hover) const
{
    const auto columns = tile_charts::barColumns(
        _visual->labels.value_or(QStringList()), _visual->series, _visual->multiSeries, _visual->valueLabels);
    tile_charts::paintBarBreakdown(painter, r, columns, _visual->multiSeries, accent(context),
        hover.kind == WidgetTileHit::Kind::chart ? hover.index : -1, context);
}

void WidgetTileLayout::paintStats(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const TileStyle& s = *_style;
    const QList<int> rowCounts = widget_tile::statGridRows(int(_visual->stats.size()));
    const QFontMetricsF deltaMetrics(s.statDelta);
    const double halfGap = s.blockGap / 2;
    const double inset = s.px(10);
    int index = 0;
    double y = r.top();
    for (int count : rowCounts) {
        const double cellWidth = r.width() / count;
        for (int c = 0; c < count; ++c, ++index) {
            const HomeWidgetStat& stat = _visual->stats.at(index);
            const QRectF cell(r.left() + c * cellWidth + (c > 0 ? halfGap : 0), y,
                cellWidth - (count > 1 ? halfGap : 0), s.statRowHeight);
            painter.setPen(QPen(AppTheme::bdrHairline(context), 1));
            painter.setBrush(AppTheme::bgCard(context));
            painter.drawRoundedRect(cell, s.px(6), s.px(6));
            painter.setFont(s.statValue);
            painter.setPen(widget_tile::toneColour(stat.tone, AppTheme::txtPrimary(context), context));
            KitPaint::drawElidedLine(painter, s.statValue, cell.adjusted(inset, s.px(8), -inset, 0),
                Qt::AlignLeft | Qt::AlignTop, stat.value);
            painter.setFont(s.statLabel);
            painter.setPen(AppTheme::txtSecondary(context));
            painter.drawText(cell.adjusted(inset, s.px(42), -inset, -s.px(6)),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, stat.label);
            if (stat.delta && !stat.delta->isEmpty()) {
                const double tw = deltaMetrics.horizontalAdvance(*stat.delta) + inset;
                const QRectF chipRect(cell.right() - inset - tw, cell.top() + inset, tw, s.px(18));
                painter.setPen(Qt::NoPen);
                // Deepened under its white label.
                painter.setBrush(
                    AppTheme::fillUnderInk(widget_tile::toneColour(stat.tone, accent(context), context)));
                painter.drawRoundedRect(chipRect, s.px(4), s.px(4));
                painter.setFont(s.statDelta);
                painter.setPen(AppTheme::role(context, TileRoles::onAccent));
                painter.drawText(chipRect, Qt::AlignCenter, *stat.delta);
            }
        }
        y += s.statRowHeight + s.blockGap;
    }
}

void WidgetTileLayout::paintStream(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const TileStyle& s = *_style;
    QPainterPath clip;
    clip.addRoundedRect(r, s.px(6), s.px(6));
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, AppTheme::withAlpha(accent(context), 0.25));
    fill.setColorAt(1, AppTheme::withAlpha(accent(context), 0.10));
    painter.fillPath(clip, fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::role(context, TileRoles::posterDisc));
    painter.drawEllipse(r.center(), s.px(24), s.px(24));
    painter.setBrush(accent(context));
    const QPointF c = r.center();
    painter.drawPolygon(QPolygonF(
        { c + QPointF(-s.px(6), -s.px(9)), c + QPointF(s.px(10), 0), c + QPointF(-s.px(6), s.px(9)) }));
}

void WidgetTileLayout::paintStages(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const TileStyle& s = *_style;
    int total = 0;
    for (const StageBreakdownEntry& e : _stages)
        total += std::max(e.count, 1);
    const double gap = s.px(2);
    const double gaps = gap * (_stages.size() - 1);
    double x = r.left();
    for (int i = 0; i < _stages.size(); ++i) {
        const double segment = (r.width() - gaps) * std::max(_stages.at(i).count, 1) / total;
        painter.setPen(Qt::NoPen);
        painter.setBrush(widget_tile::stageColour(_stages.at(i), i, context));
        painter.drawRoundedRect(
            QRectF(x, r.top(), segment, s.stageBarHeight), s.stageBarHeight / 2, s.stageBarHeight / 2);
        x += segment + gap;
    }
    paintStageLegend(painter, _stages, r.left(), r.top() + s.stageBarHeight + s.blockGap, r.right(),
        s.blockGap, context, s);
}

void WidgetTileLayout::paintCaption(
    QPainter& painter, const QRectF& r, const QWidget* context, const QString& text, bool spaced) const
{
    const TileStyle& s = *_style;
    painter.setFont(spaced ? s.trackingCaption : s.legend);
    painter.setPen(AppTheme::txtSecondary(context));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void WidgetTileLayout::paintRowBlock(
    QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const
{
    if (block.kind == Block::Kind::tracker) {
        const bool hovered = hover.kind == WidgetTileHit::Kind::tracker && hover.index == block.index;
        const bool audioHovered = hover.kind == WidgetTileHit::Kind::audioToggle
            && hover.index == widget_tile_geometry::trackerAudioBase + block.index;
        paintItemRow(painter, block.rect, _trackers.at(block.index), hovered, audioHovered, context);
        return;
    }
    const bool capture = block.kind == Block::Kind::memoryCapture;
    const HomeWidgetPreviewItem& item = capture ? _captures.at(block.index) : _rows.shown.at(block.index);
    const bool hovered
        = hover.kind == (capture ? WidgetTileHit::Kind::memoryCapture : WidgetTileHit::Kind::row)
        && hover.index == block.index;
    const bool audioHovered
        = !capture && hover.kind == WidgetTileHit::Kind::audioToggle && hover.index == block.index;
    paintItemRow(painter, block.rect, item, hovered, audioHovered, context);
}

void WidgetTileLayout::paintFooter(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const TileStyle& s = *_style;
    // Laid out only when it leads somewhere (widget_tile::showsFooter).
    const QString text = QStringLiteral("and ") + QString::number(_rows.hidden) + QStringLiteral(" more");
    painter.setFont(s.footerLink);
    painter.setPen(accent(context));
    painter.drawText(r, Qt::AlignCenter, text + QStringLiteral(" ›"));
}

void WidgetTileLayout::paintAnalysis(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const TileStyle& s = *_style;
    const double inset = s.panelInset;
    const QColor fill = AppTheme::role(context, TileRoles::analysisFill);
    KitPaint::drawRoundedBox(painter, r, s.px(10), fill);
    double y = r.top() + inset;
    painter.setFont(s.sectionHeading);
    painter.setPen(AppTheme::txtTertiary(context));
    painter.drawText(QRectF(r.left() + inset, y, r.width() - 2 * inset, s.headingLine),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("WHAT I AM SEEING"));
    y += s.headingLine + s.blockGap;
    const QString headline = _analysis->headline.value_or(QString()).trimmed();
    if (!headline.isEmpty()) {
        const double h = widget_tile::wrappedTextHeight(s.headline, headline, r.width() - 2 * inset);
        painter.setFont(s.headline);
        painter.setPen(AppTheme::txtPrimary(context));
        painter.drawText(QRectF(r.left() + inset, y, r.width() - 2 * inset, h), Qt::TextWordWrap, headline);
        y += h;
    }
    const QStringList bullets = _analysis->bullets.mid(0, 3);
    if (!bullets.isEmpty())
        y += s.blockGap;
    painter.setFont(s.body);
    for (const QString& bullet : bullets) {
        const double h = widget_tile::wrappedTextHeight(s.body, bullet, r.width() - s.px(40));
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent(context));
        painter.drawEllipse(QPointF(r.left() + s.px(18), y + s.px(9)), s.px(2.5), s.px(2.5));
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(QRectF(r.left() + s.px(28), y, r.width() - s.px(40), h), Qt::TextWordWrap, bullet);
        y += h + s.lineGap;
    }
}

void WidgetTileLayout::paintBringBack(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const TileStyle& s = *_style;
    const bool reopened = _inputs->has(TileFlag::reopenedSuppressed);
    const bool reopening = _inputs->has(TileFlag::reopeningSuppressed);
    painter.setFont(reopened || reopening ? s.footer : s.action);
    const QString text = reopened ? QStringLiteral("Brought back. Check again shortly.")
        : reopening               ? QStringLiteral("Bringing this back…")
                                  : QStringLiteral("Bring this back");
    painter.setPen(reopened || reopening ? AppTheme::txtSecondary(context) : accent(context));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void WidgetTileLayout::paintBringBackError(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    painter.setFont(_style->footer);
    painter.setPen(AppTheme::role(context, TileRoles::errorText));
    painter.drawText(r, Qt::TextWordWrap, _inputs->reopenError.value_or(QString()));
}

void WidgetTileLayout::paintQueueHeading(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    painter.setFont(_style->sectionHeading);
    painter.setPen(AppTheme::txtTertiary(context));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("WHAT I WOULD DO NEXT"));
}

void WidgetTileLayout::paintQueueItem(
    QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const
{
    const TileStyle& s = *_style;
    const QRectF& r = block.rect;
    painter.setFont(s.body);
    if (block.index < 0) {
        painter.setPen(AppTheme::txtSecondary(context));
        const QString text = _queue->suppressed ? _queue->suppressed->message : _queue->synthesisOnEmpty;
        painter.drawText(r, Qt::TextWordWrap, text);
        return;
    }
    const ActionItem& item = _queueItems.at(block.index);
    const bool canSend = _inputs->has(TileFlag::canSendActions);
    const bool canDecide = _inputs->has(TileFlag::canDecideActions);
    painter.setPen(QPen(AppTheme::bdrHairline(context), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, s.px(8), s.px(8));
    const QString text = item.context.value_or(item.draft.value_or(item.source));
    const QRectF send = widget_tile_geometry::queueButtonRect(r, 0, s);
    const QRectF hold = widget_tile_geometry::queueButtonRect(r, 1, s);
    const double inset = s.panelInset;
    const double textRight = canDecide ? hold.left() - s.px(8) : r.right() - inset;
    painter.setPen(AppTheme::txtPrimary(context));
    KitPaint::drawElidedLine(painter, s.body,
        QRectF(r.left() + inset, r.top(), textRight - r.left() - inset, r.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.setFont(s.button);
    const double pillRadius = send.height() / 2;
    if (canSend) {
        const bool hovered = hover.kind == WidgetTileHit::Kind::queueSend && hover.index == block.index;
        // The tile's accent deepened under the white label.
        const QColor fill = AppTheme::fillUnderInk(accent(context));
        painter.setPen(Qt::NoPen);
        painter.setBrush(hovered ? fill.darker(110) : fill);
        painter.drawRoundedRect(send, pillRadius, pillRadius);
        painter.setPen(AppTheme::role(context, TileRoles::onAccent));
        // A decision draft opens in the queue's card to be picked and sent.
        painter.drawText(
            send, Qt::AlignCenter, item.phase ? QStringLiteral("Review") : item.primaryAction.label);
    }
    if (canDecide) {
        const bool hovered = hover.kind == WidgetTileHit::Kind::queueHold && hover.index == block.index;
        painter.setPen(QPen(AppTheme::bdrMedium(context), 1));
        painter.setBrush(hovered ? AppTheme::subtleOverlay(context, 0.06) : Qt::transparent);
        painter.drawRoundedRect(hold, pillRadius, pillRadius);
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(hold, Qt::AlignCenter, QStringLiteral("Not now"));
    }
}

void WidgetTileLayout::paintBulk(QPainter& painter, const Block& block, const QWidget* context) const
{
    const BulkOperator& op = _queue->bulkOperators.at(block.index);
    const int count = int(action_queue_bulk::pickForOperator(op, _queueItems, {}).size());
    painter.setFont(_style->action);
    painter.setPen(count > 0 ? accent(context) : AppTheme::txtTertiary(context));
    painter.drawText(block.rect, Qt::AlignLeft | Qt::AlignVCenter,
        op.label + QStringLiteral(" (") + QString::number(count) + QStringLiteral(") ›"));
}

void WidgetTileLayout::paintSuggestion(
    QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const
{
    const TileStyle& s = *_style;
    const QRectF& r = block.rect;
    const double inset = s.panelInset;
    const SuggestedAction& action = _suggestions.at(block.index);
    const bool hovered = hover.kind == WidgetTileHit::Kind::suggestion && hover.index == block.index;
    const QColor tone = widget_tile::rowToneColour(action.tone, accent(context), context);
    painter.setPen(QPen(hovered ? AppTheme::withAlpha(tone, 0.5) : AppTheme::bdrHairline(context), 1));
    painter.setBrush(AppTheme::withAlpha(tone, hovered ? 0.08 : 0.04));
    painter.drawRoundedRect(r, s.px(10), s.px(10));
    const double bw = QFontMetricsF(s.action).horizontalAdvance(action.actionLabel) + s.px(20);
    const double textWidth = r.width() - 2 * inset - bw - s.px(8);
    painter.setFont(s.rowTitle);
    painter.setPen(AppTheme::txtPrimary(context));
    const bool hasDesc = action.description && !action.description->isEmpty();
    KitPaint::drawElidedLine(painter, s.rowTitle,
        QRectF(
            r.left() + inset, r.top() + (hasDesc ? s.px(8) : 0), textWidth, hasDesc ? s.px(20) : r.height()),
        Qt::AlignLeft | Qt::AlignVCenter, action.title);
    if (hasDesc) {
        painter.setFont(s.suggestionDescription);
        painter.setPen(AppTheme::txtSecondary(context));
        KitPaint::drawElidedLine(painter, s.suggestionDescription,
            QRectF(r.left() + inset, r.top() + s.px(28), textWidth, s.subtitleLine),
            Qt::AlignLeft | Qt::AlignVCenter, *action.description);
    }
    const QRectF pill(r.right() - inset - bw, r.center().y() - s.px(14), bw, s.px(28));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::fillUnderInk(tone));
    painter.drawRoundedRect(pill, s.px(14), s.px(14));
    painter.setFont(s.action);
    painter.setPen(AppTheme::role(context, TileRoles::onAccent));
    painter.drawText(pill, Qt::AlignCenter, action.actionLabel);
}

void WidgetTileLayout::paintItemRow(QPainter& painter, const QRectF& r, const HomeWidgetPreviewItem& item,
    bool hovered, bool audioHovered, const QWidget* context) const
{
    const TileStyle& s = *_style;
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::subtleOverlay(context, 0.05));
        painter.drawRoundedRect(r.adjusted(-s.px(6), 1, s.px(6), -1), s.px(8), s.px(8));
    }
    double x = r.left();
    const widget_tile::RowLeading leading = widget_tile::resolveLeading(item, _inputs->audio.has_value());
    const QColor tileColour = QColor::fromRgba(_inputs->widget.color);
    const double markTop = item.subtitle ? r.top() + s.px(6) : r.center().y() - s.px(10);
    const double markGap = s.iconGap;
    switch (leading.kind) {
    case widget_tile::RowLeading::Kind::audio: {
        const bool active = _inputs->audio->isActive(item.id);
        const bool loading = active && _inputs->audio->isLoading;
        const QRectF button = widget_tile_geometry::rowAudioButton(r, s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(audioHovered ? tileColour.darker(112) : tileColour);
        painter.drawEllipse(button);
        paintAudioGlyph(painter, button, loading, active && _inputs->audio->isPlaying,
            s.px(loading ? 14 : 18), AppTheme::role(context, TileRoles::onAccent), s);
        x += button.width() + markGap;
        break;
    }
    case widget_tile::RowLeading::Kind::sourceIcon: {
        const QRectF box(x, r.center().y() - s.px(14), s.px(28), s.px(28));
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(tileColour, 0.10));
        painter.drawRoundedRect(box, s.px(6), s.px(6));
        if (!KitIcons::paintSvg(
                painter, box.adjusted(s.px(7), s.px(7), -s.px(7), -s.px(7)), leading.asset, tileColour)) {
            painter.setBrush(tileColour);
            painter.drawEllipse(box.center(), s.px(3), s.px(3));
        }
        x += box.width() + markGap;
        break;
    }
    case widget_tile::RowLeading::Kind::dateChip: {
        const QRectF box(x, r.center().y() - s.px(18), s.px(36), s.px(36));
        const QColor chipAccent = QColor::fromRgba(leading.chipAccent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::accentBgTint(context, chipAccent));
        painter.drawRoundedRect(box, s.px(6), s.px(6));
        painter.setPen(AppTheme::accentText(context, chipAccent));
        painter.setFont(s.chipMonth);
        painter.drawText(
            QRectF(box.left(), box.top() + s.px(3), box.width(), s.px(12)), Qt::AlignCenter, leading.month);
        painter.setFont(s.chipDay);
        painter.drawText(QRectF(box.left(), box.top() + s.px(14), box.width(), s.px(20)), Qt::AlignCenter,
            QString::number(leading.day));
        x += box.width() + markGap;
        break;
    }
    case widget_tile::RowLeading::Kind::fileBadge: {
        const QRectF box(x, r.center().y() - s.px(16), s.px(32), s.px(32));
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::subtleOverlay(context, 0.05));
        painter.drawRoundedRect(box, s.px(6), s.px(6));
        painter.setFont(s.fileBadge);
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(box, Qt::AlignCenter, leading.extension);
        x += box.width() + markGap;
        break;
    }
    case widget_tile::RowLeading::Kind::dot: {
        const QColor dot = leading.tone == PreviewTone::neutral && leading.neutralTakesTileColour
            ? AppTheme::accentText(context, tileColour)
            : widget_tile::rowToneColour(leading.tone, AppTheme::txtSecondary(context), context);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(x + s.px(3), markTop + s.px(10)), s.px(3), s.px(3));
        x += s.px(6) + markGap;
        break;
    }
    }
    const QString trailing = item.trailing
        ? widget_tile::formatTrailing(*item.trailing, QDateTime::currentDateTime())
        : QString();
    const QFontMetricsF trailMetrics(s.trailing);
    const double trailWidth = trailing.isEmpty()
        ? 0
        : std::min(trailMetrics.horizontalAdvance(trailing) + s.px(14), r.width() / 3);
    const double textWidth = r.right() - x - trailWidth - s.px(8);
    painter.setFont(s.rowTitle);
    painter.setPen(AppTheme::txtPrimary(context));
    KitPaint::drawElidedLine(painter, s.rowTitle,
        QRectF(x, r.top() + (item.subtitle ? s.px(6) : 0), textWidth, item.subtitle ? s.px(20) : r.height()),
        Qt::AlignLeft | Qt::AlignVCenter, item.title);
    if (item.subtitle) {
        painter.setFont(s.rowSubtitle);
        painter.setPen(AppTheme::txtSecondary(context));
        KitPaint::drawElidedLine(painter, s.rowSubtitle,
            QRectF(x, r.top() + s.px(26), textWidth, s.subtitleLine), Qt::AlignLeft | Qt::AlignVCenter,
            *item.subtitle);
    }
    if (!trailing.isEmpty()) {
        const QColor tone
            = widget_tile::rowToneColour(item.trailing->tone, AppTheme::txtSecondary(context), context);
        const double chipHeight = s.px(22);
        const QRectF chip(r.right() - trailWidth,
            r.top() + (item.subtitle ? s.px(14) : (r.height() - chipHeight) / 2), trailWidth, chipHeight);
        if (item.trailing->kind == PreviewTrailingKind::badge
            || item.trailing->kind == PreviewTrailingKind::status) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::withAlpha(tone, 0.12));
            painter.drawRoundedRect(chip, s.px(6), s.px(6));
        }
        painter.setFont(s.trailing);
        painter.setPen(tone);
        painter.drawText(
            chip, Qt::AlignCenter, trailMetrics.elidedText(trailing, Qt::ElideRight, trailWidth - s.px(8)));
    }
}

void WidgetTileLayout::paintPlaybar(
    QPainter& painter, const QRectF& r, WidgetTileHit hover, const QWidget* context) const
{
    const TileStyle& s = *_style;
    const WidgetTileAudioState& audio = *_inputs->audio;
    const HomeWidgetPlaybar& playbar = *_playbar;
    const QColor tint = accent(context);
    const bool active = audio.isActive(playbar.digestId);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withAlpha(tint, 0.05));
    painter.drawRoundedRect(r, s.px(10), s.px(10));
    painter.setPen(QPen(AppTheme::subtleOverlay(context, 0.06), 0.5));
    painter.drawLine(
        QPointF(r.left() + s.px(10), r.bottom() - 0.25), QPointF(r.right() - s.px(10), r.bottom() - 0.25));
    const QRectF button = widget_tile_geometry::playbarButton(r, s);
    const bool buttonHovered = hover.kind == WidgetTileHit::Kind::audioToggle && hover.index == -1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(buttonHovered ? tint.darker(112) : tint);
    painter.drawEllipse(button);
    const double glyphInset = s.px(9);
    paintAudioGlyph(painter, button.adjusted(glyphInset, glyphInset, -glyphInset, -glyphInset),
        active && audio.isLoading, active && audio.isPlaying, button.width() - 2 * glyphInset,
        AppTheme::role(context, TileRoles::onAccent), s);
    const QRectF rest(
        button.right() + s.iconGap, r.top(), r.right() - button.right() - s.iconGap - s.px(10), r.height());
    if (active && audio.totalMs() > 0) {
        const QString position = tile_audio::formatDuration(audio.positionMs);
        const QString length = tile_audio::formatDuration(audio.totalMs());
        const QFontMetricsF metrics(s.times);
        const double left = metrics.horizontalAdvance(position);
        const double right = metrics.horizontalAdvance(length);
        painter.setFont(s.times);
        painter.setPen(AppTheme::txtTertiary(context));
        painter.drawText(QRectF(rest.left(), rest.top(), left + 1, rest.height()),
            Qt::AlignLeft | Qt::AlignVCenter, position);
        painter.drawText(QRectF(rest.right() - right - 1, rest.top(), right + 1, rest.height()),
            Qt::AlignRight | Qt::AlignVCenter, length);
        const double barHeight = s.px(3);
        const QRectF bar(rest.left() + left + s.px(8), rest.center().y() - barHeight / 2,
            rest.width() - left - right - s.px(16), barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(tint, 0.15));
        painter.drawRoundedRect(bar, s.px(2), s.px(2));
        painter.setBrush(tint);
        painter.drawRoundedRect(
            QRectF(bar.left(), bar.top(), bar.width() * audio.clampedMs() / audio.totalMs(), bar.height()),
            s.px(2), s.px(2));
        return;
    }
    if (hover.kind == WidgetTileHit::Kind::playbarRead) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::subtleOverlay(context, 0.05));
        painter.drawRoundedRect(rest.adjusted(-s.px(6), s.px(8), 0, -s.px(8)), s.px(8), s.px(8));
    }
    painter.setFont(s.rowTitle);
    painter.setPen(AppTheme::txtPrimary(context));
    const double chevron = s.px(14);
    const double textWidth = rest.width() - chevron - s.px(6);
    KitPaint::drawElidedLine(painter, s.rowTitle, QRectF(rest.left(), rest.top(), textWidth, rest.height()),
        Qt::AlignLeft | Qt::AlignVCenter, tile_audio::readLineText(playbar));
    KitIcons::paint(painter,
        QRectF(rest.right() - chevron, rest.center().y() - chevron / 2, chevron, chevron),
        KitIcon::chevronRight, AppTheme::txtTertiary(context));
}

void WidgetTileLayout::paintAudioProgress(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const TileStyle& s = *_style;
    const WidgetTileAudioState& audio = *_inputs->audio;
    const HomeWidgetPreviewItem& item = _rows.shown.at(_activeRow);
    const QColor tint = accent(context);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::subtleOverlay(context, 0.04));
    painter.drawRoundedRect(r, s.px(8), s.px(8));
    const QString timeText = tile_audio::formatDuration(audio.positionMs) + QStringLiteral(" / ")
        + tile_audio::formatDuration(audio.totalMs());
    const double timeWidth = QFontMetricsF(s.times).horizontalAdvance(timeText) + 1;
    const QRectF line(r.left() + s.px(10), r.top() + s.px(8), r.width() - s.px(20), s.legendLine);
    painter.setFont(s.times);
    painter.setPen(AppTheme::txtTertiary(context));
    painter.drawText(QRectF(line.right() - timeWidth, line.top(), timeWidth, line.height()),
        Qt::AlignRight | Qt::AlignVCenter, timeText);
    painter.setFont(s.progressTitle);
    painter.setPen(AppTheme::txtSecondary(context));
    const double titleWidth = line.width() - timeWidth - s.px(8);
    KitPaint::drawElidedLine(painter, s.progressTitle,
        QRectF(line.left(), line.top(), titleWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
        item.title);
    const QRectF track = seekTrackRect();
    const double centre = track.center().y();
    const bool enabled = audio.totalMs() > 0;
    const double share = enabled ? double(audio.clampedMs()) / audio.totalMs() : 0;
    const double thumbX = track.left() + track.width() * share;
    const double groove = s.px(2.5);
    painter.setBrush(AppTheme::subtleOverlay(context, 0.10));
    painter.drawRoundedRect(
        QRectF(track.left(), centre - groove / 2, track.width(), groove), groove / 2, groove / 2);
    painter.setBrush(enabled ? tint : AppTheme::withAlpha(tint, 0.4));
    painter.drawRoundedRect(
        QRectF(track.left(), centre - groove / 2, thumbX - track.left(), groove), groove / 2, groove / 2);
    painter.drawEllipse(QPointF(thumbX, centre), s.px(5), s.px(5));
}
