// The profile pages: the skills catalogue of "/profile/what-i-make", its
// documents, media and code, one of them an early version; the post insights
// of the social host's three platforms (an object value, milliseconds of
// watch time, fractions); the content prompts (GET and PUT "/user/prompts",
// kept per account: some empty, one missing, one null); the gaps research
// left (three gaps, one without a title, and one entry that is no object);
// the brand kits, one list for the profile pages, the image editor and the
// onboarding beat: three seeded (the default "House style" with the image
// editor's files, and two others updated at different times), listed,
// the default read, created, changed and removed; a change merges the body
// into what the kit held (null clears a field) and answers the kit, a kit
// made the default takes the flag from the others, and a name holding
// "refused" is refused; the leader's context for a member acting for them (a "user" whose
// name is null and a "profile" with one).

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>

#include <vector>

#include <memory>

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

    auto prompts = std::make_shared<QHash<QString, Json>>();
    const Json seededPrompts { { "relevancePrompt",
                                   "Flag anything about bakeries, rents or the high street." },
        { "tweetCreationPrompt", "Short, warm and plain. One idea per post, no hashtags." },
        { "linkedinPostCreationPrompt", "" }, { "posterCreationPrompt", nullptr },
        { "videoCreationPrompt", "" } };
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("GET", QStringLiteral("/user/prompts"),
        [&backend, prompts, seededPrompts](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            Json stored = prompts->value(caller.account->id);
            return StandInReply::json(200, stored.is_object() ? stored : seededPrompts);
        });
    api.on("PUT", QStringLiteral("/user/prompts"),
        [&backend, prompts, seededPrompts](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::optional<Json> parsed = json::parse(request.body);
            if (!parsed || !parsed->is_object())
                return StandInReply::json(
                    422, Json { { "status", "error" }, { "message", "The prompts must be an object." } });
            Json& stored = (*prompts)[caller.account->id];
            if (!stored.is_object())
                stored = seededPrompts;
            for (auto it = parsed->begin(); it != parsed->end(); ++it)
                stored[it.key()] = it.value();
            return StandInReply::json(200, Json { { "status", "success" }, { "data", stored } });
        });
    api.on("GET", QStringLiteral("/onboarding/research/gaps"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        // A gap the leader has told about in its interview is no gap.
        const Json seeded = Json::array(
            { Json { { "substepId", "personal_background" }, { "title", "Where you grew up and trained" } },
                Json { { "substepId", "business_goals" }, { "title", "What you want next year" } },
                Json { { "substepId", "family" } }, "not a gap" });
        Json gaps = Json::array();
        for (const Json& gap : seeded) {
            if (!gap.is_object()
                || !caller.account->toldGaps.contains(
                    QString::fromStdString(gap.value("substepId", std::string()))))
                gaps.push_back(gap);
        }
        return StandInReply::json(200, Json { { "status", "success" }, { "data", { { "gaps", gaps } } } });
    });

    // Kept in the order they were made; the client sorts them.
    auto kits = std::make_shared<std::vector<Json>>(std::vector<Json> {
        Json { { "id", "kit-1" }, { "userId", "u" }, { "name", "House style" }, { "isDefault", true },
            { "logoFileId", "brand-logo" }, { "monogramFileId", "brand-monogram" },
            { "watermarkFileId", "brand-watermark" },
            { "fontFileIds", { "brand-font-bold", "brand-font-light" } }, { "fontLicenseAttested", true },
            { "brandColors",
                { { "Navy", "#1f3a5f" }, { "Coral", "#d97548" }, { "Sand", " #f2e6d0 " }, { "Unset", "" } } },
            { "headingFont", "Inter" }, { "bodyFont", "Inter" }, { "status", "ACTIVE" },
            { "createdAt", "2026-01-10T09:00:00Z" }, { "updatedAt", "2026-02-10T09:00:00Z" } },
        Json { { "id", "kit-2" }, { "userId", "u" }, { "name", "Board papers" }, { "isDefault", false },
            { "brandColors", { { "primary", "#1f3a5f" }, { "secondary", "#FFFFFF" } } },
            { "bodyFont", "Georgia" }, { "headingFont", "Playfair Display" },
            { "designLanguage", "sharp-minimal" },
            { "legalFooter", "Old Town Bakeries Ltd. Registered in England, no. 0123456." },
            { "status", "ACTIVE" }, { "createdAt", "2026-01-12T09:00:00Z" },
            { "updatedAt", "2026-01-20T09:00:00Z" } },
        Json { { "id", "kit-3" }, { "userId", "u" }, { "name", "Summer market" }, { "isDefault", false },
            { "brandColors", { { "primary", "#E4572E" }, { "accent", "#F3A712" } } },
            { "designLanguage", "flat-editorial" }, { "houseTone", "Warm, sunny and a little cheeky." },
            { "status", "ACTIVE" }, { "createdAt", "2026-03-01T09:00:00Z" },
            { "updatedAt", "2026-03-02T09:00:00Z" } } });
    auto nextKit = std::make_shared<int>(4);
    const auto findKit = [kits](const QString& id) -> Json* {
        for (Json& kit : *kits) {
            if (kit.value("id", std::string()) == id.toStdString())
                return &kit;
        }
        return nullptr;
    };
    const auto kitRefusal = [](const Json& body) -> std::optional<StandInReply> {
        const Json* name = body.is_object() ? json::find(body, "name") : nullptr;
        if (!body.is_object())
            return StandInReply::json(
                422, Json { { "status", "error" }, { "message", "The kit must be an object." } });
        if (name && name->is_string() && name->get<std::string>().find("refused") != std::string::npos)
            return StandInReply::json(422,
                Json { { "status", "error" }, { "message", "That name cannot be used for a brand kit." } });
        return std::nullopt;
    };
    // Merges a change into a held kit; one that becomes the default takes the
    // flag from every other kit.
    const auto mergeKit = [kits](Json& kit, const Json& body) {
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.value().is_null())
                kit.erase(it.key());
            else
                kit[it.key()] = it.value();
        }
        kit["updatedAt"] = json::toStd(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        if (kit.value("isDefault", false)) {
            for (Json& other : *kits) {
                if (other.value("id", std::string()) != kit.value("id", std::string()))
                    other["isDefault"] = false;
            }
        }
    };
    const auto success = [](Json data, int status = 200) {
        return StandInReply::json(status, Json { { "status", "success" }, { "data", std::move(data) } });
    };
    api.on("GET", QStringLiteral("/brand-kits/default"),
        [&backend, kits, success](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            for (const Json& kit : *kits) {
                if (kit.value("isDefault", false))
                    return success(kit);
            }
            return StandInReply::error(
                404, QStringLiteral("not_found"), QStringLiteral("No default brand kit."));
        });
    api.on("GET", QStringLiteral("/brand-kits"), [&backend, kits, success](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return success(Json(*kits));
    });
    api.on("POST", QStringLiteral("/brand-kits"),
        [&backend, kits, nextKit, findKit, kitRefusal, mergeKit, success](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = json::parse(request.body).value_or(Json());
            if (const std::optional<StandInReply> refused = kitRefusal(body))
                return *refused;
            const QString id = QStringLiteral("kit-") + QString::number((*nextKit)++);
            const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
            kits->push_back(Json { { "id", json::toStd(id) }, { "userId", json::toStd(caller.account->id) },
                { "status", "ACTIVE" }, { "isDefault", false }, { "createdAt", json::toStd(now) } });
            Json* kit = findKit(id);
            mergeKit(*kit, body);
            return success(*kit, 201);
        });
    api.on("PATCH", QStringLiteral("/brand-kits/:id"),
        [&backend, findKit, kitRefusal, mergeKit, success](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = json::parse(request.body).value_or(Json());
            if (const std::optional<StandInReply> refused = kitRefusal(body))
                return *refused;
            Json* kit = findKit(request.params.value(QStringLiteral("id")));
            if (!kit)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such brand kit."));
            mergeKit(*kit, body);
            return success(*kit);
        });
    api.on("DELETE", QStringLiteral("/brand-kits/:id"), [&backend, kits](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        std::erase_if(*kits, [&id](const Json& kit) { return kit.value("id", std::string()) == id; });
        return StandInReply::json(200, Json { { "status", "success" } });
    });
    api.on("GET", QStringLiteral("/user/context-for-llm"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        // The caller's own name and the words of its own workspace.
        const StandInWorld& world = backend.worldOf(caller.account->id);
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    { { "user",
                          { { "name", nullptr }, { "email", json::toStd(caller.account->email) },
                              { "avatar", nullptr } } },
                        { "profile",
                            { { "name", json::toStd(caller.account->name) },
                                { "introduction", world.business.introduction },
                                { "researchContext", world.business.researchContext } } } } } });
    });
}
