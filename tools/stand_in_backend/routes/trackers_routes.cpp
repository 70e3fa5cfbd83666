// The tracker pages: adds per type (refused when the address holds
// "reject"), removals, and the public posts of a tracked Instagram account.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

namespace {

using Host = StandInBackend::Host;

template<typename Answer>
void trackerRoute(StandInBackend& backend, Host host, const char* method, const QString& path, Answer answer)
{
    backend.router(host).on(method, path, [&backend, answer](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return answer(request);
    });
}

} // namespace

void registerTrackersRoutes(StandInBackend& backend)
{
    const auto add = [](const StandInRequest& request) {
        if (QString::fromUtf8(request.body).contains(QLatin1String("reject"), Qt::CaseInsensitive))
            return StandInReply::json(400, Json { { "status", "error" }, { "message", "Source refused" } });
        return StandInReply::json(201, Json { { "status", "success" } });
    };
    const auto removed = [](const StandInRequest&) {
        return StandInReply::json(200, Json { { "status", "success" } });
    };
    trackerRoute(backend, Host::api, "POST", QStringLiteral("/tracking/news/feeds"), add);
    trackerRoute(backend, Host::api, "DELETE", QStringLiteral("/tracking/news/feeds"), removed);
    trackerRoute(backend, Host::api, "POST", QStringLiteral("/tracking/:type"), add);
    trackerRoute(backend, Host::api, "DELETE", QStringLiteral("/tracking/:type/:id"), removed);
    trackerRoute(
        backend, Host::sm, "POST", QStringLiteral("/instagram/public-posts"), [](const StandInRequest&) {
            return StandInReply::json(200,
                Json { { "data",
                    Json::array({ Json { { "id", "igpub-1" }, { "caption", "Rosetta practice, day 40." },
                                      { "like_count", 210 }, { "timestamp", "2026-12-20T09:00:00Z" } },
                        Json { { "id", "igpub-2" }, { "caption", "New cups from the potter down the road." },
                            { "like_count", 98 }, { "timestamp", "2026-12-18T09:00:00Z" } } }) } });
        });
}
