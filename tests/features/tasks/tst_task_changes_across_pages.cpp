// A task written on its own page, read by every open page that shows it:
// the tasks page under it (its list or board, a step shown under its
// task) and the menu's counts, against one fake server that keeps what
// was written.
#include "account_state/change_feed.h"
#include "buses/menu_counts_bus.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "features/tasks/task_detail_view_model.h"
#include "features/tasks/tasks_page_view_model.h"
#include "net/dio_client.h"
#include "platform/data_cache.h"
#include "recording_presenter.h"
#include "signed_in_session.h"
#include "tasks_fixture.h"
#include "test_environment.h"

#include <QTest>

#include <memory>

namespace {

void answer(FakeResponder& r, const Json& body)
{
    r.reply(200, { { "Content-Type", "application/json" } }, json::dump(body));
}

// What the server holds: two tasks, the first with one step.
struct World {
    QMap<QString, Json> tasks { { "t1", taskJson("t1", "PENDING", Json { { "childCount", 1 } }) },
        { "t2", taskJson("t2") }, { "t1a", taskJson("t1a", "PENDING", Json { { "parentTaskId", "t1" } }) } };
    int made = 0;

    Json under(const QString& parent) const
    {
        Json list = Json::array();
        for (const Json& task : tasks)
            if (QString::fromStdString(task.value("parentTaskId", std::string())) == parent)
                list.push_back(task);
        return dataOf(list);
    }
    void countSteps()
    {
        for (auto it = tasks.begin(); it != tasks.end(); ++it)
            it.value()["childCount"] = int(under(it.key())["data"].size());
    }
};

void serve(FakeHost& host, World& world)
{
    host.on(
        "PUT", QStringLiteral("/tasks/:id/status"), [&world](const FakeRequest& request, FakeResponder& r) {
            Json& task = world.tasks[request.param(QStringLiteral("id"))];
            task["status"] = request.json()["status"];
            answer(r, dataOf(task));
        });
    host.on("GET", QStringLiteral("/tasks/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
        const QString id = request.param(QStringLiteral("id"));
        if (!world.tasks.contains(id))
            r.reply(404);
        else
            answer(r, dataOf(world.tasks.value(id)));
    });
    host.on("PUT", QStringLiteral("/tasks/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
        Json& task = world.tasks[request.param(QStringLiteral("id"))];
        const Json body = request.json();
        for (auto it = body.begin(); it != body.end(); ++it)
            task[it.key()] = it.value();
        answer(r, dataOf(task));
    });
    host.on("DELETE", QStringLiteral("/tasks/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
        world.tasks.remove(request.param(QStringLiteral("id")));
        answer(r, Json::object());
    });
    host.on("GET", QStringLiteral("/tasks"), [&world](const FakeRequest& request, FakeResponder& r) {
        answer(r, world.under(request.queryValue(QStringLiteral("parentTaskId"))));
    });
    host.on("POST", QStringLiteral("/tasks"), [&world](const FakeRequest& request, FakeResponder& r) {
        const Json body = request.json();
        const std::string id = "new" + std::to_string(++world.made);
        world.tasks[QString::fromStdString(id)] = taskJson(
            id, "PENDING", Json { { "title", body["title"] }, { "parentTaskId", body["parentTaskId"] } });
        world.countSteps();
        answer(r, dataOf(world.tasks[QString::fromStdString(id)]));
    });
    host.onJson("GET", QStringLiteral("/teams/members"), 200,
        Json { { "status", "success" }, { "data", Json::array() } });
    host.onJson("GET", QStringLiteral("/dashboard/menu-counts"), 200,
        Json { { "status", "ok" }, { "data", Json::object() } });
}

// The page's rows as "id:status" (a step indented by its depth), titles
// where renamed.
QString shapeOf(const TasksPageViewModel& page)
{
    QStringList out;
    for (const TaskListRow& row : page.flattenRows(page.tasks()))
        if (row.task)
            out << QString(row.depth, u'>') + row.task->id + u':' + row.task->status
                    + (row.task->title == u"Task " + row.task->id ? QString() : u'=' + row.task->title);
    return out.join(u' ');
}

} // namespace

class TstTaskChangesAcrossPages : public QObject {
    Q_OBJECT
    // The shared client (the menu's counts read through it) at one host.
    FakeHost _host;
    SignedInSession _signedIn;
    RecordingPresenter _presenter;

