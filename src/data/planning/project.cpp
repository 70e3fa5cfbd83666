#include "data/planning/project.h"

#include "data/planning/planning_json.h"

namespace project_status {

ProjectStatus fromWire(const std::optional<QString>& text)
{
    const QString lower = text ? text->toLower() : QString();
    if (lower == QLatin1String("active"))
        return ProjectStatus::active;
    if (lower == QLatin1String("done"))
        return ProjectStatus::done;
    if (lower == QLatin1String("abandoned"))
        return ProjectStatus::abandoned;
    return ProjectStatus::unknown;
}

QString wire(ProjectStatus status)
{
    switch (status) {
    case ProjectStatus::done:
        return QStringLiteral("done");
    case ProjectStatus::abandoned:
        return QStringLiteral("abandoned");
    case ProjectStatus::active:
    case ProjectStatus::unknown:
        break;
    }
    return QStringLiteral("active");
}

} // namespace project_status

ProjectMemberCounts ProjectMemberCounts::fromJson(const Json& json)
{
    using planning_json::truncated;
    ProjectMemberCounts c;
    c.note = truncated(json, "note").value_or(0);
    c.routine = truncated(json, "routine").value_or(0);
    c.sequence = truncated(json, "sequence").value_or(0);
    c.subject = truncated(json, "subject").value_or(0);
    c.task = truncated(json, "task").value_or(0);
    return c;
}

Project Project::fromJson(const Json& json)
{
    const json::Reader r(json);
    Project p;
    p.id = planning_json::textForm(json, "id");
    const QString name = r.string("name");
    if (!name.trimmed().isEmpty())
        p.name = name;
    p.status = project_status::fromWire(r.optString("status"));
    p.brief = r.optString("brief");
    p.targetDate = r.optString("targetDate");
    if (const Json* counts = r.raw("memberCounts"); counts && counts->is_object())
        p.memberCounts = ProjectMemberCounts::fromJson(*counts);
    p.hasManuscript = planning_json::isTrue(json, "hasManuscript");
    p.manuscriptFileUploadId = r.optString("manuscriptFileUploadId");
    r.optString("manuscriptFileName");
    return p;
}

ProjectMember ProjectMember::fromJson(const Json& json)
{
    const json::Reader r(json);
    ProjectMember m;
    m.memberKind = r.string("memberKind");
    m.memberName = r.string("memberName", QStringLiteral("Unnamed"));
    m.role = r.optString("role");
    r.optString("memberId");
    return m;
}

ProjectContextFile ProjectContextFile::fromJson(const Json& json)
{
    const json::Reader r(json);
    r.optString("url");
    r.optString("mimeType");
    r.optNumber("sizeBytes");
    return ProjectContextFile { r.string("name", QStringLiteral("Unnamed file")) };
}

ProjectContext ProjectContext::fromJson(const Json& json)
{
    const json::Reader r(json);
    ProjectContext c;
    for (const Json& item : planning_json::objectsIn(r.raw("files")))
        c.files.append(ProjectContextFile::fromJson(item));
    c.summary = r.optString("summary");
    return c;
}
