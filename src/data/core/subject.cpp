#include "data/core/subject.h"

namespace {
const char* const kCategoryNames[] = { "PERSON", "ORGANIZATION", "PHENOMENON", "EVENT", "REGION", "TOPIC",
    "MEDIA_OUTLET", "SELF", "WORKFLOW", "COHORT", "AREA", "OTHER" };

QStringList textForms(const Json& list)
{
    QStringList texts;
    for (const Json& item : list)
        texts << json::printed(item);
    return texts;
}

Json aliasesJson(const QStringList& aliases)
{
    Json list = Json::array();
    for (const QString& a : aliases)
        list.push_back(json::toStd(a));
    return list;
}

QString idText(const Json& object, const char* key)
{
    const Json& o = json::asObject(object);
    const auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return {};
    return json::printed(*it);
}
} // namespace

namespace subject_category {
QString name(SubjectSpecCategory category)
{
    return QString::fromLatin1(kCategoryNames[int(category)]);
}

SubjectSpecCategory fromString(const std::optional<QString>& value)
{
    if (!value)
        return SubjectSpecCategory::OTHER;
    const QString upper = value->toUpper();
    for (int i = 0; i < int(std::size(kCategoryNames)); ++i) {
        if (upper == QLatin1String(kCategoryNames[i]))
            return SubjectSpecCategory(i);
    }
    return SubjectSpecCategory::OTHER;
}
} // namespace subject_category

namespace subject_disposition {
SubjectProposalDisposition fromWire(const std::optional<QString>& value)
{
    if (!value)
        return SubjectProposalDisposition::create;
    const QString lower = value->toLower();
    if (lower == QLatin1String("match-existing") || lower == QLatin1String("matchexisting"))
        return SubjectProposalDisposition::matchExisting;
    return SubjectProposalDisposition::create;
}
} // namespace subject_disposition

Subject Subject::fromJson(const Json& json)
{
    const json::Reader r(json);
    Subject s;
    s.id = idText(json, "id");
    s.name = r.string("name");
    s.category = r.string("category", QStringLiteral("OTHER"));
    s.canonicalId = r.optString("canonicalId");
    s.metadata = r.optObject("metadata");
    if (const Json* aliases = r.raw("aliases"); aliases && aliases->is_array())
        s.aliases = textForms(*aliases);
    return s;
}

Json Subject::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "name", json::toStd(name) },
        { "category", json::toStd(category) }, { "canonicalId", json::orNull(canonicalId) },
        { "metadata", metadata ? *metadata : Json() }, { "aliases", aliasesJson(aliases) } };
}

SubjectSpec SubjectSpec::fromJson(const Json& json)
{
    const json::Reader r(json);
    SubjectSpec s;
    s.name = idText(json, "name");
    s.aliases = textForms(r.array("aliases"));
    s.category = subject_category::fromString(r.optString("category"));
    if (const Json* metadata = r.raw("metadata"); metadata && metadata->is_object())
        s.metadata = *metadata;
    s.canonicalId = r.optString("canonicalId");
    s.matchesExistingSubjectId = r.optString("matchesExistingSubjectId");
    return s;
}

Json SubjectSpec::toJson() const
{
    Json out { { "name", json::toStd(name) }, { "aliases", aliasesJson(aliases) },
        { "category", json::toStd(subject_category::name(category)) }, { "metadata", metadata } };
    if (canonicalId)
        out["canonicalId"] = json::toStd(*canonicalId);
    if (matchesExistingSubjectId)
        out["matchesExistingSubjectId"] = json::toStd(*matchesExistingSubjectId);
    return out;
}

SubjectSpec SubjectSpec::copyWith(std::optional<QString> newName, std::optional<QStringList> newAliases,
    std::optional<SubjectSpecCategory> newCategory) const
{
    SubjectSpec copy = *this;
    if (newName)
        copy.name = *newName;
    if (newAliases)
        copy.aliases = *newAliases;
    if (newCategory)
        copy.category = *newCategory;
    return copy;
}
