#include "client_test_util.h"
#include "data/planning/task_service.h"
#include "platform/data_cache.h"
#include "test_environment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

Json taskJson(const QString& id, const QString& status = QStringLiteral("PENDING"))
{
    return Json { { "id", id.toStdString() },
        { "title", QString(QStringLiteral("Task ") + id).toStdString() }, { "status", status.toStdString() },
        { "createdAt", "2026-01-01T00:00:00Z" }, { "updatedAt", "2026-01-01T00:00:00Z" } };
}

Json listOf(std::initializer_list<const char*> ids)
{
    Json list = Json::array();
    for (const char* id : ids)
        list.push_back(taskJson(QString::fromLatin1(id)));
    return Json { { "data", list } };
}

QStringList taskIds(const std::optional<QList<Task>>& tasks)
{
    QStringList out;
    for (const Task& t : tasks.value_or(QList<Task>()))
        out << t.id;
    return out;
}

} // namespace

// The task resource against a loopback host: request bodies, ids in paths,
// the list cache and which writes drop it.
class TstTaskService : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    qint64 _now = 1'800'000'000;

    bool listCached() const { return _f->prefs->contains(TaskService::listCacheKey + "_data"); }
    // A stored list and another team-bound entry, both fresh.
    void primeCaches()
    {
        _f->prefs->setString(TaskService::listCacheKey + "_data",
            R"([{"id":"old","createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}])");
        _f->prefs->setInt(TaskService::listCacheKey + "_data_time", _now);
        _f->prefs->setString("team_tasks_x_data", "[]");
        _f->prefs->setInt("team_tasks_x_data_time", _now);
    }
    bool cachesDropped() const { return !listCached() && !_f->prefs->contains("team_tasks_x_data"); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        DataCache::setClockForTesting([this] { return _now; });
    }
    void cleanup()
    {
        DataCache::setClockForTesting({});
        _f.reset();
    }

    void listIsServedFromTheCacheAndRefreshedBehind()
    {
        _f->api.onSequence("GET", "/tasks",
            { FakeReply::json(200, listOf({ "a", "b" })), FakeReply::json(200, listOf({ "c" })),
                FakeReply::json(200, listOf({ "d" })) });
        TaskService service(_f->client.get());
        QCOMPARE(taskIds(runTask(service.getAllUserTasks())), QStringList({ "a", "b" }));
        QVERIFY(!_f->api.lastRequest().hasQueryItem("page"));
        // The raw list is what is kept.
        QCOMPARE_JSON(*json::parse(*_f->prefs->getString(TaskService::listCacheKey + "_data")),
            listOf({ "a", "b" })["data"]);
        QCOMPARE(*_f->prefs->getInt(TaskService::listCacheKey + "_data_time"), _now);

        // Within 300 s: the stored list at once, the fresh one stored behind it.
        _now += 299;
        QCOMPARE(taskIds(runTask(service.getAllUserTasks())), QStringList({ "a", "b" }));
        QVERIFY(_f->api.waitForRequests("GET", "/tasks", 2));
        QTRY_COMPARE(
            QString(*_f->prefs->getString(TaskService::listCacheKey + "_data")).contains("\"c\""), true);

        // Older than 300 s: fetched and awaited.
        _now += 300;
        QCOMPARE(taskIds(runTask(service.getAllUserTasks())), QStringList({ "d" }));
    }

    void listReplyShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids"); // "none": no result
        QTest::newRow("no data") << QByteArray(R"({"status":"success"})") << QStringList();
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << QStringList();
        QTest::newRow("non-objects skipped") << QByteArray(
            R"({"data":[1,{"id":"a","createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}]})")
                                             << QStringList { "a" };
        QTest::newRow("malformed task")
            << QByteArray(R"({"data":[{"id":"a","createdAt":"yesterday"}]})") << QStringList { "none" };
        QTest::newRow("server error") << QByteArray() << QStringList { "none" };
    }
    void listReplyShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        serveRaw(_f->api, "GET", "/tasks", body.isEmpty() ? 500 : 200, body.isEmpty() ? "{}" : body);
        const std::optional<QList<Task>> tasks = runTask(TaskService(_f->client.get()).getAllUserTasks());
        if (ids == QStringList { "none" }) {
            QVERIFY(!tasks);
            QVERIFY(loggedLine(_f->debugLines, "[TaskService] Failed to fetch all user tasks: "));
            // The raw list is kept as it came; a failed request keeps nothing.
            QCOMPARE(listCached(), !body.isEmpty());
        } else {
            QVERIFY(tasks);
            QCOMPARE(taskIds(tasks), ids);
        }
    }

    void updateBodyMembers_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing") << 0 << QByteArray("{}");
        QTest::newRow("empty assignee unassigns") << 1 << QByteArray(R"({"assignedTo":null})");
        QTest::newRow("clear wins over a date") << 2 << QByteArray(R"({"dueDate":null})");
        QTest::newRow("local date without zone")
            << 3
            << QByteArray(
                   R"({"title":"T","dueDate":"2026-03-05T12:00:00.000","priority":"HIGH","tags":["a","b"]})");
        QTest::newRow("UTC date and assignee")
            << 4
            << QByteArray(R"({"description":"","dueDate":"2026-03-05T12:00:00.000Z","assignedTo":"u1"})");
    }
    void updateBodyMembers()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, expected);
        const QList<TaskUpdate> updates {
            {},
            { .assignedTo = QString() },
            { .dueDate = QDateTime(QDate(2026, 3, 5), QTime(12, 0)), .clearDueDate = true },
            { .title = QString("T"),
                .dueDate = QDateTime(QDate(2026, 3, 5), QTime(12, 0)),
                .priority = QString("HIGH"),
                .tags = QStringList { "a", "b" } },
            { .description = QString(""),
                .dueDate = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC),
                .assignedTo = QString("u1") },
        };
        _f->api.onJson("PUT", "/tasks/:id", 200, Json { { "data", taskJson("t/1") } });
        const std::optional<Task> updated
            = runTask(TaskService(_f->client.get()).updateTask("t/1", updates[row]));
        QVERIFY(updated);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/tasks/t%2F1"));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(expected.constData()));
    }

    // Which answers drop the list caches: a write with a result does, a
    // reply without one does not; delete and removal only on a 200.
    void writesAndTheCaches_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::newRow("status with data")
            << "status" << 200
            << QByteArray(
                   R"({"data":{"id":"t1","createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z","status":"BLOCKED"}})")
            << true;
        QTest::newRow("status without data")
            << "status" << 200 << QByteArray(R"({"status":"success"})") << false;
        QTest::newRow("status failed") << "status" << 500 << QByteArray("{}") << false;
        QTest::newRow("update without data") << "update" << 200 << QByteArray(R"({"data":null})") << false;
        QTest::newRow("create with data")
            << "create" << 200
            << QByteArray(
                   R"({"data":{"id":"t2","createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}})")
            << true;
        QTest::newRow("note with data")
            << "note" << 200 << QByteArray(R"({"data":{"changeType":"progress_note","comment":"hi"}})")
            << true;
        QTest::newRow("note without data") << "note" << 200 << QByteArray("{}") << false;
        QTest::newRow("delete 200") << "delete" << 200 << QByteArray("{}") << true;
        QTest::newRow("delete 204") << "delete" << 204 << QByteArray() << false;
        QTest::newRow("delete 404") << "delete" << 404 << QByteArray("{}") << false;
        QTest::newRow("remove file 200") << "unattach" << 200 << QByteArray("{}") << true;
        QTest::newRow("remove file 204") << "unattach" << 204 << QByteArray() << false;
    }
    void writesAndTheCaches()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        primeCaches();
        serveRaw(_f->api, "PUT", "/tasks/t1/status", status, body);
        serveRaw(_f->api, "PUT", "/tasks/t1", status, body);
        serveRaw(_f->api, "POST", "/tasks", status, body);
        serveRaw(_f->api, "POST", "/tasks/t1/updates", status, body);
        serveRaw(_f->api, "DELETE", "/tasks/t1", status, body);
        serveRaw(_f->api, "DELETE", "/tasks/t1/attachments/:a", status, body);
        TaskService service(_f->client.get());
        bool got = false;
        if (call == "status")
            got = runTask(service.updateTaskStatus("t1", "BLOCKED")).has_value();
        else if (call == "update")
            got = runTask(service.updateTask("t1", { .title = QString("x") })).has_value();
        else if (call == "create")
            got = runTask(service.createTask("p1", "Step")).has_value();
        else if (call == "note")
            got = runTask(service.addTaskUpdate("t1", "hi")).has_value();
        else if (call == "delete")
            got = runTask(service.deleteTask("t1"));
        else if (call == "unattach")
            got = runTask(service.removeTaskAttachment("t1", "a/1"));
        QCOMPARE(got, result);
        QCOMPARE(cachesDropped(), result);
        if (call == "create")
            QCOMPARE_JSON(_f->api.lastRequest().json(),
                parsed(
                    R"({"title":"Step","teamId":"","status":"PENDING","priority":"MEDIUM","parentTaskId":"p1"})"));
        if (call == "status")
            QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"BLOCKED"})"));
        if (call == "unattach")
            QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/tasks/t1/attachments/a%2F1"));
        if (status >= 400)
            QVERIFY(loggedLine(_f->debugLines, "[TaskService] Failed to "));
    }

    void dependenciesReadTheTaskAgain()
    {
        primeCaches();
        _f->api.onJson("POST", "/tasks/:id/dependencies", 201, Json { { "status", "success" } });
        _f->api.onJson("DELETE", "/tasks/:id/dependencies/:dep", 200, Json::object());
        _f->api.onJson("GET", "/tasks/:id", 200, Json { { "data", taskJson("t 1") } });
        TaskService service(_f->client.get());
        const std::optional<Task> added = runTask(service.addDependency("t 1", "d/2"));
        QVERIFY(added);
        QCOMPARE(added->id, QStringLiteral("t 1"));
        QVERIFY(cachesDropped());
        const QList<FakeRequest> posts = _f->api.requests("POST", "/tasks/:id/dependencies");
        QCOMPARE_JSON(posts.first().json(), parsed(R"({"dependsOnTaskId":"d/2"})"));
        QCOMPARE(posts.first().rawPath, QStringLiteral("/tasks/t%201/dependencies"));

        QVERIFY(runTask(service.removeDependency("t 1", "d/2")));
        QCOMPARE(_f->api.lastRequest("DELETE", "/tasks/:id/dependencies/:dep").rawPath,
            QStringLiteral("/tasks/t%201/dependencies/d%2F2"));
        QCOMPARE(_f->api.count("GET", "/tasks/:id"), 2);

        // A failed link is not read again and keeps the caches.
        primeCaches();
        _f->api.clearRoutes();
        serveRaw(_f->api, "POST", "/tasks/:id/dependencies", 400, "{}");
        QVERIFY(!runTask(service.addDependency("t1", "d2")));
        QVERIFY(loggedLine(_f->debugLines, "[TaskService] Failed to add dependency: "));
        QVERIFY(listCached());
    }

    void childrenReplies()
    {
        TaskService service(_f->client.get());
        serveRaw(_f->api, "GET", "/tasks", 200,
            R"({"data":["x",{"id":"c1","createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"}]})");
        const QList<Task> children = runTask(service.fetchChildren("p/1"));
        QCOMPARE(children.size(), 1);
        QCOMPARE(_f->api.lastRequest().queryValue("parentTaskId"), QStringLiteral("p/1"));

        _f->api.clearRoutes();
        serveRaw(_f->api, "GET", "/tasks", 200, R"({"data":{"id":"c1"}})");
        _f->debugLines.clear();
        QVERIFY(runTask(service.fetchChildren("p1")).isEmpty());
        QVERIFY(!loggedLine(_f->debugLines, "[TaskService]"));

        _f->api.clearRoutes();
        serveRaw(_f->api, "GET", "/tasks", 503, "{}");
        QVERIFY(runTask(service.fetchChildren("p1")).isEmpty());
        QVERIFY(loggedLine(_f->debugLines, "[TaskService] Failed to fetch children of p1: "));
    }

    void mediaTypes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("upper JPG") << "/tmp/a/PHOTO.JPG"
                                   << "image/jpeg";
        QTest::newRow("heif") << "x.heif"
                              << "image/heic";
        QTest::newRow("docx") << "r.docx"
                              << "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        QTest::newRow("csv") << "r.csv"
                             << "text/csv";
        QTest::newRow("no extension") << "/tmp/notes"
                                      << "application/octet-stream";
        QTest::newRow("dot in a folder") << "/tmp/v1.2/notes"
                                         << "application/octet-stream";
        QTest::newRow("unknown") << "clip.m4a"
                                 << "application/octet-stream";
    }
    void mediaTypes()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QCOMPARE(TaskService::mimeFromPath(path), type);
    }

    void uploadSendsTheFileThenAttachesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Receipt.PDF");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();
        primeCaches();
        _f->api.onJson("POST", "/upload/single", 200, Json { { "data", { { "id", "up-1" } } } });
        _f->api.onJson("POST", "/tasks/:id/attachments", 200,
            Json {
                { "data", { { "id", "att-1" }, { "fileType", "POSTER" }, { "fileName", "Receipt.PDF" } } } });
        TaskService service(_f->client.get());
        runTask(service.uploadTaskAttachment(path, "t/1"));
        const FakeRequest upload = _f->api.lastRequest("POST", "/upload/single");
        const std::optional<FakeMultipartPart> part = upload.part("file");
        QVERIFY(part);
        QCOMPARE(part->filename, QStringLiteral("Receipt.PDF"));
        QCOMPARE(part->contentType, QByteArray("application/pdf"));
        QCOMPARE(part->data, QByteArray("%PDF-1.4"));
        QCOMPARE(upload.part("skipProcessing")->data, QByteArray("true"));
        const FakeRequest attach = _f->api.lastRequest("POST", "/tasks/:id/attachments");
        QCOMPARE(attach.rawPath, QStringLiteral("/tasks/t%2F1/attachments"));
        QCOMPARE_JSON(attach.json(), parsed(R"({"fileUploadId":"up-1"})"));
        QVERIFY(cachesDropped());

        // A given media type wins over the extension.
        runTask(service.uploadTaskAttachment(path, "t1", QString("audio/mp4")));
        QCOMPARE(
            _f->api.lastRequest("POST", "/upload/single").part("file")->contentType, QByteArray("audio/mp4"));
    }

    void uploadFailuresReachTheCaller()
    {
        TaskService service(_f->client.get());
        try {
            runTask(service.uploadTaskAttachment("/nonexistent/x.png", "t1"));
            QFAIL("no error");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                QStringLiteral(
                    "[TaskService] uploadTaskAttachment: file does not exist (/nonexistent/x.png)"));
        }
        QCOMPARE(_f->api.count(), 0);

        QTemporaryDir dir;
        const QString path = dir.filePath("a.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        QVERIFY(throwsFrom(service.uploadTaskAttachment(path, "t1", QString("not a type"))));
        QCOMPARE(_f->api.count(), 0);

        primeCaches();
        _f->api.onJson("POST", "/upload/single", 200, Json { { "data", { { "name", "a.png" } } } });
        try {
            runTask(service.uploadTaskAttachment(path, "t1"));
            QFAIL("no error");
        } catch (const std::exception& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(
                "[TaskService] /upload/single did not return a FileUpload id (response="));
        }
        _f->api.clearRoutes();
        _f->api.onJson("POST", "/upload/single", 200, Json { { "data", { { "id", 7 } } } });
        _f->api.onJson("POST", "/tasks/:id/attachments", 200, Json { { "data", nullptr } });
        try {
            runTask(service.uploadTaskAttachment(path, "t1"));
            QFAIL("no error");
        } catch (const std::exception& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(
                "[TaskService] POST /tasks/t1/attachments returned no DTO"));
        }
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"fileUploadId":"7"})"));
        QVERIFY(listCached());
    }
};

VESK_TEST_MAIN(TstTaskService)
#include "tst_task_service.moc"
