#include "data/core/support_relation.h"

#include "data/core/core_json.h"

SupportRelation SupportRelation::fromJson(const Json& json)
{
    const json::Reader r(json);
    const std::optional<Json> leader = core_json::optObject(r, "leader");
    if (!leader)
        throw json::TypeError("leader", "object", Json());
    const json::Reader l(*leader);
    SupportRelation relation;
    relation.leader.name = core_json::requiredString(l, "name");
    relation.leader.email = core_json::requiredString(l, "email");
    relation.leader.avatar = l.optString("avatar");
    relation.leader.introduction = l.optString("introduction");
    if (const std::optional<QString> created = r.optString("createdAt")) {
        QDateTime when = QDateTime::fromString(*created, Qt::ISODateWithMs);
        if (!when.isValid())
            when = QDateTime::fromString(*created, Qt::ISODate);
        if (when.isValid())
            relation.createdAt = when;
    }
    return relation;
}
