// The address book of each leader (a member acting for a leader reaches that
// leader's; Noor Haddad's salon has a small book of its own, every other
// leader's starts as the owner's): about sixty contacts, private and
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
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

struct ContactsStore {
    std::string leader = "user-owner"; // whose book; what is made here is theirs
    std::string idPrefix; // ids of one leader's records never name another's ("salon-")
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
    // The people the business pages and the dashboard name by id: the
    // customers (and the pipeline's rows), and the recipients of the
    // dashboard's drafted replies.
    const struct {
        const char* id;
        const char* name;
        const char* organization;
        const char* email;
    } named[] = { { "contact-priya", "Priya Nair", "Nair Foods", "priya@example.in" },
        { "contact-arjun", "Arjun Mehta", "", "arjun@example.in" },
        { "contact/sana", "Sana Qureshi", "", "sana@example.in" },
        { "contact-kabir", "Kabir Rao", "Rao & Sons", "kabir@raoandsons.example.in" },
        { "contact-meera", "Meera Iyer", "", "meera@example.in" },
        { "contact-sam", "Sam Okafor", "", "sam@okafor.example" },
        { "contact-northwind", "Northwind Accounts", "Northwind Ltd", "accounts@northwind.example" } };
    for (const auto& n : named) {
        Json c { { "id", n.id }, { "ownerId", "user-owner" }, { "type", "PRIVATE" }, { "name", n.name },
            { "description", "A customer of the bakery." }, { "email", n.email },
            { "tags", Json::array({ "customer" }) }, { "recordStatus", "active" }, { "createdAt", nowText() },
            { "updatedAt", nowText() } };
        if (n.organization[0])
            c["organization"] = n.organization;
        store.contacts.push_back(std::move(c));
    }
}

