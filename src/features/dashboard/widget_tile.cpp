#include "features/dashboard/widget_tile.h"

#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/dashboard_links.h"
#include "features/dashboard/period_activity_report.h"
#include "features/dashboard/tile_charts.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/app_theme.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMap>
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
constexpr double playbarHeight = 56;
constexpr double audioProgressHeight = 52;
constexpr double trackingCaptionHeight = 24;
// Audio hits on tracker rows count from here (rows count from 0, the
// playbar is -1).
constexpr int trackerAudioBase = 1000;

const QList<QRgb>& stagePalette()
{
    static const QList<QRgb> palette { 0xFF5B8FB9, 0xFF5B9A6B, 0xFFBF7B3F, 0xFF8B6CAE, 0xFFC05746 };
    return palette;
}

QFont tileFont(double px, int weight = QFont::Normal)
{
    // Painting asks for the same few faces again and again: made once each
    // (per family, which the theme may change).
    static QHash<QString, QFont> made;
    const QString family = AppTheme::fontFamily();
    const QString key = family + u'|' + QString::number(px) + u'|' + QString::number(weight);
    const auto it = made.constFind(key);
    if (it != made.constEnd())
        return *it;
    QFont font(family);
    font.setPixelSize(int(std::lround(px)));
    font.setWeight(QFont::Weight(weight));
    made.insert(key, font);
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
    return widget_tile::wrappedTextHeight(font, text, width);
}

QRectF rowAudioButton(const QRectF& row)
{
    return QRectF(row.left(), row.center().y() - 16, 32, 32);
}

QRectF playbarButton(const QRectF& band)
{
    return QRectF(band.left() + 10, band.center().y() - 18, 36, 36);
}

// White play, pause or (while the address loads) a ring inside `circle`.
void paintAudioGlyph(QPainter& painter, const QRectF& circle, bool loading, bool playing, double glyph)
{
    const QPointF c = circle.center();
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    if (loading) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        const double radius = glyph * 0.4;
        painter.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), 90 * 16, -270 * 16);
    } else if (playing) {
        const double h = glyph * 0.62;
        const double w = glyph * 0.18;
        painter.drawRoundedRect(QRectF(c.x() - w * 1.6, c.y() - h / 2, w, h), 1, 1);
        painter.drawRoundedRect(QRectF(c.x() + w * 0.6, c.y() - h / 2, w, h), 1, 1);
    } else {
        const double h = glyph * 0.66;
        painter.drawPolygon(QPolygonF(
            { c + QPointF(-h * 0.36, -h / 2), c + QPointF(h * 0.5, 0), c + QPointF(-h * 0.36, h / 2) }));
    }
}

// The send (0) and not-now (1) buttons of a queue row, from the right.
QRectF queueButtonRect(const QRectF& row, int which)
{
    const QRectF send(row.right() - 12 - 64, row.center().y() - 12, 64, 24);
    return which == 0 ? send : send.translated(-64 - 8, 0);
}

} // namespace

std::shared_ptr<const WidgetTileContent> WidgetTileContent::read(const HomeWidget& widget)
{
    auto content = std::make_shared<WidgetTileContent>();
    content->items = HomeWidgetPreview::previewItems(widget);
    content->remainder = HomeWidgetPreview::previewRemainder(widget);
    content->visual = HomeWidgetPreview::previewVisual(widget);
    content->analysis = HomeWidgetPreview::analysis(widget);
    content->queue = HomeWidgetPreview::actionQueue(widget);
    content->suggestions = HomeWidgetPreview::suggestedActions(widget);
    content->stages = widget_tile::stageBreakdown(widget);
    content->trackers = HomeWidgetPreview::trackingHealth(widget);
    content->playbar = HomeWidgetPreview::playbar(widget);
    content->rich = widget_tile::hasRichContent(widget);
    content->renderable = HomeWidgetPreview::hasRenderableContent(widget);
    return content;
}

namespace widget_tile {

double wrappedTextHeight(const QFont& font, const QString& text, double width)
{
    // A layout at a new width would measure every text again. Wrapped at
    // word boundaries, a text never takes more lines at a greater width: a
    // width between two measured ones with the same height has that height
    // too. The heights measured are kept per text (the last few hundred texts).
    static QHash<QString, QMap<double, double>> measured;
    constexpr qsizetype keptTexts = 512;
    constexpr qsizetype keptWidths = 256;
    const QString key = font.key() + QChar(0x1f) + text;
    auto entry = measured.find(key);
    if (entry == measured.end()) {
        if (measured.size() >= keptTexts)
            measured.clear();
        entry = measured.insert(key, {});
    }
    QMap<double, double>& heights = *entry;
    const auto above = heights.lowerBound(width);
    if (above != heights.end() && above.key() == width)
        return above.value();
    if (above != heights.end() && above != heights.begin() && std::prev(above).value() == above.value())
        return above.value();
    const double height
        = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text).height();
    if (heights.size() >= keptWidths)
        heights.clear();
    heights.insert(width, height);
    return height;
}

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
    return chooseBody(*WidgetTileContent::read(widget), size, maxItems);
}

