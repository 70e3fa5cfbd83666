// Tasks, kept per leader (a member acting for a leader reaches that
// leader's): Noor Haddad's salon has a handful; every other leader's
// workspace starts as the owner's does: about forty tasks of every status (with
// "DONE" and an unknown "ON_HOLD"), priorities, tags, assignees and due
// dates around today, steps two levels deep, dependencies both ways, files
// of every kind (a picture, a video, served audio, a PDF and one with an
// odd scheme) and a varied history. Every write answers 200 with a body and
// changes the records in memory for the life of the backend. Assignees are
// the team members of team_routes.cpp.

#include "stand_in_audio.h"
#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QtMath>

#include <memory>

namespace {

using Host = StandInBackend::Host;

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

struct TaskPerson {
    const char* userId;
    const char* name;
    const char* email;
    const char* role;
};

// The team: the members every task page picks assignees from. 45 people,
// all three roles and one role the client does not know.
QList<TaskPerson> taskPeople()
{
    static const char* const first[] = { "Ava", "Ben", "Chloe", "Dev", "Ema", "Farid", "Gita", "Hugo", "Iris",
        "Jonas", "Kemi", "Lars", "Maya", "Nico", "Omar" };
    static const char* const last[] = { "Patel", "Okafor", "Lindqvist" };
    static QList<QByteArray> storage;
    QList<TaskPerson> people;
    people << TaskPerson { "user-member", "Milo Member", "member@vesk.local", "MEMBER" };
    if (storage.isEmpty()) {
        for (int i = 0; i < 44; ++i) {
            storage << QByteArray("tm-") + QByteArray::number(i + 1);
            storage << QByteArray(first[i % 15]) + ' ' + last[i / 15];
            storage << QByteArray(first[i % 15]).toLower() + '.' + QByteArray(last[i / 15]).toLower()
                    + "@team.vesk.local";
        }
    }
    static const char* const roles[] = { "ADMIN", "MEMBER", "VIEWER", "MEMBER", "MEMBER" };
    for (int i = 0; i < 44; ++i) {
        const char* role = i == 7 ? "OBSERVER" : roles[i % 5];
        people << TaskPerson { storage[i * 3].constData(), storage[i * 3 + 1].constData(),
            storage[i * 3 + 2].constData(), role };
    }
    return people;
}

struct TaskStore {
    std::string leader = "user-owner"; // whose tasks; what is made here is theirs
    std::string idPrefix = "task-"; // ids of one leader's tasks never name another's
    Json tasks = Json::array(); // every task, steps included, flat
    int nextId = 100;
    int nextUpload = 1;
    int nextHistory = 1;

