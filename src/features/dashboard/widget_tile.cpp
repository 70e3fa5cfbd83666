#include "features/dashboard/widget_tile.h"

#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/dashboard_links.h"
#include "features/dashboard/period_activity_report.h"
#include "features/dashboard/tile_charts.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr double tilePadding = 16;
constexpr double tileRadius = 16;
constexpr double headerHeight = 44;
constexpr double rowHeightTall = 50;
constexpr double rowHeightShort = 36;
constexpr double footerHeight = 28;
constexpr double statRowHeight = 78;
constexpr double suggestionHeight = 56;
constexpr double queueItemHeight = 44;

const QList<QRgb>& stagePalette()
{
    static const QList<QRgb> palette { 0xFF5B8FB9, 0xFF5B9A6B, 0xFFBF7B3F, 0xFF8B6CAE, 0xFFC05746 };
    return palette;
}

QFont tileFont(double px, int weight = QFont::Normal)
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(int(std::lround(px)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QString trailingText(const PreviewItemTrailing& trailing)
{
    if (!trailing.value)
        return {};
    const Json& value = *trailing.value;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>(), 'g', 4);
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("Yes") : QStringLiteral("No");
    return {};
}

double wrappedHeight(const QFont& font, const QString& text, double width)
{
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text).height();
}

// The send (0) and not-now (1) buttons of a queue row, from the right.
QRectF queueButtonRect(const QRectF& row, int which)
{
    const QRectF send(row.right() - 12 - 64, row.center().y() - 12, 64, 24);
    return which == 0 ? send : send.translated(-64 - 8, 0);
}

} // namespace

namespace widget_tile {

bool hasRichContent(const HomeWidget& widget)
{
    if (!HomeWidgetPreview::previewItems(widget).isEmpty())
        return true;
    if (const auto visual = HomeWidgetPreview::previewVisual(widget);
        visual && visual->hasRenderableContent())
        return true;
    if (widget.metadata && widget.metadata->is_object()) {
        const auto analysis = widget.metadata->find("analysis");
        if (analysis != widget.metadata->end() && analysis->is_object())
            return true;
    }
    if (!HomeWidgetPreview::pendingMemoryCaptures(widget).isEmpty())
        return true;
    const auto queue = HomeWidgetPreview::actionQueue(widget);
    return queue && queue->hasRenderableContent();
}

WidgetTileBodyChoice chooseBody(const HomeWidget& widget, WidgetTileSize size, std::optional<int> maxItems)
{
    WidgetTileBodyChoice choice;
    switch (size) {
    case WidgetTileSize::small: {
        const auto queue = HomeWidgetPreview::actionQueue(widget);
        choice.rich = queue && queue->hasRenderableContent();
        choice.itemCap = maxItems.value_or(3);
        choice.showVisual = false;
        break;
    }
    case WidgetTileSize::medium:
        choice.rich = hasRichContent(widget);
        choice.itemCap = maxItems.value_or(3);
        choice.showVisual = true;
        break;
    case WidgetTileSize::large:
        choice.rich = hasRichContent(widget);
        choice.itemCap = maxItems.value_or(7);
        choice.showVisual = true;
        break;
    }
    return choice;
}

Rows rows(const HomeWidget& widget, int cap)
{
    Rows out;
    QSet<QString> seen;
    int distinct = 0;
    for (const HomeWidgetPreviewItem& item : HomeWidgetPreview::previewItems(widget)) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        ++distinct;
        if (out.shown.size() < cap)
            out.shown << item;
    }
    out.hidden = HomeWidgetPreview::previewRemainder(widget) + (distinct - int(out.shown.size()));
    return out;
}

QList<StageBreakdownEntry> stageBreakdown(const HomeWidget& widget)
{
    QList<StageBreakdownEntry> out;
    if (!widget.metadata || !widget.metadata->is_object())
        return out;
    const auto list = widget.metadata->find("stageBreakdown");
    if (list == widget.metadata->end() || !list->is_array())
        return out;
    for (const Json& element : *list) {
        if (!element.is_object())
            continue;
        StageBreakdownEntry entry;
        const auto text = [&](const char* key) {
            const auto it = element.find(key);
            return it != element.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                          : QString();
        };
        entry.stage = text("stage");
        entry.label = text("label");
        const auto count = element.find("count");
        if (count != element.end() && count->is_number_integer())
            entry.count = int(count->get<qint64>());
        else if (count != element.end() && count->is_number())
            entry.count = int(std::trunc(count->get<double>()));
        if (entry.count > 0 && !entry.label.isEmpty())
            out << entry;
    }
    return out;
}

QColor stageColour(const StageBreakdownEntry& entry, int index, const QWidget* context)
{
    if (entry.stage == u"OTHER")
        return AppTheme::txtTertiary(context);
    return AppTheme::accentAdapted(
        context, QColor::fromRgba(stagePalette().at(index % stagePalette().size())));
}

