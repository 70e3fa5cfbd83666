#include "data/insights/audit_report.h"

namespace {

QString monthDayYear(const QDateTime& t)
{
    const QDate d = t.date();
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

} // namespace

AuditReport AuditReport::fromJson(const Json& object, const QDateTime& now)
{
    const json::Reader r(object);
    AuditReport a;
    a.id = r.string("id");
    a.status = r.string("status", QStringLiteral("PENDING"));
    a.startDate = r.dateTime("startDate", now);
    a.endDate = r.dateTime("endDate", now);
    a.platforms = r.stringList("platforms");
    a.includeCompetitors = r.boolean("includeCompetitors");
    a.auditedUserIds = r.stringList("auditedUserIds");
    a.userCount = r.integer("userCount", 1);
    a.dashboardTeaser = r.optString("dashboardTeaser");
    a.executiveBriefing = r.optString("executiveBriefing");
    a.aiAnalysis = r.optObject("aiAnalysis");
    a.errorMessage = r.optString("errorMessage");
    a.createdAt = r.dateTime("createdAt", now);
    const Json users = r.object("auditedUsers");
    for (auto it = users.begin(); it != users.end(); ++it)
        a.auditedUsers.insert(QString::fromStdString(it.key()), json::printed(it.value()));
    // Checked for type, not kept.
    r.optString("pdfFileName");
    r.optArray("warnings");
    r.optDateTime("completedAt");
    return a;
}

QString AuditReport::dateRangeLabel() const
{
    return monthDayYear(startDate) + QStringLiteral(" - ") + monthDayYear(endDate);
}

std::optional<QString> AuditReport::displaySummary() const
{
    if (dashboardTeaser && !dashboardTeaser->isEmpty())
        return dashboardTeaser;
    if (executiveBriefing && !executiveBriefing->isEmpty())
        return executiveBriefing;
    return std::nullopt;
}
