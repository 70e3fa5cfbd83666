#include "data/core/support_relation.h"

SupportRelation SupportRelation::fromJson(const Json& json)
{
    const json::Reader r(json);
    const std::optional<Json> leader = r.optObject("leader");
    if (!leader)
        throw json::TypeError("leader", "object", Json());
    const json::Reader l(*leader);
    SupportRelation relation;
    relation.leader.name = l.requiredString("name");
    relation.leader.email = l.requiredString("email");
    relation.leader.avatar = l.optString("avatar");
    relation.leader.introduction = l.optString("introduction");
    if (r.optString("createdAt"))
        relation.createdAt = r.lenientDateTime("createdAt");
    return relation;
}