WidgetTileBodyChoice chooseBody(
    const WidgetTileContent& content, WidgetTileSize size, std::optional<int> maxItems)
{
    WidgetTileBodyChoice choice;
    switch (size) {
    case WidgetTileSize::small:
        choice.rich = content.queue && content.queue->hasRenderableContent();
        choice.itemCap = maxItems.value_or(3);
        choice.showVisual = false;
        break;
    case WidgetTileSize::medium:
        choice.rich = content.rich;
        choice.itemCap = maxItems.value_or(3);
        choice.showVisual = true;
        break;
    case WidgetTileSize::large:
        choice.rich = content.rich;
        choice.itemCap = maxItems.value_or(7);
        choice.showVisual = true;
        break;
    }
    return choice;
}

Rows rows(const HomeWidget& widget, int cap)
{
    return rows(HomeWidgetPreview::previewItems(widget), HomeWidgetPreview::previewRemainder(widget), cap);
}

Rows rows(const QList<HomeWidgetPreviewItem>& items, int remainder, int cap)
{
    Rows out;
    QSet<QString> seen;
    int distinct = 0;
    for (const HomeWidgetPreviewItem& item : items) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        ++distinct;
        if (out.shown.size() < cap)
            out.shown << item;
    }
    out.hidden = remainder + (distinct - int(out.shown.size()));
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

QColor rowToneColour(PreviewTone tone, const QColor& neutral)
{
    switch (tone) {
    case PreviewTone::warning:
        return QColor::fromRgba(0xFFCA5D00);
    case PreviewTone::critical:
        return QColor::fromRgba(0xFFE53E3E);
    case PreviewTone::success:
        return QColor::fromRgba(0xFF0F7B0F);
    case PreviewTone::info:
        return QColor::fromRgba(0xFF0078D4);
    case PreviewTone::neutral:
        break;
    }
    return neutral;
}

QString relativeTime(const QDateTime& moment, const QDateTime& now)
{
    const qint64 difference = now.secsTo(moment);
    const auto scaled = [](qint64 s, const QString& prefix, const QString& suffix) -> QString {
        if (s < 3600)
            return prefix + QString::number(s / 60) + u'm' + suffix;
        if (s < 86400)
            return prefix + QString::number(s / 3600) + u'h' + suffix;
        if (s < 2592000)
            return prefix + QString::number(s / 86400) + u'd' + suffix;
        return prefix + QString::number(s / 2592000) + QStringLiteral("mo") + suffix;
    };
    if (difference < 0) {
        const qint64 ago = -difference;
        return ago < 60 ? QStringLiteral("just now") : scaled(ago, QString(), QStringLiteral(" ago"));
    }
    return difference < 60 ? QStringLiteral("now") : scaled(difference, QStringLiteral("in "), QString());
}

QString formatTrailing(const PreviewItemTrailing& trailing, const QDateTime& now)
{
    if (trailing.kind == PreviewTrailingKind::time && trailing.value && trailing.value->is_string()) {
        const QString text = json::toQString(trailing.value->get<std::string>());
        const std::optional<QDateTime> moment = json::parseDateTime(text);
        return moment ? relativeTime(*moment, now) : text;
    }
    return trailingText(trailing);
}

std::optional<QString> fileExtension(const QString& title)
{
    const qsizetype dot = title.lastIndexOf(u'.');
    if (dot < 0 || dot == title.size() - 1)
        return std::nullopt;
    const QString extension = title.mid(dot + 1);
    if (extension.size() < 1 || extension.size() > 4)
        return std::nullopt;
    return extension;
}

PreviewTone toneForPriority(const QString& priority)
{
    const QString upper = priority.toUpper();
    if (upper == u"HIGH" || upper == u"URGENT" || upper == u"CRITICAL")
        return PreviewTone::critical;
    if (upper == u"MEDIUM")
        return PreviewTone::warning;
    if (upper == u"LOW")
        return PreviewTone::success;
    return PreviewTone::neutral;
}

