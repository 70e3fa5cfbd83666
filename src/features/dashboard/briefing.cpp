#include "features/dashboard/briefing.h"

#include "data/dashboard/action_queue.h"
#include "data/dashboard/dashboard_areas.h"
#include "features/dashboard/period_activity_report.h"
#include "ui/style/fixed_colours.h"

#include <QSet>

namespace briefing {

namespace {

std::optional<QString> metaText(const std::optional<Json>& meta, const char* key)
{
    if (!meta || !meta->is_object())
        return std::nullopt;
    const Json* value = json::find(*meta, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

bool nonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

qint64 paletteHash(const QString& text)
{
    qint64 hash = 0;
    for (const char32_t cp : text.toUcs4())
        hash = (hash * 31 + qint64(cp)) % 2147483648LL;
    return hash;
}

const QList<QRgb>& modulePalette()
{
    static const QList<QRgb> palette(
        std::begin(CategoryPalettes::modules), std::end(CategoryPalettes::modules));
    return palette;
}

QHash<QString, QColor> assignModuleColors(const QList<HomeWidget>& tiles)
{
    QStringList modules;
    for (const HomeWidget& tile : tiles) {
        const QString id = period_report::moduleIdFromShapeId(tile);
        if (!modules.contains(id))
            modules << id;
    }
    QHash<QString, QColor> out;
    QSet<int> used;
    for (const QString& module : modules) {
        int slot = int(paletteHash(module) % 12);
        for (int step = 0; step < 12 && used.contains(slot); ++step)
            slot = (slot + 1) % 12;
        out.insert(module, QColor::fromRgba(modulePalette().at(slot)));
        used.insert(slot);
        if (used.size() == 12) {
            used.clear();
            used.insert(slot);
        }
    }
    return out;
}

QColor colorForModule(const QString& moduleId, const QHash<QString, QColor>& colours)
{
    if (const auto it = colours.constFind(moduleId); it != colours.cend())
        return *it;
    return QColor::fromRgba(modulePalette().at(int(paletteHash(moduleId) % 12)));
}

QString moduleLabel(const QString& moduleId, const QString& fallback)
{
    static const QHash<QString, QString> labels = { { "messaging_queue", "Direct messages waiting" },
        { "engagement_queue", "Public comments waiting" },
        { "inbox_queue", "Emails ready for your decision" }, { "reviews_queue", "Reviews to respond to" },
        { "calendar_queue", "Calendar decisions" }, { "tasks", "Overdue tasks" },
        { "party_voter_concerns_inbox", "Voter concerns inbox" },
        { "party_issue_pulse", "Constituency issues" }, { "mandate_executions", "Engine activity" },
        { "content_proposals", "Post ideas waiting" }, { "party_press_coverage", "Important developments" },
        { "news_watch", "Stories to watch" }, { "marketing_signal", "Marketing signal" },
        { "competitors", "Competitors active in 24h" }, { "mentions_dossier", "Digital Mentions" },
        { "party_leader_spotlight", "Leader spotlight" } };
    return labels.value(moduleId, fallback);
}

std::optional<int> pickHero(const QList<HomeWidget>& tiles)
{
    std::optional<int> warning;
    std::optional<int> analysis;
    std::optional<int> queue;
    for (int i = 0; i < tiles.size(); ++i) {
        const HomeWidget& tile = tiles.at(i);
        if (!HomeWidgetPreview::hasRenderableContent(tile))
            continue;
        const QList<SuggestedAction> actions = HomeWidgetPreview::suggestedActions(tile);
        if (!actions.isEmpty()) {
            if (actions.first().tone == PreviewTone::critical)
                return i;
            if (actions.first().tone == PreviewTone::warning && !warning)
                warning = i;
        }
        if (!analysis && HomeWidgetPreview::analysis(tile)
            && !HomeWidgetPreview::previewItems(tile).isEmpty())
            analysis = i;
        if (!queue) {
            const std::optional<ActionQueue> q = HomeWidgetPreview::actionQueue(tile);
            if (q && !q->items.isEmpty())
                queue = i;
        }
    }
    if (warning)
        return warning;
    if (analysis)
        return analysis;
    return queue;
}

HeroTexts heroTexts(const HomeWidget& hero)
{
    HeroTexts texts;
    const QList<SuggestedAction> actions = HomeWidgetPreview::suggestedActions(hero);
    const QList<HomeWidgetPreviewItem> items = HomeWidgetPreview::previewItems(hero);
    const std::optional<HomeWidgetAnalysis> analysis = HomeWidgetPreview::analysis(hero);
    const SuggestedAction* first = actions.isEmpty() ? nullptr : &actions.first();
    texts.tone = first ? first->tone : PreviewTone::neutral;
    if (first && (first->tone == PreviewTone::critical || first->tone == PreviewTone::warning)
        && !first->title.isEmpty())
        texts.title = first->title;
    else if (!items.isEmpty() && !items.first().title.isEmpty())
        texts.title = items.first().title;
    else if (first && !first->title.isEmpty())
        texts.title = first->title;
    else if (analysis && nonEmpty(analysis->headline))
        texts.title = *analysis->headline;
    else
        texts.title = hero.title;
    if (analysis) {
        if (nonEmpty(analysis->headline))
            texts.seeing << *analysis->headline;
        texts.seeing << analysis->bullets.mid(0, 2);
    }
    if (texts.seeing.isEmpty()) {
        if (nonEmpty(hero.subtitle))
            texts.seeing << *hero.subtitle;
        if (!items.isEmpty() && items.first().subtitle)
            texts.seeing << *items.first().subtitle;
    }
    texts.seeing = texts.seeing.mid(0, 3);
    if (first && nonEmpty(first->description))
        texts.doingNext = first->description;
    texts.actions = actions.mid(0, 3);
    return texts;
}

std::optional<RailEntry> tryBuildRow(const HomeWidget& tile, int index, bool eligible, bool isHero)
{
    if (!eligible)
        return std::nullopt;
    const QList<HomeWidgetPreviewItem> items = HomeWidgetPreview::previewItems(tile);
    const std::optional<ActionQueue> queue = HomeWidgetPreview::actionQueue(tile);
    const int queued = queue ? int(queue->items.size()) : 0;
    RailEntry row;
    row.tile = index;
    row.count = HomeWidgetPreview::previewRemainder(tile) + int(items.size()) + queued;
    row.label = moduleLabel(period_report::moduleIdFromShapeId(tile), tile.title);
    const std::optional<HomeWidgetAnalysis> analysis = HomeWidgetPreview::analysis(tile);
    if (analysis && nonEmpty(analysis->headline))
        row.headline = analysis->headline;
    else if (!items.isEmpty())
        row.headline = nonEmpty(items.first().subtitle) ? *items.first().subtitle : items.first().title;
    else if (queued > 0)
        row.headline
            = queue->items.first().context ? *queue->items.first().context : queue->items.first().source;
    else if (nonEmpty(tile.subtitle))
        row.headline = tile.subtitle;
    row.quiet = isHero || !HomeWidgetPreview::hasRenderableContent(tile);
    return row;
}

QList<RailBand> railBands(const QList<HomeWidget>& tiles, std::optional<int> hero,
    const std::function<bool(const HomeWidget&)>& eligible)
{
    QList<RailEntry> rows;
    for (int i = 0; i < tiles.size(); ++i) {
        if (period_report::moduleIdFromShapeId(tiles.at(i)) == u"goals")
            continue;
        if (auto row = tryBuildRow(tiles.at(i), i, eligible ? eligible(tiles.at(i)) : true, hero == i))
            rows << *row;
    }
    const auto grouped = tile_ordering::groupItemsByArea<RailEntry>(rows,
        [&tiles](const RailEntry& row) { return tile_ordering::areaForHomeWidget(tiles.at(row.tile)); });
    QList<RailBand> bands;
    for (const auto& [key, entries] : grouped)
        bands << RailBand { key, key ? tile_ordering::widgetAreaLabel(*key) : QString(), entries };
    return bands;
}

std::optional<int> goalsTile(const QList<HomeWidget>& tiles)
{
    for (int i = 0; i < tiles.size(); ++i) {
        if (period_report::moduleIdFromShapeId(tiles.at(i)) == u"goals"
            && !HomeWidgetPreview::previewItems(tiles.at(i)).isEmpty())
            return i;
    }
    return std::nullopt;
}

GoalStatus goalStatus(const std::optional<Json>& meta)
{
    const QString status = metaText(meta, "status").value_or(QStringLiteral("active"));
    if (status == u"pending")
        return { QStringLiteral("Pending"), std::nullopt };
    if (status == u"active")
        return { QStringLiteral("Active"), QColor::fromRgba(AppTheme::infoBlue) };
    if (status == u"on_pace")
        return { QStringLiteral("On track"), QColor::fromRgba(AppTheme::successGreen) };
    if (status == u"off_pace")
        return { QStringLiteral("Behind pace"), QColor::fromRgba(AppTheme::accent) };
    if (status == u"achieved")
        return { QStringLiteral("Achieved"), QColor::fromRgba(AppTheme::successGreen) };
    if (status == u"abandoned")
        return { QStringLiteral("Abandoned"), std::nullopt };
    return {};
}

std::optional<QString> daysToHorizonLabel(const std::optional<Json>& meta, const QDateTime& now)
{
    const std::optional<QString> text = metaText(meta, "horizonEnd");
    if (!nonEmpty(text))
        return std::nullopt;
    const std::optional<QDateTime> end = json::parseDateTime(*text);
    if (!end || !end->isValid())
        return std::nullopt;
    const qint64 days = now.secsTo(*end) / 86400; // truncated toward zero
    if (days > 0)
        return QString::number(days) + QStringLiteral("d to go");
    if (days < 0)
        return QStringLiteral("overdue ") + QString::number(-days) + u'd';
    return QStringLiteral("today");
}

} // namespace briefing
