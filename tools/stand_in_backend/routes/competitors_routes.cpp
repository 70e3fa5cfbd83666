// The competitors pages: the rivals of the world a request reaches (see
// StandInWorld::competitors), each person's detail with its activity, adds
// refused on a keyword and a removal that fails for one account.

#include "stand_in_backend.h"
#include "stand_in_routes.h"
#include "stand_in_world.h"

namespace {

using Host = StandInBackend::Host;

template<typename Answer>
void competitorRoute(StandInBackend& backend, const char* method, const QString& path, Answer answer)
{
    backend.router(Host::api).on(method, path, [&backend, answer](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return answer(backend.worldFor(caller, request), request);
    });
}

StandInReply failure(int status, const char* message)
{
    return StandInReply::json(status, Json { { "status", "error" }, { "message", message } });
}

} // namespace

void registerCompetitorsRoutes(StandInBackend& backend)
{
    competitorRoute(
        backend, "GET", QStringLiteral("/competitors"), [](StandInWorld& world, const StandInRequest&) {
            Json items = Json::array();
            for (Json person : world.competitors) {
                person.erase("activity");
                items.push_back(person);
            }
            return StandInReply::json(
                200, Json { { "status", "success" }, { "data", { { "items", items } } } });
        });
    competitorRoute(backend, "GET", QStringLiteral("/competitors/person/:id"),
        [](StandInWorld& world, const StandInRequest& request) {
            const Json* found = world.competitor(request.params.value(QStringLiteral("id")).toStdString());
            if (!found)
                return failure(404, "Not found");
            Json person = *found;
            person["activityWindowHours"] = 720;
            return StandInReply::json(200, Json { { "status", "success" }, { "data", person } });
        });
    competitorRoute(backend, "POST", QStringLiteral("/competitors"),
        [](StandInWorld& world, const StandInRequest& request) {
            const Json body = request.json();
            if (!body.is_object())
                return failure(400, "A platform and a handle are needed");
            const std::string handle = body.value("handle", std::string());
            const std::string platform = body.value("platform", std::string());
            if (handle.empty() || platform.empty())
                return failure(400, "A platform and a handle are needed");
            if (QString::fromStdString(handle).contains(QLatin1String("fail"), Qt::CaseInsensitive))
                return failure(400, "Handle not found");
            const std::string id = world.addCompetitor(platform, handle, body.value("label", std::string()));
            return StandInReply::json(201, Json { { "status", "success" }, { "data", { { "id", id } } } });
        });
    competitorRoute(backend, "DELETE", QStringLiteral("/competitors/:id"),
        [](StandInWorld& world, const StandInRequest& request) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            if (id == "cpa-fail")
                return failure(500, "Could not remove");
            if (!world.removeCompetitorAccount(id))
                return failure(404, "Not found");
            return StandInReply::json(200, Json { { "status", "success" } });
        });
}
