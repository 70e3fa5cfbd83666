// The address book for every account: about sixty contacts, private and
// public, with every kind of row a contact's page shows (addresses,
// websites, profiles of several networks and an unknown one, special days
// soon and far off, tags, list memberships), and eight lists, one with
// about forty members and a repeated contact. "lst-legacy" answers 404 to
// the bulk member calls, so the client's one-by-one fallback runs. Changes
// live in memory for the life of the backend.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

struct ContactsStore {
    std::vector<Json> contacts;
    std::vector<Json> lists;
    std::vector<std::pair<std::string, std::string>> members; // list id, contact id (repeats kept)
    int nextId = 1000;
};

std::string dayIn(int days, int year = 1990)
{
    const QDate d = QDate::currentDate().addDays(days);
    return QDate(year, d.month(), d.day() > 28 && d.month() == 2 ? 28 : d.day())
        .toString(Qt::ISODate)
        .toStdString();
}

std::string nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

void seed(ContactsStore& store)
{
    static const char* const first[] = { "Asha", "Ravi", "Meera", "Karan", "Priya", "Vikram", "Neha", "Arjun",
        "Divya", "Rahul", "Sana", "Imran", "Lakshmi", "Joseph", "Fatima" };
    static const char* const last[] = { "Sharma", "Iyer", "Khan", "Patel" };
    static const char* const orgs[]
        = { "Ward 12 Office", "City Council", "Green Valley School", "", "Metro Bank" };
    static const char* const titles[] = { "Ward President", "Councillor", "Principal", "", "Volunteer Lead" };
    for (int i = 0; i < 60; ++i) {
        const std::string id = "ct-" + std::to_string(i + 1);
        const std::string name = std::string(first[i % 15]) + " " + last[(i / 15) % 4];
        Json c { { "id", id }, { "ownerId", "user-owner" }, { "type", i % 3 == 0 ? "PUBLIC" : "PRIVATE" },
            { "name", name },
            { "description", "Met at the " + std::string(i % 2 ? "town hall" : "ward meeting") + "." },
            { "tags", i % 4 == 0 ? Json::array({ "supporter", "ward-12" }) : Json::array() },
            { "recordStatus", "active" }, { "createdAt", nowText() }, { "updatedAt", nowText() } };
        if (i % 5 != 4)
            c["email"] = "contact" + std::to_string(i + 1) + "@example.org";
        if (i % 2 == 0)
            c["phone"] = "+91 98765 " + std::to_string(10000 + i);
        if (orgs[i % 5][0])
            c["organization"] = orgs[i % 5];
        if (titles[i % 5][0])
            c["title"] = titles[i % 5];
        if (i % 6 == 0) {
            c["whatsappCc"] = "+91";
            c["whatsapp"] = "98765" + std::to_string(20000 + i);
        }
        if (i == 0) {
            // Every kind of row.
            c["description"] = "Runs the ward office; the first call for anything in Ward 12.";
            c["metadata"] = Json {
                { "addresses",
                    Json::array({ Json { { "label", "Office" }, { "street", "12 MG Road" },
                                      { "city", "Pune" }, { "state", "Maharashtra" },
                                      { "postalCode", "411001" }, { "country", "India" } },
                        Json { { "city", "Mumbai" }, { "country", "India" }, { "street", "" } } }) },
                { "additionalPhones",
                    Json::array({ Json { { "label", "Home" }, { "number", "+91 20 2550 1100" } } }) },
                { "additionalEmails",
                    Json::array({ Json { { "label", "Work" }, { "address", "asha@ward12.example.org" } } }) },
                { "websites",
                    Json::array(
                        { Json { { "label", "Ward site" }, { "url", "https://ward12.example.org" } } }) },
                { "socialProfiles",
                    Json::array({ Json { { "label", "Twitter" }, { "userName", "@asha_w12" } },
                        Json { { "label", "LinkedIn" }, { "userName", "asha-sharma" } },
                        Json { { "label", "Instagram" }, { "userName", "asha.w12" } },
                        Json { { "label", "My X" }, { "userName", "@asha" } },
                        Json { { "label", "TikTok" }, { "userName", "@asha.dances" } },
                        Json { { "label", "Mastodon" }, { "userName", "@asha@social.example" } } }) }
            };
            c["specialDays"] = Json::array(
                { Json { { "id", "sd-1" }, { "label", "Birthday" }, { "date", dayIn(3, 1984) } },
                    Json { { "id", "sd-2" }, { "label", "Work Anniversary" }, { "date", dayIn(45, 2015) } },
                    Json { { "id", "sd-3" }, { "label", "Graduation" }, { "date", dayIn(12, 2006) } } });
            c["tags"] = Json::array({ "supporter", "ward-12", "vip" });
        } else if (i % 7 == 0) {
            c["specialDays"]
                = Json::array({ Json { { "label", "Birthday" }, { "date", dayIn(i % 40, 1980 + i % 20) } } });
        }
        store.contacts.push_back(std::move(c));
    }
    const struct {
        const char* id;
        const char* name;
        const char* type;
        const char* description;
        int from;
        int count;
    } lists[]
        = { { "lst-ward12", "Ward 12 presidents", "PRIVATE", "Every booth president of Ward 12.", 0, 40 },
              { "lst-volunteers", "Volunteers", "PUBLIC", "People who helped at events.", 10, 8 },
              { "lst-donors", "Donors", "PRIVATE", "", 20, 5 },
              { "lst-press", "Press", "PUBLIC", "Reporters and editors.", 30, 3 },
              { "lst-schools", "School heads", "PUBLIC", "", 2, 1 },
              { "lst-empty", "New outreach", "PRIVATE", "", 0, 0 },
              { "lst-legacy", "Old imports", "PRIVATE", "Kept from the old address book.", 40, 4 },
              { "lst-team", "Core team", "PUBLIC", "The campaign's core team.", 50, 6 } };
    for (const auto& l : lists) {
        Json list { { "id", l.id }, { "ownerId", "user-owner" }, { "type", l.type }, { "name", l.name },
            { "tags",
                std::string(l.id) == "lst-ward12" ? Json::array({ "ward-12", "booth" }) : Json::array() },
            { "recordStatus", "active" }, { "createdAt", nowText() }, { "updatedAt", nowText() } };
        if (l.description[0])
            list["description"] = l.description;
        store.lists.push_back(std::move(list));
        for (int i = 0; i < l.count; ++i)
            store.members.emplace_back(l.id, "ct-" + std::to_string(l.from + i + 1));
    }
    store.members.emplace_back("lst-ward12", "ct-3"); // a repeated contact
}

