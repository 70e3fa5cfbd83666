#include "features/tasks/task_detail_view_model.h"
#include "features/tasks/task_history_wording.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>
#include <QTimeZone>

namespace {

#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromUtf8(json::dump(actual)), QString::fromUtf8(json::dump(expected)))

Json taskJson(const std::string& id, const std::string& status = "PENDING", Json extra = Json::object())
{
    Json t { { "id", id }, { "title", "Task " + id }, { "status", status },
        { "createdAt", "2026-01-01T00:00:00Z" }, { "updatedAt", "2026-01-01T00:00:00Z" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t[it.key()] = it.value();
    return t;
}

Json dataOf(const Json& value)
{
    return Json { { "data", value } };
}

} // namespace

// The task page's view model against a loopback host, and the history's
// sentences.
class TstTaskDetail : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    QStringList _shown;
    std::optional<bool> _confirm;
    std::optional<QString> _typed;
    QList<std::pair<bool, QString>> _closed; // (task handed back, fallback)

    TasksServices services()
    {
        TasksServices s;
        s.client = _f->client.get();
        s.presenter.toast = [this](ToastVariant, QString title, QString) { _shown << title; };
        s.presenter.confirm = [this](FeaturePresenter::Confirm request) -> QCoro::Task<std::optional<bool>> {
            _shown << QStringLiteral("ask:") + request.title + QLatin1Char('|') + request.body;
            co_return _confirm;
        };
        s.presenter.prompt
            = [this](FeaturePresenter::TextPrompt request) -> QCoro::Task<std::optional<QString>> {
            _shown << QStringLiteral("prompt:") + request.title;
            co_return _typed;
        };
        s.closeWith = [this](std::any result, QString fallback) {
            _closed << std::pair { std::any_cast<Task>(&result) != nullptr, fallback };
        };
        s.hasPermission = [](QString) { return true; };
        return s;
    }

    void serveTask(const Json& task)
    {
        _f->api.onJson("GET", "/tasks/:id", 200, dataOf(task));
        _f->api.onJson(
            "GET", "/teams/members", 200, Json { { "status", "success" }, { "data", Json::array() } });
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _shown.clear();
        _confirm.reset();
        _typed.reset();
        _closed.clear();
    }
    void cleanup() { _f.reset(); }

    void loadStatesAndSnapshot()
    {
        _f->api.onSequence("GET", "/tasks/:id",
            { FakeReply::json(200, dataOf(taskJson("t 1", "in_progress", Json { { "description", "  " } }))),
                FakeReply::json(404, Json::object()) });
        TaskDetailViewModel vm(services(), "t 1");
        QVERIFY(!vm.buildScreenSnapshot());
        vm.load();
        QTRY_VERIFY(!vm.state().loading);
        QCOMPARE(_f->api.lastRequest("GET", "/tasks/:id").rawPath, QStringLiteral("/tasks/t%201"));
        const std::optional<ScreenSnapshot> snapshot = vm.buildScreenSnapshot();
        QVERIFY(snapshot);
        QCOMPARE(snapshot->modules.first().moduleId, QStringLiteral("tasks.detail"));
        // A blank description and no due date: only id, title and status.
        QCOMPARE_JSON(snapshot->modules.first().envelope,
            (Json { { "id", "t 1" }, { "title", "Task t 1" }, { "status", "in_progress" } }));
        vm.load();
        QTRY_VERIFY(!vm.state().loading);
        QCOMPARE(vm.state().error, std::optional<QString>("Task not found."));
    }

    void editsSendOnlyChanges()
    {
        serveTask(taskJson("t1", "PENDING", Json { { "description", "Old" } }));
        _f->api.onSequence("PUT", "/tasks/:id",
            { FakeReply::json(200, dataOf(taskJson("t1"))), FakeReply::json(200, Json::object()),
                FakeReply::json(200, dataOf(taskJson("t1"))) });
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(!vm.state().loading);
        vm.commitTitle("   ");
        vm.commitTitle(" Task t1 ");
        vm.commitDescription(" Old ");
        QCOMPARE(_f->api.count("PUT", "/tasks/:id"), 0);

        vm.commitTitle("  New title ");
        QTRY_COMPARE(_f->api.count("GET", "/tasks/:id"), 2); // reloaded
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "title", "New title" } }));
        QTRY_VERIFY(!vm.state().loading);
        vm.commitDescription("Other");
        QTRY_COMPARE(_shown, QStringList({ "Could not save the description" }));
        vm.commitDescription("");
        QTRY_COMPARE(_f->api.count("PUT", "/tasks/:id"), 3);
        QCOMPARE_JSON(_f->api.lastRequest("PUT", "/tasks/:id").json(), (Json { { "description", "" } }));
    }

    void doneCancelAndDelete()
    {
        serveTask(taskJson("t1", "CANCELLED"));
        _f->api.onJson("PUT", "/tasks/:id/status", 200, Json::object());
        _f->api.onSequence("DELETE", "/tasks/:id",
            { FakeReply::json(500, Json::object()), FakeReply::json(200, Json::object()) });
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(!vm.state().loading);
        QVERIFY(!vm.offersCancel());
        // A cancelled task is marked done.
        vm.toggleDone();
        QTRY_COMPARE(_shown, QStringList({ "Could not mark done" }));
        QCOMPARE_JSON(_f->api.lastRequest().json(), (Json { { "status", "COMPLETED" } }));

        _shown.clear();
        _confirm = false;
        vm.deleteTask();
        QTRY_COMPARE(_shown.size(), 1);
        QCOMPARE(_shown.first(),
            QStringLiteral("ask:Delete this task?|\"Task t1\" will be removed. Any steps under it go too."));
        QCOMPARE(_f->api.count("DELETE", "/tasks/:id"), 0);
        _confirm = true;
        vm.deleteTask();
        QTRY_COMPARE(_shown.last(), QStringLiteral("Could not delete the task"));
        QVERIFY(_closed.isEmpty());
        vm.deleteTask();
        QTRY_COMPARE(_closed.size(), 1);
        QCOMPARE(_closed.first(), (std::pair<bool, QString> { false, "/tasks" }));

        // Back hands the task as last loaded.
        vm.back();
        QCOMPARE(_closed.last(), (std::pair<bool, QString> { true, "/tasks" }));
    }

    void linksAndSteps()
    {
        serveTask(taskJson("t1", "PENDING",
            Json { { "depth", 2 },
                { "dependsOn",
                    Json::array(
                        { Json { { "dependencyId", "d/1" }, { "id", "t2" }, { "title", "Other" } } }) } }));
        _f->api.onJson("DELETE", "/tasks/:id/dependencies/:dep", 200, Json::object());
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(!vm.state().loading);
        vm.addStep();
        QCOMPARE(_shown, QStringList({ "Can't nest steps any deeper." }));
        vm.removeDependency(vm.state().task->dependsOn.first());
        QTRY_VERIFY(_f->api.count("DELETE", "/tasks/:id/dependencies/:dep") == 1);
        QCOMPARE(_f->api.lastRequest("DELETE", "/tasks/:id/dependencies/:dep").rawPath,
            QStringLiteral("/tasks/t1/dependencies/d%2F1"));
    }

    void notes()
    {
        serveTask(taskJson("t1", "PENDING",
            Json { { "history",
                Json::array({ Json { { "changeType", "PROGRESS_NOTE" }, { "comment", "old" },
                                  { "createdAt", "2026-01-01T00:00:00Z" } },
                    Json { { "changeType", "status" }, { "createdAt", "2026-01-03T00:00:00Z" } },
                    Json { { "changeType", "progress_note" }, { "comment", "new" },
                        { "createdAt", "2026-01-02T00:00:00Z" } } }) } }));
        _f->api.onJson("POST", "/tasks/:id/updates", 200, dataOf(Json { { "changeType", "progress_note" } }));
        TaskDetailViewModel vm(services(), "t1");
        vm.load();
        QTRY_VERIFY(!vm.state().loading);
        const QList<TaskHistoryEntry> updates = vm.updates();
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates.first().comment, std::optional<QString>("new"));
        _typed = QString("   ");
        vm.addUpdate();
        QTRY_COMPARE(_shown, QStringList({ "prompt:Add a note" }));
        QCOMPARE(_f->api.count("POST", "/tasks/:id/updates"), 0);
        _typed = QString(" Called them ");
        vm.addUpdate();
        QTRY_COMPARE(_f->api.count("POST", "/tasks/:id/updates"), 1);
        QCOMPARE_JSON(
            _f->api.lastRequest("POST", "/tasks/:id/updates").json(), (Json { { "note", "Called them" } }));
    }

    void onlyWebFilesLeaveTheApp()
    {
        serveTask(taskJson("t1"));
        TasksServices s = services();
        QList<QUrl> opened;
        bool opens = true;
        s.openExternal = [&opened, &opens](QUrl address) {
            opened << address;
            return opens;
        };
        TaskDetailViewModel vm(s, "t1");
        const QList<std::pair<QString, bool>> cases { { "https://cdn.example.com/a.pdf", true },
            { "http://127.0.0.1:9999/f.png", true }, { "file:///C:/Windows/System32/calc.exe", false },
            { "javascript:alert(1)", false }, { "ftp://host/file", false }, { "", false },
            { "https:///nohost", false } };
        for (const auto& [url, leaves] : cases) {
            opened.clear();
            _shown.clear();
            Attachment a;
            a.fileName = "f";
            if (!url.isEmpty())
                a.url = url;
            vm.openAttachment(a);
            QCOMPARE(opened.size(), leaves ? 1 : 0);
            QCOMPARE(_shown, leaves ? QStringList() : QStringList { "Could not open that file" });
        }
        // Nothing could open it.
        opens = false;
        Attachment a;
        a.url = QString("https://cdn.example.com/a.pdf");
        vm.openAttachment(a);
        QCOMPARE(_shown.last(), QStringLiteral("Could not open that file"));
    }

    void historySentences_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("created") << QByteArray(R"({"changeType":"task_created","userName":" Ann "})")
                                 << "Ann created this";
        QTest::newRow("status text") << QByteArray(R"({"changeType":"STATUS_CHANGED","newValue":"BLOCKED"})")
                                     << "Someone changed the status to 'Stuck'";
        QTest::newRow("status map") << QByteArray(
            R"({"changeType":"status_updated","newValue":{"status":"ON_HOLD"}})")
                                    << "Someone changed the status to 'On Hold'";
        QTest::newRow("status number")
            << QByteArray(R"({"changeType":"status_changed","newValue":{"status":3}})")
            << "Someone changed the status";
        QTest::newRow("note") << QByteArray(R"({"changeType":"progress_note","userName":""})")
                              << "Someone added a note";
        QTest::newRow("file added") << QByteArray(R"({"changeType":"attachment_added"})")
                                    << "Someone added a file";
        QTest::newRow("file removed")
            << QByteArray(R"({"changeType":"attachment_removed"})") << "Someone removed a file";
        QTest::newRow("reassigned") << QByteArray(
            R"({"changeType":"assignee_changed","oldValue":{"name":"Ann"},"newValue":{"name":"Ben"}})")
                                    << "Someone reassigned this from Ann to Ben";
        QTest::newRow("assigned") << QByteArray(
            R"({"changeType":"assignee_changed","newValue":{"name":"Ben"}})")
                                  << "Someone assigned this to Ben";
        QTest::newRow("unassigned named") << QByteArray(
            R"({"changeType":"assignee_changed","oldValue":{"name":"Ann"},"newValue":{"name":" "}})")
                                          << "Someone unassigned Ann";
        QTest::newRow("unassigned") << QByteArray(R"({"changeType":"assignee_changed","newValue":"u2"})")
                                    << "Someone unassigned this";
        QTest::newRow("deadline cleared") << QByteArray(
            R"({"changeType":"due_date_changed","oldValue":{"dueDate":"2026-03-01T12:00:00Z"}})")
                                          << "Someone cleared the deadline";
        QTest::newRow("deadline set") << QByteArray(
            R"({"changeType":"due_date_changed","newValue":{"dueDate":"2026-03-20T12:00:00Z"}})")
                                      << "Someone set the deadline to 20 Mar";
        QTest::newRow("deadline moved") << QByteArray(
            R"({"changeType":"due_date_changed","oldValue":{"dueDate":"2026-03-01T12:00:00Z"},"newValue":{"dueDate":"2026-03-12T12:00:00Z"}})")
                                        << "Someone moved the deadline to Tomorrow";
        QTest::newRow("bad date") << QByteArray(
            R"({"changeType":"due_date_changed","newValue":{"dueDate":"soon"}})")
                                  << "Someone cleared the deadline";
        QTest::newRow("other") << QByteArray(R"({"changeType":"priority"})") << "Someone updated this";
    }
    void historySentences()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, sentence);
        const QTimeZone zone("Asia/Tokyo");
        const TaskClock clock = TaskClock::fixed(QDateTime(QDate(2026, 3, 11), QTime(9, 0), zone), zone);
        QCOMPARE(task_history::sentence(TaskHistoryEntry::fromJson(*json::parse(entry)), clock), sentence);
    }
};

VESK_TEST_MAIN(TstTaskDetail)
#include "tst_task_detail.moc"
