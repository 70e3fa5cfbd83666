#include "data/planning/source_wording.h"

#include "data/planning/rule_wording.h"

namespace {

using input_stream_enums::label;

bool blank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

} // namespace

namespace source_wording {

QString statusLabel(InputStreamRowStatus status)
{
    switch (status) {
    case InputStreamRowStatus::active:
        return QStringLiteral("Watching");
    case InputStreamRowStatus::paused:
        return QStringLiteral("Paused");
    case InputStreamRowStatus::failed:
        return QStringLiteral("Failing");
    case InputStreamRowStatus::archived:
        return QStringLiteral("Stopped");
    }
    return QStringLiteral("Watching");
}

Tone statusTone(InputStreamRowStatus status)
{
    switch (status) {
    case InputStreamRowStatus::failed:
        return Tone::critical;
    case InputStreamRowStatus::paused:
        return Tone::warning;
    default:
        return Tone::success;
    }
}

QString formatSource(const InputStreamRow& row)
{
    const QString source = row.source.trimmed();
    switch (row.provider) {
    case InputStreamProvider::twitter:
    case InputStreamProvider::instagram:
        return source.startsWith(u'@') ? source : u'@' + source;
    case InputStreamProvider::reddit:
        return source.startsWith(QLatin1String("r/")) ? source : QStringLiteral("r/") + source;
    default:
        return source;
    }
}

QString focalHeading(const InputStreamRow& row)
{
    const QString provider = label(row.provider);
    if (!blank(row.displayName))
        return provider + QStringLiteral(" — ") + *row.displayName;
    if (!row.source.trimmed().isEmpty())
        return provider + QStringLiteral(" — ") + formatSource(row);
    return row.name.isEmpty() ? provider : row.name;
}

QString rowTitle(const InputStreamRow& row, bool pageHasProvider)
{
    if (!pageHasProvider)
        return focalHeading(row);
    if (!blank(row.displayName))
        return *row.displayName;
    if (!row.source.trimmed().isEmpty())
        return formatSource(row);
    if (!row.name.isEmpty())
        return row.name;
    return label(row.provider);
}

QString cadenceLine(const InputStreamRow& row)
{
    switch (row.kind) {
    case InputStreamKind::manual:
        return QStringLiteral("When you upload");
    case InputStreamKind::push:
        return QStringLiteral("Stay connected");
    case InputStreamKind::clock:
        return QStringLiteral("On a schedule");
    case InputStreamKind::poll: {
        if (!row.cadenceMinutes)
            return QStringLiteral("Checking on a cadence");
        const qint64 m = *row.cadenceMinutes;
        if (m > 0 && m % 1440 == 0)
            return m == 1440 ? QStringLiteral("Checking every day")
                             : QStringLiteral("Checking every %1 days").arg(m / 1440);
        if (m % 60 != 0 || m == 0)
            return QStringLiteral("Checking every %1 min").arg(m);
        return m == 60 ? QStringLiteral("Checking every hour")
                       : QStringLiteral("Checking every %1 hours").arg(m / 60);
    }
    case InputStreamKind::webhook: {
        if (row.webhookMode == InputStreamWebhookMode::realtime)
            return QStringLiteral("Push, real-time");
        const qint64 w = row.aggregationWindowMinutes.value_or(10);
        return w == 10 ? QStringLiteral("Push, batched every 10 min (Vesk default)")
                       : QStringLiteral("Push, batched every %1 min").arg(w);
    }
    }
    return {};
}

QString metaLine(const InputStreamRow& row, const QDateTime& now)
{
    QString line = cadenceLine(row);
    if (!row.lastSampledAt) {
        if (row.status == InputStreamRowStatus::active)
            line += QStringLiteral(" · nothing yet");
        return line;
    }
    line += QStringLiteral(" · ")
        + (row.kind == InputStreamKind::poll ? QStringLiteral("fetched") : QStringLiteral("received")) + u' '
        + rule_wording::executionTime(*row.lastSampledAt, now);
    return line;
}

QString anchorChip(const InputStreamRow& row)
{
    if (blank(row.subjectName))
        return QStringLiteral("Anchored to a subject");
    return QStringLiteral("Watching: ") + row.subjectName->trimmed();
}

QList<QPair<QString, QString>> detailRows(const InputStreamRow& row)
{
    QList<QPair<QString, QString>> out;
    out << qMakePair(QStringLiteral("Provider"), label(row.provider));
    out << qMakePair(QStringLiteral("Source"), row.source.isEmpty() ? QStringLiteral("—") : row.source);
    out << qMakePair(QStringLiteral("How"), input_stream_enums::detailLabel(row.kind));
    if (row.kind == InputStreamKind::poll && row.cadenceMinutes)
        out << qMakePair(
            QStringLiteral("Cadence"), QString::number(*row.cadenceMinutes) + QStringLiteral(" min"));
    if (row.kind == InputStreamKind::webhook) {
        const bool realtime = row.webhookMode == InputStreamWebhookMode::realtime;
        out << qMakePair(
            QStringLiteral("Mode"), realtime ? QStringLiteral("Real-time") : QStringLiteral("Batched"));
        if (!realtime) {
            out << qMakePair(QStringLiteral("Window"),
                QString::number(row.aggregationWindowMinutes.value_or(10)) + QStringLiteral(" min"));
        }
    }
    if (!row.tags.isEmpty())
        out << qMakePair(QStringLiteral("Tags"), row.tags.join(QStringLiteral(", ")));
    if (row.subjectId) {
        out << qMakePair(QStringLiteral("Anchored to"),
            blank(row.subjectName) ? QStringLiteral("a subject") : row.subjectName->trimmed());
    }
    return out;
}

QList<RowAction> rowActions(const InputStreamRow& row)
{
    QList<RowAction> out;
    const bool archived = row.status == InputStreamRowStatus::archived;
    if (row.status != InputStreamRowStatus::paused && !archived)
        out << RowAction::pause;
    if (row.status == InputStreamRowStatus::paused)
        out << RowAction::resume;
    if (row.kind == InputStreamKind::poll && !archived)
        out << RowAction::changeCadence;
    if (!archived)
        out << RowAction::stop;
    return out;
}

QString actionLabel(RowAction action)
{
    switch (action) {
    case RowAction::pause:
        return QStringLiteral("Pause");
    case RowAction::resume:
        return QStringLiteral("Resume");
    case RowAction::changeCadence:
        return QStringLiteral("Change cadence");
    case RowAction::stop:
        return QStringLiteral("Stop watching");
    }
    return {};
}

const QList<CadenceOption>& cadenceOptions()
{
    static const QList<CadenceOption> list { { 15, QStringLiteral("Every 15 min") },
        { 30, QStringLiteral("Every 30 min") }, { 60, QStringLiteral("Every hour") },
        { 360, QStringLiteral("Every 6 hours") }, { 1440, QStringLiteral("Every 24 hours") } };
    return list;
}

QString cadenceLabel(qint64 minutes)
{
    for (const CadenceOption& option : cadenceOptions()) {
        if (option.minutes == minutes)
            return option.label;
    }
    return QStringLiteral("Every %1 min").arg(minutes);
}

QString pageTitle(const std::optional<QString>& provider, const std::optional<QString>& health)
{
    if (health == QStringLiteral("needs-attention"))
        return QStringLiteral("System alerts");
    if (!provider || provider->isEmpty())
        return QStringLiteral("Sources I'm watching");
    return label(input_stream_enums::providerFromWire(provider)) + QStringLiteral(" — what I'm watching");
}

std::optional<QString> watchingScopeKey(const std::optional<QString>& provider)
{
    if (!provider || provider->isEmpty())
        return std::nullopt;
    switch (input_stream_enums::providerFromWire(provider)) {
    case InputStreamProvider::twitter:
        return QStringLiteral("watch:twitter");
    case InputStreamProvider::youtube:
        return QStringLiteral("watch:youtube");
    case InputStreamProvider::linkedin:
        return QStringLiteral("watch:linkedin");
    case InputStreamProvider::reddit:
        return QStringLiteral("watch:reddit");
    case InputStreamProvider::instagram:
        return QStringLiteral("watch:instagram");
    case InputStreamProvider::facebook:
        return QStringLiteral("watch:facebook");
    case InputStreamProvider::metaAds:
        return QStringLiteral("watch:meta-ads");
    case InputStreamProvider::news:
        return QStringLiteral("watch:news");
    default:
        return std::nullopt;
    }
}

std::optional<QString> snapshotSummary(const QList<InputStreamRow>& rows)
{
    int active = 0, paused = 0, failed = 0;
    for (const InputStreamRow& row : rows) {
        active += row.status == InputStreamRowStatus::active;
        paused += row.status == InputStreamRowStatus::paused;
        failed += row.status == InputStreamRowStatus::failed;
    }
    QStringList parts;
    if (active)
        parts << QString::number(active) + QStringLiteral(" active");
    if (paused)
        parts << QString::number(paused) + QStringLiteral(" paused");
    if (failed)
        parts << QString::number(failed) + QStringLiteral(" failing");
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

QString statusName(InputStreamRowStatus status)
{
    return input_stream_enums::wire(status).toLower();
}

QString kindName(InputStreamKind kind)
{
    return input_stream_enums::wire(kind).toLower();
}

} // namespace source_wording
