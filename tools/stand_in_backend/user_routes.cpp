// The signed-in user's profile (general API host). PUT "/user/profile"
// (which the onboarding's persona pick sends with the role's profession
// type, the account type and the business) keeps the fields it is given per
// account for the life of the backend; GET answers the user with them merged
// in, "professionType" null until one was given. A body that is no object is
// refused.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QHash>

#include <memory>

void registerUserRoutes(StandInBackend& backend)
{
    auto profiles = std::make_shared<QHash<QString, Json>>();
    const auto userOf = [profiles](const StandInAccount& account) {
        Json user = account.userJson();
        user["professionType"] = nullptr;
        const Json kept = profiles->value(account.id);
        if (kept.is_object()) {
            for (auto it = kept.begin(); it != kept.end(); ++it)
                user[it.key()] = it.value();
        }
        return user;
    };
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("GET", QStringLiteral("/user/profile"), [&backend, userOf](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200, Json { { "status", "success" }, { "user", userOf(*caller.account) } });
    });
    api.on(
        "PUT", QStringLiteral("/user/profile"), [&backend, profiles, userOf](const StandInRequest& request) {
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
            backend.profileChanged(caller.account->id, body);
            backend.print(QStringLiteral("[stand-in] Profile updated for ") + caller.account->email);
            return StandInReply::json(
                200, Json { { "status", "success" }, { "user", userOf(*caller.account) } });
        });
}
