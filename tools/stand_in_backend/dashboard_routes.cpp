// The dashboard of a local build (general API host): the module stream with
// one module for every tile the client knows (preview rows, a series or a
// stat grid, an action queue, an analysis), the one-module refresh, the
// freshness beacon, the areas, the layout configuration with its edits, the
// widget catalog and the layout drill-down, every module and row titled in
// words. Only an account with a workspace of its own (the owner) gets
// modules, those of the areas it set up in onboarding; the others get an
// empty dashboard. State is kept in memory per account.

#include "stand_in_audio.h"
#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace {

using Host = StandInBackend::Host;

struct DashboardState {
    QHash<QString, Json> customizations; // account id: the customizations array
    qint64 stamp = 1;
    QSet<QString> decidedActions; // the tiles' queue actions already approved, put off or dropped
};

const char* const kModules[] = { "tasks", "calendar", "analytics", "conversations", "goals", "competitors",
    "mentions_dossier", "party_constituency_heat_map", "leads_funnel", "customers",
    "party_voter_concerns_inbox", "party_issue_pulse", "marketing_signal", "news_watch", "cloud_spend",
    "engagement_queue", "messaging_queue", "reviews_queue", "inbox_queue", "invoices", "cash_position",
    "vendor_health", "poultry_production", "poultry_mortality", "poultry_inventory", "restaurant_staff",
    "restaurant_inventory", "restaurant_revenue", "retail_bills", "retail_inventory", "retail_attendance",
    "hospital_census", "hospital_pharmacy_inventory", "salon_retail_shelf", "bookings", "floor_pulse" };

// A moment `hours` before now, as the stream states its times.
std::string hoursBefore(int hours)
{
    return QDateTime::currentDateTimeUtc().addSecs(-3600LL * hours).toString(Qt::ISODate).toStdString();
}

QString areaOf(const std::string& module)
{
    static const QHash<QString, QString> areas { { "invoices", "money" }, { "cash_position", "money" },
        { "cloud_spend", "money" }, { "restaurant_revenue", "money" }, { "retail_bills", "money" },
        { "leads_funnel", "sales" }, { "customers", "customers" }, { "bookings", "customers" },
        { "engagement_queue", "messaging" }, { "messaging_queue", "messaging" },
        { "inbox_queue", "messaging" }, { "reviews_queue", "reputation" },
        { "mentions_dossier", "reputation" }, { "analytics", "marketing" },
        { "marketing_signal", "marketing" }, { "competitors", "market" }, { "news_watch", "market" },
        { "conversations", "market" } };
    return areas.value(QString::fromStdString(module), QStringLiteral("ops"));
}

// The dashboard's areas in their order, with their labels.
const std::pair<const char*, const char*> kAreaLabels[] = { { "money", "Money" }, { "sales", "Sales" },
    { "customers", "Customers" }, { "messaging", "Messages" }, { "reputation", "Reputation" },
    { "marketing", "Marketing" }, { "ops", "Operations" }, { "market", "Market" } };

std::string areaLabel(const QString& key)
{
    for (const auto& [area, label] : kAreaLabels) {
        if (key == QLatin1String(area))
            return label;
    }
    return "this area";
}

// A module's title and the rows its tile previews, in words.
struct ModuleWords {
    const char* module;
    const char* title;
    const char* rows[3];
};

const ModuleWords& wordsOf(const std::string& module)
{
    static const ModuleWords table[] = {
        { "tasks", "Tasks", { "Send the invoice", "Call the supplier", "Order more flour" } },
        { "calendar", "Calendar", { "Supplier visit", "Staff meeting", "Tasting evening" } },
        { "analytics", "Social analytics", { "Instagram reach", "Facebook followers", "Post engagement" } },
        { "conversations", "Conversations",
            { "A story about the street", "A post about the queue", "A video of the new menu" } },
        { "goals", "Goals", { "Grow weekend revenue", "Hire two bakers", "Open the second shop" } },
        { "competitors", "Competitors", { "Crumb & Co", "Rise Bakehouse", "Loaf Lab" } },
        { "mentions_dossier", "Mentions", { "Local paper", "Food blog", "Neighbourhood forum" } },
        { "party_constituency_heat_map", "Constituency heat map", { "Ward 12", "Ward 7", "Ward 3" } },
        { "leads_funnel", "Leads funnel", { "Priya Nair", "Arjun Mehta", "Sana Qureshi" } },
        { "customers", "Customers", { "Nair Foods", "Rao & Sons", "Meera Iyer" } },
        { "party_voter_concerns_inbox", "Voter concerns",
            { "Street lights", "Bus timetable", "Park benches" } },
        { "party_issue_pulse", "Issue pulse", { "Housing", "Transport", "Schools" } },
        { "marketing_signal", "Marketing signals",
            { "Sourdough searches up", "Brunch posts trending", "A local food fair" } },
        { "news_watch", "News watch", { "Morning briefing", "High street works", "Flour prices" } },
        { "cloud_spend", "Cloud spend", { "Storage", "Compute", "Data transfer" } },
        { "engagement_queue", "Comments to answer",
            { "A question on Instagram", "A thank-you on Facebook", "A complaint on X" } },
        { "messaging_queue", "Messages to answer",
            { "WhatsApp order", "Catering question", "Opening hours" } },
        { "reviews_queue", "Reviews to answer",
            { "Four stars on Google", "One star on Google", "Five stars on Google" } },
        { "inbox_queue", "Inbox", { "Invoice reminder", "Catering quote", "Supplier offer" } },
        { "invoices", "Invoices", { "Nair Foods", "Rao & Sons", "Meera Iyer" } },
        { "cash_position", "Cash position", { "Balance", "Money owed to you", "Money you owe" } },
        { "vendor_health", "Supplier health", { "Flour mill", "Dairy", "Packaging" } },
        { "poultry_production", "Egg production", { "Shed A", "Shed B", "Shed C" } },
        { "poultry_mortality", "Flock losses", { "Shed A", "Shed B", "Shed C" } },
        { "poultry_inventory", "Feed and stock", { "Layer feed", "Vaccines", "Egg trays" } },
        { "restaurant_staff", "Staff on shift", { "Kitchen", "Front of house", "Deliveries" } },
        { "restaurant_inventory", "Kitchen stock", { "Flour", "Butter", "Sugar" } },
        { "restaurant_revenue", "Restaurant revenue", { "Lunch", "Dinner", "Takeaway" } },
        { "retail_bills", "Bills", { "Rent", "Electricity", "Card fees" } },
        { "retail_inventory", "Shop stock", { "Bread", "Pastries", "Coffee beans" } },
        { "retail_attendance", "Staff attendance", { "Morning shift", "Afternoon shift", "Weekend shift" } },
        { "hospital_census", "Bed census", { "Ward A", "Ward B", "Intensive care" } },
        { "hospital_pharmacy_inventory", "Pharmacy stock", { "Antibiotics", "Saline", "Bandages" } },
        { "salon_retail_shelf", "Salon shelf", { "Shampoo", "Conditioner", "Hair oil" } },
        { "bookings", "Bookings",
            { "Today's appointments", "Tomorrow's appointments", "This weekend's appointments" } },
        { "floor_pulse", "Floor pulse", { "Counter", "Seating", "Kitchen" } },
    };
    for (const ModuleWords& words : table) {
        if (module == words.module)
            return words;
    }
    static const ModuleWords other { "", "Overview", { "What changed", "What to watch", "What is next" } };
    return other;
}

