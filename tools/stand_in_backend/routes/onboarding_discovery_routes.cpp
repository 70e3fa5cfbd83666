// The onboarding discovery pages' own calls beside the scripted onboarding
// (onboarding_routes.cpp answers the walker, the research pieces, the
// identity hint, the interview and the step-based onboarding):
//  - PUT /user/profile, which the persona pick sends with the role's
//    profession type and the introduction: the fields are kept per account
//    for the life of the backend and the reply carries the user with them
//    merged in; a body that is no object is refused.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QHash>

#include <memory>

void registerOnboardingDiscoveryRoutes(StandInBackend& backend)
{
    auto profiles = std::make_shared<QHash<QString, Json>>();
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("PUT", QStringLiteral("/user/profile"), [&backend, profiles](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const std::optional<Json> parsed = json::parse(request.body);
        const Json body = parsed ? *parsed : Json();
        if (!body.is_object())
            return StandInReply::json(
                422, Json { { "status", "error" }, { "message", "The profile must be an object." } });
        Json& kept = (*profiles)[caller.account->id];
        if (!kept.is_object())
            kept = Json::object();
        for (auto it = body.begin(); it != body.end(); ++it)
            kept[it.key()] = it.value();
        Json user = caller.account->userJson();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            user[it.key()] = it.value();
        backend.print(QStringLiteral("[stand-in] Profile updated for ") + caller.account->email);
        return StandInReply::json(200, Json { { "status", "success" }, { "user", user } });
    });
}
