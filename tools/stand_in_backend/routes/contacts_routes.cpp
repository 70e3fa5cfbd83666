// The address book of each leader's world (a member acting for a leader
// reaches that leader's; see StandInWorld): its contacts, private and
// public, with every kind of row a contact's page shows, and its lists.
// "lst-legacy" answers 404 to the bulk member calls, so the client's
// one-by-one fallback runs. A rename shows wherever the world names the
// contact (customers, pipeline, invoices, notifications); a delete takes it
// off all of them.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

std::string nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

Json* findIn(std::vector<Json>& records, const std::string& id)
{
    for (Json& record : records) {
        if (record.value("id", std::string()) == id)
            return &record;
    }
    return nullptr;
}

Json withLists(const StandInWorld& store, Json contact)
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

Json withCount(const StandInWorld& store, Json list)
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
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    using Handler = std::function<StandInReply(const StandInRequest&, StandInWorld&)>;
    const auto on = [&api, &backend](const QByteArray& method, const QString& pattern, Handler handler) {
        api.on(method, pattern, [&backend, handler](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return handler(request, backend.worldFor(caller, request));
        });
    };

    for (const char* scope : { "mine", "public", "combined" }) {
        const std::string which = scope;
        on("GET", QStringLiteral("/contacts/") + QLatin1String(scope),
            [which](const StandInRequest& request, StandInWorld& s) {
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
            [which](const StandInRequest& request, StandInWorld& s) {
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

    on("POST", QStringLiteral("/contacts"), [](const StandInRequest& request, StandInWorld& s) {
        Json body = request.json();
        if (body.value("name", std::string()).empty())
            return bad(400, "Contact name is required");
        if (body.value("description", std::string()).empty())
            return bad(400, "Contact description is required");
        body["id"] = s.idPrefix + "ct-" + std::to_string(++s.nextId);
        body["ownerId"] = s.leader.toStdString();
        body["recordStatus"] = "active";
        body["createdAt"] = nowText();
        body["updatedAt"] = nowText();
        s.contacts.insert(s.contacts.begin(), body);
        return StandInReply::json(201, Json { { "status", "success" }, { "data", withLists(s, body) } });
    });
    on("GET", QStringLiteral("/contacts/:id"), [](const StandInRequest& request, StandInWorld& s) {
        Json* c = findIn(s.contacts, request.params.value(QStringLiteral("id")).toStdString());
        if (!c)
            return bad(404, "Contact not found");
        return ok(withLists(s, *c));
    });
    // Contacts of this book are changed here; any other id is left to the
    // routes after this one (the pending actions' recipients).
    api.on("PUT", QStringLiteral("/contacts/:id"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return StandInReply::passOn();
        StandInWorld& s = backend.worldFor(caller, request);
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
        s.contactChanged(request.params.value(QStringLiteral("id")).toStdString());
        return ok(withLists(s, *c));
    });
    on("DELETE", QStringLiteral("/contacts/:id"), [](const StandInRequest& request, StandInWorld& s) {
        if (!s.removeContact(request.params.value(QStringLiteral("id")).toStdString()))
            return bad(404, "Contact not found");
        return ok(Json::object());
    });

    on("POST", QStringLiteral("/contact-lists"), [](const StandInRequest& request, StandInWorld& s) {
        Json body = request.json();
        if (body.value("name", std::string()).empty())
            return bad(400, "List name is required");
        body["id"] = s.idPrefix + "lst-" + std::to_string(++s.nextId);
        body["ownerId"] = s.leader.toStdString();
        body["recordStatus"] = "active";
        body["createdAt"] = nowText();
        body["updatedAt"] = nowText();
        s.lists.insert(s.lists.begin(), body);
        return StandInReply::json(201, Json { { "status", "success" }, { "data", withCount(s, body) } });
    });
    on("GET", QStringLiteral("/contact-lists/:id"), [](const StandInRequest& request, StandInWorld& s) {
        Json* l = findIn(s.lists, request.params.value(QStringLiteral("id")).toStdString());
        if (!l)
            return bad(404, "Contact list not found");
        return ok(withCount(s, *l));
    });
    on("DELETE", QStringLiteral("/contact-lists/:id"), [](const StandInRequest& request, StandInWorld& s) {
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        const auto before = s.lists.size();
        std::erase_if(s.lists, [&id](const Json& l) { return l.value("id", std::string()) == id; });
        if (s.lists.size() == before)
            return bad(404, "Contact list not found");
        std::erase_if(s.members, [&id](const auto& m) { return m.first == id; });
        return ok(Json::object());
    });
    on("GET", QStringLiteral("/contact-lists/:id/members"),
        [](const StandInRequest& request, StandInWorld& s) {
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
    const auto addOne = [](StandInWorld& s, const std::string& listId, const std::string& contactId) {
        s.members.emplace_back(listId, contactId);
        return Json { { "id", "mem-" + std::to_string(++s.nextId) }, { "contactListId", listId },
            { "contactId", contactId }, { "addedAt", nowText() } };
    };
    on("POST", QStringLiteral("/contact-lists/:id/members"),
        [addOne](const StandInRequest& request, StandInWorld& s) {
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
        [](const StandInRequest& request, StandInWorld& s) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            const std::string contactId = request.params.value(QStringLiteral("contactId")).toStdString();
            std::erase_if(s.members, [&](const auto& m) { return m.first == id && m.second == contactId; });
            return ok(Json::object());
        });
    for (const bool adding : { true, false }) {
        on("POST",
            adding ? QStringLiteral("/contact-lists/:id/members/bulk")
                   : QStringLiteral("/contact-lists/:id/members/bulk/remove"),
            [adding](const StandInRequest& request, StandInWorld& s) {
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
