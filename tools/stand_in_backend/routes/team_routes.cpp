// Each leader's team; the owner's has 45 members (the member account and 44
// more, all three roles and one role the client does not know), paged 20 at
// a time, each with a detail record (permissions and a count of the tasks
// of the leader's world assigned to them), the access entries
// in batches, profile and permission patches and removal. Changes stay in
// memory for the life of the backend. The names match the assignees of
// tasks_routes.cpp. A teammate with an account here is of one record: its
// role and permissions are its session's membership of that leader (what
// its team picker counts), and a patch or a removal here changes that
// membership.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

Json teamPeople()
{
    static const char* const first[] = { "Ava", "Ben", "Chloe", "Dev", "Ema", "Farid", "Gita", "Hugo", "Iris",
        "Jonas", "Kemi", "Lars", "Maya", "Nico", "Omar" };
    static const char* const last[] = { "Patel", "Okafor", "Lindqvist" };
    static const char* const roles[] = { "ADMIN", "MEMBER", "VIEWER", "MEMBER", "MEMBER" };
    const auto person = [](const std::string& userId, const std::string& name, const std::string& email,
                            const char* role, int n) {
        return Json { { "id", "m-" + userId }, { "userId", userId }, { "name", name }, { "email", email },
            { "role", role }, { "status", n % 9 == 4 ? "INACTIVE" : "ACTIVE" }, { "isPrimary", n == 0 },
            { "onboardingStatus", "COMPLETED" }, { "joinedAt", "2025-02-01T09:00:00.000Z" },
            { "createdAt", "2025-02-01T09:00:00.000Z" }, { "updatedAt", "2025-02-01T09:00:00.000Z" },
            { "introduction", n % 3 == 0 ? Json("Keeps the bakery on schedule.") : Json() },
            { "responsibilities",
                n % 2 == 0 ? Json("Orders, the counter rota and the weekly newsletter.") : Json() } };
    };
    Json people = Json::array();
    people.push_back(person("user-member", "Milo Member", "member@vesk.local", "MEMBER", 0));
    for (int i = 0; i < 44; ++i) {
        const std::string name = std::string(first[i % 15]) + " " + last[i / 15];
        std::string email = std::string(first[i % 15]) + "." + last[i / 15] + "@team.vesk.local";
        std::transform(email.begin(), email.end(), email.begin(), ::tolower);
        people.push_back(
            person("tm-" + std::to_string(i + 1), name, email, i == 7 ? "OBSERVER" : roles[i % 5], i + 1));
    }
    return people;
}

Json permissionsFor(const Json& member)
{
    const bool admin = member["role"] == "ADMIN";
    const bool viewer = member["role"] == "VIEWER";
    Json p = Json::object();
    for (const char* key : { "task_view", "task_management", "team_view", "team_management", "calendar_view",
             "contacts_view", "notes_management", "ai_chat", "content_management", "brand_kit_view" }) {
        const std::string k = key;
        const bool manage = k.find("management") != std::string::npos;
        p[key] = admin || (!viewer && !(manage && k.rfind("team", 0) == 0)) || (!manage && viewer);
    }
    // The documents' "Who can see this" roster lists these.
    p["files_view"] = admin;
    return p;
}

// The team memberships of the account `userId`'s session; nothing for a
// teammate without an account here.
Json* membershipsOf(StandInBackend& backend, const std::string& userId)
{
    StandInAccount* account = backend.accounts().byId(QString::fromStdString(userId));
    if (!account || !account->sessionContext.is_object())
        return nullptr;
    const auto it = account->sessionContext.find("teamMemberships");
    return it != account->sessionContext.end() && it->is_array() ? &*it : nullptr;
}

// The membership of `leader` in the session of the account `userId`;
// nothing for a teammate without an account here.
Json* sessionMembership(StandInBackend& backend, const std::string& userId, const QString& leader)
{
    Json* memberships = membershipsOf(backend, userId);
    if (!memberships)
        return nullptr;
    for (Json& m : *memberships) {
        if (m.is_object() && m.value("leaderId", std::string()) == leader.toStdString())
            return &m;
    }
    return nullptr;
}

// A teammate as the team routes answer it: one with an account here has
// the role and permissions of its membership.
Json shown(StandInBackend& backend, const Json& member, const QString& leader)
{
    Json out = member;
    if (const Json* m = sessionMembership(backend, member.value("userId", std::string()), leader)) {
        out["role"] = m->value("role", out.value("role", std::string()));
        // Every key the team pages know is stated, refused unless granted.
        Json permissions = permissionsFor(member);
        for (auto it = permissions.begin(); it != permissions.end(); ++it)
            it.value() = false;
        const Json granted = m->value("permissions", Json::object());
        for (auto it = granted.begin(); it != granted.end(); ++it)
            permissions[it.key()] = it.value();
        out["permissions"] = permissions;
    } else if (!out.contains("permissions")) {
        out["permissions"] = permissionsFor(member);
    }
    return out;
}

Json ok(const Json& data)
{
    return Json { { "status", "success" }, { "data", data } };
}

} // namespace

