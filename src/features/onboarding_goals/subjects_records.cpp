#include "features/onboarding_goals/subjects_records.h"

namespace {
std::optional<QString> subjectsTrimmedText(const json::Reader& r, const char* key)
{
    const std::optional<QString> text = r.optString(key);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}
} // namespace

SubjectConnector SubjectConnector::fromJson(const Json& object)
{
    const json::Reader r(object);
    SubjectConnector c;
    c.slug = r.string("slug");
    c.label = r.string("label");
    c.rationale = r.string("rationale");
    c.integrated = r.boolean("integrated", false);
    r.optBoolean("connected");
    r.optBoolean("perLocationCapable");
    return c;
}

SubjectProposal SubjectProposal::fromJson(const Json& object)
{
    const json::Reader r(object);
    SubjectProposal p;
    p.id = r.string("id");
    p.label = r.string("label");
    p.category = r.string("category");
    for (const Json& connector : r.objectList("connectors"))
        p.connectors << SubjectConnector::fromJson(connector);
    p.description = subjectsTrimmedText(r, "description");
    p.watchNote = subjectsTrimmedText(r, "watchNote");
    return p;
}

Json SubjectSetupRequest::toJson() const
{
    Json out { { "subjectLabel", json::toStd(subjectLabel) } };
    if (toolName && !toolName->isEmpty())
        out["toolName"] = json::toStd(*toolName);
    if (category && !category->isEmpty())
        out["category"] = json::toStd(*category);
    return out;
}
