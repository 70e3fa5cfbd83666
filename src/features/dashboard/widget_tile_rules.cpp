#include "features/dashboard/widget_tile_rules.h"

#include "data/core/format_utils.h"
#include "features/dashboard/period_activity_report.h"
#include "ui/style/app_theme.h"
#include "ui/style/tile_style.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>

namespace {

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

bool showsFooter(const WidgetTileInputs& inputs, int hiddenRows)
{
    return hiddenRows > 0 && inputs.has(TileFlag::footerOpens);
}

QList<SuggestedAction> offeredSuggestions(
    const WidgetTileInputs& inputs, const QList<SuggestedAction>& suggestions)
{
    QList<SuggestedAction> out;
    if (!inputs.followsLink)
        return out;
    for (const SuggestedAction& action : suggestions) {
        if (!action.route.trimmed().isEmpty() && inputs.followsLink(action.route))
            out << action;
    }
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
    return formatRelativeTime(moment, now, RelativeTimeStyle::twoWay);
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
