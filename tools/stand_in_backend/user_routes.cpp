// The signed-in user's profile (general API host). PUT "/user/profile"
// (which the onboarding's persona pick sends with the role's profession
// type, the account type and the business) keeps the fields it is given per
// account for the life of the backend; GET answers the user with them merged
// in, "professionType" null until one was given. A body that is no object is
// refused. The reply carries the profile's fields at its top level (an
// avatar, and the introduction and research context of the user's world,
// a PUT replaces; the bakery's research context is over 800 characters)
// and again under "user".

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QHash>

#include <memory>

void registerUserRoutes(StandInBackend& backend)
{
    auto profiles = std::make_shared<QHash<QString, Json>>();
    const auto userOf = [profiles, &backend](const StandInAccount& account) {
        Json user = account.userJson();
        user["professionType"] = nullptr;
        user["avatar"] = "";
        // What the user's own workspace is about: a leader's words of its
        // business, nothing for one without a business yet.
        const StandInWorld& world = backend.worldOf(account.id);
        user["introduction"] = world.business.introduction;
        user["researchContext"] = world.business.researchContext;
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
        // The Personalize pages read the profile's fields at the top level;
        // the signed-in user's reader takes "user".
        const Json user = userOf(*caller.account);
        Json reply = user;
        reply["status"] = "success";
        reply["user"] = user;
        return StandInReply::json(200, reply);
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