// The rows of a tile every kind of business shows, in the words of that
// kind (the bakery's are the table's above); nothing where the table's words
// fit any business.
const char* const* kindRows(const std::string& module, const QString& kind)
{
    struct KindWords {
        const char* kind;
        const char* module;
        const char* rows[3];
    };
    static const KindWords table[] = {
        { "salon", "calendar", { "Colour supplier visit", "Stylists' meeting", "Bridal trial" } },
        { "salon", "conversations",
            { "A post about the bridal suite", "A thread about weekend bookings", "A video of a balayage" } },
        { "salon", "marketing_signal",
            { "Balayage searches up", "Bridal posts trending", "A wedding fair in Islington" } },
        { "salon", "news_watch", { "Morning briefing", "High street parking", "Colour prices" } },
        { "salon", "messaging_queue", { "Booking request", "Colour question", "Opening hours" } },
        { "salon", "inbox_queue", { "Supplier invoice", "Bridal party quote", "Product offer" } },
        { "salon", "vendor_health", { "Colour supplier", "Towel service", "Card payments" } },
        { "salon", "mentions_dossier", { "Islington Gazette", "A bride's post", "Neighbourhood forum" } },
        { "poultry_farm", "calendar", { "Vet visit", "Feed delivery", "Hotel buyers' tasting" } },
        { "poultry_farm", "conversations",
            { "A post about the sheds", "A thread about egg prices", "A video of the morning collection" } },
        { "poultry_farm", "marketing_signal",
            { "Free-range searches up", "Hotel breakfast posts trending", "A farmers' market in Pune" } },
        { "poultry_farm", "news_watch", { "Morning briefing", "Feed prices", "Egg labelling rules" } },
        { "poultry_farm", "messaging_queue", { "Tray order", "Delivery question", "Price enquiry" } },
        { "poultry_farm", "inbox_queue", { "Feed invoice", "Hotel order", "Packaging offer" } },
        { "poultry_farm", "vendor_health", { "Feed mill", "Vet practice", "Egg trays" } },
        { "poultry_farm", "mentions_dossier", { "Farmers Weekly", "A chef's post", "District forum" } },
        { "campaign", "calendar", { "Ward office hours", "Volunteers' meeting", "Residents' meeting" } },
        { "campaign", "conversations",
            { "A story about the drains", "A thread about the bus timetable", "A video of the canvass" } },
        { "campaign", "marketing_signal",
            { "Street light posts up", "Canvass photos trending", "A residents' meeting" } },
        { "campaign", "news_watch", { "Morning briefing", "Council agenda", "Monsoon repairs" } },
        { "campaign", "messaging_queue", { "Resident's question", "Volunteer sign-up", "Meeting request" } },
        { "campaign", "inbox_queue", { "Council letter", "Printing quote", "Hall booking" } },
        { "campaign", "vendor_health", { "Printer", "Hall booking", "Phone bank" } },
        { "campaign", "mentions_dossier", { "Pune Mirror", "Residents' group", "Ward forum" } },
        { "consultancy", "calendar", { "Client call", "Proposal review", "Workshop with Becker" } },
        { "consultancy", "conversations",
            { "A post about freight pricing", "A thread about retainers", "A talk on supply chains" } },
        { "consultancy", "marketing_signal",
            { "Pricing review searches up", "Freight cost posts trending", "A logistics conference" } },
        { "consultancy", "news_watch", { "Morning briefing", "Freight rates", "Pricing study" } },
        { "consultancy", "messaging_queue", { "Client question", "Proposal request", "Meeting request" } },
        { "consultancy", "inbox_queue", { "Client invoice", "Proposal request", "Conference offer" } },
        { "consultancy", "vendor_health", { "Accounting software", "Video calls", "Cloud storage" } },
        { "consultancy", "mentions_dossier", { "Logistics Today", "A client's post", "Trade forum" } },
    };
    for (const KindWords& words : table) {
        if (kind == QLatin1String(words.kind) && module == words.module)
            return words.rows;
    }
    return nullptr;
}

std::string titleOf(const std::string& module)
{
    return wordsOf(module).title;
}

// The world's open top-level tasks, overdue first, then by due date.
std::vector<Json> openTasks(const StandInWorld& world)
{
    std::vector<Json> open;
    for (const Json& t : world.taskBook.tasks) {
        const std::string status = t.value("status", std::string());
        if (!t.value("parentTaskId", Json()).is_string() && status != "COMPLETED" && status != "CANCELLED"
            && status != "DONE")
            open.push_back(t);
    }
    const auto due = [](const Json& t) {
        return t.value("dueDate", Json()).is_string() ? t["dueDate"].get<std::string>() : std::string("~");
    };
    std::stable_sort(
        open.begin(), open.end(), [&due](const Json& a, const Json& b) { return due(a) < due(b); });
    return open;
}

// The rows a tile previews: the world's own where it holds them (the
// pipeline's people, the customers, the invoices' names), else the
// module's words.
std::vector<std::string> previewRows(const std::string& module, const StandInWorld& world)
{
    std::vector<std::string> rows;
    if (module == "leads_funnel") {
        for (const StandInWorld::Deal& deal : world.deals)
            rows.push_back(world.dealName(deal));
    } else if (module == "customers") {
        for (const StandInWorld::Customer& customer : world.customers) {
            if (const Json* contact = world.contact(customer.contactId))
                rows.push_back(world.billedName(*contact));
        }
    } else if (module == "tasks") {
        // The tasks the tile speaks of: the overdue ones while any is (the
        // tile is "Overdue Tasks", counting them), else the blocked ones,
        // else every open one, the most pressing first.
        const std::string today
            = QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
        std::vector<std::string> overdue, blocked, open;
        for (const Json& t : openTasks(world)) {
            const std::string title = t.value("title", std::string());
            const std::string due
                = t.value("dueDate", Json()).is_string() ? t["dueDate"].get<std::string>() : "";
            if (!due.empty() && due < today)
                overdue.push_back(title);
            if (t.value("status", std::string()) == "BLOCKED")
                blocked.push_back(title);
            open.push_back(title);
        }
        rows = !overdue.empty() ? overdue : !blocked.empty() ? blocked : open;
    } else if (module == "invoices") {
        // The open invoices not yet due; the overdue ones are the tile's
        // queue of reminders (invoiceQueue()).
        for (const StandInWorld::Invoice& invoice : world.invoices) {
            if (world.upcoming(invoice))
                rows.push_back(invoice.customerName);
        }
    } else if (module == "competitors") {
        // The rivals the competitors pages follow.
        for (const Json& rival : world.competitors)
            rows.push_back(rival.value("name", std::string()));
    } else if (module == "goals") {
        for (const Json& goal : world.goals)
            rows.push_back(goal.value("name", std::string()));
    } else if (const char* const* own = kindRows(module, world.business.kind)) {
        rows.assign(own, own + 3);
    } else {
        for (const char* row : wordsOf(module).rows)
            rows.push_back(row);
    }
    return rows;
}

