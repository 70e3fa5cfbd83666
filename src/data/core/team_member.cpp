#include "data/core/team_member.h"

#include "data/core/core_json.h"

TeamMember TeamMember::fromJson(const Json& json)
{
    const json::Reader r(json);
    TeamMember m;
    m.id = r.string("id");
    m.userId = r.string("userId");
    m.name = r.string("name");
    m.email = r.string("email");
    m.phone = r.optString("phone");
    m.avatar = r.optString("avatar");
    m.introduction = r.optString("introduction");
    m.responsibilities = r.optString("responsibilities");
    m.smLinks = core_json::optObject(r, "smLinks");
    m.languages = core_json::optArray(r, "languages");
    m.onboardingStatus = r.string("onboardingStatus", QStringLiteral("PENDING"));
    m.twitterId = r.optString("twitterId");
    m.role = r.string("role", QStringLiteral("MEMBER"));
    m.isPrimary = r.boolean("isPrimary");
    m.joinedAt = core_json::optDateTime(r, "joinedAt");
    m.status = r.string("status", QStringLiteral("ACTIVE"));
    const QDateTime now = QDateTime::currentDateTime();
    m.createdAt = core_json::optDateTime(r, "createdAt").value_or(now);
    m.updatedAt = core_json::optDateTime(r, "updatedAt").value_or(now);
    return m;
}

Json TeamMember::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "userId", json::toStd(userId) }, { "name", json::toStd(name) },
        { "email", json::toStd(email) }, { "phone", core_json::orNull(phone) },
        { "avatar", core_json::orNull(avatar) }, { "introduction", core_json::orNull(introduction) },
        { "responsibilities", core_json::orNull(responsibilities) },
        { "smLinks", smLinks ? *smLinks : Json() }, { "languages", languages ? *languages : Json() },
        { "onboardingStatus", json::toStd(onboardingStatus) }, { "twitterId", core_json::orNull(twitterId) },
        { "role", json::toStd(role) }, { "isPrimary", isPrimary },
        { "joinedAt", core_json::orNull(joinedAt) }, { "status", json::toStd(status) },
        { "createdAt", core_json::isoText(createdAt) }, { "updatedAt", core_json::isoText(updatedAt) } };
}
