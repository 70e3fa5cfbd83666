// "What you run": the constituency catalogue (India and the USA, filtered by
// state, level and name) and the places the stream settings know. The
// places themselves are the dashboard routes' operated subjects; the
// accounts split by place are among the planning routes' streams.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

namespace {

Json catalogue()
{
    const auto entry = [](const char* id, const char* name, const char* country, const char* state,
                           const char* level, const char* district) {
        Json e { { "id", id }, { "name", name }, { "country", country }, { "state", state },
            { "level", level } };
        if (district)
            e["district"] = district;
        return e;
    };
    return Json::array({ entry("IN-TN-PC-20", "Coimbatore", "IN", "TN", "LOK_SABHA", "Coimbatore"),
        entry("IN-TN-PC-21", "Pollachi", "IN", "TN", "LOK_SABHA", "Coimbatore"),
        entry("IN-TN-AC-118", "Coimbatore North", "IN", "TN", "ASSEMBLY", "Coimbatore"),
        entry("IN-TN-PC-15", "Salem", "IN", "TN", "LOK_SABHA", nullptr),
        entry("IN-KA-PC-24", "Bangalore Central", "IN", "KA", "LOK_SABHA", "Bengaluru Urban"),
        entry("IN-KL-PC-20", "Thiruvananthapuram", "IN", "KL", "LOK_SABHA", nullptr),
        entry("US-TX-10", "Texas 10th", "US", "TX", "HOUSE", "Travis"),
        entry("US-TX-37", "Texas 37th", "US", "TX", "HOUSE", "Travis"),
        entry("US-CA-12", "California 12th", "US", "CA", "HOUSE", "Alameda"),
        entry("US-CA-S", "California", "US", "CA", "SENATE", nullptr) });
}

} // namespace

void registerOperatingPlacesRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("GET", QStringLiteral("/catalog/constituencies"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const std::string country = request.queryValue(QStringLiteral("country")).toStdString();
        const QString state = request.queryValue(QStringLiteral("state"));
        const QString level = request.queryValue(QStringLiteral("level"));
        const QString q = request.queryValue(QStringLiteral("q"));
        Json found = Json::array();
        for (const Json& e : catalogue()) {
            if (e["country"] != country)
                continue;
            if (!state.isEmpty()
                && QString::fromStdString(e["state"].get<std::string>()).compare(state, Qt::CaseInsensitive)
                    != 0)
                continue;
            if (!level.isEmpty()
                && QString::fromStdString(e["level"].get<std::string>()).compare(level, Qt::CaseInsensitive)
                    != 0)
                continue;
            if (!q.isEmpty()
                && !QString::fromStdString(e["name"].get<std::string>()).contains(q, Qt::CaseInsensitive))
                continue;
            found.push_back(e);
        }
        return StandInReply::json(200, Json { { "status", "success" }, { "data", found } });
    });
    api.on("GET", QStringLiteral("/bios/input-streams/places"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200,
            Json { { "places",
                Json::array({ Json { { "subjectId", "subject-north" }, { "name", "North shop" } },
                    Json { { "subjectId", "subject-south" }, { "name", "South shop" } },
                    Json { { "subjectId", "subject-branch" }, { "name", "City centre" } },
                    Json { { "subjectId", "subject-farm" }, { "name", "Hill farm" } } }) } });
    });
}
