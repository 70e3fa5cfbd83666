#include "features/dashboard/widget_tile.h"

#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/dashboard_links.h"
#include "features/dashboard/period_activity_report.h"
#include "features/dashboard/tile_charts.h"
#include "ui/kit/elided_line.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/rounded_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/tile_style.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Audio hits on tracker rows count from here (rows count from 0, the
// playbar is -1).
constexpr int trackerAudioBase = 1000;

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

QRectF rowAudioButton(const QRectF& row, const TileStyle& s)
{
    return QRectF(row.left(), row.center().y() - s.px(16), s.px(32), s.px(32));
}

QRectF playbarButton(const QRectF& band, const TileStyle& s)
{
    return QRectF(band.left() + s.px(10), band.center().y() - s.px(18), s.px(36), s.px(36));
}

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

// The send (0) and not-now (1) buttons of a queue row, from the right.
QRectF queueButtonRect(const QRectF& row, int which, const TileStyle& s)
{
    const QRectF send(row.right() - s.px(12) - s.px(64), row.center().y() - s.px(12), s.px(64), s.px(24));
    return which == 0 ? send : send.translated(-s.px(64) - s.px(8), 0);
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
    const qsizetype hues = std::size(TileRoles::stageHues);
    return AppTheme::accentAdapted(context, AppTheme::role(context, TileRoles::stageHues[index % hues]));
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
    return !menuEntries(inputs).isEmpty() || inputs.has(TileFlag::canResizeAndPin);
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
    if (inputs.has(TileFlag::canRefresh))
        out << TileMenuEntry { TileMenuAction::refresh, QStringLiteral("Refresh widget") };
    if (inputs.has(TileFlag::canReorder))
        out << TileMenuEntry { TileMenuAction::reorderDashboard, QStringLiteral("Reorder dashboard") };
    const bool digests = inputs.has(TileFlag::canOpenDigest) && !inputs.has(TileFlag::periodTabsVisible)
        && period_report::widgetHasModuleActivityDigest(inputs.widget);
    if (digests) {
        const bool above = !out.isEmpty();
        for (BriefingTimeWindow window :
            { BriefingTimeWindow::yesterday, BriefingTimeWindow::lastWeek, BriefingTimeWindow::lastMonth }) {
            out << TileMenuEntry { TileMenuAction::openDigest, briefingWindowLabel(window),
                above && window == BriefingTimeWindow::yesterday, false, window };
        }
    }
    if (inputs.has(TileFlag::canResizeAndPin)) {
        out << TileMenuEntry { TileMenuAction::toggleSticky,
            inputs.has(TileFlag::isSticky) ? QStringLiteral("Unpin from dashboard")
                                           : QStringLiteral("Keep on dashboard"),
            digests };
    }
    if (inputs.has(TileFlag::canDismiss) && inputs.widget.isDismissible) {
        out << TileMenuEntry { TileMenuAction::dismissTemporary, QStringLiteral("Dismiss for now"),
            digests && !inputs.has(TileFlag::canResizeAndPin) };
        out << TileMenuEntry { TileMenuAction::dismissPersistent, QStringLiteral("Remove from dashboard"),
            false, true };
    }
    return out;
}

QColor toneColour(PreviewTone tone, const QColor& neutral, const QWidget* context)
{
    switch (tone) {
    case PreviewTone::warning:
        return AppTheme::role(context, TileRoles::statWarning);
    case PreviewTone::critical:
        return AppTheme::role(context, TileRoles::statCritical);
    case PreviewTone::success:
        return AppTheme::role(context, TileRoles::statSuccess);
    case PreviewTone::info:
        return AppTheme::role(context, TileRoles::statInfo);
    case PreviewTone::neutral:
        break;
    }
    return neutral;
}

QColor rowToneColour(PreviewTone tone, const QColor& neutral, const QWidget* context)
{
    switch (tone) {
    case PreviewTone::warning:
        return AppTheme::role(context, TileRoles::rowWarning);
    case PreviewTone::critical:
        return AppTheme::role(context, TileRoles::rowCritical);
    case PreviewTone::success:
        return AppTheme::role(context, TileRoles::rowSuccess);
    case PreviewTone::info:
        return AppTheme::role(context, TileRoles::rowInfo);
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
            // The chip roles read the same in both brightnesses.
            leading.chipAccent
                = (warm.contains(eventType->toUpper()) ? TileRoles::dateChipWarm : TileRoles::dateChipCool)
                      .light.fixed;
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
                _suggestions = _content->suggestions;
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
    if (_rows.hidden > 0)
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
                h += wrappedHeight(s.headline, headline, inner - 2 * s.panelInset);
            if (!bullets.isEmpty())
                h += s.blockGap;
            for (const QString& bullet : bullets)
                h += wrappedHeight(s.body, bullet, inner - s.px(40)) + s.lineGap;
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
            add(Block::Kind::queueItem, wrappedHeight(s.body, text, inner) + s.px(12), -1);
            if (_queue->suppressed && _inputs->has(TileFlag::canDecideActions)) {
                add(Block::Kind::bringBack, s.bringBackHeight);
                if (_inputs->reopenError && !_inputs->has(TileFlag::reopenedSuppressed))
                    add(Block::Kind::bringBackError,
                        wrappedHeight(s.footer, *_inputs->reopenError, inner) + s.lineGap);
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
                painter.setBrush(widget_tile::toneColour(stat.tone, accent(context), context));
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
        const bool audioHovered
            = hover.kind == WidgetTileHit::Kind::audioToggle && hover.index == trackerAudioBase + block.index;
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
    const QString text = QStringLiteral("and ") + QString::number(_rows.hidden) + QStringLiteral(" more");
    if (!_inputs->has(TileFlag::footerOpens)) {
        painter.setFont(s.footer);
        painter.setPen(AppTheme::txtTertiary(context));
        painter.drawText(r, Qt::AlignCenter, text);
        return;
    }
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
        const double h = wrappedHeight(s.headline, headline, r.width() - 2 * inset);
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
        const double h = wrappedHeight(s.body, bullet, r.width() - s.px(40));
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
    const QRectF send = queueButtonRect(r, 0, s);
    const QRectF hold = queueButtonRect(r, 1, s);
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
        painter.setPen(Qt::NoPen);
        painter.setBrush(hovered ? accent(context).darker(110) : accent(context));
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
    painter.setBrush(tone);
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
        const QRectF button = rowAudioButton(r, s);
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
    const QRectF button = playbarButton(r, s);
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
            if (hasAudioButton(_rows.shown.at(block.index))
                && rowAudioButton(block.rect, *_style).contains(point))
                return { WidgetTileHit::Kind::audioToggle, block.index };
            return { WidgetTileHit::Kind::row, block.index };
        case Block::Kind::tracker:
            if (hasAudioButton(_trackers.at(block.index))
                && rowAudioButton(block.rect, *_style).contains(point))
                return { WidgetTileHit::Kind::audioToggle, trackerAudioBase + block.index };
            return { WidgetTileHit::Kind::tracker, block.index };
        case Block::Kind::playbar:
            if (playbarButton(block.rect, *_style).contains(point))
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
                && queueButtonRect(block.rect, 0, *_style).contains(point))
                return { WidgetTileHit::Kind::queueSend, block.index };
            if (block.index >= 0 && _inputs->has(TileFlag::canDecideActions)
                && queueButtonRect(block.rect, 1, *_style).contains(point))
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
