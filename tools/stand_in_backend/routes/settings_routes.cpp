// The push diagnostics' two server checks: the credentials verify, and the
// test push is refused since this desktop build has no device token.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

void registerSettingsRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("POST", QStringLiteral("/push-notification/verify-credentials"),
        [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data", { { "credentialsValid", true }, { "projectId", "vesk-stand-in" } } } });
        });
    api.on("POST", QStringLiteral("/push-notification/send-test"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        if (!body.is_object() || !body.value("deviceToken", Json()).is_string())
            return StandInReply::error(
                400, QStringLiteral("NO_DEVICE_TOKEN"), QStringLiteral("No device token was sent."));
        return StandInReply::json(200, Json { { "status", "success" }, { "data", { { "sent", true } } } });
    });
}
