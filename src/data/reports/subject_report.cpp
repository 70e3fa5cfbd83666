#include "data/reports/subject_report.h"

#include "data/reports/report_values.h"

#include <array>

using namespace report_values;

namespace {

QDateTime dateOrNow(const Json& object, const char* key)
{
    return date(json::find(object, key)).value_or(QDateTime::currentDateTime());
}

template<typename E, std::size_t N>
E exactly(
    const std::optional<QString>& text, const std::array<std::pair<const char*, E>, N>& table, E fallback)
{
    if (!text)
        return fallback;
    for (const auto& [wire, member] : table) {
        if (*text == QLatin1String(wire))
            return member;
    }
    return fallback;
}

} // namespace

namespace report_enums {

ReportPeriod parsePeriod(const Json* value)
{
    if (!value || !value->is_string())
        return ReportPeriod::unknown;
    const QString lower = json::toQString(value->get<std::string>()).toLower();
    static const std::array<std::pair<const char*, ReportPeriod>, 4> table { {
        { "daily", ReportPeriod::daily },
        { "weekly", ReportPeriod::weekly },
        { "monthly", ReportPeriod::monthly },
        { "lifetime", ReportPeriod::lifetime },
    } };
    return exactly(std::optional<QString>(lower), table, ReportPeriod::unknown);
}

ReportKind parseKind(const std::optional<QString>& text)
{
    if (!text)
        return ReportKind::unknown;
    const QString lower = text->toLower();
    return lower == QLatin1String("goal")   ? ReportKind::goal
        : lower == QLatin1String("subject") ? ReportKind::subject
                                            : ReportKind::unknown;
}

NextWeekActionTone parseTone(const std::optional<QString>& text)
{
    static const std::array<std::pair<const char*, NextWeekActionTone>, 5> table { {
        { "critical", NextWeekActionTone::critical },
        { "warning", NextWeekActionTone::warning },
        { "info", NextWeekActionTone::info },
        { "success", NextWeekActionTone::success },
        { "neutral", NextWeekActionTone::neutral },
    } };
    return exactly(text, table, NextWeekActionTone::unknown);
}

QString name(ReportKind kind)
{
    return kind == ReportKind::goal   ? QStringLiteral("goal")
        : kind == ReportKind::subject ? QStringLiteral("subject")
                                      : QStringLiteral("unknown");
}

QString name(ReportPeriod period)
{
    static const char* names[] = { "daily", "weekly", "monthly", "lifetime", "unknown" };
    return QString::fromLatin1(names[static_cast<int>(period)]);
}

} // namespace report_enums

WhatImSeeing WhatImSeeing::fromJson(const Json& object)
{
    static const std::array<std::pair<const char*, WhatImSeeingSource>, 4> sources { {
        { "subject-brief-weekly", WhatImSeeingSource::subjectBriefWeekly },
        { "subject-brief-monthly", WhatImSeeingSource::subjectBriefMonthly },
        { "subject-brief-lifetime", WhatImSeeingSource::subjectBriefLifetime },
        { "absent", WhatImSeeingSource::absent },
    } };
    return { texts(object, "bullets"),
        exactly(optText(object, "source"), sources, WhatImSeeingSource::unknown),
        optText(object, "headline") };
}

GoalProgressItem GoalProgressItem::fromJson(const Json& object)
{
    GoalProgressItem g;
    g.touches = texts(object, "touches");
    g.goalId = text(object, "goalId");
    g.name = text(object, "name");
    g.metricName = text(object, "metricName");
    g.metricUnit = optText(object, "metricUnit");
    g.targetValue = asDouble(json::find(object, "targetValue"));
    g.targetDescription = optText(object, "targetDescription");
    g.status = text(object, "status", QStringLiteral("active"));
    g.statusLabel = text(object, "statusLabel");
    g.horizonEnd = optText(object, "horizonEnd");
    g.daysToHorizon = asInt(json::find(object, "daysToHorizon"));
    g.isAnchor = flag(object, "isAnchor");
    return g;
}

WhereYouStand WhereYouStand::fromJson(const Json& object)
{
    return { records<GoalProgressItem>(object, "goals") };
}

WhatMovedNote WhatMovedNote::fromJson(const Json& object)
{
    return { texts(object, "tags"), text(object, "id"), text(object, "title"), optText(object, "snippet"),
        text(object, "source"), text(object, "visibility"), date(json::find(object, "createdAt")) };
}

WhatMovedMention WhatMovedMention::fromJson(const Json& object)
{
    return { text(object, "conversationId"), text(object, "title"), text(object, "snippet"),
        optText(object, "sentiment"), date(json::find(object, "occurredAt")) };
}

WhatMoved WhatMoved::fromJson(const Json& object)
{
    return { records<WhatMovedNote>(object, "notes"), records<WhatMovedMention>(object, "mentions"),
        asInt(json::find(object, "pendingActionsResolved")), asInt(json::find(object, "tasksCompleted")) };
}

bool WhatMoved::isEmpty() const
{
    return notes.isEmpty() && mentions.isEmpty() && pendingActionsResolved.value_or(0) == 0
        && tasksCompleted.value_or(0) == 0;
}