RowLeading resolveLeading(const HomeWidgetPreviewItem& item, bool hasAudioState)
{
    RowLeading leading;
    if (item.marker) {
        leading.tone = item.marker->tone;
        leading.neutralTakesTileColour = false;
        return leading;
    }
    if (hasAudioState && tile_audio::isPlayable(item)) {
        leading.kind = RowLeading::Kind::audio;
        return leading;
    }
    const Json* meta = item.meta && item.meta->is_object() ? &*item.meta : nullptr;
    const auto metaText = [meta](const char* key) -> std::optional<QString> {
        const Json* value = meta ? json::find(*meta, key) : nullptr;
        if (!value || !value->is_string())
            return std::nullopt;
        return json::toQString(value->get<std::string>());
    };
    static const QHash<QString, QString> contentTypes {
        { QStringLiteral("tweet"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("twitter-trend"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("news"), QStringLiteral("assets/icons/newspaper.svg") },
        { QStringLiteral("youtube"), QStringLiteral("assets/icons/youtube.svg") },
    };
    static const QHash<QString, QString> sources {
        { QStringLiteral("NEW_TWEET"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("NEW_NEWS"), QStringLiteral("assets/icons/newspaper.svg") },
        { QStringLiteral("NEW_YOUTUBE_VIDEO"), QStringLiteral("assets/icons/youtube.svg") },
    };
    static const QHash<QString, QString> platforms {
        { QStringLiteral("FACEBOOK"), QStringLiteral("assets/icons/facebook.svg") },
        { QStringLiteral("INSTAGRAM"), QStringLiteral("assets/icons/instagram.svg") },
        { QStringLiteral("LINKEDIN"), QStringLiteral("assets/icons/linkedin.svg") },
        { QStringLiteral("TWITTER"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("X"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("YOUTUBE"), QStringLiteral("assets/icons/youtube.svg") },
    };
    const std::optional<QString> contentType = metaText("contentType");
    const std::optional<QString> source = metaText("source");
    const std::optional<QString> platform = metaText("platform");
    QString asset;
    if (contentType)
        asset = contentTypes.value(*contentType);
    if (asset.isEmpty() && source)
        asset = sources.value(*source);
    if (asset.isEmpty() && platform)
        asset = platforms.value(platform->toUpper());
    if (!asset.isEmpty()) {
        leading.kind = RowLeading::Kind::sourceIcon;
        leading.asset = asset;
        return leading;
    }
    if (const std::optional<QString> eventType = metaText("eventType"); eventType && item.trailing
        && item.trailing->kind == PreviewTrailingKind::time && item.trailing->value
        && item.trailing->value->is_string()) {
        const QString text = json::toQString(item.trailing->value->get<std::string>());
        QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!moment.isValid())
            moment = QDateTime::fromString(text, Qt::ISODate);
        QDate date = moment.isValid()
            ? (moment.timeSpec() == Qt::LocalTime ? moment.date() : moment.toUTC().date())
            : QDate::fromString(text, Qt::ISODate);
        if (date.isValid()) {
            static const char* const months[]
                = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };
            static const QStringList warm { QStringLiteral("MEETING"), QStringLiteral("DEADLINE"),
                QStringLiteral("TASK_DUE"), QStringLiteral("CONTENT_POST"), QStringLiteral("AUTOMATION") };
            leading.kind = RowLeading::Kind::dateChip;
            leading.month = QLatin1String(months[date.month() - 1]);
            leading.day = date.day();
            leading.chipAccent = warm.contains(eventType->toUpper()) ? 0xFFD97548 : 0xFF8B7BB8;
            return leading;
        }
    }
    if (const Json* processed = meta ? json::find(*meta, "processed") : nullptr;
        processed && processed->is_boolean()) {
        if (const std::optional<QString> extension = fileExtension(item.title)) {
            leading.kind = RowLeading::Kind::fileBadge;
            leading.extension = extension->toUpper();
            return leading;
        }
    }
    if (const std::optional<QString> priority = metaText("priority"))
        leading.tone = toneForPriority(*priority);
    else if (item.trailing)
        leading.tone = item.trailing->tone;
    return leading;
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
    _blocks.clear();
    _moreRect = {};
    _settingsRect = {};
    _handleRect = {};
    if (widget_tile::hasMenu(*_inputs))
        _moreRect = QRectF(_width - 12 - 28, 10, 28, 28);
    if (_inputs->canOpenSettings && widget_tile::widgetInstanceId(_inputs->widget)) {
        const double right = _moreRect.isEmpty() ? _width - 12 : _moreRect.left() - 4;
        _settingsRect = QRectF(right - 28, 10, 28, 28);
    }
    if (_inputs->hasDragHandle) {
        const double right = !_settingsRect.isEmpty() ? _settingsRect.left() - 4
            : !_moreRect.isEmpty()                    ? _moreRect.left() - 4
                                                      : _width - 12;
        _handleRect = QRectF(right - 20, 12, 20, 24);
    }
    if (_body.rich)
        layoutRich(context, gather);
    else
        layoutSmall(context);
}

QColor WidgetTileLayout::accent(const QWidget* context) const
{
    return AppTheme::accentText(context, QColor::fromRgba(_inputs->widget.color));
}

void WidgetTileLayout::layoutSmall(const QWidget* context)
{
    Q_UNUSED(context)
    double height = tilePadding + 40 + tilePadding;
    const bool secondLine = _inputs->widget.subtitle || !_content->renderable;
    if (secondLine)
        height = std::max(height, tilePadding + 22 + 6 + 18 + tilePadding);
    if (!_stages.isEmpty())
        height += 6 + 18;
    _blocks << Block { Block::Kind::small, QRectF(0, 0, _width, height) };
    _height = int(std::ceil(height));
}

void WidgetTileLayout::layoutRich(const QWidget* context, bool gather)
{
    // `gather` false: what the tile shows was read before; only the places
    // and the heights that follow the width are worked out again.
    Q_UNUSED(context)
    const double inner = _width - 2 * tilePadding;
    double y = tilePadding;
    _blocks << Block { Block::Kind::header, QRectF(tilePadding, y, inner, headerHeight) };
    y += headerHeight + 8;
    const auto add = [&](Block::Kind kind, double height, int index = -1) {
        _blocks << Block { kind, QRectF(tilePadding, y, inner, height), index };
        y += height;
    };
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
        if (!_inputs->sectioned)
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
            if (!_inputs->sectioned)
                _suggestions = _content->suggestions;
        }
    }
    if (_playbar)
        add(Block::Kind::playbar, playbarHeight), y += 8;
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
    if (_activeRow >= 0)
        add(Block::Kind::audioProgress, audioProgressHeight), y += 8;
    if (!_trackers.isEmpty()) {
        add(Block::Kind::trackingCaption, trackingCaptionHeight);
        for (int i = 0; i < _trackers.size(); ++i)
            add(Block::Kind::tracker, _trackers.at(i).subtitle ? rowHeightTall : rowHeightShort, i);
        y += 8;
    }
    for (int i = 0; i < _rows.shown.size(); ++i)
        add(Block::Kind::row, _rows.shown.at(i).subtitle ? rowHeightTall : rowHeightShort, i);
    if (_rows.hidden > 0)
        add(Block::Kind::footer, footerHeight);
    if (!_captures.isEmpty()) {
        y += 8;
        add(Block::Kind::memoryCaption, 24);
        for (int i = 0; i < _captures.size(); ++i)
            add(Block::Kind::memoryCapture, _captures.at(i).subtitle ? rowHeightTall : rowHeightShort, i);
    }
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
    if (_queue) {
        y += 8;
        add(Block::Kind::queueHeading, 28);
        if (_queueItems.isEmpty()) {
            const QString text = _queue->suppressed ? _queue->suppressed->message : _queue->synthesisOnEmpty;
            add(Block::Kind::queueItem, wrappedHeight(tileFont(14), text, inner) + 12, -1);
            if (_queue->suppressed && _inputs->canDecideActions) {
                add(Block::Kind::bringBack, 26);
                if (_inputs->reopenError && !_inputs->reopenedSuppressed)
                    add(Block::Kind::bringBackError,
                        wrappedHeight(tileFont(13), *_inputs->reopenError, inner) + 6);
            }
        }
        if (_inputs->canSendActions && _inputs->offersBulk && !_queueItems.isEmpty()) {
            for (int i = 0; i < _queue->bulkOperators.size(); ++i)
                add(Block::Kind::bulk, 30, i);
        }
        for (int i = 0; i < std::min<qsizetype>(_queueItems.size(), 3); ++i)
            add(Block::Kind::queueItem, queueItemHeight, i), y += 4;
    } else {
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
    painter.setBrush(AppTheme::accentBgTint(context, QColor::fromRgba(_inputs->widget.color)));
    painter.drawRoundedRect(box, 8, 8);
    const QRectF glyph = box.adjusted(8, 8, -8, -8);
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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (_inputs->isRefreshing)
        painter.setOpacity(0.45);
    const QRectF card(0.5, 0.5, _width - 1, _height - 1);
    if (!_inputs->sectioned) {
        painter.setPen(QPen(AppTheme::bdrHairline(context), 1));
        painter.setBrush(hover.kind == WidgetTileHit::Kind::tile ? AppTheme::bgCard(context).lighter(101)
                                                                 : AppTheme::bgCard(context));
        painter.drawRoundedRect(card, tileRadius, tileRadius);
    }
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
    if (!_handleRect.isEmpty()) {
        // Two columns of three dots.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(AppTheme::txtTertiary(context), 0.55));
        const QPointF c = _handleRect.center();
        for (int column = 0; column < 2; ++column) {
            for (int row = -1; row <= 1; ++row)
                painter.drawEllipse(QPointF(c.x() - 2.5 + column * 5, c.y() + row * 5), 1.5, 1.5);
        }
    }
    if (_inputs->isRefreshing) {
        painter.setOpacity(1.0);
        QPainterPath veil;
        const double radius = _inputs->sectioned ? 8 : tileRadius;
        veil.addRoundedRect(card, radius, radius);
        painter.fillPath(veil, AppTheme::withAlpha(AppTheme::txtSecondary(context), refreshVeil));
    }
    painter.restore();
}

void WidgetTileLayout::paintBlock(
    QPainter& painter, const Block& block, const QWidget* context, WidgetTileHit hover) const
{
    const QRectF r = block.rect;
    const HomeWidget& w = _inputs->widget;
    const double controlsRoom = (_moreRect.isEmpty() ? 0 : 40) + (_settingsRect.isEmpty() ? 0 : 32)
        + (_handleRect.isEmpty() ? 0 : 24);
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
        const bool secondLine = w.subtitle || !_content->renderable;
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
        const bool audioHovered
            = !capture && hover.kind == WidgetTileHit::Kind::audioToggle && hover.index == block.index;
        paintItemRow(painter, r, item, hovered, audioHovered, context);
        break;
    }
    case Block::Kind::tracker: {
        const bool hovered = hover.kind == WidgetTileHit::Kind::tracker && hover.index == block.index;
        const bool audioHovered
            = hover.kind == WidgetTileHit::Kind::audioToggle && hover.index == trackerAudioBase + block.index;
        paintItemRow(painter, r, _trackers.at(block.index), hovered, audioHovered, context);
        break;
    }
    case Block::Kind::trackingCaption: {
        QFont caption = tileFont(12, QFont::DemiBold);
        caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
        painter.setFont(caption);
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tracking Health"));
        break;
    }
    case Block::Kind::playbar:
        paintPlaybar(painter, r, hover, context);
        break;
    case Block::Kind::audioProgress:
        paintAudioProgress(painter, r, context);
        break;
    case Block::Kind::footer: {
        const QString text = QStringLiteral("and ") + QString::number(_rows.hidden) + QStringLiteral(" more");
        if (!_inputs->footerOpens) {
            painter.setFont(tileFont(13));
            painter.setPen(AppTheme::txtTertiary(context));
            painter.drawText(r, Qt::AlignCenter, text);
            break;
        }
        painter.setFont(tileFont(13, QFont::Medium));
        painter.setPen(accent(context));
        painter.drawText(r, Qt::AlignCenter, text + QStringLiteral(" ›"));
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
        painter.setFont(tileFont(13,
            _inputs->reopenedSuppressed || _inputs->reopeningSuppressed ? QFont::Normal : QFont::DemiBold));
        const QString text = _inputs->reopenedSuppressed
            ? QStringLiteral("Brought back. Check again shortly.")
            : _inputs->reopeningSuppressed ? QStringLiteral("Bringing this back…")
                                           : QStringLiteral("Bring this back");
        painter.setPen(_inputs->reopenedSuppressed || _inputs->reopeningSuppressed
                ? AppTheme::txtSecondary(context)
                : accent(context));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case Block::Kind::bringBackError:
        painter.setFont(tileFont(13));
        painter.setPen(QColor::fromRgba(0xFFE53E3E));
        painter.drawText(r, Qt::TextWordWrap, _inputs->reopenError.value_or(QString()));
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
        const double textRight = _inputs->canDecideActions ? hold.left() - 8 : r.right() - 12;
        painter.setPen(AppTheme::txtPrimary(context));
        painter.drawText(QRectF(r.left() + 12, r.top(), textRight - r.left() - 12, r.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(font).elidedText(text, Qt::ElideRight, textRight - r.left() - 12));
        const QFont button = tileFont(12, QFont::DemiBold);
        painter.setFont(button);
        if (_inputs->canSendActions) {
            const bool hovered = hover.kind == WidgetTileHit::Kind::queueSend && hover.index == block.index;
            painter.setPen(Qt::NoPen);
            painter.setBrush(hovered ? accent(context).darker(110) : accent(context));
            painter.drawRoundedRect(send, 12, 12);
            painter.setPen(Qt::white);
            // A decision draft opens in the queue's card to be picked and sent.
            painter.drawText(
                send, Qt::AlignCenter, item.phase ? QStringLiteral("Review") : item.primaryAction.label);
        }
        if (_inputs->canDecideActions) {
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
        const QColor tone = widget_tile::rowToneColour(action.tone, accent(context));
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

void WidgetTileLayout::paintItemRow(QPainter& painter, const QRectF& r, const HomeWidgetPreviewItem& item,
    bool hovered, bool audioHovered, const QWidget* context) const
{
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::subtleOverlay(context, 0.05));
        painter.drawRoundedRect(r.adjusted(-6, 1, 6, -1), 8, 8);
    }
    double x = r.left();
    const widget_tile::RowLeading leading = widget_tile::resolveLeading(item, _inputs->audio.has_value());
    const QColor tileColour = QColor::fromRgba(_inputs->widget.color);
    const double markTop = item.subtitle ? r.top() + 6 : r.center().y() - 10;
    switch (leading.kind) {
    case widget_tile::RowLeading::Kind::audio: {
        const bool active = _inputs->audio->isActive(item.id);
        const QRectF button = rowAudioButton(r);
        painter.setPen(Qt::NoPen);
        painter.setBrush(audioHovered ? tileColour.darker(112) : tileColour);
        painter.drawEllipse(button);
        paintAudioGlyph(painter, button, active && _inputs->audio->isLoading,
            active && _inputs->audio->isPlaying, active && _inputs->audio->isLoading ? 14 : 18);
        x += button.width() + 12;
        break;
    }
    case widget_tile::RowLeading::Kind::sourceIcon: {
        const QRectF box(x, r.center().y() - 14, 28, 28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(tileColour, 0.10));
        painter.drawRoundedRect(box, 6, 6);
        if (!KitIcons::paintSvg(painter, box.adjusted(7, 7, -7, -7), leading.asset, tileColour)) {
            painter.setBrush(tileColour);
            painter.drawEllipse(box.center(), 3, 3);
        }
        x += box.width() + 12;
        break;
    }
    case widget_tile::RowLeading::Kind::dateChip: {
        const QRectF box(x, r.center().y() - 18, 36, 36);
        const QColor chipAccent = QColor::fromRgba(leading.chipAccent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::accentBgTint(context, chipAccent));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(AppTheme::accentText(context, chipAccent));
        painter.setFont(tileFont(10, QFont::Medium));
        painter.drawText(QRectF(box.left(), box.top() + 3, box.width(), 12), Qt::AlignCenter, leading.month);
        painter.setFont(tileFont(16, QFont::Medium));
        painter.drawText(QRectF(box.left(), box.top() + 14, box.width(), 20), Qt::AlignCenter,
            QString::number(leading.day));
        x += box.width() + 12;
        break;
    }
    case widget_tile::RowLeading::Kind::fileBadge: {
        const QRectF box(x, r.center().y() - 16, 32, 32);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::subtleOverlay(context, 0.05));
        painter.drawRoundedRect(box, 6, 6);
        QFont badge = tileFont(10, QFont::Bold);
        badge.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        painter.setFont(badge);
        painter.setPen(AppTheme::txtSecondary(context));
        painter.drawText(box, Qt::AlignCenter, leading.extension);
        x += box.width() + 12;
        break;
    }
    case widget_tile::RowLeading::Kind::dot: {
        const QColor dot = leading.tone == PreviewTone::neutral && leading.neutralTakesTileColour
            ? AppTheme::accentText(context, tileColour)
            : widget_tile::rowToneColour(leading.tone, AppTheme::txtSecondary(context));
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(x + 3, markTop + 10), 3, 3);
        x += 6 + 12;
        break;
    }
    }
    const QString trailing = item.trailing
        ? widget_tile::formatTrailing(*item.trailing, QDateTime::currentDateTime())
        : QString();
    const QFont trailFont = tileFont(12, QFont::DemiBold);
    const double trailWidth = trailing.isEmpty()
        ? 0
        : std::min(QFontMetricsF(trailFont).horizontalAdvance(trailing) + 14, r.width() / 3);
    const double textWidth = r.right() - x - trailWidth - 8;
    const QFont title = tileFont(14, QFont::Medium);
    painter.setFont(title);
    painter.setPen(AppTheme::txtPrimary(context));
    painter.drawText(QRectF(x, r.top() + (item.subtitle ? 6 : 0), textWidth, item.subtitle ? 20 : r.height()),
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
        const QColor tone = widget_tile::rowToneColour(item.trailing->tone, AppTheme::txtSecondary(context));
        const QRectF chip(
            r.right() - trailWidth, r.top() + (item.subtitle ? 14 : (r.height() - 22) / 2), trailWidth, 22);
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
}

void WidgetTileLayout::paintPlaybar(
    QPainter& painter, const QRectF& r, WidgetTileHit hover, const QWidget* context) const
{
    const WidgetTileAudioState& audio = *_inputs->audio;
    const HomeWidgetPlaybar& playbar = *_playbar;
    const QColor tint = accent(context);
    const bool active = audio.isActive(playbar.digestId);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withAlpha(tint, 0.05));
    painter.drawRoundedRect(r, 10, 10);
    painter.setPen(QPen(AppTheme::subtleOverlay(context, 0.06), 0.5));
    painter.drawLine(QPointF(r.left() + 10, r.bottom() - 0.25), QPointF(r.right() - 10, r.bottom() - 0.25));
    const QRectF button = playbarButton(r);
    const bool buttonHovered = hover.kind == WidgetTileHit::Kind::audioToggle && hover.index == -1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(buttonHovered ? tint.darker(112) : tint);
    painter.drawEllipse(button);
    paintAudioGlyph(painter, button.adjusted(9, 9, -9, -9), active && audio.isLoading,
        active && audio.isPlaying, button.width() - 18);
    const QRectF rest(button.right() + 12, r.top(), r.right() - button.right() - 12 - 10, r.height());
    const QFont times = tileFont(12);
    if (active && audio.totalMs() > 0) {
        const QString position = tile_audio::formatDuration(audio.positionMs);
        const QString length = tile_audio::formatDuration(audio.totalMs());
        const QFontMetricsF metrics(times);
        const double left = metrics.horizontalAdvance(position);
        const double right = metrics.horizontalAdvance(length);
        painter.setFont(times);
        painter.setPen(AppTheme::txtTertiary(context));
        painter.drawText(QRectF(rest.left(), rest.top(), left + 1, rest.height()),
            Qt::AlignLeft | Qt::AlignVCenter, position);
        painter.drawText(QRectF(rest.right() - right - 1, rest.top(), right + 1, rest.height()),
            Qt::AlignRight | Qt::AlignVCenter, length);
        const QRectF bar(
            rest.left() + left + 8, rest.center().y() - 1.5, rest.width() - left - right - 16, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(tint, 0.15));
        painter.drawRoundedRect(bar, 2, 2);
        painter.setBrush(tint);
        painter.drawRoundedRect(
            QRectF(bar.left(), bar.top(), bar.width() * audio.clampedMs() / audio.totalMs(), bar.height()), 2,
            2);
        return;
    }
    if (hover.kind == WidgetTileHit::Kind::playbarRead) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::subtleOverlay(context, 0.05));
        painter.drawRoundedRect(rest.adjusted(-6, 8, 0, -8), 8, 8);
    }
    const QFont line = tileFont(14, QFont::Medium);
    painter.setFont(line);
    painter.setPen(AppTheme::txtPrimary(context));
    const double textWidth = rest.width() - 14 - 6;
    painter.drawText(QRectF(rest.left(), rest.top(), textWidth, rest.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(line).elidedText(tile_audio::readLineText(playbar), Qt::ElideRight, textWidth));
    KitIcons::paint(painter, QRectF(rest.right() - 14, rest.center().y() - 7, 14, 14), KitIcon::chevronRight,
        AppTheme::txtTertiary(context));
}

