// The signed-in user's profile (general API host). PUT "/user/profile"
// (which the onboarding's persona pick sends with the role's profession
// type, the account type and the business) keeps the fields it is given per
// account for the life of the backend; GET answers the user with them merged
// in, "professionType" null until one was given. A body that is no object is
// refused. The reply carries the profile's fields at its top level (an
// avatar, an introduction and a research context over 800 characters, which
// a PUT replaces) and again under "user".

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
        user["avatar"] = "";
        user["introduction"]
            = "I run a small bakery group and want Vesk to keep an eye on the neighbourhood.";
        user["researchContext"]
            = "Runs three bakeries in the old town, opened the first in 2014 and the newest last spring. "
              "Sources flour from two regional mills and sells wholesale to four cafés. Cares most about "
              "keeping quality steady while growing, about the staff of fourteen, and about the rent review "
              "on the high-street shop next year. Follows local planning news, food-safety notices and what "
              "the two competing chains announce. Writes a weekly note for regular customers and posts on "
              "Instagram most days; the tone is warm, plain and a little wry. Prefers short summaries with "
              "the numbers first, and wants drafts rather than finished posts. Avoids discounting and "
              "prefers loyalty rewards. Is weighing a fourth site near the station and wants to know about "
              "footfall, lease terms and any new housing approved nearby. Has a bookkeeper two days a week "
              "and "
              "does the rota herself on Sunday evenings. Would like fewer supplier emails to read and a "
              "monthly view of margins by shop. Sits on the high-street traders' association and speaks at "
              "its meetings about parking and deliveries. Took a food-business course in 2019 and still "
              "mentors two former apprentices who now run stalls at the Saturday market.";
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
