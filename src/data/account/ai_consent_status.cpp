#include "data/account/ai_consent_status.h"

AiConsentStatus AiConsentStatus::fromJson(const Json& value)
{
    const json::Reader r(value);
    AiConsentStatus status;
    const Json* granted = r.raw("granted");
    status.granted = granted && granted->is_boolean() && granted->get<bool>();
    const Json* required = r.raw("requiresConsent");
    status.requiresConsent = required && required->is_boolean() ? required->get<bool>() : true;
    const Json* version = r.raw("version");
    if (version && version->is_number_integer())
        status.version = version->get<qint64>();
    if (const Json* at = r.raw("grantedAt"))
        status.grantedAt = json::printed(*at);
    return status;
}

Json AiConsentStatus::toJson() const
{
    Json out = Json::object();
    out["granted"] = granted;
    out["requiresConsent"] = requiresConsent;
    out["version"] = version ? Json(*version) : Json();
    out["grantedAt"] = json::orNull(grantedAt);
    return out;
}
