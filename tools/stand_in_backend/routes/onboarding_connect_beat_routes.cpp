// Connect, subjects, conditional connect and area cards beats.
#include "stand_in_routes.h"

// The subjects beat's configuration: proposals whose connectors connect in
// place (OAuth), on a set-up page of their own (the own-key and app-store
// pages) or only through a request to the team; one with a watch note only;
// and a catalogue of further things to watch.
Json connectBeatSubjectsConfig()
{
    const auto connector = [](const char* slug, const char* label, const char* rationale, bool integrated) {
        return Json { { "slug", slug }, { "label", label }, { "rationale", rationale },
            { "integrated", integrated }, { "connected", false } };
    };
    return Json { { "title", "What do you want to keep an eye on?" }, { "allowCustom", true },
        { "subjectProposals",
            Json::array({ Json { { "id", "subj-reviews" }, { "label", "Customer reviews" },
                              { "category", "reputation" },
                              { "description", "What people say about the bakery online." },
                              { "connectors",
                                  Json::array({ connector("instagram", "", "Comments on your posts.", true),
                                      connector("google_business_profile", "Google Business Profile",
                                          "Your star ratings.", true) }) } },
                Json { { "id", "subj-sales" }, { "label", "Sales" }, { "category", "finance" },
                    { "description", "Money coming in, day by day." },
                    { "connectors",
                        Json::array({ connector("razorpay", "", "Online payments.", true),
                            connector("tally", "Tally", "Your books.", false) }) } },
                Json { { "id", "subj-app" }, { "label", "App ratings" }, { "category", "product" },
                    { "connectors",
                        Json::array({ connector("app_store_connect", "App Store Connect", "", true) }) } },
                Json { { "id", "subj-news" }, { "label", "Local news" }, { "category", "market" },
                    { "watchNote", "I read the city's papers every morning." } } }) },
        { "catalogOptions",
            Json::array(
                { Json { { "id", "cat-weather" }, { "label", "Weather" }, { "category", "operations" } },
                    Json { { "id", "cat-competitors" }, { "label", "Competitor prices" },
                        { "category", "market" } } }) },
        { "expandCatalog", false } };
}

// The connection gaps the chosen goals still need: a native gap, two mail
// gaps of which one is enough, and an assisted point-of-sale gap.
Json connectBeatConditionalGaps()
{
    return Json::array({
        Json { { "provider", "google_analytics" },
            { "achievementTypes", Json::array({ "growth", "lead_capture" }) },
            { "rationale", "Your growth goal reads site visits." }, { "mode", "native" },
            { "displayName", "Google Analytics" } },
        Json { { "provider", "gmail" }, { "achievementTypes", Json::array({ "customer-replies" }) },
            { "rationale", "Orders that arrive by mail." }, { "mode", "native" }, { "satisfyGroup", "mail" },
            { "displayName", "Gmail" } },
        Json { { "provider", "outlook" }, { "achievementTypes", Json::array({ "customer-replies" }) },
            { "rationale", "Or the mailbox you use instead." }, { "mode", "native" },
            { "satisfyGroup", "mail" }, { "displayName", "Outlook" } },
        Json { { "provider", "pos_system" }, { "achievementTypes", Json::array({ "revenue" }) },
            { "rationale", "Sales come from your till." }, { "mode", "assisted" }, { "category", "pos" },
            { "requested", false } },
    });
}

void registerConnectBeatStandInRoutes([[maybe_unused]] StandInBackend& backend) { }