    Json* find(const QString& id)
    {
        for (Json& t : tasks) {
            if (t.value("id", std::string()) == id.toStdString())
                return &t;
        }
        return nullptr;
    }
    QList<Json*> childrenOf(const std::string& id)
    {
        QList<Json*> out;
        for (Json& t : tasks) {
            if (t.value("parentTaskId", Json()).is_string() && t["parentTaskId"] == id)
                out << &t;
        }
        return out;
    }
};

Json history(TaskStore& store, const char* type, Json oldValue, Json newValue, const char* who, int hours,
    const char* comment = nullptr)
{
    return Json { { "id", "h-" + std::to_string(store.nextHistory++) }, { "userName", who },
        { "changeType", type }, { "oldValue", std::move(oldValue) }, { "newValue", std::move(newValue) },
        { "comment", comment ? Json(comment) : Json() }, { "createdAt", hoursAgo(hours) } };
}

struct Seed {
    const char* title;
    const char* status;
    const char* priority;
    std::optional<int> dueDays;
    int person; // -1: unassigned
    QStringList tags;
};

// The few tasks of Noor Haddad's salon, the member's other team: nothing of
// the owner's.
void seedSalonTasks(TaskStore& store)
{
    const QList<Seed> seeds {
        { "Restock the colour range", "PENDING", "HIGH", 1, 0, { "stock" } },
        { "Call back the bride's party about Saturday", "IN_PROGRESS", "URGENT", 0, 0, { "bookings" } },
        { "Fix the dryer in chair 3", "BLOCKED", "MEDIUM", 2, -1, { "repairs" } },
        { "Post the summer offers", "COMPLETED", "LOW", -2, 0, { "social" } },
        { "Train the new junior stylist", "PENDING", "MEDIUM", 7, -1, { "team" } },
    };
    int n = 0;
    for (const Seed& s : seeds) {
        const std::string id = "salon-task-" + std::to_string(++n);
        Json tags = Json::array();
        for (const QString& tag : s.tags)
            tags.push_back(tag.toStdString());
        const bool assigned = s.person >= 0;
        store.tasks.push_back(Json { { "id", id }, { "title", s.title }, { "description", nullptr },
            { "status", s.status }, { "priority", s.priority },
            { "dueDate", s.dueDays ? Json(dueIn(*s.dueDays)) : Json() }, { "assignedBy", "leader-noor" },
            { "assignedTo", assigned ? Json("user-member") : Json() },
            { "assignedToName", assigned ? Json("Milo Member") : Json() }, { "ownerId", "leader-noor" },
            { "recordStatus", "ACTIVE" }, { "createdAt", hoursAgo(200 - n * 9) },
            { "updatedAt", hoursAgo(n * 5) }, { "parentTaskId", nullptr }, { "depth", 0 },
            { "completionPercent", 0 }, { "childCount", 0 }, { "attachments", Json::array() },
            { "childTasks", Json::array() }, { "dependsOn", Json::array() }, { "blocking", Json::array() },
            { "tags", tags }, { "effectiveTags", tags },
            { "history",
                Json::array(
                    { history(store, "created", Json(), Json(s.title), "Noor Haddad", 190 - n * 9) }) } });
    }
}

void seedTasks(TaskStore& store, const QUrl& base)
{
    const QList<TaskPerson> people = taskPeople();
    const QList<Seed> seeds {
        { "Call the printing vendor about the Friday hoardings", "IN_PROGRESS", "HIGH", 0, 1,
            { "events", "print" } },
        { "Draft 5 tweet variants for the budget announcement", "PENDING", "MEDIUM", 1, 2, { "social" } },
        { "Book the hall for the town meeting", "BLOCKED", "URGENT", -2, 3, { "events" } },
        { "Send thank-you notes to volunteers", "COMPLETED", "LOW", -5, 4, { "volunteers" } },
        { "Review the quarterly newsletter", "PENDING", "NORMAL", 3, 0, { "newsletter", "print" } },
        { "Reply to the press enquiry from the Herald", "IN_PROGRESS", "HIGH", -1, 5, { "press" } },
        { "Order banners for the market stall", "CANCELLED", "LOW", std::nullopt, 6, { "events" } },
        { "Update the donor spreadsheet", "DONE", "MEDIUM", -3, 7, { "finance" } },
        { "Plan the Saturday canvass route", "ON_HOLD", "MEDIUM", 6, 8, { "canvass" } },
        { "Collect quotes for the sound system", "PENDING", "LOW", std::nullopt, -1, {} },
        { "Film a short video for the launch", "IN_PROGRESS", "HIGH", 2, 9, { "social", "video" } },
        { "Check the venue's accessibility", "PENDING", "HIGH", -7, 10, { "events", "Access" } },
        { "Prepare talking points for the radio slot", "BLOCKED", "HIGH", 4, 11, { "press" } },
        { "Archive last month's receipts", "COMPLETED", "LOW", std::nullopt, 12, { "finance" } },
        { "Translate the leaflet into Spanish", "PENDING", "MEDIUM", 10, 13, { "print", "translation" } },
        { "Schedule interviews for the new intern", "IN_PROGRESS", "MEDIUM", 5, 14, { "hiring" } },
        { "Renew the website domain", "PENDING", "URGENT", -1, -1, { "web" } },
        { "Write the weekly supporter e-mail", "COMPLETED", "MEDIUM", -1, 2, { "newsletter" } },
        { "Confirm catering numbers", "PENDING", "MEDIUM", 0, 15, { "events" } },
        { "Photograph the community garden", "CANCELLED", "LOW", -10, 16, { "social" } },
        { "Reconcile the petty cash", "PENDING", "LOW", 14, 17, { "finance" } },
        { "Set up the phone bank", "BLOCKED", "MEDIUM", 1, 18, { "canvass" } },
        { "Respond to council consultation", "IN_PROGRESS", "URGENT", 7, 0, { "policy" } },
        { "Design the event poster", "COMPLETED", "HIGH", -4, 19, { "print", "design" } },
        { "Brief the new volunteers", "PENDING", "NORMAL", 2, 20, { "volunteers" } },
        { "Find a photographer for the gala", "PENDING", "", 20, -1, { "events" } },
        { "Fix the broken link on the donate page", "DONE", "HIGH", 0, 21, { "web" } },
        { "Draft the speech for the opening", "IN_PROGRESS", "HIGH", 3, 1, { "press", "speech" } },
        { "Pick the date for the next town hall", "PENDING", "MEDIUM", 30, 22, {} },
        { "Send the invoice to the printer", "COMPLETED", "LOW", -2, 23, { "finance", "print" } },
        { "Follow up with the school board", "PENDING", "MEDIUM", -14, 24, { "policy" } },
        { "Clean up the mailing list", "CANCELLED", "LOW", 5, 25, { "newsletter" } },
        { "Get permits for the street fair", "BLOCKED", "URGENT", 9, 26, { "events", "permits" } },
        { "Record the podcast episode", "PENDING", "MEDIUM", 4, 27, { "social", "audio" } },
        { "Thank the sponsors publicly", "PENDING", "LOW", 8, 28, { "social" } },
        { "Prepare the budget summary", "IN_PROGRESS", "HIGH", 1, 29, { "finance" } },
        { "Hire a sign-language interpreter", "PENDING", "HIGH", 6, 30, { "events", "Access" } },
        { "Update the volunteer handbook", "PENDING", "LOW", std::nullopt, 31, { "volunteers" } },
    };
    int n = 0;
    for (const Seed& s : seeds) {
        ++n;
        const std::string id = "task-" + std::to_string(n);
        Json t { { "id", id }, { "title", s.title },
            { "description",
                n % 3 == 0 ? Json()
                           : Json(std::string("Notes for: ") + s.title + ". Keep the team in the loop.") },
            { "status", s.status }, { "priority", s.priority },
            { "dueDate", s.dueDays ? Json(dueIn(*s.dueDays)) : Json() }, { "assignedBy", "user-owner" },
            { "ownerId", "user-owner" }, { "recordStatus", "ACTIVE" }, { "createdAt", hoursAgo(400 - n * 7) },
            { "updatedAt", hoursAgo(n % 5 == 0 ? 3 : 24 * (n % 12)) }, { "parentTaskId", nullptr },
            { "depth", 0 }, { "completionPercent", 0 }, { "childCount", 0 }, { "attachments", Json::array() },
            { "childTasks", Json::array() }, { "dependsOn", Json::array() }, { "blocking", Json::array() } };
        if (s.person >= 0) {
            t["assignedTo"] = people[s.person].userId;
            // Some tasks carry only the id, as older records do.
            t["assignedToName"] = n % 7 == 0 ? Json() : Json(people[s.person].name);
        } else {
            t["assignedTo"] = nullptr;
            t["assignedToName"] = nullptr;
        }
        Json tags = Json::array();
        for (const QString& tag : s.tags)
            tags.push_back(tag.toStdString());
        t["tags"] = tags;
        t["effectiveTags"] = tags;
        Json h = Json::array();
        h.push_back(history(store, "created", Json(), Json(s.title), "Olivia Owner", 390 - n * 7));
        if (QByteArray(s.status) != "PENDING")
            h.push_back(history(store, "status_changed", "PENDING", s.status, "Olivia Owner", 48));
        if (s.dueDays)
            h.push_back(history(store, "due_date_changed", Json(), Json { { "dueDate", dueIn(*s.dueDays) } },
                "Milo Member", 40));
        if (s.person >= 0)
            h.push_back(history(store, "assignee_changed", Json(), Json { { "name", people[s.person].name } },
                "Olivia Owner", 44));
        if (n % 4 == 0)
            h.push_back(history(store, "priority", "MEDIUM", s.priority, "Milo Member", 30));
        if (n % 5 == 1)
            h.push_back(history(store, "progress_note", Json(), Json(), "Milo Member", 5,
                "Spoke to them this morning; waiting on a quote."));
        t["history"] = h;
        if (n % 5 == 1)
            t["lastProgressNote"] = Json { { "comment", "Spoke to them this morning; waiting on a quote." },
                { "createdAt", hoursAgo(5) }, { "authorName", "Milo Member" } };
        store.tasks.push_back(t);
    }

    // Steps two levels deep under the first task and the launch video.
    const auto addStep = [&store](
                             const std::string& parent, int depth, const char* title, const char* status) {
        const std::string id = "task-" + std::to_string(store.nextId++);
        store.tasks.push_back(Json { { "id", id }, { "title", title }, { "description", nullptr },
            { "status", status }, { "priority", "MEDIUM" }, { "dueDate", dueIn(depth) },
            { "assignedTo", nullptr }, { "assignedToName", nullptr }, { "assignedBy", "user-owner" },
            { "ownerId", "user-owner" }, { "createdAt", hoursAgo(50) }, { "updatedAt", hoursAgo(4) },
            { "parentTaskId", parent }, { "depth", depth }, { "completionPercent", 0 }, { "childCount", 0 },
            { "tags", Json::array() }, { "effectiveTags", Json::array() }, { "attachments", Json::array() },
            { "childTasks", Json::array() }, { "dependsOn", Json::array() }, { "blocking", Json::array() },
            { "history", Json::array() } });
        return id;
    };
    const std::string s1 = addStep("task-1", 1, "Get three quotes", "COMPLETED");
    const std::string s2 = addStep("task-1", 1, "Agree the artwork", "IN_PROGRESS");
    addStep(s2, 2, "Send the logo files", "COMPLETED");
    addStep(s2, 2, "Approve the proof", "PENDING");
    addStep("task-11", 1, "Write the script", "COMPLETED");
    addStep("task-11", 1, "Shoot the footage", "PENDING");
    (void)s1;

    // Dependencies both ways: the canvass route waits on the phone bank and
    // the hall booking; the poster waits on the hall.
    const auto link = [&store](const char* from, const char* to, const char* linkId) {
        Json* a = store.find(QString::fromLatin1(from));
        Json* b = store.find(QString::fromLatin1(to));
        (*a)["dependsOn"].push_back(Json { { "dependencyId", linkId }, { "id", to },
            { "title", (*b)["title"] }, { "status", (*b)["status"] }, { "dueDate", (*b)["dueDate"] } });
        (*b)["blocking"].push_back(Json { { "dependencyId", linkId }, { "id", from },
            { "title", (*a)["title"] }, { "status", (*a)["status"] }, { "dueDate", (*a)["dueDate"] } });
    };
    link("task-9", "task-22", "dep-1");
    link("task-9", "task-3", "dep-2");
    link("task-24", "task-3", "dep-3");
}

// Files on the first task: every kind the detail page shows, named on the
// api host once it listens (its port is known only then).
void seedTaskFiles(TaskStore& store, const QUrl& base)
{
    // Named as a local client names the stand-in ("localhost"), so the
    // audio player's plain-http allowance for its own hosts covers them.
    QUrl local = base;
    local.setHost(QStringLiteral("localhost"));
    const QString files = local.toString() + QStringLiteral("/stand-in/task-files/");
    const auto file = [&files](const char* id, const char* name, const char* type, const char* fileType) {
        return Json { { "id", id }, { "fileName", name }, { "mimeType", type }, { "fileType", fileType },
            { "url", QString(files + QString::fromLatin1(name)).toStdString() }, { "fileSize", 2048 },
            { "createdAt", hoursAgo(20) } };
    };
    Json& first = *store.find(QStringLiteral("task-1"));
    first["attachments"] = Json::array({ file("att-1", "hoarding.png", "image/png", "IMAGE"),
        file("att-2", "walkthrough.mp4", "video/mp4", "VIDEO"),
        file("att-3", "voice-note.wav", "audio/wav", "AUDIO"),
        file("att-4", "quote.pdf", "application/pdf", "ASSET"),
        Json { { "id", "att-5" }, { "fileName", "shared.lnk" }, { "mimeType", "application/octet-stream" },
            { "fileType", "DOCUMENT" }, { "url", "file:///C:/Windows/System32/calc.exe" }, { "fileSize", 10 },
            { "createdAt", hoursAgo(19) } } });
}

// A task with its counts brought up to date and its direct steps embedded.
Json withSteps(TaskStore& store, const Json& task)
{
    Json out = task;
    const QList<Json*> children = store.childrenOf(task["id"].get<std::string>());
    out["childCount"] = children.size();
    int done = 0;
    Json embedded = Json::array();
    for (Json* child : children) {
        if ((*child)["status"] == "COMPLETED")
            ++done;
        Json c = *child;
        c["childCount"] = store.childrenOf(c["id"].get<std::string>()).size();
        embedded.push_back(c);
    }
    out["completionPercent"] = children.isEmpty() ? 0 : done * 100 / int(children.size());
    out["childTasks"] = embedded;
    return out;
}

StandInReply taskOk(const Json& data)
{
    return StandInReply::json(200, Json { { "success", true }, { "data", data } });
}

QByteArray pngOf(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0x3d, 0x4a, 0x94));
    // Shapes only: the stand-in has no fonts (it is no GUI application, and
    // drawing text there ends the process).
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0x75, 0x48));
    p.drawRect(QRect(w / 8, h / 4, w * 3 / 4, h / 2));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawEllipse(QPoint(w / 2, h / 2), h / 8, h / 8);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray toneWav()
{
    QByteArray pcm;
    const int rate = 16000;
    for (int i = 0; i < rate * 2; ++i) {
        const qint16 v = qint16(6000 * qSin(2 * M_PI * 440 * i / rate));
        pcm.append(char(v & 0xff));
        pcm.append(char((v >> 8) & 0xff));
    }
    return monoWav16(pcm, rate);
}

} // namespace

