#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// What a mentions reply shows, live (the current window) or stored (a
// dossier): the headline count, the counts per platform, the mention rows,
// the date label and the written summary. Built only by the two mappings
// below; pure data work that never fails.

// An ordered map of text to whole number, in the reply's order.
using MentionCounts = QList<QPair<QString, qint64>>;

// Every member with a text key whose value is an integer, a number
// (truncated) or a text holding a decimal integer, in order; other members
// are dropped. Zero and negative counts stay.
MentionCounts mentionIntMap(const Json* value);
// The count under `key`, 0 when absent.
qint64 mentionCount(const MentionCounts& counts, const QString& key);

struct MentionsCounters {
    MentionCounts byType; // casual, quoted, featured, developmental
    MentionCounts bySentiment; // positive, negative
    qint64 urgent = 0;
    static MentionsCounters fromJson(const Json& object);
};

struct MentionsSynthesis {
    std::optional<QString> executiveSummary; // never an empty text
    std::optional<MentionsCounters> counters;
    std::optional<QDateTime> composedAt;
    bool isEmpty() const { return !executiveSummary && !counters; }

    // The live reply's "synthesis": its summary, else the one inside
    // "aiAnalysis"; the counters of "aiAnalysis" only.
    static MentionsSynthesis fromLiveSynthesis(const Json* value);
    // A dossier's "aiAnalysis": its summary and counters, no composed time.
    static MentionsSynthesis fromReportAiAnalysis(const Json* value);
};

// One mention. A live row fills id, title, snippet and createdAt; a dossier
// row author, content, type, relevanceScore and rationale. The renderer
// tells them apart by these fields.
struct MentionRowItem {
    QString platform;
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> snippet;
    std::optional<QDateTime> createdAt;
    std::optional<QString> author;
    std::optional<QString> content;
    std::optional<QString> type;
    std::optional<qint64> relevanceScore;
    std::optional<QString> rationale;
    std::optional<QString> sentiment; // lower case
    std::optional<QString> sourceUrl;

    static MentionRowItem fromLiveJson(const Json& object);
    static MentionRowItem fromReportJson(const Json& object);
    // No title, and an author or a content.
    bool isDossierStyle() const { return !title && (author || content); }
};

struct MentionsReportViewModel {
    qint64 totalMentions = 0;
    MentionCounts platformCounts; // only positive counts
    QList<MentionRowItem> rows;
    QString dateLabel; // empty: none
    std::optional<MentionsSynthesis> synthesis;
    std::optional<QString> pendingHint;
};

namespace mentions_mapping {
// The live reply's data: rows of "mentions", "byPlatform", "totalMentions"
// (else the row count), the synthesis and the label of "windowStart"
// ("Today" for today's local date or an unreadable start, else
// "MMM d, yyyy" in local time). `now` is the clock's current time.
MentionsReportViewModel fromLive(const Json& data, const QDateTime& now);
// A dossier's data: "totalMentions" (0 when missing), "byPlatform", the
// "completedAt" date as parsed (no conversion to local time), the analysis
// and the rows of "enrichedMentions", else of "aiAnalysis"."significantMentions".
MentionsReportViewModel fromDossier(const Json& data);
// The platform counts above 0 of a "byPlatform" object, truncated.
MentionCounts platformCounts(const Json* value);
// "Today", or the local date of `windowStart` as "MMM d, yyyy".
QString liveDateLabel(const Json* windowStart, const QDateTime& now);
// "yyyy-MM-dd" of the date as parsed; empty when it does not parse.
QString dossierDateLabel(const Json* completedAt);
} // namespace mentions_mapping
