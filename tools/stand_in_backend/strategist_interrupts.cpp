#include "strategist_interrupts.h"

#include "stand_in_backend.h"
#include "stand_in_world.h"

namespace strategist_interrupts {

namespace {

// What a draft proposes for a business of one kind: who it serves, what it
// listens for and the one decision it starts with.
struct DraftWords {
    const char* people; // "regulars": who finds the business
    const char* goalSummary; // when the chat is not a goal's
    const char* narrative;
    const char* keywords[2];
    const char* decision;
    const char* decisionReasoning;
    const char* decisionAction;
    const char* routineDescription;
    const char* secondName; // the second version's proposal
    const char* secondNarrative;
    const char* routineName;
};

DraftWords wordsFor(const QString& kind)
{
    if (kind == u"bakery")
        return { "regulars", "Grow weekly orders",
            "Regulars find you through reviews and local posts; I'll watch both and act on what moves "
            "orders.",
            { "sourdough", "pre-order" }, "Reply to bakery reviews",
            "Reviews that mention the bread drive weekend orders.",
            "Draft a reply to every new review. Send the good ones to you first.",
            "A Monday summary of orders and reviews", "Grow weekend pre-orders",
            "Watch what regulars say about the bread and nudge the quiet days.", "Monday orders digest" };
    if (kind == u"salon")
        return { "clients", "Keep the chairs booked",
            "Clients find you through reviews and Instagram; I'll watch both and act on what fills the "
            "book.",
            { "balayage", "bridal hair" }, "Reply to salon reviews",
            "Reviews that mention colour work bring new clients.",
            "Draft a reply to every new review. Send the good ones to you first.",
            "A Monday summary of bookings and reviews", "Fill the midweek chairs",
            "Watch what clients say about colour and nudge the quiet weekdays.", "Monday bookings digest" };
    if (kind == u"poultry_farm")
        return { "buyers", "Win more egg buyers",
            "Buyers find you through word of mouth and the trade press; I'll watch both and act on what "
            "moves orders.",
            { "free range eggs", "egg prices" }, "Answer buyers' price questions",
            "A buyer who asks for a tray price is ready to order.",
            "Draft a reply with this week's tray price to every buyer who asks. Send them to you first.",
            "A Monday summary of orders and egg prices", "Grow weekly egg orders",
            "Watch what buyers and the trade press say and nudge the quiet weeks.", "Monday orders digest" };
    if (kind == u"campaign")
        return { "residents", "Grow the supporter base",
            "Residents find the campaign through local posts and the press; I'll watch both and act on "
            "what wins supporters.",
            { "ward 12", "street lights" }, "Answer residents' concerns",
            "A resident who hears back on a concern often becomes a supporter.",
            "Draft a reply to every resident who raises a concern. Send them to you first.",
            "A Monday summary of supporters and concerns", "Win supporters before the vote",
            "Watch what residents say about the ward and answer every concern.", "Monday supporters digest" };
    if (kind == u"consultancy")
        return { "clients", "Win the next retainer",
            "Clients find you through referrals and what you publish; I'll watch both and act on what "
            "brings enquiries.",
            { "freight pricing", "pricing review" }, "Follow up on open proposals",
            "Proposals answered within a week close more often.",
            "Draft a follow-up for every proposal left unanswered for a week. Send it to you first.",
            "A Monday summary of proposals and enquiries", "Grow the retainer book",
            "Watch what logistics firms say about pricing and follow up on every enquiry.",
            "Monday proposals digest" };
    // A workspace that has told of no business yet walks the neighbourhood
    // bakery the onboarding research finds for it.
    return { "diners", "Fill the weekend brunch tables",
        "Brunch guests find you through reviews and local posts; I'll watch both and act on what moves "
        "bookings.",
        { "brunch", "sourdough" }, "Reply to brunch reviews",
        "Reviews that mention brunch drive weekend bookings.",
        "Draft a reply to every new brunch review. Send the good ones to you first.",
        "A Monday summary of bookings and reviews", "Grow weekend brunch bookings",
        "Watch what diners say about brunch and nudge the quiet weekends.", "Monday bookings digest" };
}

} // namespace

std::optional<Json> strategistInterruptFor(const StandInWorld& world, const QString& userText,
    const QString& interruptId, const QString& conversationId)
{
    if (!userText.contains(QLatin1String("strategy"), Qt::CaseInsensitive))
        return std::nullopt;
    const DraftWords words = wordsFor(world.business.kind);
    Json interrupt { { "type", "interrupt" }, { "interruptId", json::toStd(interruptId) },
        { "interruptStatus", "PENDING" } };
    if (userText.contains(QLatin1String("strategy v2"), Qt::CaseInsensitive)) {
        interrupt["payloadKind"] = "strategy-draft-v2";
        Json payload { { "proposedName", words.secondName }, { "proposedNarrative", words.secondNarrative },
            { "routines",
                Json::array({ Json { { "id", "r1" }, { "name", words.routineName },
                    { "cadenceLabel", "Weekly on Monday" } } }) },
            { "streams", Json::array() } };
        // The owner's own strategy and streams (the planning routes hold
        // them, for the owner alone), so a cadence picked on the sheet is
        // saved and reads back; another leader has none to attach to.
        if (world.leader == u"user-owner") {
            payload["attachToStrategy"]
                = Json { { "id", "strat-1" }, { "name", "Weekend pre-orders" }, { "paused", true } };
            payload["streams"] = Json::array({ Json { { "id", "str-1" }, { "label", "Local news" },
                                                   { "provider", "news" }, { "cadenceMinutes", 120 } },
                Json { { "id", "str-2" }, { "label", "Instagram" }, { "provider", "instagram" } } });
        }
        interrupt["payload"] = std::move(payload);
        return interrupt;
    }
    // A goal's planning chat ("conv-strategize-<goal id>") drafts for that goal.
    std::string goalSummary = words.goalSummary;
    static const QLatin1String goalChat("conv-strategize-");
    if (conversationId.startsWith(goalChat)) {
        const std::string goalId = conversationId.mid(goalChat.size()).toStdString();
        for (const Json& goal : world.goals) {
            if (goal.value("id", std::string()) == goalId)
                goalSummary = goal.value("name", goalSummary);
        }
    }
    const QString name
        = world.business.name.isEmpty() ? QStringLiteral("Rivera Bakery") : world.business.name;
    // The business's own site (the host of the blog research finds).
    std::string site = StandInWorld::findingsFor(world.business.kind).blogSite;
    site = site.substr(0, site.find('/'));
    interrupt["payloadKind"] = "strategy-draft-v1";
    interrupt["payload"] = Json { { "conversationId", json::toStd(conversationId) },
        { "goalSummary", goalSummary }, { "narrative", words.narrative },
        { "subjects",
            Json::array({ Json { { "proposalId", "s1" }, { "proposedName", json::toStd(name) },
                { "category", "BUSINESS" },
                { "reasoning", std::string("Your own site shows what ") + words.people + " see first." },
                { "identifiers",
                    { { "website", site },
                        { "keywords", Json::array({ words.keywords[0], words.keywords[1] }) } } } } }) },
        { "decisions",
            Json::array({ Json { { "proposalId", "d1" }, { "name", words.decision },
                { "templateKey", "review_reply" },
                { "cadence", { { "requested", "hourly" }, { "clampedMinutes", 60 } } },
                { "boundTo",
                    Json::array({ std::string("keyword:") + words.keywords[0],
                        std::string("keyword:") + words.keywords[1] }) },
                { "reasoning", words.decisionReasoning },
                { "actions", Json::array({ Json { { "prose", words.decisionAction } } }) } } }) },
        { "routines",
            Json::array({ Json { { "routineType", "Weekly digest" },
                { "description", words.routineDescription }, { "cadence", "Mondays" } } }) } };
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
