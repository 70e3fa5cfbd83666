// The rivals each leader's competitors pages follow. The closest ("cp-1")
// is the one the social audit sets the leader beside (reputation()); a
// campaign's others are the candidates the onboarding research found.

#include "stand_in_world.h"

#include <QDateTime>

namespace {

struct Account {
    const char* platform;
    std::string handle;
    const char* label = nullptr;
    const char* displayName = nullptr;
    const char* username = nullptr;
};

struct Activity {
    const char* title;
    const char* source;
    const char* platform;
    int hoursAgo;
    const char* url = nullptr;
};

std::string hoursAgo(int hours)
{
    return QDateTime::currentDateTimeUtc().addSecs(-hours * 3600).toString(Qt::ISODate).toStdString();
}

std::string upper(const std::string& platform)
{
    return QString::fromStdString(platform).toUpper().toStdString();
}

} // namespace

void StandInWorld::seedCompetitors()
{
    const std::optional<Reputation> seen = reputation();
    if (!seen)
        return;
    // Account ids are this world's own (the bakery's are unprefixed), so a
    // removal in one world never names another's account.
    int account = 0;
    const auto add = [&](const std::string& id, const std::string& name, const std::vector<Account>& accounts,
                         const std::vector<Activity>& activity, const char* failingAccount = nullptr) {
        Json person { { "competitorUserId", id }, { "name", name }, { "accounts", Json::array() },
            { "activity", Json::array() } };
        for (const Account& a : accounts) {
            const bool failing = failingAccount && &a == &accounts.back();
            Json row { { "id",
                           failing ? std::string(failingAccount)
                                   : idPrefix + "cpa-" + std::to_string(++account) },
                { "platform", a.platform }, { "platformHandle", a.handle } };
            if (a.label)
                row["label"] = a.label;
            if (a.displayName)
                row["displayName"] = a.displayName;
            if (a.username)
                row["platformUsername"] = a.username;
            person["accounts"].push_back(row);
        }
        for (const Activity& a : activity) {
            Json item { { "title", a.title }, { "source", a.source }, { "platform", a.platform },
                { "createdAt", hoursAgo(a.hoursAgo) } };
            if (a.url)
                item["sourceUrl"] = a.url;
            person["activity"].push_back(item);
        }
        competitors.push_back(person);
    };
    const std::string& rival = seen->rival;
    const QString& kind = business.kind;
    if (kind == u"bakery") {
        add("cp-1", rival,
            { { "INSTAGRAM", "citybeans", "Main rival", "City Beans Coffee" }, { "YOUTUBE", "citybeanstv" },
                { "LINKEDIN", "company/city-beans" },
                { "TWITTER", "citybeans", nullptr, nullptr, "City Beans" } },
            { { "New autumn menu teaser", "NEW_POST", "instagram", 2, "https://www.instagram.com/p/abc" },
                { "Barista championship recap", "NEW_YOUTUBE_VIDEO", "youtube", 30,
                    "https://www.youtube.com/watch?v=xyz" },
                { "Hiring two shift leads", "NEW_POST", "linkedin", 80 },
                { "Free refills this weekend", "new_tweet", "twitter", 200,
                    "https://x.com/citybeans/status/1" },
                { "City Beans opens second shop", "NEW_NEWS", "news", 500,
                    "https://news.example/city-beans" },
                { "Local link", "NEW_NEWS", "news", 600, "file:///etc/passwd" } });
        // A removal of its Facebook page fails.
        add("cp-2", "Harbour Roasters",
            { { "TWITTER", "harbourroast" }, { "INSTAGRAM", "harbour.roasters" },
                { "FACEBOOK", "harbourroasters" } },
            { { "Harbour blend is back", "NEW_TWEET", "twitter", 1 },
                { "Roastery tour photos", "NEW_POST", "instagram", 50, "https://www.instagram.com/p/def" },
                { "Saturday market stall", "NEW_POST", "facebook", 170 } },
            "cpa-fail");
        add("cp-3", "Dana Whitfield", { { "LINKEDIN", "in/dana-whitfield" } }, {});
    } else if (kind == u"salon") {
        add("cp-1", rival,
            { { "INSTAGRAM", "manestreetstudio", "Main rival", "Mane Street Studio" },
                { "FACEBOOK", "manestreetstudio" }, { "TIKTOK", "manestreet" } },
            { { "Midweek colour offer: 20% off balayage", "NEW_POST", "instagram", 3 },
                { "Bridal trial packages for June weddings", "NEW_POST", "facebook", 40 },
                { "A stylist's quick blow-dry routine", "NEW_POST", "tiktok", 90 } });
        add("cp-2", "The Chair Collective", { { "INSTAGRAM", "thechaircollective" } },
            { { "New stylist joins the salon on Saturdays", "NEW_POST", "instagram", 26 } });
    } else if (kind == u"poultry_farm") {
        add("cp-1", rival,
            { { "FACEBOOK", "greenvalleyeggs", "Main rival", "Green Valley Eggs" },
                { "INSTAGRAM", "greenvalley.eggs" } },
            { { "Today's tray prices for hotels and shops", "NEW_POST", "facebook", 5 },
                { "Our flock out on the pasture this morning", "NEW_POST", "instagram", 48 } });
        add("cp-2", "Sunrise Layers", { { "FACEBOOK", "sunriselayers" } },
            { { "Feed costs push egg prices up this month", "NEW_POST", "facebook", 70 } });
    } else if (kind == u"campaign") {
        // The candidates the research found, by their own accounts.
        const Findings found = findingsFor(kind);
        const Findings::Rival& sitting = found.rivals.front();
        std::vector<Account> sittingAccounts { { "INSTAGRAM", sitting.platforms.front().second,
            "Main rival" } };
        sittingAccounts.push_back({ "TWITTER", found.rivalAccount.identifier.substr(1) });
        add("cp-1", rival, sittingAccounts,
            { { "Council approves Ward 12 road repairs", "NEW_POST", "instagram", 4 },
                { "Ward 12 drains cleared before the monsoon", "NEW_TWEET", "twitter", 30 } });
        const Findings::Rival& independent = found.rivals.back();
        std::vector<Account> independentAccounts;
        for (const auto& [platform, handle] : independent.platforms)
            independentAccounts.push_back({ platform == "instagram" ? "INSTAGRAM" : "TIKTOK", handle });
        add(idPrefix + "cp-2", independent.name, independentAccounts,
            { { "Canvassing Shivaji Nagar this weekend with residents", "NEW_POST", "instagram", 20 } });
    } else {
        add("cp-1", rival,
            { { "LINKEDIN", "company/harbour-strategy", "Main rival", "Harbour Strategy" },
                { "TWITTER", "harbourstrat" } },
            { { "Case study: pricing review for a freight client", "NEW_POST", "linkedin", 12 },
                { "Why logistics firms want shorter retainers", "NEW_TWEET", "twitter", 60 } });
    }
}

