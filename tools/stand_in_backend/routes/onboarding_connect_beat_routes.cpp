// Connect, subjects, conditional connect and area cards beats.
#include "stand_in_routes.h"
#include "stand_in_world.h"

// The subjects beat's configuration: proposals whose connectors connect in
// place (OAuth), on a set-up page of their own (the own-key and app-store
// pages) or only through a request to the team; one with a watch note only;
// and a catalogue of further things to watch.
Json connectBeatSubjectsConfig(const StandInWorld::Findings& found)
{
    const auto connector = [](const char* slug, const char* label, const char* rationale, bool integrated) {
        return Json { { "slug", slug }, { "label", label }, { "rationale", rationale },
            { "integrated", integrated }, { "connected", false } };
    };
    return Json { { "title", "What do you want to keep an eye on?" }, { "allowCustom", true },
        { "subjectProposals",
            Json::array({ Json { { "id", "subj-reviews" }, { "label", found.reviewsLabel },
                              { "category", "reputation" }, { "description", found.reviewsDescription },
                              { "connectors",
                                  Json::array({ connector("instagram", "", "Comments on your posts.", true),
                                      connector("google_business_profile", "Google Business Profile",
                                          "Your star ratings.", true) }) } },
                Json { { "id", "subj-sales" }, { "label", found.salesLabel }, { "category", "finance" },
                    { "description", found.salesDescription },
                    { "connectors",
                        Json::array({ connector("razorpay", "", "Online payments.", true),
                            connector("tally", "Tally", "Your books.", false) }) } },
                Json { { "id", "subj-app" }, { "label", "App ratings" }, { "category", "product" },
                    { "connectors",
                        Json::array({ connector("app_store_connect", "App Store Connect", "", true) }) } },
                Json { { "id", "subj-news" }, { "label", found.newsLabel }, { "category", "market" },
                    { "watchNote", found.newsNote } } }) },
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
            { "requested", false }, { "displayName", "Till system" } },
    });
}

// "One area, three rules.": how many of each, in words while they are few.
QString countedSummary(std::size_t areas, std::size_t rules)
{
    static const char* const words[]
        = { "No", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten" };
    const auto counted = [](std::size_t n, const char* one, const char* many, bool capital) -> QString {
        QString number = n < std::size(words) ? QString::fromLatin1(words[n]) : QString::number(n);
        if (!capital && n < std::size(words))
            number = number.toLower();
        return number + u' ' + QString::fromLatin1(n == 1 ? one : many);
    };
    return counted(areas, "area", "areas", true) + QStringLiteral(", ")
        + counted(rules, "rule", "rules", false) + u'.';
}

// The area cards: marketing (a verified feed, one still being checked, a
// link that failed, and local press that is still being looked for on the
// first read) and reviews (one feed, thin); a rule of each kind: one that
// opens to its condition and actions, one that asks first, a shared one.
Json connectBeatAreaCards(
    bool warming, const QString& now, const QStringList& picked, const StandInWorld::Findings& found)
{
    const Json cadences = Json::array({ Json { { "label", "Hourly" }, { "value", 60 } },
        Json { { "label", "Every 6 hours" }, { "value", 360 } },
        Json { { "label", "Daily" }, { "value", 1440 } } });
    const auto row = [&cadences](const char* id, const std::string& label, const char* state,
                         const char* detail, const char* verification) {
        Json row { { "rowId", id }, { "label", label }, { "automatic", false }, { "state", state },
            { "detail", detail }, { "sectionKey", "sources" }, { "sectionLabel", "Sources" },
            { "ticked", true }, { "why", "" }, { "requiredByGoalIds", Json::array() },
            { "cadenceMinutes", 60 }, { "cadenceOptions", cadences } };
        if (verification) {
            row["verification"] = Json { { "state", verification } };
            if (std::string(verification) == "failed")
                row["verification"]["reason"] = "The page answered with an error.";
        }
        return row;
    };
    Json failed = row("r-blog", found.blogLabel, "found", "Daily", "failed");
    failed["subtitle"] = found.blogSite;
    failed["ticked"] = false;
    Json insta = row("r-insta", "Your Instagram posts", "watching", "Hourly", "verified");
    insta["requiredByGoalIds"] = Json::array({ "g-reach" });
    Json marketing { { "key", "marketing" }, { "title", "Marketing" },
        { "question", "What should we watch for your marketing?" },
        { "rows",
            Json::array({ insta, row("r-menu", found.pageLabel, "found", "Every 6 hours", "pending"), failed,
                row("r-press", "Local press", warming ? "looking" : "found", warming ? "Looking" : "Daily",
                    nullptr) }) },
        { "goals", Json::array({ Json { { "id", "g-reach" }, { "title", "Reach more people" } } }) },
        { "decisions",
            Json::array({ Json { { "id", "rule-1" }, { "description", "Flag a bad review at once" },
                              { "requiresApproval", false }, { "ticked", true }, { "severity", "critical" },
                              { "conditionDetail", "Any review of two stars or fewer." },
                              { "actions",
                                  Json::array({ Json { { "label", "Tell you" } },
                                      Json { { "label", "Draft a reply" } } }) } },
                Json { { "id", "rule-2" }, { "description", "Reply to questions in comments" },
                    { "requiresApproval", true }, { "ticked", true }, { "severity", "routine" } } }) },
        { "connect", Json::array() }, { "whatHappens", "The assistant starts watching tonight." },
        { "warming", warming }, { "thin", false } };
    Json reviews { { "key", "reviews" }, { "title", "Reviews" }, { "question", "Which reviews matter?" },
        { "rows", Json::array({ row("r-google", found.reviewsRow, "watching", "Hourly", "verified") }) },
        { "whatHappens", "Drafted replies wait for you." }, { "warming", false }, { "thin", true } };
    // The cards of the areas picked, and the note's count of them and of
    // their rules.
    const Json sharedRules = Json::array({ Json { { "description", "Never post without approval" } } });
    Json areas = Json::array();
    Json pickedKeys = Json::array();
    std::size_t rules = sharedRules.size();
    for (const Json* each : { &marketing, &reviews }) {
        const Json& card = *each;
        const std::string key = card.value("key", std::string());
        if (!picked.contains(QString::fromStdString(key)))
            continue;
        areas.push_back(card);
        pickedKeys.push_back(key);
        if (const Json* decisions = json::find(card, "decisions"); decisions && decisions->is_array())
            rules += decisions->size();
    }
    Json envelope { { "areas", areas }, { "pickedAreas", pickedKeys }, { "warming", warming },
        { "researchPending", warming }, { "sharedRules", sharedRules } };
    if (warming) {
        envelope["researching"]
            = Json { { "areas", { { "marketing", Json::array({ "news", "instagram" }) } } },
                  { "health", "running" }, { "since", now.toStdString() } };
    }
    envelope["planNote"] = Json { { "summary", json::toStd(countedSummary(areas.size(), rules)) },
        { "cadenceNote", "Most feeds are read hourly." }, { "weakness", found.weakness } };
    return envelope;
}

void registerConnectBeatStandInRoutes([[maybe_unused]] StandInBackend& backend) { }
