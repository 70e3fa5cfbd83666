#pragma once

#include "data/planning/input_stream.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The words of the sources page for one watched source, and its choices.
// Pure; every time wording takes `now`.
namespace source_wording {

enum class Tone { success, warning, critical };

QString statusLabel(InputStreamRowStatus status); // "Watching", "Paused", "Failing", "Stopped"
Tone statusTone(InputStreamRowStatus status);
// "@name" for twitter and instagram, "r/name" for reddit, else trimmed.
QString formatSource(const InputStreamRow& row);
// "YouTube — Bakery tips", then the formatted source, the name, the label.
QString focalHeading(const InputStreamRow& row);
// On a page narrowed to a provider: the display name, the formatted source,
// the name, the label; otherwise the focal heading.
QString rowTitle(const InputStreamRow& row, bool pageHasProvider);
// "Checking every 2 hours", "Push, batched every 10 min (Vesk default)"...
QString cadenceLine(const InputStreamRow& row);
// The cadence line, then " · nothing yet" (active, never sampled) or
// " · fetched 5m ago" / " · received 2d ago".
QString metaLine(const InputStreamRow& row, const QDateTime& now);
// "Watching: Olivia's Bakery", or "Anchored to a subject".
QString anchorChip(const InputStreamRow& row);
// The detail grid's label and value pairs, in order.
QList<QPair<QString, QString>> detailRows(const InputStreamRow& row);

enum class RowAction { pause, resume, changeCadence, stop };
QList<RowAction> rowActions(const InputStreamRow& row);
QString actionLabel(RowAction action);

struct CadenceOption {
    int minutes;
    QString label;
};
const QList<CadenceOption>& cadenceOptions(); // 15, 30, 60, 360, 1440
// The option's label, or "Every N min".
QString cadenceLabel(qint64 minutes);

// "System alerts", "Sources I'm watching" or "<label> — what I'm watching".
QString pageTitle(const std::optional<QString>& provider, const std::optional<QString>& health);
// "watch:twitter"... for the watched providers; none for the others.
std::optional<QString> watchingScopeKey(const std::optional<QString>& provider);
// "2 active, 1 failing"; none when no row is active, paused or failing.
std::optional<QString> snapshotSummary(const QList<InputStreamRow>& rows);
QString statusName(InputStreamRowStatus status); // "active"...
QString kindName(InputStreamKind kind); // "webhook"...

} // namespace source_wording
