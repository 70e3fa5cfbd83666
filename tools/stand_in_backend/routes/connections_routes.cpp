// The accounts page's extras over the connections core: the connector
// proposals that wait for a review, one for the first connection an account
// makes ("conn-1") and one, with a numeric id, for a connection no page shows.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

void registerConnectionsRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on(
        "GET", QStringLiteral("/connections/proposals/pending"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return StandInReply::json(200,
                Json { { "data",
                    Json::array({ Json { { "id", "prop-yt-1" }, { "connectionId", "conn-1" },
                                      { "provider", "google" }, { "product", "google_youtube" } },
                        Json { { "id", "prop-old-2" }, { "connectionId", 4102 },
                            { "provider", "zoho" } } }) } });
        });
}
