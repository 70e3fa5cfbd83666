// The competitors pages: a person's detail with its activity (five
// platforms for one person, three for another), adds refused on a keyword
// and a removal that fails for one account.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>

namespace {

using Host = StandInBackend::Host;

std::string competitorHoursAgo(int hours)
{
    return QDateTime::currentDateTimeUtc().addSecs(-hours * 3600).toString(Qt::ISODate).toStdString();
}

template<typename Answer>
void competitorRoute(StandInBackend& backend, const char* method, const QString& path, Answer answer)
{
    backend.router(Host::api).on(method, path, [&backend, answer](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return answer(request);
    });
}

Json activityItem(const char* title, const char* source, const char* platform, int hoursAgo, const char* url)
{
    Json item { { "title", title }, { "source", source }, { "platform", platform },
        { "createdAt", competitorHoursAgo(hoursAgo) } };
    if (url)
        item["sourceUrl"] = url;
    return item;
}

} // namespace

void registerCompetitorsRoutes(StandInBackend& backend)
{
    competitorRoute(
        backend, "GET", QStringLiteral("/competitors/person/:id"), [](const StandInRequest& request) {
            const QString id = request.params.value(QStringLiteral("id"));
            Json person;
            Json activity = Json::array();
            if (id == QLatin1String("cp-1")) {
                person = Json {
                    { "competitorUserId", "cp-1" }, { "name", "City Beans" },
                    { "accounts",
                        Json::array({ Json { { "id", "cpa-1" }, { "platform", "INSTAGRAM" },
                                          { "platformHandle", "citybeans" }, { "label", "Main rival" },
                                          { "displayName", "City Beans Coffee" } },
                            Json { { "id", "cpa-2" }, { "platform", "YOUTUBE" },
                                { "platformHandle", "citybeanstv" } },
                            Json { { "id", "cpa-3" }, { "platform", "LINKEDIN" },
                                { "platformHandle", "company/city-beans" } },
                            Json { { "id", "cpa-4" }, { "platform", "TWITTER" },
                                { "platformHandle", "citybeans" }, { "platformUsername", "City Beans" } } }) }
                };
                activity = Json::array({ activityItem("New autumn menu teaser", "NEW_POST", "instagram", 2,
                                             "https://www.instagram.com/p/abc"),
                    activityItem("Barista championship recap", "NEW_YOUTUBE_VIDEO", "youtube", 30,
                        "https://www.youtube.com/watch?v=xyz"),
                    activityItem("Hiring two shift leads", "NEW_POST", "linkedin", 80, nullptr),
                    activityItem("Free refills this weekend", "new_tweet", "twitter", 200,
                        "https://x.com/citybeans/status/1"),
                    activityItem("City Beans opens second shop", "NEW_NEWS", "news", 500,
                        "https://news.example/city-beans"),
                    activityItem("Local link", "NEW_NEWS", "news", 600, "file:///etc/passwd") });
            } else if (id == QLatin1String("cp-2")) {
                person = Json { { "competitorUserId", "cp-2" }, { "name", "Harbour Roasters" },
                    { "accounts",
                        Json::array({ Json { { "id", "cpa-5" }, { "platform", "TWITTER" },
                                          { "platformHandle", "harbourroast" } },
                            Json { { "id", "cpa-6" }, { "platform", "INSTAGRAM" },
                                { "platformHandle", "harbour.roasters" } },
                            Json { { "id", "cpa-fail" }, { "platform", "FACEBOOK" },
                                { "platformHandle", "harbourroasters" } } }) } };
                activity
                    = Json::array({ activityItem("Harbour blend is back", "NEW_TWEET", "twitter", 1, nullptr),
                        activityItem("Roastery tour photos", "NEW_POST", "instagram", 50,
                            "https://www.instagram.com/p/def"),
                        activityItem("Saturday market stall", "NEW_POST", "facebook", 170, nullptr) });
            } else if (id == QLatin1String("cp-3")) {
                person = Json { { "competitorUserId", "cp-3" }, { "name", "Dana Whitfield" },
                    { "accounts",
                        Json::array({ Json { { "id", "cpa-7" }, { "platform", "LINKEDIN" },
                            { "platformHandle", "in/dana-whitfield" } } }) } };
            } else {
                return StandInReply::json(404, Json { { "status", "error" }, { "message", "Not found" } });
            }
            person["activity"] = activity;
            person["activityWindowHours"] = 720;
            return StandInReply::json(200, Json { { "status", "success" }, { "data", person } });
        });
    competitorRoute(backend, "POST", QStringLiteral("/competitors"), [](const StandInRequest& request) {
        const QString handle = QString::fromStdString(request.json().value("handle", std::string()));
        if (handle.contains(QLatin1String("fail"), Qt::CaseInsensitive))
            return StandInReply::json(400, Json { { "status", "error" }, { "message", "Handle not found" } });
        return StandInReply::json(201, Json { { "status", "success" }, { "data", { { "id", "cpa-new" } } } });
    });
    competitorRoute(backend, "DELETE", QStringLiteral("/competitors/:id"), [](const StandInRequest& request) {
        if (request.params.value(QStringLiteral("id")) == QLatin1String("cpa-fail"))
            return StandInReply::json(500, Json { { "status", "error" }, { "message", "Could not remove" } });
        return StandInReply::json(200, Json { { "status", "success" } });
    });
}
