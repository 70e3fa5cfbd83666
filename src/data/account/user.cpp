#include "data/account/user.h"

#include "data/account/record_reading.h"

using namespace record_reading;

User User::fromJson(const Json& value)
{
    const json::Reader r(requireObject(value, "user"));
    User user;
    user.id = requiredString(r, "id");
    user.email = requiredString(r, "email");
    user.name = r.optString("name");
    user.phone = r.optString("phone");
    user.avatar = r.optString("avatar");
    user.role = r.optString("role");
    user.status = r.optString("status");
    user.emailVerified = optBool(r, "emailVerified");
    user.phoneVerified = optBool(r, "phoneVerified");
    user.onboardingStatus = r.optString("onboardingStatus");
    user.createdAt = optDateTime(r, "createdAt");
    user.updatedAt = optDateTime(r, "updatedAt");
    return user;
}

Json User::toJson() const
{
    auto optBoolJson = [](const std::optional<bool>& b) { return b ? Json(*b) : Json(); };
    auto optDate = [](const std::optional<QDateTime>& d) { return d ? Json(isoText(*d)) : Json(); };
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["email"] = json::toStd(email);
    out["name"] = orNull(name);
    out["phone"] = orNull(phone);
    out["avatar"] = orNull(avatar);
    out["role"] = orNull(role);
    out["status"] = orNull(status);
    out["emailVerified"] = optBoolJson(emailVerified);
    out["phoneVerified"] = optBoolJson(phoneVerified);
    out["onboardingStatus"] = orNull(onboardingStatus);
    out["createdAt"] = optDate(createdAt);
    out["updatedAt"] = optDate(updatedAt);
    return out;
}

bool User::isAdministrator() const
{
    if (!role)
        return false;
    const QString upper = role->toUpper();
    return upper == QLatin1String("ADMIN") || upper == QLatin1String("DEBUG");
}
