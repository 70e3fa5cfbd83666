#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

// A goal or subject report: a written briefing for one goal or watched
// subject over a period, with a body of up to six sections. Lenient: a
// missing or ill-typed value falls back, a malformed list element is
// skipped; only an optional text or flag holding another JSON type throws
// json::TypeError and fails the whole report.

enum class ReportKind { goal, subject, unknown };
enum class ReportPeriod { daily, weekly, monthly, lifetime, unknown };
enum class WhatImSeeingSource {
    subjectBriefWeekly,
    subjectBriefMonthly,
    subjectBriefLifetime,
    absent,
    unknown
};
enum class WhoElseMovedFraming { whoElseMoved, whatYourDependenciesDid, whoElseMattered };
enum class MetricDirection { up, down, neutral, band, unknown };
enum class NextWeekActionTone { critical, warning, info, success, neutral, unknown };

namespace report_enums {
// Lower-cased "daily", "weekly", "monthly", "lifetime"; anything else unknown.
ReportPeriod parsePeriod(const Json* value);
// Lower-cased "subject" or "goal"; anything else unknown.
ReportKind parseKind(const std::optional<QString>& text);
NextWeekActionTone parseTone(const std::optional<QString>& text);
QString name(ReportKind kind); // "goal"
QString name(ReportPeriod period); // "weekly"
} // namespace report_enums

struct WhatImSeeing {
    QStringList bullets;
    WhatImSeeingSource source = WhatImSeeingSource::unknown;
    std::optional<QString> headline;
    static WhatImSeeing fromJson(const Json& object);
};

struct GoalProgressItem {
    QStringList touches;
    QString goalId;
    QString name;
    QString metricName;
    std::optional<QString> metricUnit;
    std::optional<double> targetValue;
    std::optional<QString> targetDescription;
    QString status = QStringLiteral("active");
    QString statusLabel;
    std::optional<QString> horizonEnd;
    std::optional<qint64> daysToHorizon;
    bool isAnchor = false;
    static GoalProgressItem fromJson(const Json& object);
};

struct WhereYouStand {
    QList<GoalProgressItem> goals;
    static WhereYouStand fromJson(const Json& object);
};

struct WhatMovedNote {
    QStringList tags;
    QString id;
    QString title;
    std::optional<QString> snippet;
    QString source;
    QString visibility;
    std::optional<QDateTime> createdAt;
    static WhatMovedNote fromJson(const Json& object);
};

struct WhatMovedMention {
    QString conversationId;
    QString title;
    QString snippet;
    std::optional<QString> sentiment;
    std::optional<QDateTime> occurredAt;
    static WhatMovedMention fromJson(const Json& object);
};

struct WhatMoved {
    QList<WhatMovedNote> notes;
    QList<WhatMovedMention> mentions;
    std::optional<qint64> pendingActionsResolved;
    std::optional<qint64> tasksCompleted;
    static WhatMoved fromJson(const Json& object);
    bool isEmpty() const;
};

struct TouchedSubjectActivity {
    QStringList briefBullets;
    QString subjectId;
    QString subjectName;
    QString relationship = QStringLiteral("UNKNOWN");
    std::optional<QString> briefHeadline;
    bool untracked = false;
    static TouchedSubjectActivity fromJson(const Json& object);
};

struct WhoElseMoved {
    QList<TouchedSubjectActivity> touchedSubjects;
    WhoElseMovedFraming framing = WhoElseMovedFraming::whoElseMattered;
    static WhoElseMoved fromJson(const Json& object);
};

struct MetricTargetBand {
    std::optional<double> min;
    std::optional<double> max;
    static MetricTargetBand fromJson(const Json& object);
};

struct NumbersPlace {
    std::optional<QString> subjectId;
    QString label;
    double value = 0;
    bool isUnattributed = false;
    bool isAggregate = false;
    std::optional<qint64> aggregateCount;
    static NumbersPlace fromJson(const Json& object);
};

struct NumbersMetric {
    QList<NumbersPlace> places;
    QString metricName;
    QString label;
    QString unit;
    QString format = QStringLiteral("number");
    MetricDirection directionOfGood = MetricDirection::unknown;
    std::optional<MetricTargetBand> targetBand;
    std::optional<double> subjectValue;
    double businessValue = 0;
    std::optional<double> previousValue;
    std::optional<double> change;
    std::optional<double> changePercent;
    qint64 daysCovered = 0;
    QString periodKind = QStringLiteral("day");
    static NumbersMetric fromJson(const Json& object);
};

struct WhatTheNumbersSay {
    QList<NumbersMetric> metrics;
    static WhatTheNumbersSay fromJson(const Json& object);
    bool isEmpty() const { return metrics.isEmpty(); }
};

struct NextWeekAction {
    QStringList ties;
    QString title;
    QString rationale;
    NextWeekActionTone tone = NextWeekActionTone::unknown;
    static NextWeekAction fromJson(const Json& object);
};

struct WhatIdDoNext {
    QList<NextWeekAction> actions;
    static WhatIdDoNext fromJson(const Json& object);
};

struct SubjectReport {
    QString subjectId;
    QString subjectName;
    ReportPeriod period = ReportPeriod::unknown;
    std::optional<QString> periodLabel;
    QDateTime generatedAt;
    QDateTime windowStart;
    QDateTime windowEnd;
    std::optional<WhatImSeeing> whatImSeeing;
    std::optional<WhereYouStand> whereYouStand;
    std::optional<WhatMoved> whatMoved;
    std::optional<WhoElseMoved> whoElseMoved;
    std::optional<WhatTheNumbersSay> whatTheNumbersSay;
    std::optional<WhatIdDoNext> whatIdDoNextWeek;
    static SubjectReport fromJson(const Json& object);
};

struct ReportDetail {
    QString id;
    QString title;
    ReportKind kind = ReportKind::subject;
    QString subjectId;
    std::optional<QString> anchorSubjectId;
    std::optional<QString> anchorSubjectName;
    std::optional<bool> anchorPrimitiveAvailable;
    ReportPeriod period = ReportPeriod::unknown;
    std::optional<QString> periodLabel;
    QDateTime generatedAt;
    std::optional<SubjectReport> report; // none when missing or unreadable
    static ReportDetail fromJson(const Json& object);
};