// Every row up to 50 (what a layout page shows): the dashboard's tiles show
// their first few and an "and N more" that leads to the page with them all,
// so the remainder counts only rows beyond the ones sent.
Json previewItems(const std::string& module, const std::vector<std::string>& rows)
{
    Json items = Json::array();
    const int n = int(std::min<std::size_t>(rows.size(), 50));
    for (int i = 1; i <= n; ++i) {
        const std::string id = module + "-item-" + std::to_string(i);
        // The first row is the one that moved; the others hold. A row's
        // figure is left to the tiles that have one (the cash tile's money).
        const bool moved = i == 1;
        items.push_back(Json { { "id", id }, { "title", rows[std::size_t(i - 1)] },
            { "subtitle", moved ? "Changed today" : "Steady this week" },
            { "marker", { { "tone", moved ? "warning" : "neutral" } } },
            { "meta", { { "audioPlayable", module == "news_watch" && moved } } },
            { "expansion",
                { { "blocks",
                    Json::array({ Json { { "kind", "text" }, { "label", "Why" },
                                      { "value",
                                          moved ? "It moved since this morning's report."
                                                : "Nothing new since last week's report." } },
                        Json { { "kind", "meter" }, { "label", "Progress" },
                            { "value", moved ? 0.4 : std::min(1.0, 0.5 + 0.1 * i) } } }) } } } });
    }
    return items;
}

// A queue of `n` (at most two) replies to people of the world's book, in
// the words of the business: comments, messages or reviews.
Json actionQueue(const std::string& module, int n, const StandInWorld& world)
{
    struct Reply {
        const char* context;
        const char* draft;
    };
    struct Replies {
        const char* kind;
        const char* module;
        Reply replies[2];
    };
    static const Replies table[] = {
        { "bakery", "engagement_queue",
            { { "Asked about the opening hours", "Thanks for asking! We open at 9." },
                { "Asked whether the croissants are vegan", "Not yet, but the sourdough is!" } } },
        { "bakery", "messaging_queue",
            { { "Wants a cake for Saturday", "Happy to! What size and flavour would you like?" },
                { "Asked about a wholesale order", "Yes, we deliver trays every morning. How many?" } } },
        { "bakery", "reviews_queue",
            { { "Four stars: loved the pastries, not the queue", "Thank you! We're adding a second till." },
                { "Five stars for the sourdough", "Thank you, we'll tell the bakers!" } } },
        { "salon", "engagement_queue",
            { { "Asked whether Saturday has a free chair", "Saturday is full, but Tuesday has two." },
                { "Loved the balayage post", "Thank you! Lina will be thrilled." } } },
        { "salon", "messaging_queue",
            { { "Wants to move her colour appointment", "Of course. Would Thursday at 3 suit you?" },
                { "Asked about a bridal trial", "We'd love to. Shall we book the trial for next week?" } } },
        { "salon", "reviews_queue",
            { { "Four stars: great colour, hard to book", "Thank you! We've opened more midweek slots." },
                { "Five stars for the bridal party", "Thank you, it was a joy to do your hair!" } } },
        { "poultry_farm", "engagement_queue",
            { { "Asked where the farm sells its eggs", "At Fresh Mart, and by the tray from the farm." },
                { "Asked whether the hens are free-range",
                    "They are: out on the pasture every morning." } } },
        { "poultry_farm", "messaging_queue",
            { { "Wants ten trays for Friday", "Yes, ten trays for Friday. Shall we deliver by 8?" },
                { "Asked for this week's tray price", "This week's price is on its way to you." } } },
        { "poultry_farm", "reviews_queue",
            { { "Four stars: fresh eggs, late delivery", "Thank you! The van now leaves earlier." },
                { "Five stars for the yolks", "Thank you, we'll tell the team at the sheds!" } } },
        { "campaign", "engagement_queue",
            { { "Asked when the drains will be cleared", "We've raised it with the council this week." },
                { "Offered to help on Saturday", "Thank you! We meet at the ward office at 9." } } },
        { "campaign", "messaging_queue",
            { { "Asked about the street lights", "They're on the council's list; I'll follow up." },
                { "Wants to host a residents' meeting", "Gladly. Which evening suits your street?" } } },
        { "campaign", "reviews_queue",
            { { "Praised the canvass on Station Road", "Thank you for talking to us!" },
                { "Asked for more about the bus plan", "The plan is on the campaign page; more soon." } } },
        { "consultancy", "engagement_queue",
            { { "Asked for the pricing checklist", "Happy to share it. I'll send it over today." },
                { "Disagreed about shorter retainers", "Fair point; short retainers suit some firms." } } },
        { "consultancy", "messaging_queue",
            { { "Asked for a call about pricing", "Glad to. Would Wednesday morning work?" },
                { "Wants the proposal by Friday", "You'll have it by Thursday evening." } } },
        { "consultancy", "reviews_queue",
            { { "Recommended the pricing review", "Thank you, it was good work to do together." },
                { "Asked for a case study", "One is on its way this quarter." } } },
    };
    const QString& kind = world.business.kind;
    const Replies* replies = nullptr;
    for (const Replies& r : table) {
        if (module == r.module
            && (kind == QLatin1String(r.kind) || (!replies && qstrcmp(r.kind, "bakery") == 0)))
            replies = &r;
    }
    Json items = Json::array();
    for (int i = 1; i <= std::min(n, 2); ++i)
        items.push_back(Json { { "id", "pa-" + module + "-" + std::to_string(i) },
            { "source",
                std::size_t(i) <= world.contacts.size()
                    ? world.contacts[std::size_t(world.contacts.size() - i)].value("name", std::string())
                    : std::string("A neighbour") },
            { "sourceTimestamp", hoursBefore(2) }, { "context", replies->replies[i - 1].context },
            { "draft", replies->replies[i - 1].draft }, { "contextStatus", "sufficient" } });
    return Json { { "items", items },
        { "bulkOperators",
            Json::array({ Json { { "id", "send-all" }, { "label", "Send all" }, { "count", items.size() },
                { "appliesTo", "sufficient-context" } } }) },
        { "synthesisOnEmpty", "Nothing waiting on you here." } };
}