void registerTasksRoutes(StandInBackend& backend)
{
    // Each leader's tasks (see StandInBackend::leaderFor()), seeded on the
    // first request that reaches them, when the api host's port is known.
    auto stores = std::make_shared<QHash<QString, std::shared_ptr<TaskStore>>>();
    // Only the owner's bakery has the full board; Noor's salon has a few of
    // its own; every other workspace starts empty.
    const auto storeOf = [&backend, stores](const QString& leader) -> TaskStore& {
        std::shared_ptr<TaskStore>& store = (*stores)[leader];
        if (!store) {
            store = std::make_shared<TaskStore>();
            store->leader = leader.toStdString();
            if (leader == u"leader-noor") {
                store->idPrefix = "salon-task-";
                seedSalonTasks(*store);
            } else if (leader == u"user-owner") {
                seedTasks(*store, backend.baseUrl(Host::api));
                seedTaskFiles(*store, backend.baseUrl(Host::api));
            } else {
                store->idPrefix = leader.toStdString() + "-task-";
            }
        }
        return *store;
    };
    // The menu's badge: the open top-level tasks.
    backend.addMenuCounter([storeOf](const QString& leader, Json& counts) {
        int open = 0;
        for (const Json& t : storeOf(leader).tasks) {
            const std::string status = t.value("status", std::string());
            if (!t.value("parentTaskId", Json()).is_string() && status != "COMPLETED"
                && status != "CANCELLED")
                ++open;
        }
        counts["tasks"] = open;
    });
    StandInRouter& api = backend.router(Host::api);
    using Handler = std::function<StandInReply(const StandInRequest&, TaskStore&)>;
    const auto on
        = [&api, &backend, storeOf](const QByteArray& method, const QString& pattern, Handler handler) {
              api.on(method, pattern, [&backend, storeOf, handler](const StandInRequest& request) {
                  StandInBackend::Caller caller = backend.authenticate(request);
                  if (caller.refusal)
                      return *caller.refusal;
                  return handler(request, storeOf(StandInBackend::leaderFor(caller, request)));
              });
          };
    const auto notFound = [] {
        return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such task"));
    };

    on("GET", QStringLiteral("/tasks"), [](const StandInRequest& request, TaskStore& s) {
        const QString parent = request.queryValue(QStringLiteral("parentTaskId"));
        Json list = Json::array();
        for (const Json& t : s.tasks) {
            const bool isStep = t["parentTaskId"].is_string();
            if (parent.isEmpty() ? isStep : (!isStep || t["parentTaskId"] != parent.toStdString()))
                continue;
            list.push_back(withSteps(s, t));
        }
        return taskOk(list);
    });
    on("GET", QStringLiteral("/tasks/:id"), [notFound](const StandInRequest& request, TaskStore& s) {
        Json* t = s.find(request.params.value(QStringLiteral("id")));
        return t ? taskOk(withSteps(s, *t)) : notFound();
    });
    on("POST", QStringLiteral("/tasks"), [](const StandInRequest& request, TaskStore& s) {
        const Json body = request.json();
        const std::string id = s.idPrefix + std::to_string(s.nextId++);
        const Json parent = body.value("parentTaskId", Json());
        Json t { { "id", id }, { "title", body.value("title", std::string("Untitled")) },
            { "description", nullptr }, { "status", body.value("status", std::string("PENDING")) },
            { "priority", body.value("priority", std::string("MEDIUM")) }, { "dueDate", nullptr },
            { "assignedTo", nullptr }, { "assignedToName", nullptr }, { "assignedBy", s.leader },
            { "ownerId", s.leader }, { "createdAt", hoursAgo(0) }, { "updatedAt", hoursAgo(0) },
            { "parentTaskId", parent.is_string() && !parent.get<std::string>().empty() ? parent : Json() },
            { "depth", parent.is_string() ? 1 : 0 }, { "completionPercent", 0 }, { "childCount", 0 },
            { "tags", Json::array() }, { "effectiveTags", Json::array() }, { "attachments", Json::array() },
            { "childTasks", Json::array() }, { "dependsOn", Json::array() }, { "blocking", Json::array() },
            { "history", Json::array() } };
        s.tasks.push_back(t);
        return taskOk(t);
    });
    on("PUT", QStringLiteral("/tasks/:id"), [notFound](const StandInRequest& request, TaskStore& s) {
        Json* t = s.find(request.params.value(QStringLiteral("id")));
        if (!t)
            return notFound();
        const Json body = request.json();
        const QList<TaskPerson> people = taskPeople();
        for (auto it = body.begin(); it != body.end(); ++it) {
            const Json old = t->value(it.key(), Json());
            const Json oldName = t->value("assignedToName", Json());
            (*t)[it.key()] = it.value();
            if (it.key() == "tags")
                (*t)["effectiveTags"] = it.value();
            if (it.key() == "assignedTo") {
                (*t)["assignedToName"] = nullptr;
                for (const TaskPerson& p : people) {
                    if (it.value().is_string() && it.value() == p.userId)
                        (*t)["assignedToName"] = p.name;
                }
            }
            // In the client's words: who it went to, the dates as objects.
            if (it.key() == "assignedTo")
                (*t)["history"].push_back(history(s, "assignee_changed", Json { { "name", oldName } },
                    Json { { "name", t->value("assignedToName", Json()) } }, "Olivia Owner", 0));
            else if (it.key() == "dueDate")
                (*t)["history"].push_back(history(s, "due_date_changed", Json { { "dueDate", old } },
                    Json { { "dueDate", it.value() } }, "Olivia Owner", 0));
            else
                (*t)["history"].push_back(history(s, it.key().c_str(), old, it.value(), "Olivia Owner", 0));
        }
        (*t)["updatedAt"] = hoursAgo(0);
        return taskOk(withSteps(s, *t));
    });
    on("PUT", QStringLiteral("/tasks/:id/status"), [notFound](const StandInRequest& request, TaskStore& s) {
        Json* t = s.find(request.params.value(QStringLiteral("id")));
        if (!t)
            return notFound();
        const Json status = request.json().value("status", Json("PENDING"));
        (*t)["history"].push_back(history(s, "status_changed", (*t)["status"], status, "Olivia Owner", 0));
        (*t)["status"] = status;
        (*t)["updatedAt"] = hoursAgo(0);
        return taskOk(withSteps(s, *t));
    });
    on("DELETE", QStringLiteral("/tasks/:id"), [notFound](const StandInRequest& request, TaskStore& s) {
        const std::string id = request.params.value(QStringLiteral("id")).toStdString();
        for (auto it = s.tasks.begin(); it != s.tasks.end(); ++it) {
            if ((*it)["id"] == id) {
                s.tasks.erase(it);
                return taskOk(Json { { "id", id } });
            }
        }
        return notFound();
    });
    on("POST", QStringLiteral("/tasks/:id/updates"), [notFound](const StandInRequest& request, TaskStore& s) {
        Json* t = s.find(request.params.value(QStringLiteral("id")));
        if (!t)
            return notFound();
        const std::string note = request.json().value("note", std::string());
        Json entry = history(s, "progress_note", Json(), Json(), "Olivia Owner", 0, note.c_str());
        (*t)["history"].push_back(entry);
        (*t)["lastProgressNote"] = Json { { "comment", note }, { "createdAt", hoursAgo(0) } };
        return taskOk(entry);
    });
    on("POST", QStringLiteral("/tasks/:id/dependencies"),
        [notFound](const StandInRequest& request, TaskStore& s) {
            Json* t = s.find(request.params.value(QStringLiteral("id")));
            const std::string other = request.json().value("dependsOnTaskId", std::string());
            Json* o = s.find(QString::fromStdString(other));
            if (!t || !o)
                return notFound();
            const std::string linkId = "dep-" + std::to_string(s.nextId++);
            (*t)["dependsOn"].push_back(Json { { "dependencyId", linkId }, { "id", other },
                { "title", (*o)["title"] }, { "status", (*o)["status"] }, { "dueDate", (*o)["dueDate"] } });
            (*o)["blocking"].push_back(Json { { "dependencyId", linkId }, { "id", (*t)["id"] },
                { "title", (*t)["title"] }, { "status", (*t)["status"] }, { "dueDate", (*t)["dueDate"] } });
            return taskOk(Json { { "id", linkId } });
        });
    on("DELETE", QStringLiteral("/tasks/:id/dependencies/:other"),
        [notFound](const StandInRequest& request, TaskStore& s) {
            Json* t = s.find(request.params.value(QStringLiteral("id")));
            const std::string other = request.params.value(QStringLiteral("other")).toStdString();
            if (!t)
                return notFound();
            // The link goes by its own id, or by the other task's.
            std::string otherTask = other;
            Json& deps = (*t)["dependsOn"];
            for (auto it = deps.begin(); it != deps.end(); ++it) {
                if ((*it)["id"] == other || (*it)["dependencyId"] == other) {
                    otherTask = (*it)["id"].get<std::string>();
                    deps.erase(it);
                    break;
                }
            }
            if (Json* o = s.find(QString::fromStdString(otherTask))) {
                Json& blocking = (*o)["blocking"];
                for (auto it = blocking.begin(); it != blocking.end(); ++it) {
                    if ((*it)["id"] == (*t)["id"]) {
                        blocking.erase(it);
                        break;
                    }
                }
            }
            return taskOk(Json { { "removed", true } });
        });
    on("POST", QStringLiteral("/upload/single"), [&backend](const StandInRequest& request, TaskStore& s) {
        if (!request.header("content-type").startsWith("multipart/form-data"))
            return StandInReply::error(400, QStringLiteral("not_multipart"), QStringLiteral("Send a form"));
        static const QRegularExpression fileName(QStringLiteral("name=\"file\"; filename=\"([^\"]*)\""));
        const QRegularExpressionMatch m = fileName.match(QString::fromUtf8(request.body.left(4096)));
        const QString name = m.hasMatch() ? m.captured(1) : QStringLiteral("attachment");
        const std::string id = "fu-" + std::to_string(s.nextUpload++);
        backend.print(QStringLiteral("[stand-in] task file ") + name + QStringLiteral(" as ")
            + QString::fromStdString(id));
        return taskOk(Json { { "id", id }, { "fileName", name.toStdString() } });
    });
    on("POST", QStringLiteral("/tasks/:id/attachments"),
        [notFound, &backend](const StandInRequest& request, TaskStore& s) {
            Json* t = s.find(request.params.value(QStringLiteral("id")));
            if (!t)
                return notFound();
            const std::string upload = request.json().value("fileUploadId", std::string());
            Json a { { "id", "att-" + upload }, { "fileName", "upload-" + upload },
                { "mimeType", "image/png" }, { "fileType", "IMAGE" },
                { "url",
                    QString(backend.baseUrl(Host::api).toString()
                        + QStringLiteral("/stand-in/task-files/hoarding.png"))
                        .toStdString() },
                { "createdAt", hoursAgo(0) } };
            (*t)["attachments"].push_back(a);
            return taskOk(a);
        });
    on("DELETE", QStringLiteral("/tasks/:id/attachments/:att"),
        [notFound](const StandInRequest& request, TaskStore& s) {
            Json* t = s.find(request.params.value(QStringLiteral("id")));
            if (!t)
                return notFound();
            const std::string att = request.params.value(QStringLiteral("att")).toStdString();
            Json& list = (*t)["attachments"];
            for (auto it = list.begin(); it != list.end(); ++it) {
                if ((*it)["id"] == att) {
                    list.erase(it);
                    break;
                }
            }
            return taskOk(Json { { "removed", true } });
        });
    // The files themselves, for the picture, audio and document tiles.
    api.on("GET", QStringLiteral("/stand-in/task-files/:name"), [](const StandInRequest& request) {
        const QString name = request.params.value(QStringLiteral("name"));
        StandInReply reply;
        if (name.endsWith(QLatin1String(".png"))) {
            reply.contentType = "image/png";
            reply.body = pngOf(480, 320);
        } else if (name.endsWith(QLatin1String(".wav"))) {
            reply.contentType = "audio/wav";
            reply.body = toneWav();
        } else if (name.endsWith(QLatin1String(".pdf"))) {
            reply.contentType = "application/pdf";
            reply.body = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
        } else {
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such file"));
        }
        return reply;
    });
}
