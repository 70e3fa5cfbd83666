#pragma once

#include "base/json.h"
#include "data/chat/thinking_round.h"

#include <QList>
#include <QString>

#include <optional>

// The texts of the reasoning box, built from a reply's timeline alone.
namespace reasoning_text {

// What the box is given for one reply.
struct Inputs {
    QList<ThinkingRound> rounds;
    QList<Json> sources; // tool progress source maps
    std::optional<QString> statusMessage;
    std::optional<QString> durationLabel;
    bool streaming = false;
    bool hasContent = false;

    // Streaming, no text yet and no duration reported.
    bool isLive() const { return streaming && !hasContent && !durationLabel; }
    bool hasTimeline() const;
    bool hasSources() const { return !sources.isEmpty(); }
    bool hasStatus() const { return statusMessage && !statusMessage->isEmpty(); }
    // Nothing to show at all.
    bool isEmpty() const;
};

bool isInFlight(const ThinkingStep& step);
bool hasDigest(const ThinkingStep& step);

// "450ms", "2.3s", "12s", "2m", "2m 5s".
QString formatDurationMs(qint64 ms);
// " · 12s" or " · 1:05" after 3 seconds; the text unchanged before.
QString withElapsed(const QString& text, std::optional<qint64> elapsedSeconds);
QString firstLine(const QString& text);
bool batchIsSourceSearch(const QList<ThinkingStep>& steps);
// "Checking 4 sources · 1/4", "Working on 2 tasks · 0/2".
QString liveBatchLabel(const QList<ThinkingStep>& steps);
// "Searched 2 sources", "Ran 3 tasks · 4.2s".
QString settledBatchLabel(const QList<ThinkingStep>& steps);
// The source entry with the greatest "ts" text (the later one on a tie;
// entries without a text "ts" never win over one with it); none when empty.
std::optional<qsizetype> latestSourceIndex(const QList<Json>& sources);
std::optional<QString> sourceKey(const Json& source);
// The live line before the elapsed suffix.
QString liveStatusText(const Inputs& inputs);
// "Thought for 8s · 4 steps · 2 sources", or "Thought for a moment".
QString settledLine(const Inputs& inputs);
// The quiet row's text as shown (with the elapsed suffix while live).
QString quietRowText(const Inputs& inputs, std::optional<qint64> elapsedSeconds);

// One row of the expanded timeline.
struct TimelineEntry {
    enum class Kind { reasoning, soloStep, batch };
    Kind kind = Kind::reasoning;
    qint64 round = 0;
    QString text; // reasoning
    QList<ThinkingStep> steps; // one for a solo step
    QString identity; // keeps the row's state while the reply streams
};
QList<TimelineEntry> timelineEntries(const QList<ThinkingRound>& rounds);
// Whether a new row for `entry` comes in: any row of a live timeline, but a
// step only while it runs or when it took 800 ms or more.
bool entryAnimatesIn(const TimelineEntry& entry, bool live);

// The text of one source log row.
QString sourceRowText(const Json& source);

// A step's source line in its digest: "label title" (the title only when
// not empty), and its status from the entry's "state" ("fetching" when it
// has none): none while in flight, "error" when it failed, else "ok".
QString sourceLineText(const Json& source);
std::optional<QString> sourceLineStatus(const Json& source);

} // namespace reasoning_text
