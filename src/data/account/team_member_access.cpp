#include "data/account/team_member_access.h"

TeamMemberAccess TeamMemberAccess::fromJson(const Json& value)
{
    const json::Reader r(json::requireObject(value, "member"));
    TeamMemberAccess access;
    access.userId = r.string("userId");
    access.name = r.optString("name");
    access.email = r.optString("email");
    if (const Json* permissions = r.raw("permissions"); permissions && permissions->is_object())
        access.permissions = *permissions;
    return access;
}

bool TeamMemberAccess::hasPermission(const QString& key) const
{
    if (!permissions)
        return false;
    auto it = permissions->find(json::toStd(key));
    return it != permissions->end() && it->is_boolean() && it->get<bool>();
}

QString TeamMemberAccess::displayName() const
{
    if (name && !name->trimmed().isEmpty())
        return name->trimmed();
    if (email && !email->trimmed().isEmpty())
        return email->trimmed();
    return QStringLiteral("Unnamed teammate");
}