QList<int> statGridRows(int statCount)
{
    const int count = std::min(statCount, 4);
    if (count <= 0)
        return {};
    const int columns = count <= 2 ? count : 2;
    QList<int> out;
    for (int start = 0; start < count; start += columns)
        out << std::min(columns, count - start);
    return out;
}

bool hasMenu(const WidgetTileInputs& inputs)
{
    return !menuEntries(inputs).isEmpty() || inputs.canResizeAndPin;
}

std::optional<QString> widgetInstanceId(const HomeWidget& widget)
{
    if (!widget.metadata || !widget.metadata->is_object())
        return std::nullopt;
    const Json* id = json::find(*widget.metadata, "widgetInstanceId");
    if (!id || !id->is_string() || id->get<std::string>().empty())
        return std::nullopt;
    return json::toQString(id->get<std::string>());
}

QList<TileMenuEntry> menuEntries(const WidgetTileInputs& inputs)
{
    QList<TileMenuEntry> out;
    if (inputs.canRefresh)
        out << TileMenuEntry { TileMenuAction::refresh, QStringLiteral("Refresh widget") };
    if (inputs.canReorder)
        out << TileMenuEntry { TileMenuAction::reorderDashboard, QStringLiteral("Reorder dashboard") };
    const bool digests = inputs.canOpenDigest && !inputs.periodTabsVisible
        && period_report::widgetHasModuleActivityDigest(inputs.widget);
    if (digests) {
        const bool above = !out.isEmpty();
        for (BriefingTimeWindow window :
            { BriefingTimeWindow::yesterday, BriefingTimeWindow::lastWeek, BriefingTimeWindow::lastMonth }) {
            out << TileMenuEntry { TileMenuAction::openDigest, briefingWindowLabel(window),
                above && window == BriefingTimeWindow::yesterday, false, window };
        }
    }
    if (inputs.canResizeAndPin) {
        out << TileMenuEntry { TileMenuAction::toggleSticky,
            inputs.isSticky ? QStringLiteral("Unpin from dashboard") : QStringLiteral("Keep on dashboard"),
            digests };
    }
    if (inputs.canDismiss && inputs.widget.isDismissible) {
        out << TileMenuEntry { TileMenuAction::dismissTemporary, QStringLiteral("Dismiss for now"),
            digests && !inputs.canResizeAndPin };
        out << TileMenuEntry { TileMenuAction::dismissPersistent, QStringLiteral("Remove from dashboard"),
            false, true };
    }
    return out;
}

QColor toneColour(PreviewTone tone, const QColor& neutral)
{
    switch (tone) {
    case PreviewTone::warning:
        return QColor::fromRgba(0xFFD97548);
    case PreviewTone::critical:
        return QColor::fromRgba(0xFFFF5A5A);
    case PreviewTone::success:
        return QColor::fromRgba(0xFF2D8B3D);
    case PreviewTone::info:
        return QColor::fromRgba(0xFF0078D4);
    case PreviewTone::neutral:
        break;
    }
    return neutral;
}

QString sizeLabel(WidgetTileSize size)
{
    switch (size) {
    case WidgetTileSize::small:
        return QStringLiteral("Small");
    case WidgetTileSize::medium:
        return QStringLiteral("Medium");
    case WidgetTileSize::large:
        return QStringLiteral("Large");
    }
    return {};
}

} // namespace widget_tile

WidgetTileLayout::WidgetTileLayout(WidgetTileInputs inputs, int width, const QWidget* context)
    : _inputs(std::move(inputs))
    , _width(width)
{
    _body = widget_tile::chooseBody(_inputs.widget, _inputs.size, _inputs.maxItems);
    _stages = widget_tile::stageBreakdown(_inputs.widget);
    if (widget_tile::hasMenu(_inputs))
        _moreRect = QRectF(_width - 12 - 28, 10, 28, 28);
    if (_inputs.canOpenSettings && widget_tile::widgetInstanceId(_inputs.widget)) {
        const double right = _moreRect.isEmpty() ? _width - 12 : _moreRect.left() - 4;
        _settingsRect = QRectF(right - 28, 10, 28, 28);
    }
    if (_body.rich)
        layoutRich(context);
    else
        layoutSmall(context);
}

QColor WidgetTileLayout::accent(const QWidget* context) const
{
    return AppTheme::accentText(context, QColor::fromRgba(_inputs.widget.color));
}

void WidgetTileLayout::layoutSmall(const QWidget* context)
{
    Q_UNUSED(context)
    double height = tilePadding + 40 + tilePadding;
    const bool secondLine
        = _inputs.widget.subtitle || !HomeWidgetPreview::hasRenderableContent(_inputs.widget);
    if (secondLine)
        height = std::max(height, tilePadding + 22 + 6 + 18 + tilePadding);
    if (!_stages.isEmpty())
        height += 6 + 18;
    _blocks << Block { Block::Kind::small, QRectF(0, 0, _width, height) };
    _height = int(std::ceil(height));
}

