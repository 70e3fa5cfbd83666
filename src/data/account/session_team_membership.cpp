#include "data/account/session_team_membership.h"

SessionTeamMembership SessionTeamMembership::fromJson(const Json& value)
{
    const json::Reader r(json::requireObject(value, "teamMemberships"));
    SessionTeamMembership m;
    m.leaderId = r.string("leaderId");
    m.operatorId = r.string("operatorId");
    if (m.operatorId.isEmpty())
        m.operatorId = m.leaderId;
    m.leaderName = r.string("leaderName");
    m.leaderEmail = r.string("leaderEmail");
    m.role = r.string("role", QStringLiteral("MEMBER"));
    m.isPrimary = r.boolean("isPrimary");
    if (const Json* permissions = r.raw("permissions"))
        m.permissions = TeamMemberPermissions::fromJson(json::requireObject(*permissions, "permissions"));
    m.joinedAt = r.dateTime("joinedAt", QDateTime::currentDateTime());
    m.leaderIsDemoAccount = r.boolean("leaderIsDemoAccount");
    m.leaderPersonaLayoutId = r.optString("leaderPersonaLayoutId");
    return m;
}

Json SessionTeamMembership::toJson() const
{
    Json out = Json::object();
    out["operatorId"] = json::toStd(operatorId);
    out["leaderId"] = json::toStd(leaderId);
    out["leaderName"] = json::toStd(leaderName);
    out["leaderEmail"] = json::toStd(leaderEmail);
    out["role"] = json::toStd(role);
    out["isPrimary"] = isPrimary;
    out["permissions"] = permissions.toJson();
    out["joinedAt"] = json::toStd(json::dateTimeText(joinedAt));
    out["leaderIsDemoAccount"] = leaderIsDemoAccount;
    out["leaderPersonaLayoutId"] = json::orNull(leaderPersonaLayoutId);
    return out;
}
