// The tasks of each leader's world: the bakery's full board (about forty
// tasks of every status, with "DONE" and an unknown "ON_HOLD", priorities,
// tags, assignees of the owner's team and due dates around today, steps two
// levels deep, dependencies both ways, files of every kind and a varied
// history), a handful for the salon, the farm, the campaign and the
// consultancy, each about its own business, and none for a workspace
// without one.

#include "stand_in_world.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <optional>

namespace {

std::string isoUtc(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Noon UTC `days` from today: how the client writes due dates.
std::string dueIn(int days)
{
    return isoUtc(QDateTime(QDate::currentDate().addDays(days), QTime(12, 0), Qt::UTC));
}

std::string hoursAgo(int hours)
{
    return isoUtc(QDateTime::currentDateTimeUtc().addSecs(-3600LL * hours));
}

struct Seed {
    const char* title;
    const char* status;
    const char* priority;
    std::optional<int> dueDays;
    int person; // index into the team; -1: unassigned
    QStringList tags;
};

Json tagsOf(const QStringList& tags)
{
    Json out = Json::array();
    for (const QString& tag : tags)
        out.push_back(tag.toStdString());
    return out;
}

Json taskRecord(const std::string& id, const std::string& title, const std::string& leader)
{
    return Json { { "id", id }, { "title", title }, { "description", nullptr }, { "status", "PENDING" },
        { "priority", "MEDIUM" }, { "dueDate", nullptr }, { "assignedBy", leader }, { "assignedTo", nullptr },
        { "assignedToName", nullptr }, { "ownerId", leader }, { "recordStatus", "ACTIVE" },
        { "createdAt", hoursAgo(50) }, { "updatedAt", hoursAgo(4) }, { "parentTaskId", nullptr },
        { "depth", 0 }, { "completionPercent", 0 }, { "childCount", 0 }, { "tags", Json::array() },
        { "effectiveTags", Json::array() }, { "attachments", Json::array() }, { "childTasks", Json::array() },
        { "dependsOn", Json::array() }, { "blocking", Json::array() }, { "history", Json::array() } };
}

// The bakery's board.
const QList<Seed>& bakerySeeds()
{
    static const QList<Seed> seeds {
        { "Call the sign maker about the new shopfront board", "IN_PROGRESS", "HIGH", 0, 1,
            { "shop", "print" } },
        { "Draft three posts for the festive sweets box", "PENDING", "MEDIUM", 1, 2, { "social" } },
        { "Book the van for the wedding-cake delivery", "BLOCKED", "URGENT", -2, 3, { "orders" } },
        { "Send thank-you notes to the market helpers", "COMPLETED", "LOW", -5, 4, { "team" } },
        { "Review the monthly price list", "PENDING", "NORMAL", 3, 0, { "menu", "print" } },
        { "Reply to the food writer from the Pune Mirror", "IN_PROGRESS", "HIGH", -1, 5, { "press" } },
        { "Order banners for the Saturday market stall", "CANCELLED", "LOW", std::nullopt, 6, { "market" } },
        { "Update the supplier spreadsheet", "DONE", "MEDIUM", -3, 7, { "finance" } },
        { "Plan the Sunday delivery round", "ON_HOLD", "MEDIUM", 6, 8, { "delivery" } },
        { "Collect quotes for a second oven", "PENDING", "LOW", std::nullopt, -1, {} },
        { "Film a short video of the morning bake", "IN_PROGRESS", "HIGH", 2, 9, { "social", "video" } },
        { "Check the allergen labels on the pastries", "PENDING", "HIGH", -7, 10, { "menu", "Allergens" } },
        { "Prepare notes for the radio food slot", "BLOCKED", "HIGH", 4, 11, { "press" } },
        { "Archive last month's receipts", "COMPLETED", "LOW", std::nullopt, 12, { "finance" } },
        { "Translate the menu into Marathi", "PENDING", "MEDIUM", 10, 13, { "print", "translation" } },
        { "Schedule interviews for a new baker", "IN_PROGRESS", "MEDIUM", 5, 14, { "hiring" } },
        { "Renew the website domain", "PENDING", "URGENT", -1, -1, { "web" } },
        { "Write the weekly regulars' e-mail", "COMPLETED", "MEDIUM", -1, 2, { "newsletter" } },
        { "Confirm the flour order for next week", "PENDING", "MEDIUM", 0, 15, { "stock" } },
        { "Photograph the new cake range", "CANCELLED", "LOW", -10, 16, { "social" } },
        { "Reconcile the till float", "PENDING", "LOW", 14, 17, { "finance" } },
        { "Set up the WhatsApp order line", "BLOCKED", "MEDIUM", 1, 18, { "delivery" } },
        { "Answer the food safety inspector's letter", "IN_PROGRESS", "URGENT", 7, 0, { "compliance" } },
        { "Design the festive box label", "COMPLETED", "HIGH", -4, 19, { "print", "design" } },
        { "Brief the new counter staff", "PENDING", "NORMAL", 2, 20, { "team" } },
        { "Find a photographer for the menu shoot", "PENDING", "", 20, -1, { "menu" } },
        { "Fix the broken link on the order page", "DONE", "HIGH", 0, 21, { "web" } },
        { "Write the bakery's story for the website", "IN_PROGRESS", "HIGH", 3, 1, { "web", "story" } },
        { "Pick the date for the next tasting evening", "PENDING", "MEDIUM", 30, 22, {} },
        { "Pay the packaging supplier's invoice", "COMPLETED", "LOW", -2, 23, { "finance", "print" } },
        { "Follow up with Green Valley School on the lunch order", "PENDING", "MEDIUM", -14, 24,
            { "orders" } },
        { "Clean up the regulars' mailing list", "CANCELLED", "LOW", 5, 25, { "newsletter" } },
        { "Get the permit for the pavement seating", "BLOCKED", "URGENT", 9, 26, { "shop", "permits" } },
        { "Record a voice note for the WhatsApp menu", "PENDING", "MEDIUM", 4, 27, { "social", "audio" } },
        { "Thank the cafes that stock our bread", "PENDING", "LOW", 8, 28, { "social" } },
        { "Prepare the quarter's cost summary", "IN_PROGRESS", "HIGH", 1, 29, { "finance" } },
        { "Train the team on the new coffee machine", "PENDING", "HIGH", 6, 30, { "team", "Coffee" } },
        { "Update the staff handbook", "PENDING", "LOW", std::nullopt, 31, { "team" } },
    };
    return seeds;
}

} // namespace

const std::vector<StandInTeamPerson>& standInTeamPeople()
{
    static const char* const first[] = { "Ava", "Ben", "Chloe", "Dev", "Ema", "Farid", "Gita", "Hugo", "Iris",
        "Jonas", "Kemi", "Lars", "Maya", "Nico", "Omar" };
    static const char* const last[] = { "Patel", "Okafor", "Lindqvist" };
    static const char* const roles[] = { "ADMIN", "MEMBER", "VIEWER", "MEMBER", "MEMBER" };
    static std::vector<QByteArray> storage;
    static std::vector<StandInTeamPerson> people;
    if (people.empty()) {
        for (int i = 0; i < 44; ++i) {
            storage.push_back(QByteArray("tm-") + QByteArray::number(i + 1));
            storage.push_back(QByteArray(first[i % 15]) + ' ' + last[i / 15]);
            storage.push_back(QByteArray(first[i % 15]).toLower() + '.' + QByteArray(last[i / 15]).toLower()
                + "@team.vesk.local");
        }
        people.push_back({ "user-member", "Milo Member", "member@vesk.local", "MEMBER" });
        for (int i = 0; i < 44; ++i)
            people.push_back({ storage[i * 3].constData(), storage[i * 3 + 1].constData(),
                storage[i * 3 + 2].constData(), i == 7 ? "OBSERVER" : roles[i % 5] });
    }
    return people;
}

Json* StandInWorld::TaskBook::find(const std::string& id)
{
    for (Json& t : tasks) {
        if (t.value("id", std::string()) == id)
            return &t;
    }
    return nullptr;
}

std::vector<Json*> StandInWorld::TaskBook::childrenOf(const std::string& id)
{
    std::vector<Json*> out;
    for (Json& t : tasks) {
        if (t.value("parentTaskId", Json()).is_string() && t["parentTaskId"] == id)
            out.push_back(&t);
    }
    return out;
}

Json StandInWorld::TaskBook::history(
    const char* type, Json oldValue, Json newValue, const std::string& who, int hours, const char* comment)
{
    return Json { { "id", idPrefix + "h-" + std::to_string(nextHistory++) }, { "userName", who },
        { "changeType", type }, { "oldValue", std::move(oldValue) }, { "newValue", std::move(newValue) },
        { "comment", comment ? Json(comment) : Json() }, { "createdAt", hoursAgo(hours) } };
}

void StandInWorld::seedTasks()
{
    TaskBook& book = taskBook;
    const std::string owner = leader.toStdString();
    const std::string ownerName
        = business.ownerName.isEmpty() ? std::string("The owner") : business.ownerName.toStdString();
    const std::vector<StandInTeamPerson>& people = standInTeamPeople();
    // The board of a smaller business: its own few tasks, for its owner
    // or the member (`person` 0) who works there.
    const auto seedFew = [&](const QList<Seed>& seeds) {
        int n = 0;
        for (const Seed& s : seeds) {
            ++n;
            Json t = taskRecord(book.idPrefix + std::to_string(n), s.title, owner);
            t["status"] = s.status;
            t["priority"] = s.priority;
            t["dueDate"] = s.dueDays ? Json(dueIn(*s.dueDays)) : Json();
            if (s.person >= 0) {
                t["assignedTo"] = people[std::size_t(s.person)].userId;
                t["assignedToName"] = people[std::size_t(s.person)].name;
            }
            t["createdAt"] = hoursAgo(200 - n * 9);
            t["updatedAt"] = hoursAgo(n * 5);
            t["tags"] = tagsOf(s.tags);
            t["effectiveTags"] = t["tags"];
            t["history"]
                = Json::array({ book.history("created", Json(), Json(s.title), ownerName, 190 - n * 9) });
            if (QByteArray(s.status) != "PENDING")
                t["history"].push_back(book.history("status_changed", "PENDING", s.status, ownerName, 24));
            book.tasks.push_back(std::move(t));
        }
    };
    if (business.kind == u"salon") {
        book.idPrefix = "salon-task-";
        seedFew({
            { "Restock the colour range", "PENDING", "HIGH", 1, 0, { "stock" } },
            { "Call back the bride's party about Saturday", "IN_PROGRESS", "URGENT", 0, 0, { "bookings" } },
            { "Fix the dryer in chair 3", "BLOCKED", "MEDIUM", 2, -1, { "repairs" } },
            { "Post the summer offers", "COMPLETED", "LOW", -2, 0, { "social" } },
            { "Train the new junior stylist", "PENDING", "MEDIUM", 7, -1, { "team" } },
        });
        return;
    }
    if (business.kind == u"poultry_farm") {
        book.idPrefix = "farm-task-";
        seedFew({
            { "Collect and grade the morning eggs from Shed B", "IN_PROGRESS", "HIGH", 0, -1, { "eggs" } },
            { "Order layer feed from Patil Feeds", "PENDING", "URGENT", 1, -1, { "feed" } },
            { "Book Dr. Joshi's monthly flock visit", "PENDING", "MEDIUM", 5, -1, { "flock" } },
            { "Deliver the egg trays to Fresh Mart", "COMPLETED", "MEDIUM", -1, -1, { "deliveries" } },
            { "Send Sunrise Hotels the brown-egg price", "BLOCKED", "HIGH", 2, -1, { "sales" } },
            { "Mend the drinker line in Shed A", "PENDING", "HIGH", -1, -1, { "repairs" } },
            { "Vaccinate the new pullets", "PENDING", "HIGH", 4, -1, { "flock" } },
        });
        return;
    }
    if (business.kind == u"campaign") {
        book.idPrefix = "ward-task-";
        seedFew({
            { "Call the printing vendor about the Friday hoardings", "IN_PROGRESS", "HIGH", 0, -1,
                { "events", "print" } },
            { "Book the hall for the Ward 12 town meeting", "BLOCKED", "URGENT", -2, -1, { "events" } },
            { "Plan the Saturday canvass route", "PENDING", "MEDIUM", 6, -1, { "canvass" } },
            { "Send thank-you notes to the volunteers", "COMPLETED", "LOW", -5, -1, { "volunteers" } },
            { "Answer the Herald about the ward's street lights", "IN_PROGRESS", "HIGH", -1, -1,
                { "press" } },
            { "Set up the phone bank", "PENDING", "MEDIUM", 1, -1, { "canvass" } },
            { "Respond to the council's parking consultation", "PENDING", "URGENT", 7, -1, { "policy" } },
            { "Brief the new volunteers", "PENDING", "NORMAL", 2, -1, { "volunteers" } },
        });
        return;
    }
    if (business.kind == u"consultancy") {
        book.idPrefix = "ada-task-";
        seedFew({
            { "Send Becker Logistics the monthly retainer report", "PENDING", "HIGH", 2, -1, { "clients" } },
            { "Finish the pricing review scope for Dana Cole", "IN_PROGRESS", "URGENT", 1, -1,
                { "proposals" } },
            { "File the quarter's expenses", "COMPLETED", "LOW", -3, -1, { "finance" } },
        });
        return;
    }
    if (business.kind != u"bakery") {
        // A workspace without a business (yet) starts with no tasks.
        book.idPrefix = owner + "-task-";
        return;
    }

    int n = 0;
    for (const Seed& s : bakerySeeds()) {
        ++n;
        Json t = taskRecord("task-" + std::to_string(n), s.title, owner);
        // A few tasks carry a note of the kind the team leaves.
        static const char* const notes[] = { "Check with the shop team before the weekend rush.",
            "Last time this took about an hour; keep the receipts.", "Ask for the price in writing first.",
            "Chloe knows who to call about this.", "Do it before the Friday deliveries go out." };
        t["description"] = n % 3 == 0 ? Json() : Json(notes[n % 5]);
        t["status"] = s.status;
        t["priority"] = s.priority;
        t["dueDate"] = s.dueDays ? Json(dueIn(*s.dueDays)) : Json();
        t["createdAt"] = hoursAgo(400 - n * 7);
        t["updatedAt"] = hoursAgo(n % 5 == 0 ? 3 : 24 * (n % 12));
        if (s.person >= 0) {
            t["assignedTo"] = people[std::size_t(s.person)].userId;
            // Some tasks carry only the id, as older records do.
            t["assignedToName"] = n % 7 == 0 ? Json() : Json(people[std::size_t(s.person)].name);
        }
        t["tags"] = tagsOf(s.tags);
        t["effectiveTags"] = t["tags"];
        Json h = Json::array();
        h.push_back(book.history("created", Json(), Json(s.title), ownerName, 390 - n * 7));
        if (QByteArray(s.status) != "PENDING")
            h.push_back(book.history("status_changed", "PENDING", s.status, ownerName, 48));
        if (s.dueDays)
            h.push_back(book.history(
                "due_date_changed", Json(), Json { { "dueDate", dueIn(*s.dueDays) } }, "Milo Member", 40));
        if (s.person >= 0)
            h.push_back(book.history("assignee_changed", Json(),
                Json { { "name", people[std::size_t(s.person)].name } }, ownerName, 44));
        if (n % 4 == 0)
            h.push_back(book.history("priority", "MEDIUM", s.priority, "Milo Member", 30));
        if (n % 5 == 1)
            h.push_back(book.history("progress_note", Json(), Json(), "Milo Member", 5,
                "Spoke to them this morning; waiting on a quote."));
        t["history"] = h;
        if (n % 5 == 1)
            t["lastProgressNote"] = Json { { "comment", "Spoke to them this morning; waiting on a quote." },
                { "createdAt", hoursAgo(5) }, { "authorName", "Milo Member" } };
        book.tasks.push_back(std::move(t));
    }

    // Steps two levels deep under the sign board and the morning video.
    const auto addStep = [&](const std::string& parent, int depth, const char* title, const char* status) {
        Json step = taskRecord("task-" + std::to_string(book.nextId++), title, owner);
        step["status"] = status;
        step["dueDate"] = dueIn(depth);
        step["parentTaskId"] = parent;
        step["depth"] = depth;
        const std::string id = step["id"].get<std::string>();
        book.tasks.push_back(std::move(step));
        return id;
    };
    addStep("task-1", 1, "Get three quotes", "COMPLETED");
    const std::string artwork = addStep("task-1", 1, "Agree the artwork", "IN_PROGRESS");
    addStep(artwork, 2, "Send the logo files", "COMPLETED");
    addStep(artwork, 2, "Approve the proof", "PENDING");
    addStep("task-11", 1, "Write the shot list", "COMPLETED");
    addStep("task-11", 1, "Shoot the footage", "PENDING");

    // Dependencies both ways: the delivery round waits on the order line
    // and the van; the festive box label waited on the van too.
    const auto link = [&book](const char* from, const char* to, const char* linkId) {
        Json* a = book.find(from);
        Json* b = book.find(to);
        (*a)["dependsOn"].push_back(Json { { "dependencyId", linkId }, { "id", to },
            { "title", (*b)["title"] }, { "status", (*b)["status"] }, { "dueDate", (*b)["dueDate"] } });
        (*b)["blocking"].push_back(Json { { "dependencyId", linkId }, { "id", from },
            { "title", (*a)["title"] }, { "status", (*a)["status"] }, { "dueDate", (*a)["dueDate"] } });
    };
    link("task-9", "task-22", "dep-1");
    link("task-9", "task-3", "dep-2");
    link("task-24", "task-3", "dep-3");

    // Files on the first task: every kind the detail page shows.
    const auto file = [](const char* id, const char* name, const char* type, const char* fileType) {
        return Json { { "id", id }, { "fileName", name }, { "mimeType", type }, { "fileType", fileType },
            { "url", std::string("/stand-in/task-files/") + name }, { "fileSize", 2048 },
            { "createdAt", hoursAgo(20) } };
    };
    (*book.find("task-1"))["attachments"] = Json::array({ file(
                                                              "att-1", "shopfront.png", "image/png", "IMAGE"),
        file("att-2", "walkthrough.mp4", "video/mp4", "VIDEO"),
        file("att-3", "voice-note.wav", "audio/wav", "AUDIO"),
        file("att-4", "quote.pdf", "application/pdf", "ASSET"),
        Json { { "id", "att-5" }, { "fileName", "shared.lnk" }, { "mimeType", "application/octet-stream" },
            { "fileType", "DOCUMENT" }, { "url", "file:///C:/Windows/System32/calc.exe" }, { "fileSize", 10 },
            { "createdAt", hoursAgo(19) } } });
}
