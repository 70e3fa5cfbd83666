#include "data/account/user.h"

User User::fromJson(const Json& value)
{
    const json::Reader r(json::requireObject(value, "user"));
    User user;
    user.id = r.requiredString("id");
    user.email = r.requiredString("email");
    user.name = r.optString("name");
    user.phone = r.optString("phone");
    user.avatar = r.optString("avatar");
    user.role = r.optString("role");
    user.status = r.optString("status");
    user.emailVerified = r.optBoolean("emailVerified");
    user.phoneVerified = r.optBoolean("phoneVerified");
    user.onboardingStatus = r.optString("onboardingStatus");
    user.createdAt = r.optDateTime("createdAt");
    user.updatedAt = r.optDateTime("updatedAt");
    return user;
}

Json User::toJson() const
{
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["email"] = json::toStd(email);
    out["name"] = json::orNull(name);
    out["phone"] = json::orNull(phone);
    out["avatar"] = json::orNull(avatar);
    out["role"] = json::orNull(role);
    out["status"] = json::orNull(status);
    out["emailVerified"] = json::orNull(emailVerified);
    out["phoneVerified"] = json::orNull(phoneVerified);
    out["onboardingStatus"] = json::orNull(onboardingStatus);
    out["createdAt"] = json::orNull(createdAt);
    out["updatedAt"] = json::orNull(updatedAt);
    return out;
}

bool User::isAdministrator() const
{
    if (!role)
        return false;
    const QString upper = role->toUpper();
    return upper == QLatin1String("ADMIN") || upper == QLatin1String("DEBUG");
}
