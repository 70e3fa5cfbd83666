#include "data/insights/ad_rejection.h"

AdRejection AdRejection::fromJson(const Json& json)
{
    const json::Reader r(json::asObject(json));
    AdRejection rejection;
    rejection.platformReason = r.string("platformReason");
    rejection.plainEnglish = r.string("plainEnglish");
    rejection.suggestedAction = r.optString("suggestedAction");
    if (rejection.suggestedAction && rejection.suggestedAction->isEmpty())
        rejection.suggestedAction.reset();
    return rejection;
}

Json AdRejection::toJson() const
{
    Json out = { { "platformReason", json::toStd(platformReason) },
        { "plainEnglish", json::toStd(plainEnglish) } };
    if (suggestedAction)
        out["suggestedAction"] = json::toStd(*suggestedAction);
    return out;
}