TouchedSubjectActivity TouchedSubjectActivity::fromJson(const Json& object)
{
    return { texts(object, "briefBullets"), text(object, "subjectId"), text(object, "subjectName"),
        text(object, "relationship", QStringLiteral("UNKNOWN")), optText(object, "briefHeadline"),
        flag(object, "untracked") };
}

WhoElseMoved WhoElseMoved::fromJson(const Json& object)
{
    static const std::array<std::pair<const char*, WhoElseMovedFraming>, 2> framings { {
        { "who-else-moved", WhoElseMovedFraming::whoElseMoved },
        { "what-your-dependencies-did", WhoElseMovedFraming::whatYourDependenciesDid },
    } };
    return { records<TouchedSubjectActivity>(object, "touchedSubjects"),
        exactly(optText(object, "framing"), framings, WhoElseMovedFraming::whoElseMattered) };
}

MetricTargetBand MetricTargetBand::fromJson(const Json& object)
{
    return { asDouble(json::find(object, "min")), asDouble(json::find(object, "max")) };
}

NumbersPlace NumbersPlace::fromJson(const Json& object)
{
    return { optText(object, "subjectId"), text(object, "label"),
        asDouble(json::find(object, "value")).value_or(0), flag(object, "isUnattributed"),
        flag(object, "isAggregate"), asInt(json::find(object, "aggregateCount")) };
}

NumbersMetric NumbersMetric::fromJson(const Json& object)
{
    static const std::array<std::pair<const char*, MetricDirection>, 4> directions { {
        { "up", MetricDirection::up },
        { "down", MetricDirection::down },
        { "neutral", MetricDirection::neutral },
        { "band", MetricDirection::band },
    } };
    NumbersMetric m;
    m.places = records<NumbersPlace>(object, "places");
    m.metricName = text(object, "metricName");
    m.label = text(object, "label");
    m.unit = text(object, "unit");
    m.format = text(object, "format", QStringLiteral("number"));
    m.directionOfGood = exactly(optText(object, "directionOfGood"), directions, MetricDirection::unknown);
    m.targetBand = section<MetricTargetBand>(object, "targetBand");
    m.subjectValue = asDouble(json::find(object, "subjectValue"));
    m.businessValue = asDouble(json::find(object, "businessValue")).value_or(0);
    m.previousValue = asDouble(json::find(object, "previousValue"));
    m.change = asDouble(json::find(object, "change"));
    m.changePercent = asDouble(json::find(object, "changePercent"));
    m.daysCovered = asInt(json::find(object, "daysCovered")).value_or(0);
    m.periodKind = text(object, "periodKind", QStringLiteral("day"));
    return m;
}

WhatTheNumbersSay WhatTheNumbersSay::fromJson(const Json& object)
{
    return { records<NumbersMetric>(object, "metrics") };
}

NextWeekAction NextWeekAction::fromJson(const Json& object)
{
    return { texts(object, "ties"), text(object, "title"), text(object, "rationale"),
        report_enums::parseTone(optText(object, "tone")) };
}

WhatIdDoNext WhatIdDoNext::fromJson(const Json& object)
{
    return { records<NextWeekAction>(object, "actions") };
}

SubjectReport SubjectReport::fromJson(const Json& object)
{
    SubjectReport r;
    r.subjectId = text(object, "subjectId");
    r.subjectName = text(object, "subjectName");
    r.period = report_enums::parsePeriod(json::find(object, "period"));
    r.periodLabel = optText(object, "periodLabel");
    r.generatedAt = dateOrNow(object, "generatedAt");
    r.windowStart = dateOrNow(object, "windowStart");
    r.windowEnd = dateOrNow(object, "windowEnd");
    r.whatImSeeing = section<WhatImSeeing>(object, "whatImSeeing");
    r.whereYouStand = section<WhereYouStand>(object, "whereYouStand");
    r.whatMoved = section<WhatMoved>(object, "whatMoved");
    r.whoElseMoved = section<WhoElseMoved>(object, "whoElseMoved");
    r.whatTheNumbersSay = section<WhatTheNumbersSay>(object, "whatTheNumbersSay");
    r.whatIdDoNextWeek = section<WhatIdDoNext>(object, "whatIdDoNextWeek");
    return r;
}

ReportDetail ReportDetail::fromJson(const Json& object)
{
    ReportDetail d;
    d.id = text(object, "id");
    d.title = text(object, "title");
    const std::optional<QString> kind = optText(object, "kind");
    d.kind = kind && kind->toLower() == QLatin1String("goal") ? ReportKind::goal : ReportKind::subject;
    d.subjectId = text(object, "subjectId");
    d.anchorSubjectId = optText(object, "anchorSubjectId");
    d.anchorSubjectName = optText(object, "anchorSubjectName");
    d.anchorPrimitiveAvailable = optFlag(object, "anchorPrimitiveAvailable");
    d.period = report_enums::parsePeriod(json::find(object, "period"));
    d.periodLabel = optText(object, "periodLabel");
    d.generatedAt = dateOrNow(object, "generatedAt");
    d.report = section<SubjectReport>(object, "report");
    return d;
}
