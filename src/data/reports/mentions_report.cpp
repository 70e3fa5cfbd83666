#include "data/reports/mentions_report.h"

#include "data/reports/report_values.h"

#include <QLocale>

#include <algorithm>

namespace {

std::optional<QString> nonEmptyText(const Json* value)
{
    if (!value || !value->is_string() || value->get<std::string>().empty())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

std::optional<QString> lowerText(const Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>()).toLower();
}

// A text with at least one character that is not a blank, kept untrimmed.
std::optional<QString> visibleText(const Json* value)
{
    std::optional<QString> text = nonEmptyText(value);
    if (text && text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

const Json* member(const Json* object, const char* key)
{
    return object && object->is_object() ? json::find(*object, key) : nullptr;
}

} // namespace

MentionCounts mentionIntMap(const Json* value)
{
    MentionCounts out;
    if (!value || !value->is_object())
        return out;
    for (auto it = value->begin(); it != value->end(); ++it) {
        const Json& v = it.value();
        if (!v.is_number() && !v.is_string())
            continue;
        if (const std::optional<qint64> n = report_values::asInt(&v))
            out.append({ json::toQString(it.key()), *n });
    }
    return out;
}

qint64 mentionCount(const MentionCounts& counts, const QString& key)
{
    for (const auto& [k, n] : counts) {
        if (k == key)
            return n;
    }
    return 0;
}

MentionsCounters MentionsCounters::fromJson(const Json& object)
{
    return { mentionIntMap(json::find(object, "byType")), mentionIntMap(json::find(object, "bySentiment")),
        report_values::asInt(json::find(object, "urgent")).value_or(0) };
}

MentionsSynthesis MentionsSynthesis::fromLiveSynthesis(const Json* value)
{
    MentionsSynthesis s;
    if (!value || !value->is_object())
        return s;
    const Json* analysis = json::find(*value, "aiAnalysis");
    s.executiveSummary = nonEmptyText(json::find(*value, "executiveSummary"));
    if (!s.executiveSummary)
        s.executiveSummary = nonEmptyText(member(analysis, "executiveSummary"));
    if (const Json* counters = member(analysis, "counters"); counters && counters->is_object())
        s.counters = MentionsCounters::fromJson(*counters);
    s.composedAt = report_values::date(json::find(*value, "composedAt"));
    return s;
}

MentionsSynthesis MentionsSynthesis::fromReportAiAnalysis(const Json* value)
{
    MentionsSynthesis s;
    if (!value || !value->is_object())
        return s;
    s.executiveSummary = nonEmptyText(json::find(*value, "executiveSummary"));
    if (const Json* counters = json::find(*value, "counters"); counters && counters->is_object())
        s.counters = MentionsCounters::fromJson(*counters);
    return s;
}

MentionRowItem MentionRowItem::fromLiveJson(const Json& object)
{
    MentionRowItem row;
    row.id = nonEmptyText(json::find(object, "id"));
    row.title = visibleText(json::find(object, "title"));
    row.snippet = visibleText(json::find(object, "snippet"));
    row.sentiment = lowerText(json::find(object, "sentiment"));
    row.sourceUrl = nonEmptyText(json::find(object, "sourceUrl"));
    const Json* platform = json::find(object, "platform");
    row.platform
        = platform && platform->is_string() ? json::toQString(platform->get<std::string>()) : QString();
    row.createdAt = report_values::date(json::find(object, "createdAt"));
    return row;
}

MentionRowItem MentionRowItem::fromReportJson(const Json& object)
{
    MentionRowItem row;
    const Json* found = json::find(object, "mentionCharacter");
    const Json* character = found && found->is_object() ? found : nullptr;
    row.platform = json::printedAt(object, "platform").value_or(QStringLiteral("news"));
    row.author = json::printedAt(object, "author").value_or(QStringLiteral("Unknown"));
    row.content = json::printedAt(object, "content").value_or(QString());
    if (character) {
        row.type = json::printedAt(*character, "type");
        row.rationale = json::printedAt(*character, "rationale");
        row.relevanceScore = report_values::asInt(json::find(*character, "relevanceScore"));
        row.sentiment = lowerText(json::find(*character, "sentiment"));
    }
    row.sourceUrl = nonEmptyText(json::find(object, "url"));
    return row;
}

namespace mentions_mapping {

MentionCounts platformCounts(const Json* value)
{
    MentionCounts out;
    if (!value || !value->is_object())
        return out;
    for (auto it = value->begin(); it != value->end(); ++it) {
        const Json& v = it.value();
        if (!v.is_number())
            continue;
        const double n = v.get<double>();
        if (n > 0 && qint64(n) > 0)
            out.append({ json::toQString(it.key()), qint64(n) });
    }
    return out;
}

QString liveDateLabel(const Json* windowStart, const QDateTime& now)
{
    const std::optional<QDateTime> start = report_values::date(windowStart);
    if (!start || !start->isValid())
        return QStringLiteral("Today");
    const QDate day = start->toLocalTime().date();
    if (day == now.toLocalTime().date())
        return QStringLiteral("Today");
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d, yyyy"));
}

QString dossierDateLabel(const Json* completedAt)
{
    const std::optional<QDateTime> done = report_values::date(completedAt);
    if (!done || !done->isValid())
        return {};
    const QDate day = done->date();
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

MentionsReportViewModel fromLive(const Json& data, const QDateTime& now)
{
    MentionsReportViewModel vm;
    if (const Json* mentions = json::find(data, "mentions"); mentions && mentions->is_array()) {
        for (const Json& item : *mentions) {
            if (item.is_object())
                vm.rows.append(MentionRowItem::fromLiveJson(item));
        }
    }
    vm.platformCounts = platformCounts(json::find(data, "byPlatform"));
    vm.totalMentions = report_values::asInt(json::find(data, "totalMentions")).value_or(vm.rows.size());
    MentionsSynthesis synthesis = MentionsSynthesis::fromLiveSynthesis(json::find(data, "synthesis"));
    const bool hasSummary = synthesis.executiveSummary.has_value();
    vm.dateLabel = liveDateLabel(json::find(data, "windowStart"), now);
    if (!synthesis.isEmpty())
        vm.synthesis = std::move(synthesis);
    if (!hasSummary && vm.totalMentions > 0)
        vm.pendingHint = QStringLiteral("Summary is being prepared.");
    return vm;
}

MentionsReportViewModel fromDossier(const Json& data)
{
    MentionsReportViewModel vm;
    vm.totalMentions = report_values::asInt(json::find(data, "totalMentions")).value_or(0);
    vm.platformCounts = platformCounts(json::find(data, "byPlatform"));
    vm.dateLabel = dossierDateLabel(json::find(data, "completedAt"));
    const Json* analysis = json::find(data, "aiAnalysis");
    vm.synthesis = MentionsSynthesis::fromReportAiAnalysis(analysis);
    const Json* rows = json::find(data, "enrichedMentions");
    if (!rows || !rows->is_array() || rows->empty()) {
        const Json* significant = member(analysis, "significantMentions");
        rows = significant && significant->is_array() ? significant : nullptr;
    }
    if (rows) {
        for (const Json& item : *rows) {
            if (item.is_object())
                vm.rows.append(MentionRowItem::fromReportJson(item));
        }
    }
    return vm;
}

} // namespace mentions_mapping
