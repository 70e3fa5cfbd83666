#include "data/reports/report_lists.h"

#include "data/reports/report_values.h"

using namespace report_values;

namespace {

QDateTime timeOrNow(const Json& object)
{
    return report_values::date(json::find(object, "generatedAt")).value_or(QDateTime::currentDateTime());
}

SpecialReportStatus parseStatus(const std::optional<QString>& text)
{
    const QString upper = text.value_or(QString()).toUpper();
    if (upper == QLatin1String("PENDING"))
        return SpecialReportStatus::pending;
    if (upper == QLatin1String("PROCESSING") || upper == QLatin1String("RUNNING"))
        return SpecialReportStatus::processing;
    if (upper == QLatin1String("COMPLETED"))
        return SpecialReportStatus::completed;
    if (upper == QLatin1String("FAILED"))
        return SpecialReportStatus::failed;
    return SpecialReportStatus::unknown;
}

} // namespace

ReportHighlight ReportHighlight::fromJson(const Json& object)
{
    return { text(object, "label"), text(object, "value") };
}

QList<ReportHighlight> parseHighlights(const Json* value)
{
    QList<ReportHighlight> out;
    if (!value || !value->is_array())
        return out;
    for (const Json& item : *value) {
        if (item.is_object())
            out.append(ReportHighlight::fromJson(item));
    }
    return out;
}

ReportSlot ReportSlot::fromJson(const Json& object)
{
    return { text(object, "id"), optText(object, "periodLabel"), text(object, "summary"), timeOrNow(object) };
}

SubjectRegion SubjectRegion::fromJson(const Json& object)
{
    return { optText(object, "state"), optText(object, "district") };
}

GoalReportRow GoalReportRow::fromJson(const Json& object)
{
    return { text(object, "goalId"), text(object, "goalName"), text(object, "anchorSubjectId"),
        text(object, "anchorSubjectName"), section<ReportSlot>(object, "yesterday"),
        section<ReportSlot>(object, "lastWeek"), section<ReportSlot>(object, "lastMonth"),
        count(json::find(object, "olderCount")) };
}

SubjectReportRow SubjectReportRow::fromJson(const Json& object)
{
    return { text(object, "subjectId"), text(object, "subjectName"), text(object, "subjectCategory"),
        section<SubjectRegion>(object, "region"), section<ReportSlot>(object, "yesterday"),
        section<ReportSlot>(object, "lastWeek"), section<ReportSlot>(object, "lastMonth"),
        count(json::find(object, "olderCount")) };
}

ReportListItem ReportListItem::fromJson(const Json& object)
{
    ReportListItem item;
    item.id = text(object, "id");
    item.itemName
        = json::printedAt(object, "itemName")
              .value_or(json::printedAt(object, "subjectName").value_or(QStringLiteral("Untitled")));
    if (const Json* kind = json::find(object, "kind"); kind && kind->is_string())
        item.kind = report_enums::parseKind(json::toQString(kind->get<std::string>()));
    item.goalId = optText(object, "goalId");
    // An optional text: a number, list or object fails the reply.
    if (const std::optional<QString> period = optText(object, "period")) {
        const Json wire = json::toStd(*period);
        item.period = report_enums::parsePeriod(&wire);
    }
    item.periodLabel = optText(object, "periodLabel");
    item.summary = text(object, "summary");
    item.generatedAt = timeOrNow(object);
    return item;
}

ReportGroup ReportGroup::fromJson(const Json& object)
{
    return { text(object, "subjectId"), text(object, "subjectName"), text(object, "subjectCategory"),
        records<ReportListItem>(object, "reports") };
}

ReportsListResponse ReportsListResponse::fromJson(const Json& object)
{
    ReportsListResponse r;
    r.subjects = records<SubjectReportRow>(object, "subjects");
    r.goals = records<GoalReportRow>(object, "goals");
    r.subjectGroups
        = records<ReportGroup>(object, json::find(object, "subjectGroups") ? "subjectGroups" : "groups");
    r.goalGroups = records<ReportGroup>(object, "goalGroups");
    return r;
}

bool ReportsListResponse::isEmpty() const
{
    return subjects.isEmpty() && goals.isEmpty() && subjectGroups.isEmpty() && goalGroups.isEmpty();
}

DayReportSummary DayReportSummary::fromJson(const Json& object)
{
    return { text(object, "date"), text(object, "reportId"),
        report_values::date(json::find(object, "generatedAt")), text(object, "summary"),
        parseHighlights(json::find(object, "highlights")) };
}

std::optional<QDateTime> DayReportSummary::parsedDate() const
{
    return json::parseDateTime(date);
}

ReportDaysResponse ReportDaysResponse::fromJson(const Json& object)
{
    ReportDaysResponse r;
    r.days = records<DayReportSummary>(object, "days");
    if (const Json* older = json::find(object, "older"); older && older->is_object())
        r.olderCount = count(json::find(*older, "count"));
    return r;
}

SpecialReportItem SpecialReportItem::fromJson(const Json& object)
{
    SpecialReportItem item;
    item.id = optText(object, "id").value_or(QString());
    item.capability = optText(object, "capability");
    item.capabilityLabel = optText(object, "capabilityLabel").value_or(QString());
    item.title = optText(object, "title").value_or(QString());
    item.subtitle = optText(object, "subtitle");
    item.status = parseStatus(optText(object, "status"));
    item.generatedAt = timeOrNow(object);
    item.detailRoute = optText(object, "detailRoute").value_or(QString());
    return item;
}

SpecialReportsListResponse SpecialReportsListResponse::fromJson(const Json& object)
{
    return { records<SpecialReportItem>(object, "rows") };
}
