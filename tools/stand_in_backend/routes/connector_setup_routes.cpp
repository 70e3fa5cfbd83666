// The key pages' save of a user connection on the api host. The typed key
// picks the answer: one holding "invalid" is refused with a message, one
// holding "nomessage" is refused without one, one holding "servererror" gets
// a 400; any other key is stored.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

// The two app stores, the cloud connect pages and the custom system streams:
// routes/connector_setup_store_cloud_routes.cpp.
void registerStoreAndCloudSetupRoutes(StandInBackend& backend);

void registerConnectorSetupRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("POST", QStringLiteral("/user-connections"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        const auto provider = body.find("provider");
        const auto credentials = body.find("credentials");
        if (provider == body.end() || !provider->is_string() || credentials == body.end()
            || !credentials->is_object() || !credentials->contains("apiKey")
            || !(*credentials)["apiKey"].is_string())
            return StandInReply::json(
                400, Json { { "status", "error" }, { "message", "missing_credentials" } });
        const QString key = QString::fromStdString((*credentials)["apiKey"].get<std::string>());
        if (key.contains(QLatin1String("servererror")))
            return StandInReply::json(400,
                Json { { "status", "error" },
                    { "message", "Exception: The provider could not check this key" } });
        if (key.contains(QLatin1String("nomessage")))
            return StandInReply::json(200, Json { { "status", "error" } });
        if (key.contains(QLatin1String("invalid")))
            return StandInReply::json(
                200, Json { { "status", "error" }, { "message", "That key was refused by the provider." } });
        const std::string name = provider->get<std::string>();
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "uc-" + name + "-" + caller.account->id.toStdString() },
                        { "provider", name } } } });
    });
    registerStoreAndCloudSetupRoutes(backend);
}