// Noor Haddad's salon: a small book of its own, with the customers its
// business pages name.
void seedSalon(ContactsStore& store)
{
    const struct {
        const char* id;
        const char* name;
        const char* description;
    } people[] = { { "salon-ct-1", "Lina Farah", "Colour every six weeks." },
        { "salon-ct-2", "Omar Said", "Beard trim on Fridays." },
        { "salon-ct-3", "Rania Aziz", "Booked the bridal party for Saturday." },
        { "salon-ct-4", "Yusuf Kamal", "Supplier of the colour range." } };
    for (const auto& p : people)
        store.contacts.push_back(Json { { "id", p.id }, { "ownerId", "leader-noor" }, { "type", "PRIVATE" },
            { "name", p.name }, { "description", p.description }, { "tags", Json::array() },
            { "recordStatus", "active" }, { "createdAt", nowText() }, { "updatedAt", nowText() } });
    store.lists.push_back(Json { { "id", "salon-lst-regulars" }, { "ownerId", "leader-noor" },
        { "type", "PRIVATE" }, { "name", "Regulars" }, { "tags", Json::array() },
        { "recordStatus", "active" }, { "createdAt", nowText() }, { "updatedAt", nowText() } });
    store.members.emplace_back("salon-lst-regulars", "salon-ct-1");
    store.members.emplace_back("salon-lst-regulars", "salon-ct-2");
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
    // Each leader's book (see StandInBackend::leaderFor()), seeded when
    // first reached.
    auto books = std::make_shared<QHash<QString, std::shared_ptr<ContactsStore>>>();
    const auto bookOf = [books](const QString& leader) -> ContactsStore& {
        std::shared_ptr<ContactsStore>& book = (*books)[leader];
        if (!book) {
            book = std::make_shared<ContactsStore>();
            book->leader = leader.toStdString();
            if (leader == u"leader-noor") {
                book->idPrefix = "salon-";
                seedSalon(*book);
            } else {
                seed(*book);
            }
        }
        return *book;
    };
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    using Handler = std::function<StandInReply(const StandInRequest&, ContactsStore&)>;
    const auto on
        = [&api, &backend, bookOf](const QByteArray& method, const QString& pattern, Handler handler) {
              api.on(method, pattern, [&backend, bookOf, handler](const StandInRequest& request) {
                  StandInBackend::Caller caller = backend.authenticate(request);
                  if (caller.refusal)
                      return *caller.refusal;
                  return handler(request, bookOf(StandInBackend::leaderFor(caller, request)));
              });
          };

    for (const char* scope : { "mine", "public", "combined" }) {
        const std::string which = scope;
        on("GET", QStringLiteral("/contacts/") + QLatin1String(scope),
            [which](const StandInRequest& request, ContactsStore& s) {
                const QString search = request.queryValue(QStringLiteral("search")).trimmed();
                std::vector<Json> rows;
                for (const Json& c : s.contacts) {
                    const std::string type = c.value("type", std::string("PUBLIC"));
                    if ((which == "mine" && type != "PRIVATE") || (which == "public" && type != "PUBLIC"))
                        continue;
                    if (matches(c, search))
                        rows.push_back(withLists(s, c));
                }
                return pageOf(request, rows);
            });
        on("GET", QStringLiteral("/contact-lists/") + QLatin1String(scope),
            [which](const StandInRequest& request, ContactsStore& s) {
                const QString search = request.queryValue(QStringLiteral("search")).trimmed();
                std::vector<Json> rows;
                for (const Json& l : s.lists) {
                    const std::string type = l.value("type", std::string("PRIVATE"));
                    if ((which == "mine" && type != "PRIVATE") || (which == "public" && type != "PUBLIC"))
                        continue;
                    if (matches(l, search))
                        rows.push_back(withCount(s, l));
                }
                return pageOf(request, rows);
            });
    }

    on("POST", QStringLiteral("/contacts"), [](const StandInRequest& request, ContactsStore& s) {
        Json body = request.json();
        if (body.value("name", std::string()).empty())
            return bad(400, "Contact name is required");
        if (body.value("description", std::string()).empty())
            return bad(400, "Contact description is required");
        body["id"] = s.idPrefix + "ct-" + std::to_string(++s.nextId);
        body["ownerId"] = s.leader;
        body["recordStatus"] = "active";
        body["createdAt"] = nowText();
        body["updatedAt"] = nowText();
        s.contacts.insert(s.contacts.begin(), body);
        return StandInReply::json(201, Json { { "status", "success" }, { "data", withLists(s, body) } });
    });
    on("GET", QStringLiteral("/contacts/:id"), [](const StandInRequest& request, ContactsStore& s) {
        Json* c = findIn(s.contacts, request.params.value(QStringLiteral("id")).toStdString());
        if (!c)
            return bad(404, "Contact not found");
        return ok(withLists(s, *c));
    });
    // Contacts of this book are changed here; any other id is left to the
    // routes after this one (the pending actions' recipients).
    api.on("PUT", QStringLiteral("/contacts/:id"), [&backend, bookOf](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return StandInReply::passOn();
        ContactsStore& s = bookOf(StandInBackend::leaderFor(caller, request));
        Json* c = findIn(s.contacts, request.params.value(QStringLiteral("id")).toStdString());
        if (!c)
            return StandInReply::passOn();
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
        return ok(withLists(s, *c));
    });
    on("DELETE", QStringLiteral("/contacts/:id"), [](const StandInRequest& request, ContactsStore& s) {
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        auto& rows = s.contacts;
        const auto before = rows.size();
        std::erase_if(rows, [&id](const Json& c) { return c.value("id", std::string()) == id; });
        if (rows.size() == before)
            return bad(404, "Contact not found");
        std::erase_if(s.members, [&id](const auto& m) { return m.second == id; });
        return ok(Json::object());
    });

    on("POST", QStringLiteral("/contact-lists"), [](const StandInRequest& request, ContactsStore& s) {
        Json body = request.json();
        if (body.value("name", std::string()).empty())
            return bad(400, "List name is required");
        body["id"] = s.idPrefix + "lst-" + std::to_string(++s.nextId);
        body["ownerId"] = s.leader;
        body["recordStatus"] = "active";
        body["createdAt"] = nowText();
        body["updatedAt"] = nowText();
        s.lists.insert(s.lists.begin(), body);
        return StandInReply::json(201, Json { { "status", "success" }, { "data", withCount(s, body) } });
    });
    on("GET", QStringLiteral("/contact-lists/:id"), [](const StandInRequest& request, ContactsStore& s) {
        Json* l = findIn(s.lists, request.params.value(QStringLiteral("id")).toStdString());
        if (!l)
            return bad(404, "Contact list not found");
        return ok(withCount(s, *l));
    });
    on("DELETE", QStringLiteral("/contact-lists/:id"), [](const StandInRequest& request, ContactsStore& s) {
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        const auto before = s.lists.size();
        std::erase_if(s.lists, [&id](const Json& l) { return l.value("id", std::string()) == id; });
        if (s.lists.size() == before)
            return bad(404, "Contact list not found");
        std::erase_if(s.members, [&id](const auto& m) { return m.first == id; });
        return ok(Json::object());
    });
    on("GET", QStringLiteral("/contact-lists/:id/members"),
        [](const StandInRequest& request, ContactsStore& s) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            if (!findIn(s.lists, id))
                return bad(404, "Contact list not found");
            const QString search = request.queryValue(QStringLiteral("search")).trimmed();
            std::vector<Json> rows;
            int n = 0;
            for (const auto& [listId, contactId] : s.members) {
                if (listId != id)
                    continue;
                Json* c = findIn(s.contacts, contactId);
                if (!c || !matches(*c, search))
                    continue;
                rows.push_back(
                    Json { { "id", "mem-" + listId + "-" + std::to_string(++n) }, { "contactListId", listId },
                        { "contactId", contactId }, { "contact", *c }, { "addedAt", nowText() } });
            }
            return pageOf(request, rows);
        });
    const auto addOne = [](ContactsStore& s, const std::string& listId, const std::string& contactId) {
        s.members.emplace_back(listId, contactId);
        return Json { { "id", "mem-" + std::to_string(++s.nextId) }, { "contactListId", listId },
            { "contactId", contactId }, { "addedAt", nowText() } };
    };
    on("POST", QStringLiteral("/contact-lists/:id/members"),
        [addOne](const StandInRequest& request, ContactsStore& s) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            const std::string contactId = request.json().value("contactId", std::string());
            if (!findIn(s.lists, id))
                return bad(404, "Contact list not found");
            if (!findIn(s.contacts, contactId))
                return bad(400, "Unknown contact");
            for (const auto& m : s.members) {
                if (m.first == id && m.second == contactId)
                    return bad(409, "Contact is already in this list");
            }
            return StandInReply::json(201, addOne(s, id, contactId));
        });
    on("DELETE", QStringLiteral("/contact-lists/:id/members/:contactId"),
        [](const StandInRequest& request, ContactsStore& s) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            const std::string contactId = request.params.value(QStringLiteral("contactId")).toStdString();
            std::erase_if(s.members, [&](const auto& m) { return m.first == id && m.second == contactId; });
            return ok(Json::object());
        });
    for (const bool adding : { true, false }) {
        on("POST",
            adding ? QStringLiteral("/contact-lists/:id/members/bulk")
                   : QStringLiteral("/contact-lists/:id/members/bulk/remove"),
            [adding](const StandInRequest& request, ContactsStore& s) {
                const std::string id = request.params.value(QStringLiteral("id")).toStdString();
                if (id == "lst-legacy")
                    return bad(404, "Not found");
                if (!findIn(s.lists, id))
                    return bad(404, "Contact list not found");
                const Json ids = request.json().value("contactIds", Json::array());
                if (!ids.is_array() || ids.empty())
                    return bad(400, "contactIds is required");
                int changed = 0;
                for (const Json& value : ids) {
                    const std::string contactId
                        = value.is_string() ? value.get<std::string>() : std::string();
                    bool present = false;
                    for (const auto& m : s.members)
                        present = present || (m.first == id && m.second == contactId);
                    if (adding && !present && findIn(s.contacts, contactId)) {
                        s.members.emplace_back(id, contactId);
                        ++changed;
                    } else if (!adding && present) {
                        std::erase_if(
                            s.members, [&](const auto& m) { return m.first == id && m.second == contactId; });
                        ++changed;
                    }
                }
                return ok(Json { { adding ? "added" : "removed", changed } });
            });
    }
}