void WidgetTileLayout::paintAudioProgress(QPainter& painter, const QRectF& r, const QWidget* context) const
{
    const WidgetTileAudioState& audio = *_inputs->audio;
    const HomeWidgetPreviewItem& item = _rows.shown.at(_activeRow);
    const QColor tint = accent(context);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::subtleOverlay(context, 0.04));
    painter.drawRoundedRect(r, 8, 8);
    const QFont times = tileFont(12);
    const QString timeText = tile_audio::formatDuration(audio.positionMs) + QStringLiteral(" / ")
        + tile_audio::formatDuration(audio.totalMs());
    const double timeWidth = QFontMetricsF(times).horizontalAdvance(timeText) + 1;
    const QRectF line(r.left() + 10, r.top() + 8, r.width() - 20, 18);
    painter.setFont(times);
    painter.setPen(AppTheme::txtTertiary(context));
    painter.drawText(QRectF(line.right() - timeWidth, line.top(), timeWidth, line.height()),
        Qt::AlignRight | Qt::AlignVCenter, timeText);
    const QFont title = tileFont(12, QFont::Medium);
    painter.setFont(title);
    painter.setPen(AppTheme::txtSecondary(context));
    const double titleWidth = line.width() - timeWidth - 8;
    painter.drawText(QRectF(line.left(), line.top(), titleWidth, line.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(title).elidedText(item.title, Qt::ElideRight, titleWidth));
    const QRectF track = seekTrackRect();
    const double centre = track.center().y();
    const bool enabled = audio.totalMs() > 0;
    const double share = enabled ? double(audio.clampedMs()) / audio.totalMs() : 0;
    const double thumbX = track.left() + track.width() * share;
    painter.setBrush(AppTheme::subtleOverlay(context, 0.10));
    painter.drawRoundedRect(QRectF(track.left(), centre - 1.25, track.width(), 2.5), 1.25, 1.25);
    painter.setBrush(enabled ? tint : AppTheme::withAlpha(tint, 0.4));
    painter.drawRoundedRect(QRectF(track.left(), centre - 1.25, thumbX - track.left(), 2.5), 1.25, 1.25);
    painter.drawEllipse(QPointF(thumbX, centre), 5, 5);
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
            return QRectF(block.rect.left() + 10, block.rect.top() + 8 + 18 + 4, block.rect.width() - 20, 16);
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
    if (hit.index >= trackerAudioBase && hit.index - trackerAudioBase < _trackers.size())
        return _trackers.at(hit.index - trackerAudioBase);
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
            if (hasAudioButton(_rows.shown.at(block.index)) && rowAudioButton(block.rect).contains(point))
                return { WidgetTileHit::Kind::audioToggle, block.index };
            return { WidgetTileHit::Kind::row, block.index };
        case Block::Kind::tracker:
            if (hasAudioButton(_trackers.at(block.index)) && rowAudioButton(block.rect).contains(point))
                return { WidgetTileHit::Kind::audioToggle, trackerAudioBase + block.index };
            return { WidgetTileHit::Kind::tracker, block.index };
        case Block::Kind::playbar:
            if (playbarButton(block.rect).contains(point))
                return { WidgetTileHit::Kind::audioToggle, -1 };
            if (_inputs->audio->isActive(_playbar->digestId) && _inputs->audio->totalMs() > 0)
                return { WidgetTileHit::Kind::none, -1 };
            return { WidgetTileHit::Kind::playbarRead, -1 };
        case Block::Kind::audioProgress:
            if (_inputs->audio->totalMs() > 0 && seekTrackRect().adjusted(-6, 0, 6, 0).contains(point))
                return { WidgetTileHit::Kind::audioSeek, -1 };
            return { WidgetTileHit::Kind::none, -1 };
        case Block::Kind::memoryCapture:
            return { WidgetTileHit::Kind::memoryCapture, block.index };
        case Block::Kind::bringBack:
            if (_inputs->reopenedSuppressed || _inputs->reopeningSuppressed)
                return { WidgetTileHit::Kind::none, -1 };
            return { WidgetTileHit::Kind::bringBack, -1 };
        case Block::Kind::footer:
            if (!_inputs->footerOpens)
                return { WidgetTileHit::Kind::none, -1 };
            return { WidgetTileHit::Kind::footer, -1 };
        case Block::Kind::suggestion:
            return { WidgetTileHit::Kind::suggestion, block.index };
        case Block::Kind::bulk:
            return { WidgetTileHit::Kind::bulk, block.index };
        case Block::Kind::queueItem:
            if (block.index >= 0 && _inputs->canSendActions && queueButtonRect(block.rect, 0).contains(point))
                return { WidgetTileHit::Kind::queueSend, block.index };
            if (block.index >= 0 && _inputs->canDecideActions
                && queueButtonRect(block.rect, 1).contains(point))
                return { WidgetTileHit::Kind::queueHold, block.index };
            return { WidgetTileHit::Kind::none, -1 };
        case Block::Kind::stream:
            return { WidgetTileHit::Kind::poster, -1 };
        case Block::Kind::trend:
            return { WidgetTileHit::Kind::trend,
                tile_charts::trendIndexAt(block.rect,
                    _visual && _visual->xAxisLabels ? int(_visual->xAxisLabels->size()) : 0, point.x()) };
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
