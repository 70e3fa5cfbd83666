#include "data/core/team_member.h"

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
    m.smLinks = r.optObject("smLinks");
    m.languages = r.optArray("languages");
    m.onboardingStatus = r.string("onboardingStatus", QStringLiteral("PENDING"));
    m.twitterId = r.optString("twitterId");
    m.role = r.string("role", QStringLiteral("MEMBER"));
    m.isPrimary = r.boolean("isPrimary");
    m.joinedAt = r.optDateTime("joinedAt");
    m.status = r.string("status", QStringLiteral("ACTIVE"));
    const QDateTime now = QDateTime::currentDateTime();
    m.createdAt = r.optDateTime("createdAt").value_or(now);
    m.updatedAt = r.optDateTime("updatedAt").value_or(now);
    return m;
}

Json TeamMember::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "userId", json::toStd(userId) }, { "name", json::toStd(name) },
        { "email", json::toStd(email) }, { "phone", json::orNull(phone) }, { "avatar", json::orNull(avatar) },
        { "introduction", json::orNull(introduction) },
        { "responsibilities", json::orNull(responsibilities) }, { "smLinks", smLinks ? *smLinks : Json() },
        { "languages", languages ? *languages : Json() },
        { "onboardingStatus", json::toStd(onboardingStatus) }, { "twitterId", json::orNull(twitterId) },
        { "role", json::toStd(role) }, { "isPrimary", isPrimary }, { "joinedAt", json::orNull(joinedAt) },
        { "status", json::toStd(status) }, { "createdAt", json::toStd(json::dateTimeText(createdAt)) },
        { "updatedAt", json::toStd(json::dateTimeText(updatedAt)) } };
}