void registerTeamRoutes(StandInBackend& backend)
{
    // Each leader's team (see StandInBackend::leaderFor()): the owner's 45,
    // Noor's salon the member alone, every other workspace nobody yet.
    auto teams = std::make_shared<QHash<QString, Json>>();
    const auto teamOf = [teams](const QString& leader) -> Json& {
        if (!teams->contains(leader)) {
            Json team = Json::array();
            if (leader == u"user-owner") {
                team = teamPeople();
            } else if (leader == u"leader-noor") {
                Json member = teamPeople()[0];
                member["role"] = "VIEWER";
                member["isPrimary"] = false;
                member["introduction"] = "Helps on the salon's busy days.";
                member["responsibilities"] = "The bookings and the salon's posts.";
                team.push_back(member);
            }
            teams->insert(leader, team);
        }
        return (*teams)[leader];
    };
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    using Handler = std::function<StandInReply(const StandInRequest&, Json& people, const QString& leader)>;
    const auto on
        = [&api, &backend, teamOf](const QByteArray& method, const QString& pattern, Handler handler) {
              api.on(method, pattern, [&backend, teamOf, handler](const StandInRequest& request) {
                  StandInBackend::Caller caller = backend.authenticate(request);
                  if (caller.refusal)
                      return *caller.refusal;
                  const QString leader = StandInBackend::leaderFor(caller, request);
                  return handler(request, teamOf(leader), leader);
              });
          };
    const auto find = [](Json& all, const QString& userId) -> Json* {
        for (Json& m : all) {
            if (m["userId"] == userId.toStdString())
                return &m;
        }
        return nullptr;
    };

    on("GET", QStringLiteral("/teams/members"),
        [&backend](const StandInRequest& request, Json& all, const QString& leader) {
            Json people = Json::array();
            for (const Json& m : all)
                people.push_back(shown(backend, m, leader));
            if (!request.query.hasQueryItem(QStringLiteral("page")))
                return StandInReply::json(200, ok(people));
            const int limit = std::max(1, request.queryValue(QStringLiteral("limit")).toInt());
            const int page = std::max(1, request.queryValue(QStringLiteral("page")).toInt());
            const int total = int(people.size());
            Json items = Json::array();
            for (int i = (page - 1) * limit; i < std::min(total, page * limit); ++i)
                items.push_back(people[std::size_t(i)]);
            const int pages = std::max(1, (total + limit - 1) / limit);
            return StandInReply::json(200,
                ok(Json { { "items", items },
                    { "pagination",
                        Json { { "page", page }, { "limit", limit }, { "total", total },
                            { "totalPages", pages }, { "hasMore", page < pages } } } }));
        });
    on("GET", QStringLiteral("/teams/members/:userId"),
        [find, &backend](const StandInRequest& request, Json& all, const QString& leader) {
            Json* m = find(all, request.params.value(QStringLiteral("userId")));
            if (!m)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such member"));
            Json detail = shown(backend, *m, leader);
            // What the tasks page lists as theirs.
            int total = 0, pending = 0, inProgress = 0, completed = 0;
            for (const Json& t : backend.worldFor(backend.authenticate(request), request).taskBook.tasks) {
                if (t.value("assignedTo", Json()) != detail["userId"])
                    continue;
                const std::string status = t.value("status", std::string());
                ++total;
                pending += status == "PENDING";
                inProgress += status == "IN_PROGRESS";
                completed += status == "COMPLETED" || status == "DONE";
            }
            detail["tasksByStatus"] = Json { { "total", total }, { "pending", pending },
                { "inProgress", inProgress }, { "completed", completed } };
            return StandInReply::json(200, ok(detail));
        });
    on("POST", QStringLiteral("/teams/members/batch"),
        [find, &backend](const StandInRequest& request, Json& all, const QString& leader) {
            Json entries = Json::array();
            for (const Json& id : request.json().value("ids", Json::array())) {
                if (!id.is_string())
                    continue;
                if (Json* m = find(all, QString::fromStdString(id.get<std::string>()))) {
                    const Json member = shown(backend, *m, leader);
                    entries.push_back(Json { { "userId", member["userId"] }, { "name", member["name"] },
                        { "email", member["email"] }, { "permissions", member["permissions"] } });
                }
            }
            return StandInReply::json(200, ok(entries));
        });
    on("PATCH", QStringLiteral("/teams/members/:userId"),
        [find, &backend](const StandInRequest& request, Json& all, const QString& leader) {
            Json* m = find(all, request.params.value(QStringLiteral("userId")));
            if (!m)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such member"));
            const Json body = request.json();
            for (const char* key : { "role", "introduction", "responsibilities" }) {
                if (body.contains(key))
                    (*m)[key] = body[key];
            }
            Json* membership = sessionMembership(backend, m->value("userId", std::string()), leader);
            if (membership && body.contains("role"))
                (*membership)["role"] = body["role"];
            return StandInReply::json(200, ok(shown(backend, *m, leader)));
        });
    on("PATCH", QStringLiteral("/teams/members/:userId/permissions"),
        [find, &backend](const StandInRequest& request, Json& all, const QString& leader) {
            Json* m = find(all, request.params.value(QStringLiteral("userId")));
            if (!m)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such member"));
            const Json permissions = request.json().value("permissions", Json::object());
            (*m)["permissions"] = permissions;
            if (Json* membership = sessionMembership(backend, m->value("userId", std::string()), leader))
                (*membership)["permissions"] = permissions;
            return StandInReply::json(200, ok(shown(backend, *m, leader)));
        });
    on("DELETE", QStringLiteral("/teams/members/:userId"),
        [&backend](const StandInRequest& request, Json& all, const QString& leader) {
            const std::string id = request.params.value(QStringLiteral("userId")).toStdString();
            for (auto it = all.begin(); it != all.end(); ++it) {
                if ((*it)["userId"] != id)
                    continue;
                all.erase(it);
                // Its session no longer offers the team.
                if (Json* memberships = membershipsOf(backend, id)) {
                    for (auto m = memberships->begin(); m != memberships->end(); ++m) {
                        if (m->value("leaderId", std::string()) == leader.toStdString()) {
                            memberships->erase(m);
                            break;
                        }
                    }
                }
                return StandInReply::json(200, ok(Json { { "removed", true } }));
            }
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such member"));
        });
}
