// The signed-in user's profile (general API host).

#include "stand_in_backend.h"
#include "stand_in_routes.h"

void registerUserRoutes(StandInBackend& backend)
{
    backend.router(StandInBackend::Host::api)
        .on("GET", QStringLiteral("/user/profile"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(
                200, Json { { "status", "success" }, { "user", caller.account->userJson() } });
        });
}