void WidgetTileLayout::layoutRich(const QWidget* context)
{
    Q_UNUSED(context)
    const double inner = _width - 2 * tilePadding;
    double y = tilePadding;
    _blocks << Block { Block::Kind::header, QRectF(tilePadding, y, inner, headerHeight) };
    y += headerHeight + 8;
    const auto add = [&](Block::Kind kind, double height, int index = -1) {
        _blocks << Block { kind, QRectF(tilePadding, y, inner, height), index };
        y += height;
    };
    _visual = HomeWidgetPreview::previewVisual(_inputs.widget);
    if (_body.showVisual && _visual) {
        const HomeWidgetPreviewVisual& v = *_visual;
        switch (v.kind) {
        case WidgetVisualKind::sparkline:
            if (v.series.size() >= 2)
                add(Block::Kind::sparkline, 64), y += 8;
            break;
        case WidgetVisualKind::multiLine:
            if (!v.multiSeries.isEmpty() && v.xAxisLabels && v.xAxisLabels->size() >= 2
                && !tile_charts::normalizeTrend(v.multiSeries).isEmpty())
                add(Block::Kind::trend, 120 + 24), y += 8;
            break;
        case WidgetVisualKind::bars:
            if (v.labels && !v.labels->isEmpty() && (!v.series.isEmpty() || !v.multiSeries.isEmpty()))
                add(Block::Kind::bars, 168), y += 8;
            break;
        case WidgetVisualKind::statGrid:
            if (!v.stats.isEmpty()) {
                const int rowsCount = int(widget_tile::statGridRows(int(v.stats.size())).size());
                add(Block::Kind::stats, rowsCount * statRowHeight + (rowsCount - 1) * 8), y += 8;
            }
            break;
        case WidgetVisualKind::stream:
            if (v.embedUrl && !v.embedUrl->isEmpty())
                add(Block::Kind::stream, std::min(inner * 9 / 16, 260.0)), y += 8;
            break;
        case WidgetVisualKind::donut:
            break;
        }
    }
    if (!_stages.isEmpty())
        add(Block::Kind::stages, 7 + 8 + 18), y += 8;
    _rows = widget_tile::rows(_inputs.widget, _body.itemCap);
    for (int i = 0; i < _rows.shown.size(); ++i)
        add(Block::Kind::row, _rows.shown.at(i).subtitle ? rowHeightTall : rowHeightShort, i);
    if (_rows.hidden > 0)
        add(Block::Kind::footer, footerHeight);
    // Memory captures waiting for consent; a decided one leaves at once.
    for (const HomeWidgetPreviewItem& capture : HomeWidgetPreview::pendingMemoryCaptures(_inputs.widget)) {
        if (!_inputs.hiddenActionIds.contains(capture.id))
            _captures << capture;
    }
    if (!_captures.isEmpty()) {
        y += 8;
        add(Block::Kind::memoryCaption, 24);
        for (int i = 0; i < _captures.size(); ++i)
            add(Block::Kind::memoryCapture, _captures.at(i).subtitle ? rowHeightTall : rowHeightShort, i);
    }
    if (!_inputs.sectioned)
        _analysis = HomeWidgetPreview::analysis(_inputs.widget);
    if (_analysis) {
        const QString headline = _analysis->headline.value_or(QString()).trimmed();
        const QStringList bullets = _analysis->bullets.mid(0, 3);
        if (!headline.isEmpty() || !bullets.isEmpty()) {
            y += 8;
            double h = 12 + 18 + 8;
            if (!headline.isEmpty())
                h += wrappedHeight(tileFont(16), headline, inner - 24);
            if (!bullets.isEmpty())
                h += 8;
            for (const QString& bullet : bullets)
                h += wrappedHeight(tileFont(14), bullet, inner - 40) + 6;
            add(Block::Kind::analysis, h + 12);
        } else {
            _analysis.reset();
        }
    }
    _queue = HomeWidgetPreview::actionQueue(_inputs.widget);
    if (_queue && _queue->hasRenderableContent()) {
        for (const ActionItem& item : _queue->items) {
            if (!_inputs.hiddenActionIds.contains(item.id)
                && item.messageMode() != QStringLiteral("window-closed"))
                _queueItems << item;
        }
        y += 8;
        add(Block::Kind::queueHeading, 28);
        if (_queueItems.isEmpty()) {
            const QString text = _queue->suppressed ? _queue->suppressed->message : _queue->synthesisOnEmpty;
            add(Block::Kind::queueItem, wrappedHeight(tileFont(14), text, inner) + 12, -1);
            if (_queue->suppressed && _inputs.canDecideActions) {
                add(Block::Kind::bringBack, 26);
                if (_inputs.reopenError && !_inputs.reopenedSuppressed)
                    add(Block::Kind::bringBackError,
                        wrappedHeight(tileFont(13), *_inputs.reopenError, inner) + 6);
            }
        }
        if (_inputs.canSendActions && !_queueItems.isEmpty()) {
            for (int i = 0; i < _queue->bulkOperators.size(); ++i)
                add(Block::Kind::bulk, 30, i);
        }
        for (int i = 0; i < std::min<qsizetype>(_queueItems.size(), 3); ++i)
            add(Block::Kind::queueItem, queueItemHeight, i), y += 4;
    } else {
        _queue.reset();
        if (!_inputs.sectioned)
            _suggestions = HomeWidgetPreview::suggestedActions(_inputs.widget);
        if (!_suggestions.isEmpty()) {
            y += 8;
            add(Block::Kind::queueHeading, 28);
            for (int i = 0; i < _suggestions.size(); ++i)
                add(Block::Kind::suggestion, suggestionHeight, i), y += 4;
        }
    }
    _height = int(std::ceil(y + tilePadding));
}

