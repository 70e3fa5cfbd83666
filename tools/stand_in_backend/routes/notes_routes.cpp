// The memory page's capture ("Caught from chat"): kept or discarded on the
// paths the "Keep this?" sheet calls. The notes, the inventory and the
// versions of a rule are the planning routes' (their store lives there).

#include "stand_in_backend.h"
#include "stand_in_routes.h"

void registerNotesRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    for (const char* verb : { "approve", "reject" }) {
        api.on("POST", QStringLiteral("/pending-actions/cap-memory-1/") + QLatin1String(verb),
            [&backend, verb](const StandInRequest& request) {
                StandInBackend::Caller caller = backend.authenticate(request);
                if (caller.refusal)
                    return *caller.refusal;
                return StandInReply::json(200,
                    Json { { "status", "success" },
                        { "data",
                            { { "id", "cap-memory-1" },
                                { "status", qstrcmp(verb, "approve") == 0 ? "APPROVED" : "REJECTED" } } } });
            });
    }
}
