#include "strategist_interrupts.h"

#include "stand_in_backend.h"

namespace strategist_interrupts {

std::optional<Json> strategistInterruptFor(
    const QString& userText, const QString& interruptId, const QString& conversationId)
{
    if (!userText.contains(QLatin1String("strategy"), Qt::CaseInsensitive))
        return std::nullopt;
    Json interrupt { { "type", "interrupt" }, { "interruptId", json::toStd(interruptId) },
        { "interruptStatus", "PENDING" } };
    if (userText.contains(QLatin1String("strategy v2"), Qt::CaseInsensitive)) {
        interrupt["payloadKind"] = "strategy-draft-v2";
        interrupt["payload"] = Json { { "proposedName", "Grow weekend brunch bookings" },
            { "proposedNarrative", "Watch what diners say about brunch and nudge the quiet weekends." },
            { "attachToStrategy", { { "id", "strat-1" }, { "name", "Spring growth" }, { "paused", true } } },
            { "routines",
                Json::array({ Json { { "id", "r1" }, { "name", "Monday bookings digest" },
                    { "cadenceLabel", "Weekly on Monday" } } }) },
            { "streams",
                // The leader's own streams (the planning routes hold them), so
                // a cadence picked on the sheet is saved and reads back.
                Json::array({ Json { { "id", "str-1" }, { "label", "Local news" }, { "provider", "news" },
                                  { "cadenceMinutes", 120 } },
                    Json { { "id", "str-2" }, { "label", "Instagram" }, { "provider", "instagram" } } }) } };
        return interrupt;
    }
    interrupt["payloadKind"] = "strategy-draft-v1";
    interrupt["payload"] = Json {
        { "conversationId", json::toStd(conversationId) },
        { "goalSummary", "Fill the weekend brunch tables" },
        { "narrative",
            "Brunch guests find you through reviews and local posts; I'll watch both and act on what moves "
            "bookings." },
        { "subjects",
            Json::array({ Json { { "proposalId", "s1" }, { "proposedName", "Rivera Bakery" },
                { "category", "BUSINESS" }, { "reasoning", "Your own accounts show what diners see first." },
                { "identifiers",
                    { { "twitter", "riverabakes" },
                        { "keywords", Json::array({ "brunch", "sourdough" }) } } } } }) },
        { "decisions",
            Json::array({ Json { { "proposalId", "d1" }, { "name", "Reply to brunch reviews" },
                { "templateKey", "review_reply" },
                { "cadence", { { "requested", "hourly" }, { "clampedMinutes", 60 } } },
                { "boundTo", Json::array({ "keyword:brunch", "keyword:bottomless" }) },
                { "reasoning", "Reviews that mention brunch drive weekend bookings." },
                { "actions",
                    Json::array({ Json { { "prose",
                        "Draft a reply to every new brunch review. Send the good ones to you "
                        "first." } } }) } } }) },
        { "routines",
            Json::array({ Json { { "routineType", "Weekly digest" },
                { "description", "A Monday summary of bookings and reviews" }, { "cadence", "Mondays" } } }) }
    };
    return interrupt;
}

QString interruptTextFor(const Json& interrupt)
{
    return interrupt.value("payloadKind", std::string()) == "strategy-draft-v2"
        ? QStringLiteral("Your plan is ready to go live.")
        : QStringLiteral("Here's the plan I'd put in motion.");
}

void registerSessionRoutes(StandInBackend& backend)
{
    backend.router(StandInBackend::Host::api)
        .on("POST", QStringLiteral("/setup/sessions/:id/commit"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "conversationId", json::toStd(request.params.value(QStringLiteral("id"))) },
                            { "strategyName", body.value("name", std::string("Untitled strategy")) } } } });
        });
}

} // namespace strategist_interrupts