void WidgetTileLayout::paintIcon(QPainter& painter, const QRectF& box, const QWidget* context) const
{
    const QColor tint = accent(context);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::accentBgTint(context, QColor::fromRgba(_inputs.widget.color)));
    painter.drawRoundedRect(box, 8, 8);
    const QRectF glyph = box.adjusted(8, 8, -8, -8);
    if (_inputs.widget.iconAsset) {
        if (const auto asset = dashboard_links::resolveIconAsset(*_inputs.widget.iconAsset);
            asset && KitIcons::paintSvg(painter, glyph, *asset, tint))
            return;
    }
    // The icon font's glyph, or the kit's drawn outline where the font
    // lacks it (never a missing-glyph box).
    if (_inputs.widget.icon != 0)
        KitIcons::paint(painter, glyph, KitIcon(char32_t(_inputs.widget.icon)), tint);
}

void WidgetTileLayout::paint(QPainter& painter, const QWidget* context, WidgetTileHit hover) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0.5, 0.5, _width - 1, _height - 1);
    painter.setPen(QPen(AppTheme::bdrHairline(context), 1));
    painter.setBrush(hover.kind == WidgetTileHit::Kind::tile ? AppTheme::bgCard(context).lighter(101)
                                                             : AppTheme::bgCard(context));
    painter.drawRoundedRect(card, tileRadius, tileRadius);
    for (const Block& block : _blocks)
        paintBlock(painter, block, context, hover);
    if (!_moreRect.isEmpty()) {
        if (hover.kind == WidgetTileHit::Kind::more) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::subtleOverlay(context, 0.08));
            painter.drawRoundedRect(_moreRect, 8, 8);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::txtTertiary(context));
        const QPointF c = _moreRect.center();
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(c.x() + i * 5, c.y()), 1.6, 1.6);
    }
    if (!_settingsRect.isEmpty()) {
        if (hover.kind == WidgetTileHit::Kind::settings) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::subtleOverlay(context, 0.08));
            painter.drawRoundedRect(_settingsRect, 8, 8);
        }
        const QPointF c = _settingsRect.center();
        KitIcons::paint(painter, QRectF(c.x() - 8, c.y() - 8, 16, 16), KitIcon::settings,
            AppTheme::withAlpha(AppTheme::txtTertiary(context), 0.55));
    }
    if (_inputs.isRefreshing) {
        QPainterPath clip;
        clip.addRoundedRect(card, tileRadius, tileRadius);
        painter.fillPath(clip, AppTheme::withAlpha(AppTheme::bgCard(context), 0.55));
        painter.setFont(tileFont(12, QFont::DemiBold));
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(
            card.adjusted(0, 0, 0, -12), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Refreshing…"));
    }
    painter.restore();
}

