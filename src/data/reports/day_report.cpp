#include "data/reports/day_report.h"

#include "data/reports/report_values.h"

using namespace report_values;

DayReportChapter DayReportChapter::fromJson(const Json& object)
{
    return { text(object, "key"), text(object, "title"), parseHighlights(json::find(object, "highlights")),
        text(object, "summary"), optText(object, "subjectReportId") };
}

DayReportGoal DayReportGoal::fromJson(const Json& object)
{
    const std::optional<QString> verdict = optText(object, "verdict");
    DayReportGoalVerdict v = DayReportGoalVerdict::unknown;
    if (verdict == QStringLiteral("advanced"))
        v = DayReportGoalVerdict::advanced;
    else if (verdict == QStringLiteral("steady"))
        v = DayReportGoalVerdict::steady;
    else if (verdict == QStringLiteral("setback"))
        v = DayReportGoalVerdict::setback;
    return { text(object, "goalId"), text(object, "name"), v, text(object, "note") };
}

DayReportDetail DayReportDetail::fromJson(const Json& object)
{
    const Json* inner = json::find(object, "report");
    const Json* chapters = json::find(object, "chapters");
    const Json& report = inner && inner->is_object() ? *inner
        : chapters && chapters->is_array()           ? object
                                                     : json::emptyObject();
    DayReportDetail d;
    d.id = text(object, "id");
    d.date = text(report, "date");
    d.generatedAt = json::find(report, "generatedAt")
        ? report_values::date(json::find(report, "generatedAt"))
        : report_values::date(json::find(object, "generatedAt"));
    d.summary = text(report, "summary");
    d.highlights = parseHighlights(json::find(report, "highlights"));
    d.chapters = records<DayReportChapter>(report, "chapters");
    for (const DayReportGoal& goal : records<DayReportGoal>(report, "goals")) {
        if (!goal.name.trimmed().isEmpty() || !goal.note.trimmed().isEmpty())
            d.goals.append(goal);
    }
    return d;
}

std::optional<QDateTime> DayReportDetail::parsedDate() const
{
    if (const std::optional<QDateTime> parsed = json::parseDateTime(date))
        return parsed;
    return generatedAt;
}