Json* findIn(std::vector<Json>& records, const std::string& id)
{
    for (Json& record : records) {
        if (record.value("id", std::string()) == id)
            return &record;
    }
    return nullptr;
}

Json withLists(const ContactsStore& store, Json contact)
{
    Json lists = Json::array();
    const std::string id = contact.value("id", std::string());
    QStringList seen;
    for (const auto& [listId, contactId] : store.members) {
        if (contactId != id || seen.contains(QString::fromStdString(listId)))
            continue;
        seen << QString::fromStdString(listId);
        for (const Json& list : store.lists) {
            if (list.value("id", std::string()) == listId)
                lists.push_back(Json { { "id", listId }, { "name", list["name"] } });
        }
    }
    contact["lists"] = std::move(lists);
    return contact;
}

Json withCount(const ContactsStore& store, Json list)
{
    int count = 0;
    for (const auto& m : store.members)
        count += m.first == list.value("id", std::string()) ? 1 : 0;
    list["memberCount"] = count;
    return list;
}

bool matches(const Json& record, const QString& search)
{
    if (search.isEmpty())
        return true;
    for (const char* key : { "name", "email", "organization", "title", "description" }) {
        if (record.contains(key) && record[key].is_string()
            && QString::fromStdString(record[key].get<std::string>()).contains(search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

StandInReply pageOf(const StandInRequest& request, const std::vector<Json>& rows)
{
    const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
    const int limit = qBound(1,
        request.queryValue(QStringLiteral("limit")).isEmpty()
            ? 25
            : request.queryValue(QStringLiteral("limit")).toInt(),
        100);
    const int total = int(rows.size());
    const int totalPages = (total + limit - 1) / limit;
    Json items = Json::array();
    for (int i = (page - 1) * limit; i < qMin(total, page * limit); ++i)
        items.push_back(rows[size_t(i)]);
    return StandInReply::json(200,
        Json { { "status", "success" },
            { "data",
                { { "items", items },
                    { "pagination",
                        { { "page", page }, { "limit", limit }, { "total", total },
                            { "totalPages", totalPages }, { "hasMore", page < totalPages },
                            { "hasPrevious", page > 1 } } } } } });
}

StandInReply ok(const Json& data)
{
    return StandInReply::json(200, Json { { "status", "success" }, { "data", data } });
}

StandInReply bad(int status, const char* message)
{
    return StandInReply::json(status, Json { { "status", "error" }, { "message", message } });
}

} // namespace

void registerContactsRoutes(StandInBackend& backend)
{
    auto store = std::make_shared<ContactsStore>();
    seed(*store);
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    using Handler = std::function<StandInReply(const StandInRequest&)>;
    const auto on = [&api, &backend](const QByteArray& method, const QString& pattern, Handler handler) {
        api.on(method, pattern, [&backend, handler](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return handler(request);
        });
    };

    for (const char* scope : { "mine", "public", "combined" }) {
        const std::string which = scope;
        on("GET", QStringLiteral("/contacts/") + QLatin1String(scope),
            [store, which](const StandInRequest& request) {
                const QString search = request.queryValue(QStringLiteral("search")).trimmed();
                std::vector<Json> rows;
                for (const Json& c : store->contacts) {
                    const std::string type = c.value("type", std::string("PUBLIC"));
                    if ((which == "mine" && type != "PRIVATE") || (which == "public" && type != "PUBLIC"))
                        continue;
                    if (matches(c, search))
                        rows.push_back(withLists(*store, c));
                }
                return pageOf(request, rows);
            });
        on("GET", QStringLiteral("/contact-lists/") + QLatin1String(scope),
            [store, which](const StandInRequest& request) {
                const QString search = request.queryValue(QStringLiteral("search")).trimmed();
                std::vector<Json> rows;
                for (const Json& l : store->lists) {
                    const std::string type = l.value("type", std::string("PRIVATE"));
                    if ((which == "mine" && type != "PRIVATE") || (which == "public" && type != "PUBLIC"))
                        continue;
                    if (matches(l, search))
                        rows.push_back(withCount(*store, l));
                }
                return pageOf(request, rows);
            });
    }

    on("POST", QStringLiteral("/contacts"), [store](const StandInRequest& request) {
        Json body = request.json();
        if (body.value("name", std::string()).empty())
            return bad(400, "Contact name is required");
        if (body.value("description", std::string()).empty())
            return bad(400, "Contact description is required");
        body["id"] = "ct-" + std::to_string(++store->nextId);
        body["ownerId"] = "user-owner";
        body["recordStatus"] = "active";
        body["createdAt"] = nowText();
        body["updatedAt"] = nowText();
        store->contacts.insert(store->contacts.begin(), body);
        return StandInReply::json(201, Json { { "status", "success" }, { "data", withLists(*store, body) } });
    });
    on("GET", QStringLiteral("/contacts/:id"), [store](const StandInRequest& request) {
        Json* c = findIn(store->contacts, request.params.value(QStringLiteral("id")).toStdString());
        if (!c)
            return bad(404, "Contact not found");
        return ok(withLists(*store, *c));
    });
    // Contacts of this book are changed here; any other id is left to the
    // routes after this one (the pending actions' recipients).
    api.on("PUT", QStringLiteral("/contacts/:id"), [&backend, store](const StandInRequest& request) {
        Json* c = findIn(store->contacts, request.params.value(QStringLiteral("id")).toStdString());
        if (!c)
            return StandInReply::passOn();
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        if (body.contains("name") && body["name"].is_string() && body["name"].get<std::string>().empty())
            return bad(400, "Contact name cannot be empty");
        if (body.contains("phone") && body["phone"].is_string() && body["phone"].get<std::string>() == "0")
            return bad(400, "Phone number is invalid");
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.value().is_string() && it.value().get<std::string>().empty() && it.key() != "description")
                c->erase(it.key()); // an emptied field is cleared
            else
                (*c)[it.key()] = it.value();
        }
        (*c)["updatedAt"] = nowText();
        return ok(withLists(*store, *c));
    });
    on("DELETE", QStringLiteral("/contacts/:id"), [store](const StandInRequest& request) {
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        auto& rows = store->contacts;
        const auto before = rows.size();
        std::erase_if(rows, [&id](const Json& c) { return c.value("id", std::string()) == id; });
        if (rows.size() == before)
            return bad(404, "Contact not found");
        std::erase_if(store->members, [&id](const auto& m) { return m.second == id; });
        return ok(Json::object());
    });

    on("POST", QStringLiteral("/contact-lists"), [store](const StandInRequest& request) {
        Json body = request.json();
        if (body.value("name", std::string()).empty())
            return bad(400, "List name is required");
        body["id"] = "lst-" + std::to_string(++store->nextId);
        body["ownerId"] = "user-owner";
        body["recordStatus"] = "active";
        body["createdAt"] = nowText();
        body["updatedAt"] = nowText();
        store->lists.insert(store->lists.begin(), body);
        return StandInReply::json(201, Json { { "status", "success" }, { "data", withCount(*store, body) } });
    });
    on("GET", QStringLiteral("/contact-lists/:id"), [store](const StandInRequest& request) {
        Json* l = findIn(store->lists, request.params.value(QStringLiteral("id")).toStdString());
        if (!l)
            return bad(404, "Contact list not found");
        return ok(withCount(*store, *l));
    });
    on("DELETE", QStringLiteral("/contact-lists/:id"), [store](const StandInRequest& request) {
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        const auto before = store->lists.size();
        std::erase_if(store->lists, [&id](const Json& l) { return l.value("id", std::string()) == id; });
        if (store->lists.size() == before)
            return bad(404, "Contact list not found");
        std::erase_if(store->members, [&id](const auto& m) { return m.first == id; });
        return ok(Json::object());
    });
    on("GET", QStringLiteral("/contact-lists/:id/members"), [store](const StandInRequest& request) {
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        if (!findIn(store->lists, id))
            return bad(404, "Contact list not found");
        const QString search = request.queryValue(QStringLiteral("search")).trimmed();
        std::vector<Json> rows;
        int n = 0;
        for (const auto& [listId, contactId] : store->members) {
            if (listId != id)
                continue;
            Json* c = findIn(store->contacts, contactId);
            if (!c || !matches(*c, search))
                continue;
            rows.push_back(
                Json { { "id", "mem-" + listId + "-" + std::to_string(++n) }, { "contactListId", listId },
                    { "contactId", contactId }, { "contact", *c }, { "addedAt", nowText() } });
        }
        return pageOf(request, rows);
    });
    const auto addOne = [store](const std::string& listId, const std::string& contactId) {
        store->members.emplace_back(listId, contactId);
        return Json { { "id", "mem-" + std::to_string(++store->nextId) }, { "contactListId", listId },
            { "contactId", contactId }, { "addedAt", nowText() } };
    };
    on("POST", QStringLiteral("/contact-lists/:id/members"), [store, addOne](const StandInRequest& request) {
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        const std::string contactId = request.json().value("contactId", std::string());
        if (!findIn(store->lists, id))
            return bad(404, "Contact list not found");
        if (!findIn(store->contacts, contactId))
            return bad(400, "Unknown contact");
        for (const auto& m : store->members) {
            if (m.first == id && m.second == contactId)
                return bad(409, "Contact is already in this list");
        }
        return StandInReply::json(201, addOne(id, contactId));
    });
    on("DELETE", QStringLiteral("/contact-lists/:id/members/:contactId"),
        [store](const StandInRequest& request) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            const std::string contactId = request.params.value(QStringLiteral("contactId")).toStdString();
            std::erase_if(
                store->members, [&](const auto& m) { return m.first == id && m.second == contactId; });
            return ok(Json::object());
        });
    for (const bool adding : { true, false }) {
        on("POST",
            adding ? QStringLiteral("/contact-lists/:id/members/bulk")
                   : QStringLiteral("/contact-lists/:id/members/bulk/remove"),
            [store, adding](const StandInRequest& request) {
                const std::string id = request.params.value(QStringLiteral("id")).toStdString();
                if (id == "lst-legacy")
                    return bad(404, "Not found");
                if (!findIn(store->lists, id))
                    return bad(404, "Contact list not found");
                const Json ids = request.json().value("contactIds", Json::array());
                if (!ids.is_array() || ids.empty())
                    return bad(400, "contactIds is required");
                int changed = 0;
                for (const Json& value : ids) {
                    const std::string contactId
                        = value.is_string() ? value.get<std::string>() : std::string();
                    bool present = false;
                    for (const auto& m : store->members)
                        present = present || (m.first == id && m.second == contactId);
                    if (adding && !present && findIn(store->contacts, contactId)) {
                        store->members.emplace_back(id, contactId);
                        ++changed;
                    } else if (!adding && present) {
                        std::erase_if(store->members,
                            [&](const auto& m) { return m.first == id && m.second == contactId; });
                        ++changed;
                    }
                }
                return ok(Json { { adding ? "added" : "removed", changed } });
            });
    }
}
