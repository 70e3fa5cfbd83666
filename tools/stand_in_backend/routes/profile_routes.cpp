// The profile pages: the skills catalogue of "/profile/what-i-make", its
// documents, media and code, one of them an early version.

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
}
