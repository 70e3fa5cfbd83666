// Each leader's team; the owner's has 45 members (the member account and 44
// more, all three roles and one role the client does not know), paged 20 at
// a time, each with a detail record (permissions and a count of the tasks
// of the leader's world assigned to them), the access entries
// in batches, profile and permission patches and removal. Changes stay in
// memory for the life of the backend. The names match the assignees of
// tasks_routes.cpp.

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
    // The member account acts for the owner without managing the team or
    // its tasks, as its session says.
    if (member["userId"] == "user-member") {
        p["task_management"] = false;
        p["team_management"] = false;
    }
    // The documents' "Who can see this" roster lists these.
    p["files_view"] = admin;
    return p;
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
    using Handler = std::function<StandInReply(const StandInRequest&, Json& people)>;
    const auto on
        = [&api, &backend, teamOf](const QByteArray& method, const QString& pattern, Handler handler) {
              api.on(method, pattern, [&backend, teamOf, handler](const StandInRequest& request) {
                  StandInBackend::Caller caller = backend.authenticate(request);
                  if (caller.refusal)
                      return *caller.refusal;
                  return handler(request, teamOf(StandInBackend::leaderFor(caller, request)));
              });
          };
    const auto find = [](Json& all, const QString& userId) -> Json* {
        for (Json& m : all) {
            if (m["userId"] == userId.toStdString())
                return &m;
        }
        return nullptr;
    };

    on("GET", QStringLiteral("/teams/members"), [](const StandInRequest& request, Json& all) {
        if (!request.query.hasQueryItem(QStringLiteral("page")))
            return StandInReply::json(200, ok(all));
        const int limit = std::max(1, request.queryValue(QStringLiteral("limit")).toInt());
        const int page = std::max(1, request.queryValue(QStringLiteral("page")).toInt());
        const int total = int(all.size());
        Json items = Json::array();
        for (int i = (page - 1) * limit; i < std::min(total, page * limit); ++i)
            items.push_back(all[std::size_t(i)]);
        const int pages = std::max(1, (total + limit - 1) / limit);
        return StandInReply::json(200,
            ok(Json { { "items", items },
                { "pagination",
                    Json { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", pages },
                        { "hasMore", page < pages } } } }));
    });
    on("GET", QStringLiteral("/teams/members/:userId"),
        [find, &backend](const StandInRequest& request, Json& all) {
            Json* m = find(all, request.params.value(QStringLiteral("userId")));
            if (!m)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such member"));
            Json detail = *m;
            if (!detail.contains("permissions"))
                detail["permissions"] = permissionsFor(*m);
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
    on("POST", QStringLiteral("/teams/members/batch"), [find](const StandInRequest& request, Json& all) {
        Json entries = Json::array();
        for (const Json& id : request.json().value("ids", Json::array())) {
            if (!id.is_string())
                continue;
            if (Json* m = find(all, QString::fromStdString(id.get<std::string>())))
                entries.push_back(
                    Json { { "userId", (*m)["userId"] }, { "name", (*m)["name"] }, { "email", (*m)["email"] },
                        { "permissions", m->value("permissions", permissionsFor(*m)) } });
        }
        return StandInReply::json(200, ok(entries));
    });
    on("PATCH", QStringLiteral("/teams/members/:userId"), [find](const StandInRequest& request, Json& all) {
        Json* m = find(all, request.params.value(QStringLiteral("userId")));
        if (!m)
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such member"));
        const Json body = request.json();
        for (const char* key : { "role", "introduction", "responsibilities" }) {
            if (body.contains(key))
                (*m)[key] = body[key];
        }
        return StandInReply::json(200, ok(*m));
    });
    on("PATCH", QStringLiteral("/teams/members/:userId/permissions"),
        [find](const StandInRequest& request, Json& all) {
            Json* m = find(all, request.params.value(QStringLiteral("userId")));
            if (!m)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("No such member"));
            (*m)["permissions"] = request.json().value("permissions", Json::object());
            return StandInReply::json(200, ok(*m));
        });
    on("DELETE", QStringLiteral("/teams/members/:userId"), [](const StandInRequest& request, Json& all) {
        const std::string id = request.params.value(QStringLiteral("userId")).toStdString();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if ((*it)["userId"] == id) {
                all.erase(it);
                return StandInReply::json(200, ok(Json { { "removed", true } }));
            }
        }
        return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such member"));
    });
}