void WidgetTileLayout::paintBlock(
    QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const
{
    const QRectF r = block.rect;
    const HomeWidget& w = _inputs.widget;
    const double controlsRoom = (_moreRect.isEmpty() ? 0 : 40) + (_settingsRect.isEmpty() ? 0 : 32);
    switch (block.kind) {
    case Block::Kind::small: {
        const QRectF icon(tilePadding, tilePadding, 40, 40);
        paintIcon(painter, icon, context);
        const double x = icon.right() + 12;
        const double textWidth = _width - x - tilePadding - controlsRoom;
        const QFont title = tileFont(16, QFont::Medium);
        painter.setFont(title);
        painter.setPen(AppTheme::txtPrimary(context));
        double y = tilePadding;
        painter.drawText(QRectF(x, y, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(title).elidedText(w.title, Qt::ElideRight, textWidth));
        y += 22;
        const bool secondLine = w.subtitle || !HomeWidgetPreview::hasRenderableContent(w);
        if (secondLine) {
            const QFont sub = tileFont(13);
            painter.setFont(sub);
            painter.setPen(AppTheme::txtSecondary(context));
            const QString text = w.subtitle.value_or(QStringLiteral("Nothing to report right now."));
            painter.drawText(QRectF(x, y + 6, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(sub).elidedText(text, Qt::ElideRight, textWidth));
            y += 24;
        }
        if (!_stages.isEmpty()) {
            const QFont legend = tileFont(12, QFont::DemiBold);
            painter.setFont(legend);
            double lx = x;
            for (int i = 0; i < _stages.size(); ++i) {
                const StageBreakdownEntry& e = _stages.at(i);
                const QString text = e.label + u' ' + QString::number(e.count);
                const double tw = QFontMetricsF(legend).horizontalAdvance(text);
                if (lx + 10 + tw > _width - tilePadding)
                    break;
                painter.setPen(Qt::NoPen);
                painter.setBrush(widget_tile::stageColour(e, i, context));
                painter.drawEllipse(QRectF(lx, y + 6 + 6, 6, 6));
                painter.setPen(AppTheme::txtSecondary(context));
                painter.drawText(QRectF(lx + 10, y + 6, tw + 1, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
                lx += 10 + tw + 10;
            }
        }
        break;
    }
    case Block::Kind::header: {
        const QRectF icon(r.left(), r.top() + 2, 36, 36);
        paintIcon(painter, icon, context);
        const double x = icon.right() + 12;
        const double textWidth = r.right() - x - controlsRoom;
        const QFont title = tileFont(16, QFont::DemiBold);
        painter.setFont(title);
        painter.setPen(AppTheme::txtPrimary(context));
        const bool hasSub = w.subtitle && !w.subtitle->isEmpty();
        painter.drawText(QRectF(x, r.top() + (hasSub ? 0 : 9), textWidth, 22),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(title).elidedText(w.title, Qt::ElideRight, textWidth));
        if (hasSub) {
            const QFont sub = tileFont(13);
            painter.setFont(sub);
            painter.setPen(AppTheme::txtSecondary(context));
            painter.drawText(QRectF(x, r.top() + 22, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(sub).elidedText(*w.subtitle, Qt::ElideRight, textWidth));
        }
        break;
    }
    case Block::Kind::sparkline:
        tile_charts::paintMiniChart(painter, r, _visual->series, accent(context));
        break;
    case Block::Kind::trend:
        tile_charts::paintTrendChart(
            painter, r, _visual->multiSeries, _visual->xAxisLabels.value_or(QStringList()), context);
        break;
    case Block::Kind::bars: {
        const auto columns = tile_charts::barColumns(_visual->labels.value_or(QStringList()), _visual->series,
            _visual->multiSeries, _visual->valueLabels);
        tile_charts::paintBarBreakdown(painter, r, columns, _visual->multiSeries, accent(context),
            hover.kind == WidgetTileHit::Kind::chart ? hover.index : -1, context);
        break;
    }
    case Block::Kind::stats: {
        const QList<int> rowCounts = widget_tile::statGridRows(int(_visual->stats.size()));
        int index = 0;
        double y = r.top();
        for (int count : rowCounts) {
            const double cellWidth = r.width() / count;
            for (int c = 0; c < count; ++c, ++index) {
                const HomeWidgetStat& stat = _visual->stats.at(index);
                const QRectF cell(r.left() + c * cellWidth + (c > 0 ? 4 : 0), y,
                    cellWidth - (count > 1 ? 4 : 0), statRowHeight);
                painter.setPen(QPen(AppTheme::bdrHairline(context), 1));
                painter.setBrush(AppTheme::bgCard(context));
                painter.drawRoundedRect(cell, 6, 6);
                const QFont value = tileFont(25, QFont::Bold);
                painter.setFont(value);
                painter.setPen(widget_tile::toneColour(stat.tone, AppTheme::txtPrimary(context)));
                painter.drawText(cell.adjusted(10, 8, -10, 0), Qt::AlignLeft | Qt::AlignTop,
                    QFontMetricsF(value).elidedText(stat.value, Qt::ElideRight, cell.width() - 20));
                const QFont label = tileFont(12);
                painter.setFont(label);
                painter.setPen(AppTheme::txtSecondary(context));
                painter.drawText(cell.adjusted(10, 42, -10, -6),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, stat.label);
                if (stat.delta && !stat.delta->isEmpty()) {
                    const QFont chip = tileFont(11, QFont::Bold);
                    const double tw = QFontMetricsF(chip).horizontalAdvance(*stat.delta) + 10;
                    const QRectF chipRect(cell.right() - 10 - tw, cell.top() + 10, tw, 18);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(widget_tile::toneColour(stat.tone, accent(context)));
                    painter.drawRoundedRect(chipRect, 4, 4);
                    painter.setFont(chip);
                    painter.setPen(Qt::white);
                    painter.drawText(chipRect, Qt::AlignCenter, *stat.delta);
                }
            }
            y += statRowHeight + 8;
        }
        break;
    }
    case Block::Kind::stream: {
        QPainterPath clip;
        clip.addRoundedRect(r, 6, 6);
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0, AppTheme::withAlpha(accent(context), 0.25));
        fill.setColorAt(1, AppTheme::withAlpha(accent(context), 0.10));
        painter.fillPath(clip, fill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 217));
        painter.drawEllipse(r.center(), 24, 24);
        painter.setBrush(accent(context));
        const QPointF c = r.center();
        painter.drawPolygon(QPolygonF({ c + QPointF(-6, -9), c + QPointF(10, 0), c + QPointF(-6, 9) }));
        break;
    }
    case Block::Kind::stages: {
        int total = 0;
        for (const StageBreakdownEntry& e : _stages)
            total += std::max(e.count, 1);
        const double gaps = 2.0 * (_stages.size() - 1);
        double x = r.left();
        for (int i = 0; i < _stages.size(); ++i) {
            const double segment = (r.width() - gaps) * std::max(_stages.at(i).count, 1) / total;
            painter.setPen(Qt::NoPen);
            painter.setBrush(widget_tile::stageColour(_stages.at(i), i, context));
            painter.drawRoundedRect(QRectF(x, r.top(), segment, 7), 3.5, 3.5);
            x += segment + 2;
        }
        const QFont legend = tileFont(12, QFont::DemiBold);
        painter.setFont(legend);
        x = r.left();
        for (int i = 0; i < _stages.size(); ++i) {
            const StageBreakdownEntry& e = _stages.at(i);
            const QString text = e.label + u' ' + QString::number(e.count);
            const double tw = QFontMetricsF(legend).horizontalAdvance(text);
            if (x + 10 + tw > r.right())
                break;
            painter.setPen(Qt::NoPen);
            painter.setBrush(widget_tile::stageColour(e, i, context));
            painter.drawEllipse(QRectF(x, r.top() + 15 + 6, 6, 6));
            painter.setPen(AppTheme::txtSecondary(context));
            painter.drawText(
                QRectF(x + 10, r.top() + 15, tw + 1, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += 10 + tw + 8;
        }
        break;
    }
    case Block::Kind::memoryCaption:
        painter.setFont(tileFont(12, QFont::DemiBold));
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("From our chats — keep these?"));
        break;
    case Block::Kind::memoryCapture:
    case Block::Kind::row: {
        const bool capture = block.kind == Block::Kind::memoryCapture;
        const HomeWidgetPreviewItem& item = capture ? _captures.at(block.index) : _rows.shown.at(block.index);
        const bool hovered
            = hover.kind == (capture ? WidgetTileHit::Kind::memoryCapture : WidgetTileHit::Kind::row)
            && hover.index == block.index;
        if (hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::subtleOverlay(context, 0.05));
            painter.drawRoundedRect(r.adjusted(-6, 1, 6, -1), 8, 8);
        }
        double x = r.left();
        const QColor marker = item.marker
            ? widget_tile::toneColour(item.marker->tone, AppTheme::txtTertiary(context))
            : AppTheme::withAlpha(accent(context), 0.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(marker);
        painter.drawEllipse(QPointF(x + 4, r.top() + (item.subtitle ? 16 : r.height() / 2)), 3.5, 3.5);
        x += 16;
        QString trailing = item.trailing ? trailingText(*item.trailing) : QString();
        const QFont trailFont = tileFont(12, QFont::DemiBold);
        const double trailWidth = trailing.isEmpty()
            ? 0
            : std::min(QFontMetricsF(trailFont).horizontalAdvance(trailing) + 14, r.width() / 3);
        const double textWidth = r.right() - x - trailWidth - 8;
        const QFont title = tileFont(14, QFont::Medium);
        painter.setFont(title);
        painter.setPen(AppTheme::txtPrimary(context));
        painter.drawText(
            QRectF(x, r.top() + (item.subtitle ? 6 : 0), textWidth, item.subtitle ? 20 : r.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(title).elidedText(item.title, Qt::ElideRight, textWidth));
        if (item.subtitle) {
            const QFont sub = tileFont(12);
            painter.setFont(sub);
            painter.setPen(AppTheme::txtSecondary(context));
            painter.drawText(QRectF(x, r.top() + 26, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(sub).elidedText(*item.subtitle, Qt::ElideRight, textWidth));
        }
        if (!trailing.isEmpty()) {
            const QColor tone = widget_tile::toneColour(item.trailing->tone, AppTheme::txtSecondary(context));
            const QRectF chip(r.right() - trailWidth, r.top() + (item.subtitle ? 14 : (r.height() - 22) / 2),
                trailWidth, 22);
            if (item.trailing->kind == PreviewTrailingKind::badge
                || item.trailing->kind == PreviewTrailingKind::status) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(AppTheme::withAlpha(tone, 0.12));
                painter.drawRoundedRect(chip, 6, 6);
            }
            painter.setFont(trailFont);
            painter.setPen(tone);
            painter.drawText(chip, Qt::AlignCenter,
                QFontMetricsF(trailFont).elidedText(trailing, Qt::ElideRight, trailWidth - 8));
        }
        break;
    }
    case Block::Kind::footer: {
        const QFont font = tileFont(13, QFont::Medium);
        painter.setFont(font);
        painter.setPen(accent(context));
        painter.drawText(r, Qt::AlignCenter,
            QStringLiteral("and ") + QString::number(_rows.hidden) + QStringLiteral(" more ›"));
        break;
    }
    case Block::Kind::analysis: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0x0A4A7FBF));
        painter.drawRoundedRect(r, 10, 10);
        double y = r.top() + 12;
        painter.setFont(tileFont(11, QFont::DemiBold));
        painter.setPen(AppTheme::txtTertiary(context));
        painter.drawText(QRectF(r.left() + 12, y, r.width() - 24, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("WHAT I AM SEEING"));
        y += 18 + 8;
        const QString headline = _analysis->headline.value_or(QString()).trimmed();
        if (!headline.isEmpty()) {
            const QFont font = tileFont(16);
            const double h = wrappedHeight(font, headline, r.width() - 24);
            painter.setFont(font);
            painter.setPen(AppTheme::txtPrimary(context));
            painter.drawText(QRectF(r.left() + 12, y, r.width() - 24, h), Qt::TextWordWrap, headline);
            y += h;
        }
        const QStringList bullets = _analysis->bullets.mid(0, 3);
        if (!bullets.isEmpty())
            y += 8;
        const QFont font = tileFont(14);
        painter.setFont(font);
        for (const QString& bullet : bullets) {
            const double h = wrappedHeight(font, bullet, r.width() - 40);
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent(context));
            painter.drawEllipse(QPointF(r.left() + 18, y + 9), 2.5, 2.5);
            painter.setPen(AppTheme::txtSecondary(context));
            painter.drawText(QRectF(r.left() + 28, y, r.width() - 40, h), Qt::TextWordWrap, bullet);
            y += h + 6;
        }
        break;
    }
    case Block::Kind::bringBack: {
        painter.setFont(tileFont(
            13, _inputs.reopenedSuppressed || _inputs.reopeningSuppressed ? QFont::Normal : QFont::DemiBold));
        const QString text = _inputs.reopenedSuppressed ? QStringLiteral("Brought back. Check again shortly.")
            : _inputs.reopeningSuppressed               ? QStringLiteral("Bringing this back…")
                                                        : QStringLiteral("Bring this back");
        painter.setPen(_inputs.reopenedSuppressed || _inputs.reopeningSuppressed
                ? AppTheme::txtSecondary(context)
                : accent(context));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case Block::Kind::bringBackError:
        painter.setFont(tileFont(13));
        painter.setPen(QColor::fromRgba(0xFFE53E3E));
        painter.drawText(r, Qt::TextWordWrap, _inputs.reopenError.value_or(QString()));
        break;
    case Block::Kind::queueHeading:
        painter.setFont(tileFont(11, QFont::DemiBold));
        painter.setPen(AppTheme::txtTertiary(context));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("WHAT I WOULD DO NEXT"));
        break;
    case Block::Kind::queueItem: {
        const QFont font = tileFont(14);
        painter.setFont(font);
        if (block.index < 0) {
            painter.setPen(AppTheme::txtSecondary(context));
            const QString text = _queue->suppressed ? _queue->suppressed->message : _queue->synthesisOnEmpty;
            painter.drawText(r, Qt::TextWordWrap, text);
            break;
        }
        const ActionItem& item = _queueItems.at(block.index);
        painter.setPen(QPen(AppTheme::bdrHairline(context), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, 8, 8);
        const QString text = item.context.value_or(item.draft.value_or(item.source));
        const QRectF send = queueButtonRect(r, 0);
        const QRectF hold = queueButtonRect(r, 1);
        const double textRight = _inputs.canDecideActions ? hold.left() - 8 : r.right() - 12;
        painter.setPen(AppTheme::txtPrimary(context));
        painter.drawText(QRectF(r.left() + 12, r.top(), textRight - r.left() - 12, r.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font).elidedText(text, Qt::ElideRight, textRight - r.left() - 12));
        const QFont button = tileFont(12, QFont::DemiBold);
        painter.setFont(button);
        if (_inputs.canSendActions) {
            const bool hovered = hover.kind == WidgetTileHit::Kind::queueSend && hover.index == block.index;
            painter.setPen(Qt::NoPen);
            painter.setBrush(hovered ? accent(context).darker(110) : accent(context));
            painter.drawRoundedRect(send, 12, 12);
            painter.setPen(Qt::white);
            // A decision draft opens in the queue's card to be picked and sent.
            painter.drawText(
                send, Qt::AlignCenter, item.phase ? QStringLiteral("Review") : item.primaryAction.label);
        }
        if (_inputs.canDecideActions) {
            const bool hovered = hover.kind == WidgetTileHit::Kind::queueHold && hover.index == block.index;
            painter.setPen(QPen(AppTheme::bdrMedium(context), 1));
            painter.setBrush(hovered ? AppTheme::subtleOverlay(context, 0.06) : Qt::transparent);
            painter.drawRoundedRect(hold, 12, 12);
            painter.setPen(AppTheme::txtSecondary(context));
            painter.drawText(hold, Qt::AlignCenter, QStringLiteral("Not now"));
        }
        break;
    }
    case Block::Kind::bulk: {
        const BulkOperator& op = _queue->bulkOperators.at(block.index);
        const int count = int(action_queue_bulk::pickForOperator(op, _queueItems, {}).size());
        const QFont font = tileFont(13, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(count > 0 ? accent(context) : AppTheme::txtTertiary(context));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
            op.label + QStringLiteral(" (") + QString::number(count) + QStringLiteral(") ›"));
        break;
    }
    case Block::Kind::suggestion: {
        const SuggestedAction& action = _suggestions.at(block.index);
        const bool hovered = hover.kind == WidgetTileHit::Kind::suggestion && hover.index == block.index;
        const QColor tone = widget_tile::toneColour(action.tone, accent(context));
        painter.setPen(QPen(hovered ? AppTheme::withAlpha(tone, 0.5) : AppTheme::bdrHairline(context), 1));
        painter.setBrush(AppTheme::withAlpha(tone, hovered ? 0.08 : 0.04));
        painter.drawRoundedRect(r, 10, 10);
        const QFont button = tileFont(13, QFont::DemiBold);
        const double bw = QFontMetricsF(button).horizontalAdvance(action.actionLabel) + 20;
        const double textWidth = r.width() - 24 - bw - 8;
        const QFont title = tileFont(14, QFont::Medium);
        painter.setFont(title);
        painter.setPen(AppTheme::txtPrimary(context));
        const bool hasDesc = action.description && !action.description->isEmpty();
        painter.drawText(
            QRectF(r.left() + 12, r.top() + (hasDesc ? 8 : 0), textWidth, hasDesc ? 20 : r.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(title).elidedText(action.title, Qt::ElideRight, textWidth));
        if (hasDesc) {
            const QFont desc = tileFont(12);
            painter.setFont(desc);
            painter.setPen(AppTheme::txtSecondary(context));
            painter.drawText(QRectF(r.left() + 12, r.top() + 28, textWidth, 18),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(desc).elidedText(*action.description, Qt::ElideRight, textWidth));
        }
        const QRectF pill(r.right() - 12 - bw, r.center().y() - 14, bw, 28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tone);
        painter.drawRoundedRect(pill, 14, 14);
        painter.setFont(button);
        painter.setPen(Qt::white);
        painter.drawText(pill, Qt::AlignCenter, action.actionLabel);
        break;
    }
    }
}

WidgetTileHit WidgetTileLayout::hitTest(const QPointF& point) const
{
    if (point.x() < 0 || point.y() < 0 || point.x() >= _width || point.y() >= _height)
        return {};
    if (!_moreRect.isEmpty() && _moreRect.contains(point))
        return { WidgetTileHit::Kind::more, -1 };
    if (!_settingsRect.isEmpty() && _settingsRect.contains(point))
        return { WidgetTileHit::Kind::settings, -1 };
    for (const Block& block : _blocks) {
        if (!block.rect.contains(point))
            continue;
        switch (block.kind) {
        case Block::Kind::row:
            return { WidgetTileHit::Kind::row, block.index };
        case Block::Kind::memoryCapture:
            return { WidgetTileHit::Kind::memoryCapture, block.index };
        case Block::Kind::bringBack:
            if (_inputs.reopenedSuppressed || _inputs.reopeningSuppressed)
                return { WidgetTileHit::Kind::none, -1 };
            return { WidgetTileHit::Kind::bringBack, -1 };
        case Block::Kind::footer:
            return { WidgetTileHit::Kind::footer, -1 };
        case Block::Kind::suggestion:
            return { WidgetTileHit::Kind::suggestion, block.index };
        case Block::Kind::bulk:
            return { WidgetTileHit::Kind::bulk, block.index };
        case Block::Kind::queueItem:
            if (block.index >= 0 && _inputs.canSendActions && queueButtonRect(block.rect, 0).contains(point))
                return { WidgetTileHit::Kind::queueSend, block.index };
            if (block.index >= 0 && _inputs.canDecideActions
                && queueButtonRect(block.rect, 1).contains(point))
                return { WidgetTileHit::Kind::queueHold, block.index };
            return { WidgetTileHit::Kind::none, -1 };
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