    TasksServices services()
    {
        TasksServices s;
        s.client = &DioClient::instance();
        s.presenter = _presenter.presenter();
        s.closeWith = [](std::any, QString) {};
        s.hasPermission = [](QString) { return true; };
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _signedIn.start(_host.url());
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
        DataCache::clearAll();
        _presenter.confirmAnswer = true;
        _presenter.promptAnswer = QStringLiteral("Call the venue");
    }
    void cleanup() { ChangeFeed::current().flush(); }

    // One write on a task's page over the tasks page (its first task's
    // step shown): the tasks page reads again once, what was changed or
    // all of it, the menu's counts once, the task's page only its own
    // reload; the tasks page then shows what the server holds.
    void aWriteReachesEveryOpenPageOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("task"); // the task whose page writes
        QTest::addColumn<int>("taskReads"); // GET /tasks/:id after the write, both pages
        QTest::addColumn<int>("listReads"); // GET /tasks after the write
        QTest::addColumn<QString>("shown"); // the tasks page afterwards, its first task opened
        QTest::newRow("marked done") << "done"
                                     << "t2" << 2 << 0 << "t1:PENDING >t1a:PENDING t2:COMPLETED";
        QTest::newRow("renamed") << "rename"
                                 << "t2" << 2 << 0 << "t1:PENDING >t1a:PENDING t2:PENDING=Book the hall";
        QTest::newRow("deleted") << "delete"
                                 << "t2" << 0 << 1 << "t1:PENDING >t1a:PENDING";
        // The step's page is the task's; the step's row under it follows.
        QTest::newRow("step done") << "step"
                                   << "t1" << 3 << 0 << "t1:PENDING >t1a:COMPLETED t2:PENDING";
        QTest::newRow("step added") << "add step"
                                    << "t1" << 1 << 1
                                    << "t1:PENDING >new1:PENDING=Call the venue >t1a:PENDING t2:PENDING";
    }
    void aWriteReachesEveryOpenPageOnce()
    {
        QFETCH(QString, write);
        QFETCH(QString, task);
        QFETCH(int, taskReads);
        QFETCH(int, listReads);
        QFETCH(QString, shown);
        World world;
        serve(_host, world);
        MenuCountsBus::instance(); // following the feed, as from the shell's start

        TasksPageViewModel page(services());
        page.start();
        QTRY_VERIFY(page.state().loaded.isLoaded());
        runTask(page.rows().toggleExpanded(QStringLiteral("t1")));
        QTRY_COMPARE(shapeOf(page), QStringLiteral("t1:PENDING >t1a:PENDING t2:PENDING"));
        TaskDetailViewModel detail(services(), task);
        detail.load();
        QTRY_VERIFY(detail.state().loaded.isLoaded());
        QVERIFY(fakeSettle());
        const int taskBefore = _host.count("GET", QStringLiteral("/tasks/:id"));
        const int listBefore = _host.count("GET", QStringLiteral("/tasks"));
        const int menuBefore = _host.count("GET", QStringLiteral("/dashboard/menu-counts"));

        if (write == u"done")
            detail.toggleDone();
        else if (write == u"rename")
            detail.commitTitle(QStringLiteral("Book the hall"));
        else if (write == u"delete")
            detail.deleteTask();
        else if (write == u"step")
            detail.toggleStep(Task::fromJson(world.tasks.value(QStringLiteral("t1a"))));
        else
            detail.addStep();

        QTRY_COMPARE(_host.count("GET", QStringLiteral("/dashboard/menu-counts")), menuBefore + 1);
        QTRY_COMPARE(_host.count("GET", QStringLiteral("/tasks/:id")), taskBefore + taskReads);
        QTRY_COMPARE(_host.count("GET", QStringLiteral("/tasks")), listBefore + listReads);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(_host.count("GET", QStringLiteral("/dashboard/menu-counts")), menuBefore + 1);
        QCOMPARE(_host.count("GET", QStringLiteral("/tasks/:id")), taskBefore + taskReads);
        QCOMPARE(_host.count("GET", QStringLiteral("/tasks")), listBefore + listReads);
        // A list read again starts with its tasks closed.
        if (!page.rows().isExpanded(QStringLiteral("t1")))
            runTask(page.rows().toggleExpanded(QStringLiteral("t1")));
        QTRY_COMPARE(shapeOf(page), shown);
    }
};

VESK_TEST_MAIN(TstTaskChangesAcrossPages)
#include "tst_task_changes_across_pages.moc"