// The reminders of the world's overdue invoices, the first two, to the
// people billed; with the tile's rows of the invoices not yet due, the
// tile counts what the invoices page lists as open.
Json invoiceQueue(const StandInWorld& world)
{
    Json items = Json::array();
    for (const StandInWorld::Invoice& invoice : world.invoices) {
        if (!world.overdue(invoice) || items.size() == 2)
            continue;
        const std::string amount = world.money(invoice.amount).toStdString();
        const std::string number = invoice.number.empty() ? "An invoice" : "Invoice " + invoice.number;
        const int days = -invoice.dueInDays;
        const std::string late = std::to_string(days) + (days == 1 ? " day" : " days");
        items.push_back(Json { { "id", "pa-invoices-" + std::to_string(items.size() + 1) },
            { "source", invoice.customerName }, { "sourceTimestamp", hoursBefore(2) },
            { "context", number + " for " + amount + " is " + late + " overdue" },
            { "draft",
                "Hello, a friendly reminder that " + (invoice.number.empty() ? "our invoice" : number)
                    + " for " + amount + " was due " + late
                    + " ago. Could you let me know when to expect the payment?" },
            { "contextStatus", "sufficient" } });
    }
    return Json { { "items", items },
        { "bulkOperators",
            Json::array({ Json { { "id", "send-all" }, { "label", "Send all" }, { "count", items.size() },
                { "appliesTo", "sufficient-context" } } }) },
        { "synthesisOnEmpty", "No invoice is overdue." } };
}

// A queue of the three kinds the card draws: an older action approved as it
// stands, a draft waiting for its channel, and a drafted e-mail without its
// address.
Json decisionQueue(const StandInWorld& world)
{
    const Json channels = Json::array({ Json { { "channel", "whatsapp" }, { "label", "WhatsApp" } },
        Json { { "channel", "email" }, { "label", "Email" } },
        Json { { "channel", "voice" }, { "artifactKind", "call_note" }, { "label", "Call" } } });
    Json items = Json::array({
        Json { { "id", "pa-dash-legacy" }, { "source", "Priya Shah" }, { "sourceTimestamp", hoursBefore(2) },
            { "context", "Asked whether Saturday is still on" },
            { "draft", "Yes, Saturday at 10 is still on." }, { "payload", { { "vip", true } } } },
        Json { { "id", "pa-dash-options" }, { "source", "Northwind Ltd" },
            { "sourceTimestamp", hoursBefore(3) }, { "phase", "options" },
            { "situation", "Invoice #88 is 30 days overdue" }, { "options", channels } },
        Json { { "id", "pa-dash-drafted" }, { "source", "Sam Okafor" },
            { "sourceTimestamp", hoursBefore(19) }, { "phase", "drafted" },
            { "situation", "Follow up on the catering quote" }, { "chosenChannel", "email" },
            { "options", channels }, { "draftSubject", "Your catering quote" },
            { "draft", "Hi Sam, just checking whether the quote works for you." },
            { "recipientName", "Sam Okafor" }, { "recipientContactId", "contact-sam" },
            { "missingInfo", "email" },
            { "recipientSuggestions",
                Json::array({ Json { { "source", "google_workspace" }, { "label", "Sam (work)" },
                    { "email", "sam@okafor.example" } } }) } },
    });
    // The people the queue names are the bakery's; another world's inbox
    // queue holds only the plain reply.
    if (!world.contact("contact-sam"))
        items.erase(items.begin() + 1, items.end());
    return Json { { "items", items },
        { "bulkOperators",
            Json::array({ Json { { "id", "send-ready" }, { "label", "Send the ready replies" },
                { "appliesTo", "sufficient-context" } } }) },
        { "synthesisOnEmpty", "Nothing waiting on you here." } };
}

Json memoryCaptures()
{
    return Json::array({ Json { { "id", "pa-memory-1" }, { "title", "Your daughter's name is Maya" },
                             { "subtitle", "Mentioned on Tuesday" },
                             { "meta", { { "content", "The leader's daughter is called Maya." } } } },
        Json { { "id", "pa-memory-2" }, { "title", "Prefers calls before 10" },
            { "meta",
                { { "content", "Calls are best before 10 in the morning." },
                    { "subjectName", "Northwind" } } } } });
}

// Two of the leader's input streams that need a look: the local news
// failing, the business's own Instagram gone quiet; none for a workspace
// without a business.
Json trackers(const StandInWorld& world)
{
    if (world.business.name.isEmpty())
        return Json::array();
    const std::string own = StandInWorld::findingsFor(world.business.kind).ownHandle;
    return Json::array(
        { Json { { "id", "str-1" }, { "title", "Local news" }, { "subtitle", "Failing since yesterday" },
              { "meta",
                  { { "severity", "broken" },
                      { "lastError", "The feed answered 403 Forbidden on the last three reads." } } } },
            Json { { "id", "str-2" }, { "title", own }, { "subtitle", "No posts received for 6 days" },
                { "meta", { { "severity", "quiet" } } } } });
}

bool isDashboardTracker(const QString& id)
{
    return id == u"str-1" || id == u"str-2";
}

// The ids of the actions the tiles' queues show.
QStringList dashboardActionIds()
{
    QStringList ids { QStringLiteral("pa-dash-legacy"), QStringLiteral("pa-dash-options"),
        QStringLiteral("pa-dash-drafted"), QStringLiteral("pa-memory-1"), QStringLiteral("pa-memory-2") };
    for (const char* module : { "engagement_queue", "messaging_queue", "reviews_queue", "invoices" }) {
        for (int i = 1; i <= 2; ++i)
            ids << QStringLiteral("pa-%1-%2").arg(QLatin1String(module)).arg(i);
    }
    return ids;
}

// A spoken digest stand-in: a few seconds of a soft two-note chime as a
// 16-bit mono WAV file.
QByteArray digestChimeWav()
{
    constexpr int rate = 8000;
    constexpr int seconds = 8;
    constexpr int samples = rate * seconds;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        const double phase = std::fmod(t, 1.0);
        const double hz = int(t) % 2 == 0 ? 523.25 : 392.0;
        const double envelope = std::exp(-3.0 * phase) * 0.35;
        const auto value = qint16(std::lround(envelope * 32767.0 * std::sin(2.0 * M_PI * hz * t)));
        qToLittleEndian(value, pcm.data() + 2 * i);
    }
    return monoWav16(pcm, rate);
}

