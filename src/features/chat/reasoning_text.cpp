#include "features/chat/reasoning_text.h"

#include <QHash>

#include <cmath>

namespace reasoning_text {
namespace {

const QString reasoningSeparator = QStringLiteral(" \u00B7 ");

QString plural(qsizetype n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

std::optional<QString> textValue(const Json& map, const char* key)
{
    if (!map.is_object())
        return std::nullopt;
    auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return std::nullopt;
    return json::toQString(it->get<std::string>());
}

qsizetype stepCount(const QList<ThinkingRound>& rounds)
{
    qsizetype n = 0;
    for (const ThinkingRound& round : rounds)
        n += round.steps.size();
    return n;
}

bool roundHasContent(const ThinkingRound& round)
{
    return (round.reasoning && !round.reasoning->trimmed().isEmpty()) || !round.steps.isEmpty();
}

} // namespace

bool Inputs::hasTimeline() const
{
    for (const ThinkingRound& round : rounds) {
        if (roundHasContent(round))
            return true;
    }
    return false;
}

bool Inputs::isEmpty() const
{
    return !isLive() && !hasTimeline() && !hasSources() && !hasStatus() && !durationLabel;
}

bool isInFlight(const ThinkingStep& step)
{
    return !step.status || *step.status == QLatin1String("executing");
}

bool hasDigest(const ThinkingStep& step)
{
    return (step.argsDigest && !step.argsDigest->isEmpty())
        || (step.resultDigest && !step.resultDigest->isEmpty()) || step.durationMs.has_value()
        || !step.progressSources.isEmpty();
}

QString formatDurationMs(qint64 ms)
{
    if (ms < 1000)
        return QString::number(ms) + QStringLiteral("ms");
    const double seconds = double(ms) / 1000.0;
    if (seconds < 60) {
        if (seconds < 10)
            return QString::number(seconds, 'f', 1) + QLatin1Char('s');
        return QString::number(qint64(std::llround(seconds))) + QLatin1Char('s');
    }
    const qint64 whole = std::llround(seconds);
    const qint64 minutes = whole / 60;
    const qint64 rest = whole % 60;
    if (rest == 0)
        return QString::number(minutes) + QLatin1Char('m');
    return QString::number(minutes) + QStringLiteral("m ") + QString::number(rest) + QLatin1Char('s');
}

QString withElapsed(const QString& text, std::optional<qint64> elapsedSeconds)
{
    if (!elapsedSeconds || *elapsedSeconds < 3)
        return text;
    const qint64 s = *elapsedSeconds;
    if (s < 60)
        return text + reasoningSeparator + QString::number(s) + QLatin1Char('s');
    return text + reasoningSeparator + QString::number(s / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString firstLine(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype br = trimmed.indexOf(QLatin1Char('\n'));
    return br < 0 ? trimmed : trimmed.left(br).trimmed();
}

bool batchIsSourceSearch(const QList<ThinkingStep>& steps)
{
    static const char* words[] = { "search", "news", "fetch", "read" };
    for (const ThinkingStep& step : steps) {
        const QString name = (step.toolName ? *step.toolName : step.message).toLower();
        for (const char* word : words) {
            if (name.contains(QLatin1String(word)))
                return true;
        }
    }
    return false;
}

QString liveBatchLabel(const QList<ThinkingStep>& steps)
{
    const bool search = batchIsSourceSearch(steps);
    const qsizetype n = steps.size();
    qsizetype done = 0;
    for (const ThinkingStep& step : steps)
        done += isInFlight(step) ? 0 : 1;
    return QLatin1String(search ? "Checking " : "Working on ")
        + plural(n, search ? "source" : "task", search ? "sources" : "tasks") + reasoningSeparator
        + QString::number(done) + QLatin1Char('/') + QString::number(n);
}

QString settledBatchLabel(const QList<ThinkingStep>& steps)
{
    const bool search = batchIsSourceSearch(steps);
    QString label = QLatin1String(search ? "Searched " : "Ran ")
        + plural(steps.size(), search ? "source" : "task", search ? "sources" : "tasks");
    qint64 total = 0;
    for (const ThinkingStep& step : steps)
        total += step.durationMs.value_or(0);
    if (total > 0)
        label += reasoningSeparator + formatDurationMs(total);
    return label;
}

std::optional<qsizetype> latestSourceIndex(const QList<Json>& sources)
{
    if (sources.isEmpty())
        return std::nullopt;
    qsizetype latest = 0;
    std::optional<QString> latestTs = textValue(sources.first(), "ts");
    for (qsizetype i = 1; i < sources.size(); ++i) {
        const std::optional<QString> ts = textValue(sources.at(i), "ts");
        if (ts && (!latestTs || *ts >= *latestTs)) {
            latest = i;
            latestTs = ts;
        }
    }
    return latest;
}

std::optional<QString> sourceKey(const Json& source)
{
    return textValue(source, "key");
}

bool entryAnimatesIn(const TimelineEntry& entry, bool live)
{
    if (!live)
        return false;
    if (entry.kind != TimelineEntry::Kind::soloStep || entry.steps.isEmpty())
        return true;
    const ThinkingStep& step = entry.steps.first();
    return isInFlight(step) || (step.durationMs && *step.durationMs >= 800);
}

QString liveStatusText(const Inputs& inputs)
{
    if (!inputs.rounds.isEmpty()) {
        const ThinkingRound& last = inputs.rounds.last();
        if (roundHasContent(last)) {
            if (last.steps.isEmpty())
                return firstLine(last.reasoning.value_or(QString()));
            if (last.steps.size() == 1)
                return last.steps.first().message;
            bool anyInFlight = false;
            for (const ThinkingStep& step : last.steps)
                anyInFlight = anyInFlight || isInFlight(step);
            return anyInFlight ? liveBatchLabel(last.steps) : settledBatchLabel(last.steps);
        }
    }
    // The latest source entry's message.
    if (const std::optional<qsizetype> latest = latestSourceIndex(inputs.sources)) {
        if (const std::optional<QString> message = textValue(inputs.sources.at(*latest), "message");
            message && !message->isEmpty())
            return *message;
    }
    if (inputs.hasStatus())
        return *inputs.statusMessage;
    return QStringLiteral("Thinking");
}

QString settledLine(const Inputs& inputs)
{
    QStringList parts;
    if (inputs.durationLabel)
        parts << *inputs.durationLabel;
    const qsizetype steps = stepCount(inputs.rounds);
    if (steps > 0) {
        parts << plural(steps, "step", "steps");
        if (!inputs.sources.isEmpty())
            parts << plural(inputs.sources.size(), "source", "sources");
    }
    return parts.isEmpty() ? QStringLiteral("Thought for a moment") : parts.join(reasoningSeparator);
}

QString quietRowText(const Inputs& inputs, std::optional<qint64> elapsedSeconds)
{
    const bool live = inputs.isLive();
    if (!inputs.hasTimeline() && !inputs.hasSources()) {
        if (live)
            return withElapsed(
                inputs.hasStatus() ? *inputs.statusMessage : QStringLiteral("Thinking"), elapsedSeconds);
        return inputs.durationLabel.value_or(QStringLiteral("Thought for a moment"));
    }
    return live ? withElapsed(liveStatusText(inputs), elapsedSeconds) : settledLine(inputs);
}

QList<TimelineEntry> timelineEntries(const QList<ThinkingRound>& rounds)
{
    QList<TimelineEntry> entries;
    const bool manyRounds = rounds.size() >= 2;
    QHash<QString, int> seen; // two steps with one identity get a suffix
    auto unique = [&seen](QString id) {
        const int n = seen[id]++;
        return n == 0 ? id : id + QLatin1Char('#') + QString::number(n);
    };
    for (const ThinkingRound& round : rounds) {
        const QString prefix = QStringLiteral("round_") + QString::number(round.roundIndex);
        if (round.reasoning && !round.reasoning->trimmed().isEmpty()) {
            TimelineEntry entry;
            entry.kind = TimelineEntry::Kind::reasoning;
            entry.round = round.roundIndex;
            entry.text = round.reasoning->trimmed();
            entry.identity = unique(prefix + QStringLiteral("_reasoning"));
            entries << entry;
        }
        auto solo = [&](const ThinkingStep& step) {
            TimelineEntry entry;
            entry.kind = TimelineEntry::Kind::soloStep;
            entry.round = round.roundIndex;
            entry.steps = { step };
            entry.identity
                = unique(prefix + QStringLiteral("_step_") + step.toolCallId.value_or(step.message));
            entries << entry;
        };
        if (manyRounds && round.steps.size() >= 2) {
            TimelineEntry entry;
            entry.kind = TimelineEntry::Kind::batch;
            entry.round = round.roundIndex;
            entry.steps = round.steps;
            entry.identity = unique(prefix + QStringLiteral("_batch"));
            entries << entry;
        } else {
            for (const ThinkingStep& step : round.steps)
                solo(step);
        }
    }
    return entries;
}

QString sourceRowText(const Json& source)
{
    if (const std::optional<QString> message = textValue(source, "message"); message && !message->isEmpty())
        return *message;
    if (const std::optional<QString> label = textValue(source, "label"); label && !label->isEmpty())
        return *label;
    return QStringLiteral("Working\u2026");
}

QString sourceLineText(const Json& source)
{
    QString line = textValue(source, "label").value_or(QString());
    if (const std::optional<QString> title = textValue(source, "title"); title && !title->isEmpty())
        line += QLatin1Char(' ') + *title;
    return line;
}

std::optional<QString> sourceLineStatus(const Json& source)
{
    const QString state = textValue(source, "state").value_or(QStringLiteral("fetching"));
    static const QStringList inFlight = { QStringLiteral("fetching"), QStringLiteral("querying"),
        QStringLiteral("planning"), QStringLiteral("sending"), QStringLiteral("analyzing") };
    if (inFlight.contains(state))
        return std::nullopt;
    return state == QLatin1String("failed") ? QStringLiteral("error") : QStringLiteral("ok");
}

} // namespace reasoning_text
