// Tasks: each leader's are its world's (a member acting for a leader
// reaches that leader's; see stand_in_world_tasks.cpp for what each holds).
// Every write answers 200 with a body and changes the world's records for
// the life of the backend. Assignees are the team members of
// team_routes.cpp.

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
std::string hoursAgo(int hours)
{
    return isoUtc(QDateTime::currentDateTimeUtc().addSecs(-3600LL * hours));
}

using TaskStore = StandInWorld::TaskBook;

// A file the api host serves, named as a local client names the stand-in
// ("localhost"), so the audio player's plain-http allowance for its own
// hosts covers it.
void nameFilesOn(Json& task, const QUrl& base)
{
    QUrl local = base;
    local.setHost(QStringLiteral("localhost"));
    const std::string host = local.toString().toStdString();
    for (Json& file : task["attachments"]) {
        const std::string url = file.value("url", std::string());
        if (url.rfind("/stand-in/", 0) == 0)
            file["url"] = host + url;
    }
}

// A task with its counts brought up to date and its direct steps embedded.
Json withSteps(TaskStore& store, const Json& task, const QUrl& base)
{
    Json out = task;
    nameFilesOn(out, base);
    const std::vector<Json*> children = store.childrenOf(task["id"].get<std::string>());
    out["childCount"] = children.size();
    int done = 0;
    Json embedded = Json::array();
    for (Json* child : children) {
        if ((*child)["status"] == "COMPLETED")
            ++done;
        Json c = *child;
        nameFilesOn(c, base);
        c["childCount"] = store.childrenOf(c["id"].get<std::string>()).size();
        embedded.push_back(c);
    }
    out["completionPercent"] = children.empty() ? 0 : done * 100 / int(children.size());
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
    // The menu's badge: the open top-level tasks.
    backend.addMenuCounter([&backend](const QString& leader, Json& counts) {
        int open = 0;
        for (const Json& t : backend.worldOf(leader).taskBook.tasks) {
            const std::string status = t.value("status", std::string());
            if (!t.value("parentTaskId", Json()).is_string() && status != "COMPLETED"
                && status != "CANCELLED")
                ++open;
        }
        counts["tasks"] = open;
    });
    StandInRouter& api = backend.router(Host::api);
    // A handler gets the world's tasks, who is asking (the name a change's
    // history gives) and the api host (the files' names).
    struct Ask {
        const StandInRequest& request;
        TaskStore& store;
        std::string who;
        QUrl base;
        std::string leader;
    };
    using Handler = std::function<StandInReply(const StandInRequest&, TaskStore&, const Ask&)>;
    const auto on = [&api, &backend](const QByteArray& method, const QString& pattern, Handler handler) {
        api.on(method, pattern, [&backend, handler](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            const QString leader = StandInBackend::leaderFor(caller, request);
            Ask ask { request, backend.worldOf(leader).taskBook, caller.account->name.toStdString(),
                backend.baseUrl(Host::api), leader.toStdString() };
            return handler(request, ask.store, ask);
        });
    };
    const auto notFound = [] {
        return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such task"));
    };

    on("GET", QStringLiteral("/tasks"),
        [](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            const QString parent = request.queryValue(QStringLiteral("parentTaskId"));
            Json list = Json::array();
            for (const Json& t : s.tasks) {
                const bool isStep = t["parentTaskId"].is_string();
                if (parent.isEmpty() ? isStep : (!isStep || t["parentTaskId"] != parent.toStdString()))
                    continue;
                list.push_back(withSteps(s, t, a.base));
            }
            return taskOk(list);
        });
    on("GET", QStringLiteral("/tasks/:id"),
        [notFound](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            Json* t = s.find(request.params.value(QStringLiteral("id")).toStdString());
            return t ? taskOk(withSteps(s, *t, a.base)) : notFound();
        });
    on("POST", QStringLiteral("/tasks"),
        [](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            const Json body = request.json();
            const std::string id = s.idPrefix + std::to_string(s.nextId++);
            const Json parent = body.value("parentTaskId", Json());
            Json t { { "id", id }, { "title", body.value("title", std::string("Untitled")) },
                { "description", nullptr }, { "status", body.value("status", std::string("PENDING")) },
                { "priority", body.value("priority", std::string("MEDIUM")) }, { "dueDate", nullptr },
                { "assignedTo", nullptr }, { "assignedToName", nullptr }, { "assignedBy", a.leader },
                { "ownerId", a.leader }, { "createdAt", hoursAgo(0) }, { "updatedAt", hoursAgo(0) },
                { "parentTaskId",
                    parent.is_string() && !parent.get<std::string>().empty() ? parent : Json() },
                { "depth", parent.is_string() ? 1 : 0 }, { "completionPercent", 0 }, { "childCount", 0 },
                { "tags", Json::array() }, { "effectiveTags", Json::array() },
                { "attachments", Json::array() }, { "childTasks", Json::array() },
                { "dependsOn", Json::array() }, { "blocking", Json::array() }, { "history", Json::array() } };
            s.tasks.push_back(t);
            return taskOk(t);
        });
    on("PUT", QStringLiteral("/tasks/:id"),
        [notFound](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            Json* t = s.find(request.params.value(QStringLiteral("id")).toStdString());
            if (!t)
                return notFound();
            const Json body = request.json();
            const std::vector<StandInTeamPerson>& people = standInTeamPeople();
            for (auto it = body.begin(); it != body.end(); ++it) {
                const Json old = t->value(it.key(), Json());
                const Json oldName = t->value("assignedToName", Json());
                (*t)[it.key()] = it.value();
                if (it.key() == "tags")
                    (*t)["effectiveTags"] = it.value();
                if (it.key() == "assignedTo") {
                    (*t)["assignedToName"] = nullptr;
                    for (const StandInTeamPerson& p : people) {
                        if (it.value().is_string() && it.value() == p.userId)
                            (*t)["assignedToName"] = p.name;
                    }
                }
                // In the client's words: who it went to, the dates as objects.
                if (it.key() == "assignedTo")
                    (*t)["history"].push_back(s.history("assignee_changed", Json { { "name", oldName } },
                        Json { { "name", t->value("assignedToName", Json()) } }, a.who, 0));
                else if (it.key() == "dueDate")
                    (*t)["history"].push_back(s.history("due_date_changed", Json { { "dueDate", old } },
                        Json { { "dueDate", it.value() } }, a.who, 0));
                else
                    (*t)["history"].push_back(s.history(it.key().c_str(), old, it.value(), a.who, 0));
            }
            (*t)["updatedAt"] = hoursAgo(0);
            return taskOk(withSteps(s, *t, a.base));
        });
    on("PUT", QStringLiteral("/tasks/:id/status"),
        [notFound](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            Json* t = s.find(request.params.value(QStringLiteral("id")).toStdString());
            if (!t)
                return notFound();
            const Json status = request.json().value("status", Json("PENDING"));
            (*t)["history"].push_back(s.history("status_changed", (*t)["status"], status, a.who, 0));
            (*t)["status"] = status;
            (*t)["updatedAt"] = hoursAgo(0);
            return taskOk(withSteps(s, *t, a.base));
        });
    on("DELETE", QStringLiteral("/tasks/:id"),
        [notFound](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            const std::string id = request.params.value(QStringLiteral("id")).toStdString();
            for (auto it = s.tasks.begin(); it != s.tasks.end(); ++it) {
                if ((*it)["id"] == id) {
                    s.tasks.erase(it);
                    return taskOk(Json { { "id", id } });
                }
            }
            return notFound();
        });
    on("POST", QStringLiteral("/tasks/:id/updates"),
        [notFound](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            Json* t = s.find(request.params.value(QStringLiteral("id")).toStdString());
            if (!t)
                return notFound();
            const std::string note = request.json().value("note", std::string());
            Json entry = s.history("progress_note", Json(), Json(), a.who, 0, note.c_str());
            (*t)["history"].push_back(entry);
            (*t)["lastProgressNote"] = Json { { "comment", note }, { "createdAt", hoursAgo(0) } };
            return taskOk(entry);
        });
    on("POST", QStringLiteral("/tasks/:id/dependencies"),
        [notFound](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            Json* t = s.find(request.params.value(QStringLiteral("id")).toStdString());
            const std::string other = request.json().value("dependsOnTaskId", std::string());
            Json* o = s.find(other);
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
        [notFound](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            Json* t = s.find(request.params.value(QStringLiteral("id")).toStdString());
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
            if (Json* o = s.find(otherTask)) {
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
    on("POST", QStringLiteral("/upload/single"),
        [&backend](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            if (!request.header("content-type").startsWith("multipart/form-data"))
                return StandInReply::error(
                    400, QStringLiteral("not_multipart"), QStringLiteral("Send a form"));
            static const QRegularExpression fileName(QStringLiteral("name=\"file\"; filename=\"([^\"]*)\""));
            const QRegularExpressionMatch m = fileName.match(QString::fromUtf8(request.body.left(4096)));
            const QString name = m.hasMatch() ? m.captured(1) : QStringLiteral("attachment");
            const std::string id = "fu-" + std::to_string(s.nextUpload++);
            backend.print(QStringLiteral("[stand-in] task file ") + name + QStringLiteral(" as ")
                + QString::fromStdString(id));
            return taskOk(Json { { "id", id }, { "fileName", name.toStdString() } });
        });
    on("POST", QStringLiteral("/tasks/:id/attachments"),
        [notFound](const StandInRequest& request, TaskStore& s, const Ask& a) {
            Json* t = s.find(request.params.value(QStringLiteral("id")).toStdString());
            if (!t)
                return notFound();
            const std::string upload = request.json().value("fileUploadId", std::string());
            const Json file { { "id", "att-" + upload }, { "fileName", "upload-" + upload },
                { "mimeType", "image/png" }, { "fileType", "IMAGE" },
                { "url", "/stand-in/task-files/shopfront.png" }, { "createdAt", hoursAgo(0) } };
            (*t)["attachments"].push_back(file);
            Json shown { { "attachments", Json::array({ file }) } };
            nameFilesOn(shown, a.base);
            return taskOk(shown["attachments"][0]);
        });
    on("DELETE", QStringLiteral("/tasks/:id/attachments/:att"),
        [notFound](const StandInRequest& request, TaskStore& s, [[maybe_unused]] const Ask& a) {
            Json* t = s.find(request.params.value(QStringLiteral("id")).toStdString());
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