// The data of one module, shaped for the client's provider of that module.
Json moduleData(const std::string& module, const StandInWorld& world)
{
    const std::vector<std::string> rows = previewRows(module, world);
    const Json items = previewItems(module, rows);
    // What the tile says of itself is what its rows say.
    std::string headline = titleOf(module);
    // The headline is the first row's news, the bullets the others'.
    Json bullets = Json::array();
    for (std::size_t i = 1; i < std::min<std::size_t>(items.size(), 3); ++i)
        bullets.push_back(
            items[i].value("title", std::string()) + ": " + items[i].value("subtitle", std::string()));
    if (!items.empty())
        headline = items[0].value("title", std::string()) + ": " + items[0].value("subtitle", std::string());
    else
        headline = "Nothing to show in " + QString::fromStdString(titleOf(module)).toLower().toStdString()
            + " yet";
    Json data { { "shapeId", module + ".default" }, { "module", module },
        { "areaKey", json::toStd(areaOf(module)) },
        { "supportedSizes", Json::array({ "small", "medium", "large" }) }, { "previewItems", items },
        { "previewRemainder", std::max<int>(0, int(rows.size()) - int(items.size())) },
        { "previewVisual", { { "kind", "sparkline" }, { "series", Json::array({ 3, 5, 4, 8, 7, 9 }) } } },
        { "suggestedActions",
            Json::array({ Json { { "title", "Take a look" }, { "route", "/tasks" }, { "tone", "info" } } }) },
        { "analysis", { { "headline", headline }, { "bullets", bullets } } },
        { "drillTarget", { { "layoutId", "layout." + module } } } };
    if (module == "tasks") {
        // What the tasks page lists: overdue is due before today, upcoming
        // within the week.
        const std::string today
            = QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
        const std::string week = QDateTime(QDate::currentDate().addDays(8), QTime(0, 0), Qt::UTC)
                                     .toString(Qt::ISODateWithMs)
                                     .toStdString();
        int overdue = 0, upcoming = 0, blocked = 0;
        Json overdueTasks = Json::array();
        for (const Json& t : openTasks(world)) {
            const std::string due
                = t.value("dueDate", Json()).is_string() ? t["dueDate"].get<std::string>() : "";
            blocked += t.value("status", std::string()) == "BLOCKED";
            if (!due.empty() && due < today) {
                ++overdue;
                overdueTasks.push_back(
                    Json { { "id", t["id"] }, { "title", t["title"] }, { "priority", t["priority"] } });
            } else if (!due.empty() && due < week) {
                ++upcoming;
            }
        }
        data.update(Json { { "overdueCount", overdue }, { "upcomingCount", upcoming },
            { "blockedCount", blocked }, { "staleCount", 0 }, { "overdueTasks", overdueTasks } });
    } else if (module == "analytics")
        data.update(Json { { "summary", { { "totalEngagement", 830 }, { "growthRate", 3.46 } } },
            { "totalFollowers", 12400 },
            { "platforms",
                Json::array(
                    { Json { { "platform", "instagram" }, { "metrics", { { "engagement", 500 } } } } }) } });
    else if (module == "conversations")
        data.update(Json { { "tweetCount", 3 }, { "newsCount", 2 }, { "youtubeCount", 0 },
            { "recent",
                Json::array({ Json { { "title", "A story about the street" }, { "source", "news" } } }) } });
    else if (module == "goals")
        data["activeCount"] = int(world.goals.size());
    else if (module == "competitors")
        data["competitorsCount"] = int(world.competitors.size());
    else if (module == "mentions_dossier")
        data.update(Json { { "hasReport", true },
            { "latestReport",
                { { "completedAt", hoursBefore(14) }, { "totalMentions", 12 },
                    { "counters",
                        { { "urgent", 2 },
                            { "bySentiment", { { "positive", 5 }, { "negative", 3 } } } } } } } });
    else if (module == "leads_funnel") {
        int attention = 0, closing = 0, inFunnel = 0;
        for (const StandInWorld::Deal& deal : world.deals) {
            attention += deal.needsAttention ? 1 : 0;
            closing += deal.closeToClosing ? 1 : 0;
            inFunnel += deal.stage.isEmpty() ? 0 : 1;
        }
        data.update(Json { { "needsAttentionCount", attention }, { "closeToClosingCount", closing },
            { "totalInFunnel", inFunnel } });
    } else if (module == "customers") {
        int renewal = 0, atRisk = 0, active = 0;
        for (const StandInWorld::Customer& customer : world.customers) {
            if (!world.contact(customer.contactId))
                continue;
            renewal += customer.bucket == "renewal" ? 1 : 0;
            atRisk += customer.bucket == "at-risk" ? 1 : 0;
            active += customer.active ? 1 : 0;
        }
        data.update(
            Json { { "renewalCount", renewal }, { "atRiskCount", atRisk }, { "activeCount", active } });
    } else if (module == "engagement_queue" || module == "messaging_queue" || module == "reviews_queue")
        data["actionQueue"] = actionQueue(module, 2, world);
    else if (module == "invoices")
        data["actionQueue"] = invoiceQueue(world);
    else if (module == "cash_position") {
        // What the cash position page states, from the same books: the net
        // position where books are connected, what is owed and overdue.
        const StandInWorld::CashPosition position = world.cashPosition();
        Json stats = Json::array();
        if (world.hasBooks())
            stats.push_back(Json {
                { "label", "Net position" }, { "value", world.shortMoney(position.net()).toStdString() } });
        stats.push_back(Json {
            { "label", "Owed to you" }, { "value", world.shortMoney(position.receivables).toStdString() } });
        stats.push_back(
            Json { { "label", "Overdue" }, { "value", world.shortMoney(position.overdue).toStdString() } });
        // Its rows (the balance, what is owed to the business and what it
        // owes) each state their level.
        const qint64 levels[] = { position.balance, position.receivables, position.payables };
        Json& rows = data["previewItems"];
        for (std::size_t i = 0; world.hasBooks() && rows.is_array() && i < rows.size() && i < 3; ++i)
            rows[i]["trailing"]
                = Json { { "kind", "badge" }, { "value", world.shortMoney(levels[i]).toStdString() } };
        data["previewVisual"] = Json { { "kind", "statGrid" }, { "stats", stats } };
    } else if (module == "vendor_health")
        data["previewVisual"] = Json { { "kind", "statGrid" },
            { "stats",
                Json::array({ Json { { "label", "Suppliers" }, { "value", "3" } },
                    Json { { "label", "Healthy" }, { "value", "2" } },
                    Json { { "label", "Attention" }, { "value", "1" } } }) } };
    if (module == "inbox_queue")
        data["actionQueue"] = decisionQueue(world);
    else if (module == "conversations")
        data["pendingMemoryCaptures"] = memoryCaptures();
    else if (module == "news_watch")
        data["playbar"]
            = Json { { "digestId", "digest-news-watch" }, { "title", "News Watch" }, { "audioReady", true } };
    else if (module == "analytics") {
        data["trackingHealth"] = trackers(world);
        data["trackingHealthCount"] = int(data["trackingHealth"].size());
    }
    return data;
}

QByteArray sseEvent(const char* name, const Json& data)
{
    return QByteArray("event: ") + name + "\ndata: " + json::dump(data) + "\n\n";
}

