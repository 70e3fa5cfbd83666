// The profile pages: the skills catalogue of "/profile/what-i-make", its
// documents, media and code, one of them an early version; the post insights
// of the social host's three platforms (an object value, milliseconds of
// watch time, fractions).

#include "stand_in_backend.h"
#include "stand_in_routes.h"

void registerProfileRoutes(StandInBackend& backend)
{
    backend.router(StandInBackend::Host::api)
        .on("GET", QStringLiteral("/skills"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const auto skill = [](const char* key, const char* label, const char* description,
                                   const char* category, const char* status) {
                return Json { { "key", key }, { "label", label }, { "description", description },
                    { "category", category }, { "status", status } };
            };
            return StandInReply::json(200,
                Json { { "success", true },
                    { "data",
                        Json::array(
                            { skill("report", "Reports", "A written report with its sources, ready to send.",
                                  "documents", "ready"),
                                skill("image", "Images",
                                    "A picture from a sentence, in your brand's colours.", "media", "ready"),
                                skill("sheet", "Spreadsheets",
                                    "Your numbers turned into a chart and a summary.", "code", "ready"),
                                skill("deck", "Presentations", "Slides for a meeting, from your notes.",
                                    "documents", "partial"),
                                skill("voice", "Voice clips", "A short spoken message in a chosen voice.",
                                    "media", "partial") }) } });
        });

    const auto insightsRoute = [&backend](const char* method, const char* path, Json data) {
        backend.router(StandInBackend::Host::sm)
            .on(method, QString::fromLatin1(path), [&backend, data](const StandInRequest& request) {
                StandInBackend::Caller caller = backend.authenticate(request);
                if (caller.refusal)
                    return *caller.refusal;
                return StandInReply::json(200, Json { { "data", data } });
            });
    };
    const auto metric = [](const char* name, Json value) {
        return Json { { "name", name }, { "values", Json::array({ Json { { "value", value } } }) } };
    };
    insightsRoute("GET", "/facebook/get-post-insights",
        Json { { "data",
            Json::array({ metric("post_media_view", 3400), metric("post_total_media_view_unique", 2100),
                metric("post_reactions_by_type_total", Json { { "like", 81 }, { "love", 12 }, { "wow", 3 } }),
                metric("post_clicks", 57), metric("total_video_avg_time_watched", 15400) }) } });
    insightsRoute("POST", "/instagram/get-post-insights",
        Json { { "insights",
            { { "reach", 820 }, { "saved", 14 }, { "total_interactions", 96.0 }, { "views", 0 } } } });
    insightsRoute("POST", "/linkedin/post-analytics",
        Json { { "impressions", 1200 }, { "membersReached", 640 }, { "reshares", 5 } });
}