Json* StandInWorld::competitor(const std::string& id)
{
    for (Json& c : competitors) {
        if (c.value("competitorUserId", std::string()) == id)
            return &c;
    }
    return nullptr;
}

std::string StandInWorld::addCompetitor(
    const std::string& platform, const std::string& handle, const std::string& label)
{
    const std::string number = std::to_string(++nextId);
    std::string name = handle;
    if (!name.empty() && name.front() == '@')
        name.erase(0, 1);
    Json account { { "id", idPrefix + "cpa-" + number }, { "platform", upper(platform) },
        { "platformHandle", handle } };
    if (!label.empty())
        account["label"] = label;
    competitors.push_back(Json { { "competitorUserId", idPrefix + "cp-" + number }, { "name", name },
        { "accounts", Json::array({ account }) }, { "activity", Json::array() } });
    return account["id"].get<std::string>();
}

bool StandInWorld::removeCompetitorAccount(const std::string& accountId)
{
    for (auto person = competitors.begin(); person != competitors.end(); ++person) {
        Json& accounts = (*person)["accounts"];
        for (auto a = accounts.begin(); a != accounts.end(); ++a) {
            if (a->value("id", std::string()) != accountId)
                continue;
            accounts.erase(a);
            if (accounts.empty())
                competitors.erase(person);
            return true;
        }
    }
    return false;
}