QByteArray moduleEvent(const std::string& module, const StandInWorld& world)
{
    return sseEvent("module-update",
        Json { { "module", module }, { "shapeId", module + ".default" },
            { "data", moduleData(module, world) }, { "hash", "h-" + module + "-1" },
            { "computedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString() },
            { "fromCache", false } });
}

StandInReply eventStream(const QByteArray& body)
{
    StandInReply reply;
    reply.contentType = "text/event-stream";
    reply.body = body;
    return reply;
}

bool isOwner(const StandInAccount& account)
{
    const Json* own = json::find(account.sessionContext, "hasOwnWorkspace");
    return own && own->is_boolean() && own->get<bool>();
}

// Whether the request reaches a workspace whose tiles it may read: the
// caller's own, or that of a leader on whose team it works for.
bool readsWorkspace(const StandInBackend::Caller& caller, const StandInRequest& request)
{
    return isOwner(*caller.account) || StandInBackend::leaderFor(caller, request) != caller.account->id;
}

// Whether the caller may read a module's tile: its own workspace's, or one
// its membership of the leader it acts for grants, as the menu gates the
// pages the tile opens (money and bookings need analytics, customers and
// the pipeline the contacts).
bool mayRead(const std::string& module, const StandInBackend::Caller& caller, const StandInRequest& request)
{
    const QString leader = StandInBackend::leaderFor(caller, request);
    if (leader == caller.account->id)
        return true;
    const char* needs = module == "bookings" || areaOf(module) == u"money" ? "analytics_access"
        : module == "customers" || areaOf(module) == u"sales"              ? "contacts_view"
                                                                           : nullptr;
    if (!needs)
        return true;
    const Json* memberships = json::find(caller.account->sessionContext, "teamMemberships");
    for (const Json& m : memberships && memberships->is_array() ? *memberships : Json::array()) {
        if (!m.is_object() || m.value("leaderId", std::string()) != leader.toStdString())
            continue;
        const Json* granted = json::find(m, "permissions");
        const Json* flag = granted && granted->is_object() ? json::find(*granted, needs) : nullptr;
        return flag && flag->is_boolean() && flag->get<bool>();
    }
    return false;
}

// Whether a module fits the business of a world: a farm has no restaurant
// or campaign tiles, a campaign no invoices.
bool fitsBusiness(const std::string& module, const QString& kind)
{
    const auto startsWith = [&module](const char* prefix) { return module.rfind(prefix, 0) == 0; };
    if (startsWith("party_"))
        return kind == u"campaign";
    if (startsWith("poultry_"))
        return kind == u"poultry_farm";
    if (startsWith("restaurant_") || startsWith("retail_") || module == "floor_pulse")
        return kind == u"bakery";
    if (startsWith("hospital_"))
        return kind == u"hospital";
    if (module == "salon_retail_shelf" || module == "bookings")
        return kind == u"salon";
    if (module == "cloud_spend")
        return kind == u"consultancy";
    if (module == "leads_funnel" || module == "customers" || module == "invoices"
        || module == "cash_position")
        return !kind.isEmpty() && kind != u"campaign";
    return true;
}

// The modules of the areas a leader set up in onboarding (every module for
// a leader who set up none) that fit the business. The onboarding's areas
// name the dashboard's: reviews are its reputation, finance its money.
QList<const char*> modulesOf(const QStringList& leaderAreas, const StandInWorld& world)
{
    QList<const char*> modules;
    QStringList areas;
    for (const QString& area : leaderAreas) {
        areas << (area == u"reviews" ? QStringLiteral("reputation")
                : area == u"finance" ? QStringLiteral("money")
                                     : area);
    }
    for (const char* module : kModules) {
        if ((areas.isEmpty() || areas.contains(areaOf(module))) && fitsBusiness(module, world.business.kind))
            modules << module;
    }
    return modules;
}

// The areas the leader a request reaches set up in onboarding (none
// known for a leader without an account here).
QStringList areasOf(
    StandInBackend& backend, const StandInBackend::Caller& caller, const StandInRequest& request)
{
    const StandInAccount* leader = backend.accounts().byId(StandInBackend::leaderFor(caller, request));
    return leader ? leader->areas : QStringList();
}

Json defaultCustomizations(const QStringList& leaderAreas, const StandInWorld& world)
{
    Json list = Json::array();
    int order = 0;
    for (const char* module : modulesOf(leaderAreas, world))
        list.push_back(Json { { "shapeId", std::string(module) + ".default" }, { "size", "medium" },
            { "order", order++ }, { "hidden", false } });
    return list;
}

} // namespace

void registerDashboardRoutes(StandInBackend& backend)
{
    auto state = std::make_shared<DashboardState>();
    StandInRouter& api = backend.router(Host::api);

    api.on("GET", QStringLiteral("/dashboard/stream"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        QByteArray body;
        if (readsWorkspace(caller, request)) {
            const QStringList wanted
                = request.queryValue(QStringLiteral("modules")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            const StandInWorld& world = backend.worldFor(caller, request);
            for (const char* module : modulesOf(areasOf(backend, caller, request), world)) {
                if ((wanted.isEmpty() || wanted.contains(QLatin1String(module)))
                    && mayRead(module, caller, request))
                    body += moduleEvent(module, world);
            }
            body += sseEvent("module-error",
                Json { { "module", "weather_watch" }, { "title", "Weather watch" },
                    { "error", "The weather service did not answer. Try again in a few minutes." } });
        }
        body += sseEvent("complete", Json::object());
        return eventStream(body);
    });

    api.on("GET", QStringLiteral("/dashboard/refresh/:module"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const std::string module = json::toStd(request.params.value(QStringLiteral("module")));
        bool known = false;
        for (const char* m : kModules)
            known = known || module == m;
        if (!known || !readsWorkspace(caller, request) || !mayRead(module, caller, request))
            return eventStream(
                sseEvent("module-error", Json { { "module", module }, { "error", "Unknown module" } }));
        return eventStream(
            moduleEvent(module, backend.worldFor(caller, request)) + sseEvent("complete", Json::object()));
    });

    // A tile's recomputation: the stand-in's module data is computed when it
    // is read, so there is nothing to redo; a shape it does not show is unknown.
    api.on("POST", QStringLiteral("/dashboard/widgets/:shapeId/resync"),
        [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string shapeId = json::toStd(request.params.value(QStringLiteral("shapeId")));
            bool known = false;
            for (const char* module : kModules)
                known = known || shapeId == std::string(module) + ".default";
            if (!known)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such widget"));
            return StandInReply::json(200,
                Json {
                    { "status", "success" }, { "data", { { "shapeId", shapeId }, { "resynced", true } } } });
        });

    api.on("GET", QStringLiteral("/dashboard/freshness"), [&backend, state](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        Json changedAt = Json::object();
        Json areaByModule = Json::object();
        // "tasks" moves on every reading, so a running client refetches it.
        ++state->stamp;
        for (const char* module : kModules) {
            changedAt[module] = std::string(module) == "tasks" ? state->stamp : 1;
            areaByModule[module] = json::toStd(areaOf(module));
        }
        return StandInReply::json(
            200, Json { { "data", { { "changedAt", changedAt }, { "areaByModule", areaByModule } } } });
    });

    api.on("GET", QStringLiteral("/dashboard/areas"), [](const StandInRequest&) {
        Json areas = Json::array();
        int order = 0;
        for (const auto& [key, label] : kAreaLabels)
            areas.push_back(Json { { "key", key }, { "label", label }, { "order", order++ } });
        return StandInReply::json(200, Json { { "areas", areas } });
    });

    api.on("GET", QStringLiteral("/dashboard/config"), [&backend, state](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json saved = state->customizations.value(StandInBackend::leaderFor(caller, request),
            defaultCustomizations(areasOf(backend, caller, request), backend.worldFor(caller, request)));
        // A teammate's dashboard leaves out the tiles its membership does not grant.
        Json customizations = Json::array();
        for (const Json& tile : saved) {
            std::string module = tile.is_object() ? tile.value("shapeId", std::string()) : std::string();
            module = module.substr(0, module.find('.'));
            if (mayRead(module, caller, request))
                customizations.push_back(tile);
        }
        return StandInReply::json(200,
            Json { { "seedLayoutId", "business_owner" }, { "customizations", customizations },
                { "canEdit", isOwner(*caller.account) } });
    });

    api.on("PATCH", QStringLiteral("/dashboard/config"), [&backend, state](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        if (!isOwner(*caller.account))
            return StandInReply::error(
                403, QStringLiteral("forbidden"), QStringLiteral("Only the owner edits the layout."));
        const Json body = request.json();
        const Json* list = json::find(body, "customizations");
        if (!list || !list->is_array())
            return StandInReply::error(
                400, QStringLiteral("bad_request"), QStringLiteral("customizations must be a list"));
        state->customizations.insert(StandInBackend::leaderFor(caller, request), *list);
        return StandInReply::json(200, Json { { "customizations", *list } });
    });

    api.on("DELETE", QStringLiteral("/dashboard/config/customizations"),
        [&backend, state](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            state->customizations.remove(StandInBackend::leaderFor(caller, request));
            return StandInReply::json(200, Json { { "status", "success" } });
        });

    api.on("GET", QStringLiteral("/dashboard/widget-catalog"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        Json entries = Json::array();
        for (const char* module : kModules)
            entries.push_back(Json { { "shapeId", std::string(module) + ".default" }, { "moduleId", module },
                { "title", titleOf(module) }, { "group", "operating" },
                { "areaKey", json::toStd(areaOf(module)) }, { "hasDataNow", true } });
        return StandInReply::json(200, Json { { "entries", entries } });
    });

    api.on("GET", QStringLiteral("/dashboard/layout/:id"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString id = request.params.value(QStringLiteral("id"));
        // An area's layout holds that area's modules; a module's own layout
        // ("layout.<module>") that module first, then the others of its
        // area; any other layout three fixed ones, the first of them large.
        QList<std::string> modules;
        std::string own = id.startsWith(u"layout.") ? json::toStd(id.mid(7)) : std::string();
        // A page's detail layout ("cloud.detail") is its module's.
        if (id.endsWith(u".detail")) {
            const std::string stem = json::toStd(id.chopped(7));
            for (const char* module : kModules) {
                if (own.empty() && (module == stem || std::string(module).rfind(stem + "_", 0) == 0))
                    own = module;
            }
        }
        const bool ownKnown = std::any_of(
            std::begin(kModules), std::end(kModules), [&own](const char* module) { return own == module; });
        if (id.startsWith(u"area.") || ownKnown) {
            const QString area = ownKnown ? areaOf(own) : id.mid(5);
            if (ownKnown)
                modules << own;
            for (const char* module : kModules) {
                if (areaOf(module) == area && module != own)
                    modules << module;
            }
        } else {
            modules = { "tasks", "invoices", "analytics" };
        }
        Json sections = Json::array();
        for (const std::string& module : modules) {
            if (!mayRead(module, caller, request))
                continue;
            Json data = moduleData(module, backend.worldFor(caller, request));
            data.erase("drillTarget");
            sections.push_back(
                Json { { "module", module }, { "shapeId", module + ".default" }, { "title", titleOf(module) },
                    { "size", sections.empty() ? "large" : "medium" }, { "data", data } });
        }
        Json layout { { "layoutId", json::toStd(id) }, { "modules", sections } };
        if (id.startsWith(u"area."))
            layout["intro"] = Json { { "title", "Everything in " + areaLabel(id.mid(5)) },
                { "body", "The tiles of this area, with every row." }, { "prefix", nullptr },
                { "example", nullptr } };
        return StandInReply::json(200, layout);
    });

    // A widget instance's settings; the stand-in keeps nothing and answers
    // with what was sent.
    api.on(
        "PATCH", QStringLiteral("/dashboard/widget-instance/:id"), [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const Json body = request.json();
            if (!body.is_object())
                return StandInReply::json(400, Json { { "message", "Expected an object" } });
            Json answer = body;
            answer["id"] = json::toStd(request.params.value(QStringLiteral("id")));
            return StandInReply::json(200, Json { { "status", "success" }, { "data", answer } });
        });

    // The assistant's digest of a closed period for a module or a subject.
    api.on("GET", QStringLiteral("/memory/activity-report"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString window = request.queryValue(QStringLiteral("window"));
        const QString module = request.queryValue(QStringLiteral("module"));
        const QString subject = request.queryValue(QStringLiteral("subjectId"));
        if (window == u"last_month")
            return StandInReply::json(
                200, Json { { "data", { { "window", "last_month" }, { "status", "empty" } } } });
        Json data { { "window", json::toStd(window) }, { "status", "ready" },
            { "scope", subject.isEmpty() ? (module.isEmpty() ? "global" : "module") : "subject" },
            { "generatedAt",
                json::toStd(QDateTime::currentDateTimeUtc().addSecs(-5400).toString(Qt::ISODate)) },
            { "content", "• Two tasks closed\n• One invoice paid late\n• Nothing else moved" } };
        if (!module.isEmpty())
            data["title"] = titleOf(json::toStd(module)) + " this period";
        return StandInReply::json(200, Json { { "data", data } });
    });

    // The places the owner runs; added, renamed and removed in memory.
    auto operated = std::make_shared<Json>(
        Json::array({ Json { { "id", "subject-north" }, { "name", "North shop" }, { "category", "PLACE" } },
            Json { { "id", "subject-south" }, { "name", "South shop" }, { "category", "PLACE" } },
            Json { { "id", "subject-branch" }, { "name", "City centre" }, { "category", "ORGANIZATION" } },
            Json { { "id", "subject-coimbatore" }, { "name", "Coimbatore" }, { "category", "REGION" },
                { "canonicalId", "IN-TN-PC-20" } },
            Json { { "id", "subject-farm" }, { "name", "Hill farm" }, { "category", "FARM" } } }));
    api.on("GET", QStringLiteral("/user/operates-subjects"),
        [&backend, operated](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            Json subjects = Json::array();
            if (isOwner(*caller.account))
                subjects = *operated;
            return StandInReply::json(200, Json { { "status", "success" }, { "data", subjects } });
        });
    api.on("POST", QStringLiteral("/user/operates-subjects"),
        [&backend, operated](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            static int added = 0;
            const Json body = request.json();
            Json subject { { "id", "subject-added-" + std::to_string(++added) },
                { "name",
                    body.value(
                        "name", std::string(body.contains("canonicalId") ? "Picked constituency" : "")) },
                { "category", body.value("category", std::string("REGION")) } };
            if (body.contains("canonicalId"))
                subject["canonicalId"] = body["canonicalId"];
            operated->push_back(subject);
            return StandInReply::json(201, Json { { "status", "success" }, { "data", subject } });
        });
    api.on("PATCH", QStringLiteral("/user/operates-subjects/:id"),
        [&backend, operated](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            for (Json& subject : *operated) {
                if (subject.value("id", std::string())
                    == request.params.value(QStringLiteral("id")).toStdString()) {
                    subject["name"] = request.json().value("name", subject.value("name", std::string()));
                    return StandInReply::json(200, Json { { "status", "success" }, { "data", subject } });
                }
            }
            return StandInReply::json(404, Json { { "status", "error" }, { "message", "No such place" } });
        });
    api.on("DELETE", QStringLiteral("/user/operates-subjects/:id"),
        [&backend, operated](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            Json kept = Json::array();
            for (const Json& subject : *operated) {
                if (subject.value("id", std::string()) != id)
                    kept.push_back(subject);
            }
            *operated = kept;
            return StandInReply::json(200, Json { { "status", "success" } });
        });

    // The dashboard's own pending actions, by their literal ids (the pending
    // actions' routes answer every other id).
    const QStringList dashboardActions = dashboardActionIds();
    for (const QString& id : dashboardActions) {
        for (const char* verb : { "approve", "reject", "hold", "reopen" }) {
            const bool reopening = qstrcmp(verb, "reopen") == 0;
            api.on("POST", QStringLiteral("/pending-actions/") + id + u'/' + QLatin1String(verb),
                [&backend, state, id, reopening](const StandInRequest& request) {
                    StandInBackend::Caller caller = backend.authenticate(request);
                    if (caller.refusal)
                        return *caller.refusal;
                    if (reopening)
                        state->decidedActions.remove(id);
                    else
                        state->decidedActions.insert(id);
                    return StandInReply::json(
                        200, Json { { "status", "success" }, { "data", Json::object() } });
                });
        }
        api.on("POST", QStringLiteral("/pending-actions/") + id + QStringLiteral("/compose"),
            [&backend](const StandInRequest& request) {
                StandInBackend::Caller caller = backend.authenticate(request);
                if (caller.refusal)
                    return *caller.refusal;
                const std::string channel = request.json().value("channel", std::string("email"));
                // The recipient is a contact of the world acted for: the
                // bakery's supplier desk, else its first customer.
                const StandInWorld& world = backend.worldFor(caller, request);
                const Json* contact = world.contact("contact-northwind");
                for (const StandInWorld::Customer& customer : world.customers)
                    contact = contact ? contact : world.contact(customer.contactId);
                if (!contact)
                    return StandInReply::error(
                        404, QStringLiteral("not_found"), QStringLiteral("No one to send this to"));
                Json recipient { { "name", (*contact)["name"] }, { "contactId", (*contact)["id"] } };
                if (channel == "email")
                    recipient["email"] = contact->value("email", std::string("accounts@northwind.example"));
                else
                    recipient["phone"] = contact->value("phone", std::string("+919876543210"));
                Json payload { { "phase", "drafted" }, { "chosenChannel", channel },
                    { "draftSubject", channel == "email" ? "Invoice #88" : "" },
                    { "draftBody",
                        channel == "voice"
                            ? "Remind them of invoice #88 and ask for a payment date."
                            : "Hi, a friendly reminder that invoice #88 is now 30 days overdue." },
                    { "recipient", recipient } };
                return StandInReply::json(
                    200, Json { { "status", "success" }, { "data", { { "payload", payload } } } });
            });
    }

    // Bulk approval of the tiles' queues. A request for any other action is
    // left to the pending actions' own routes.
    api.on("POST", QStringLiteral("/pending-actions/bulk-approve"),
        [&backend, state, dashboardActions](const StandInRequest& request) {
            const Json ids = request.json().value("pendingActionIds", Json::array());
            if (!ids.is_array() || ids.empty())
                return StandInReply::passOn();
            for (const Json& id : ids) {
                if (!id.is_string()
                    || !dashboardActions.contains(QString::fromStdString(id.get<std::string>())))
                    return StandInReply::passOn();
            }
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            Json approved = Json::array();
            Json skipped = Json::array();
            for (const Json& id : ids) {
                const QString key = QString::fromStdString(id.get<std::string>());
                if (state->decidedActions.contains(key)) {
                    skipped.push_back(id);
                    continue;
                }
                state->decidedActions.insert(key);
                approved.push_back(id);
            }
            return StandInReply::json(200,
                Json { { "status", "success" },
                    { "data",
                        { { "approvedActionIds", approved }, { "skippedActionIds", skipped },
                            { "permissionDeniedIds", Json::array() },
                            { "failedActionIds", Json::array() } } } });
        });

    // The spoken digests: the address of a digest's audio on the host the
    // client reached, and the audio itself.
    api.on("POST", QStringLiteral("/digest/:id/audio"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const QString id = request.params.value(QStringLiteral("id"));
        if (id != u"digest-news-watch" && id != u"news_watch-item-1")
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such digest"));
        const QByteArray host = request.header("Host");
        const QString origin = host.isEmpty() ? backend.baseUrl(Host::api).toString()
                                              : QStringLiteral("http://") + QString::fromLatin1(host);
        const QString address
            = origin + QStringLiteral("/stand-in/digest-audio/") + id + QStringLiteral(".wav");
        return StandInReply::json(
            200, Json { { "status", "success" }, { "data", { { "audioUrl", json::toStd(address) } } } });
    });
    api.on("GET", QStringLiteral("/stand-in/digest-audio/:file"), [](const StandInRequest&) {
        static const QByteArray chime = digestChimeWav();
        StandInReply reply;
        reply.contentType = "audio/wav";
        reply.body = chime;
        return reply;
    });

    // The trackers the tiles flag are the planning input streams (paused
    // through their own PATCH); a report of one as broken is taken here.
    api.on("POST", QStringLiteral("/bios/input-streams/:id/report-broken"),
        [&backend](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const QString id = request.params.value(QStringLiteral("id"));
            if (!isDashboardTracker(id))
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such tracker"));
            return StandInReply::json(
                200, Json { { "status", "success" }, { "data", { { "reported", true } } } });
        });
}
