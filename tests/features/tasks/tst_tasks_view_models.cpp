#include "base/async.h"
#include "fake_wait.h"
#include "features/tasks/task_board_columns.h"
#include "features/tasks/task_card_parts.h"
#include "features/tasks/task_card_wording.h"
#include "features/tasks/task_choice_popup.h"
#include "features/tasks/task_filter_sheet.h"
#include "features/tasks/task_pickers.h"
#include "features/tasks/tasks_page.h"
#include "features/tasks/tasks_page_view_model.h"
#include "features/tasks/tasks_services.h"
#include "feed_recorder.h"
#include "file_dialog_probe.h"
#include "focus_ring_probe.h"
#include "net/net_fixture.h"
#include "platform/data_cache.h"
#include "recording_presenter.h"
#include "shell/app_scaffold.h"
#include "tasks_fixture.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

Task task(const std::string& id, const std::string& status = "PENDING", Json extra = Json::object())
{
    return Task::fromJson(taskJson(id, status, std::move(extra)));
}

User member(const QString& id, const std::optional<QString>& name)
{
    User u;
    u.id = id;
    u.email = id + QStringLiteral("@x.test");
    u.name = name;
    return u;
}

QStringList labelsOf(const QList<TaskBoardColumn>& columns)
{
    QStringList out;
    for (const TaskBoardColumn& c : columns)
        out << c.label + QLatin1Char(':') + QString::number(c.tasks.size());
    return out;
}

// Scripted answers of the pickers' faces, and what they were shown.
struct Faces {
    std::optional<QString> listAnswer;
    DueDateAnswer dueAnswer;
    QStringList titles;
    QList<TaskChoice> lastChoices;
    std::optional<DueDateDialog> lastDialog;
};

} // namespace

// The tasks page's view model, its pickers, board columns and filter sheet
// against a loopback host.
class TstTasksViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    QStringList& _shown = _presenter.shown;
    Faces _faces;
    bool _permitted = true;
    std::any _pushAnswer;
    QStringList _pushed;

    // What a tasks page loads: `tasks`, and no team members.
    void servePage(const Json& tasks)
    {
        _f->api.onJson("GET", "/tasks", 200, dataOf(tasks));
        _f->api.onJson(
            "GET", "/teams/members", 200, Json { { "status", "success" }, { "data", Json::array() } });
    }

    TasksServices services()
    {
        TasksServices s;
        s.client = _f->client.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return (toast.variant == ToastVariant::error            ? QStringLiteral("error:")
                           : toast.variant == ToastVariant::success ? QStringLiteral("success:")
                                                                    : QStringLiteral("info:"))
                + toast.title;
        };
        s.presenter = _presenter.presenter();
        s.hasPermission = [this](QString) { return _permitted; };
        s.clock = [] {
            const QTimeZone zone("Europe/Berlin");
            return TaskClock::fixed(QDateTime(QDate(2026, 3, 11), QTime(10, 0), zone), zone);
        };
        s.chooseFromList
            = [this](QString title, QList<TaskChoice> choices) -> QCoro::Task<std::optional<QString>> {
            _faces.titles << title;
            _faces.lastChoices = choices;
            co_return _faces.listAnswer;
        };
        s.chooseDueDate = [this](DueDateDialog dialog) -> QCoro::Task<DueDateAnswer> {
            _faces.titles << QStringLiteral("due");
            _faces.lastDialog = dialog;
            co_return _faces.dueAnswer;
        };
        s.pushForResult = [this](QString location) -> QCoro::Task<std::any> {
            _pushed << location;
            co_return _pushAnswer;
        };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _shown.clear();
        _faces = {};
        _permitted = true;
        _pushAnswer = {};
        _pushed.clear();
    }
    void cleanup()
    {
        // What a test published and the feed has not told yet reaches no
        // page of the next test.
        ChangeFeed::current().flush();
        _f.reset();
    }

    void statusPicker()
    {
        TaskPickers pickers(services(), nullptr);
        // The current entry is found in any case; "CANCELLED" is never offered.
        _faces.listAnswer = QString("IN_PROGRESS");
        QVERIFY(!runTask(pickers.pickStatus(task("t1", "in_progress"))));
        QCOMPARE(_f->api.count(), 0);
        QStringList values;
        for (const TaskChoice& c : _faces.lastChoices)
            values << c.value + (c.current ? "*" : "");
        QCOMPARE(values, QStringList({ "PENDING", "IN_PROGRESS*", "BLOCKED", "COMPLETED" }));
        QCOMPARE(_faces.lastChoices[2].label, QStringLiteral("Stuck"));

        _f->api.onSequence("PUT", "/tasks/:id/status",
            { FakeReply::json(200, dataOf(taskJson("t/1", "BLOCKED"))),
                FakeReply::json(200, Json::object()) });
        _faces.listAnswer = QString("BLOCKED");
        FeedRecorder feed({ ChangeKind::task });
        const std::optional<Task> changed = runTask(pickers.pickStatus(task("t/1")));
        QVERIFY(changed);
        QCOMPARE(changed->status, QStringLiteral("BLOCKED"));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/tasks/t%2F1/status"));
        QVERIFY(!runTask(pickers.pickStatus(task("t/1"))));
        QCOMPARE(_shown, QStringList({ "error:Could not change status" }));
        // The written task reaches the other pages that show it (the tasks
        // page under the task's page, the menu's counts); a failed write
        // tells nothing.
        ChangeFeed::current().flush();
        QCOMPARE(feed.changes,
            QList<Change>({ { ChangeKind::task, QStringLiteral("t/1"), ChangeWhat::updated } }));

        // Dismissed: nothing sent.
        _faces.listAnswer.reset();
        QVERIFY(!runTask(pickers.pickStatus(task("t1"))));
        QCOMPARE(_f->api.count("PUT", "/tasks/:id/status"), 2);
    }

    void assigneePicker_data()
    {
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<QString>("present"); // empty: unassigned
        QTest::addColumn<QString>("answer"); // empty: dismissed
        QTest::addColumn<QByteArray>("sent"); // empty: no request
        QTest::addColumn<QString>("toast");
        QTest::newRow("no permission")
            << false << "u1"
            << "u2" << QByteArray() << "error:You don't have permission to reassign tasks";
        QTest::newRow("unassigned again") << true << ""
                                          << "__unassign__" << QByteArray() << "";
        QTest::newRow("same member") << true << "u1"
                                     << "u1" << QByteArray() << "";
        QTest::newRow("dismissed") << true << "u1"
                                   << "" << QByteArray() << "";
        QTest::newRow("unassign") << true << "u1"
                                  << "__unassign__" << QByteArray(R"({"assignedTo":null})")
                                  << "success:Task unassigned";
        QTest::newRow("reassign") << true << ""
                                  << "u2" << QByteArray(R"({"assignedTo":"u2"})")
                                  << "success:Task reassigned";
    }
    void assigneePicker()
    {
        QFETCH(bool, permitted);
        QFETCH(QString, present);
        QFETCH(QString, answer);
        QFETCH(QByteArray, sent);
        QFETCH(QString, toast);
        _permitted = permitted;
        if (!answer.isEmpty())
            _faces.listAnswer = answer;
        _f->api.onJson("PUT", "/tasks/:id", 200, dataOf(taskJson("t1")));
        const Task t = present.isEmpty()
            ? task("t1")
            : task("t1", "PENDING", Json { { "assignedTo", present.toStdString() } });
        const QList<User> members { member("u1", QString("Ann")), member("u2", std::nullopt) };
        const std::optional<Task> changed
            = runTask(TaskPickers(services(), nullptr).pickAssignee(t, members));
        QCOMPARE(changed.has_value(), !sent.isEmpty());
        QCOMPARE(_f->api.count(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty())
            QCOMPARE_JSON(_f->api.lastRequest().json(), *json::parse(sent));
        QCOMPARE(_shown, toast.isEmpty() ? QStringList() : QStringList { toast });
        QCOMPARE(_faces.titles.isEmpty(), !permitted);
        if (permitted) {
            QCOMPARE(_faces.lastChoices.first().label, QStringLiteral("Unassigned"));
            QCOMPARE(_faces.lastChoices.last().label, QStringLiteral("Unknown"));
        }
    }

    void dueDatePicker()
    {
        // Picking a day writes noon UTC of that day, whatever the zone.
        _f->api.onSequence("PUT", "/tasks/:id",
            { FakeReply::json(200, dataOf(taskJson("t1"))), FakeReply::json(200, dataOf(taskJson("t1"))),
                FakeReply::json(200, Json { { "data", nullptr } }), FakeReply::json(200, Json::object()) });
        TaskPickers pickers(services(), nullptr);
        _faces.dueAnswer = { DueDateAnswer::Kind::picked, QDate(2026, 3, 3) };
        FeedRecorder feed({ ChangeKind::task });
        QVERIFY(runTask(pickers.pickDueDate(task("t1"))));
        ChangeFeed::current().flush();
        QCOMPARE(
            feed.changes, QList<Change>({ { ChangeKind::task, QStringLiteral("t1"), ChangeWhat::updated } }));
        QCOMPARE_JSON(_f->api.lastRequest().json(), (Json { { "dueDate", "2026-03-03T12:00:00.000Z" } }));
        QVERIFY(!_faces.lastDialog->offersClear);
        QCOMPARE(_faces.lastDialog->initial, QDate(2026, 3, 11));

        _faces.dueAnswer = { DueDateAnswer::Kind::cleared, QDate() };
        QVERIFY(runTask(
            pickers.pickDueDate(task("t1", "PENDING", Json { { "dueDate", "2026-03-01T12:00:00Z" } }))));
        QCOMPARE_JSON(_f->api.lastRequest().json(), (Json { { "dueDate", nullptr } }));
        QVERIFY(_faces.lastDialog->offersClear);
        QCOMPARE(_faces.lastDialog->initial, QDate(2026, 3, 1));

        QVERIFY(!runTask(
            pickers.pickDueDate(task("t1", "PENDING", Json { { "dueDate", "2026-03-01T12:00:00Z" } }))));
        _faces.dueAnswer = { DueDateAnswer::Kind::picked, QDate(2026, 4, 1) };
        QVERIFY(!runTask(pickers.pickDueDate(task("t1"))));
        QCOMPARE(_shown, QStringList({ "error:Could not clear due date", "error:Could not set due date" }));

        _faces.dueAnswer = {};
        QVERIFY(!runTask(pickers.pickDueDate(task("t1"))));
        QCOMPARE(_f->api.count(), 4);
    }

    void dueDialogKeepsTheFirstSelectionInBounds()
    {
        const QDateTime now(QDate(2026, 3, 11), QTime(10, 0));
        const DueDateDialog old = TaskPickers::dueDateDialog(QDateTime(QDate(2019, 1, 1), QTime(12, 0)), now);
        QCOMPARE(old.first, QDate(2025, 3, 11));
        QCOMPARE(old.initial, old.first);
        const DueDateDialog far = TaskPickers::dueDateDialog(QDateTime(QDate(2040, 1, 1), QTime(12, 0)), now);
        QCOMPARE(far.last, QDate(2026, 3, 11).addDays(1825));
        QCOMPARE(far.initial, far.last);
    }

    void dependencyPicker()
    {
        Json list
            = Json::array({ taskJson("self"), taskJson("child"), taskJson("waits-on"), taskJson("waiter"),
                taskJson("other", "PENDING", Json { { "description", "Call the PRINTER" } }) });
        _f->api.onJson("GET", "/tasks", 200, dataOf(list));
        _f->api.onJson("POST", "/tasks/:id/dependencies", 200, Json::object());
        _f->api.onJson("GET", "/tasks/:id", 200, dataOf(taskJson("self")));
        const Task self = task("self", "PENDING",
            Json { { "childTasks", Json::array({ taskJson("child") }) },
                { "dependsOn", Json::array({ Json { { "id", "waits-on" } } }) },
                { "blocking", Json::array({ Json { { "id", "waiter" } } }) } });
        QList<Task> all;
        for (const Json& t : list)
            all << Task::fromJson(t);
        const QList<Task> candidates = TaskPickers::dependencyCandidates(self, all);
        QStringList ids;
        for (const Task& t : candidates)
            ids << t.id;
        QCOMPARE(ids, QStringList({ "waiter", "other" }));
        QCOMPARE(TaskPickers::matchingCandidates(candidates, "   ").size(), 2);
        QCOMPARE(TaskPickers::matchingCandidates(candidates, " printer ").size(), 1);
        QCOMPARE(TaskPickers::matchingCandidates(candidates, "task WAITER").size(), 1);

        _faces.listAnswer = QString("other");
        QVERIFY(runTask(TaskPickers(services(), nullptr).pickDependency(self)));
        QCOMPARE_JSON(_f->api.lastRequest("POST", "/tasks/:id/dependencies").json(),
            (Json { { "dependsOnTaskId", "other" } }));
        QCOMPARE(_faces.titles, QStringList({ "Wait on which task?" }));

        // Nothing left to link.
        const Task lonely = task("self", "PENDING");
        _f->api.clearRoutes();
        DataCache::clear(TaskService::listCacheKey);
        _f->api.onJson("GET", "/tasks", 200, dataOf(Json::array({ taskJson("self") })));
        QVERIFY(!runTask(TaskPickers(services(), nullptr).pickDependency(lonely)));
        QCOMPARE(_shown.last(), QStringLiteral("error:No other tasks to link"));
    }

    void pickerOfAGonePageIsSilent()
    {
        auto* page = new QWidget;
        TasksServices s = services();
        s.chooseFromList = [page](QString, QList<TaskChoice>) -> QCoro::Task<std::optional<QString>> {
            delete page;
            co_return QString("BLOCKED");
        };
        QVERIFY(!runTask(TaskPickers(s, page).pickStatus(task("t1"))));
        QCOMPARE(_f->api.count(), 0);
        QVERIFY(_shown.isEmpty());
    }

    void boardColumns()
    {
        const QList<Task> pending { task("a"), task("b") };
        const QList<TaskBoardColumn> status = buildBoardColumns(pending, KanbanDimension::byStatus);
        QCOMPARE(labelsOf(status),
            QStringList({ "Not started:2", "Working on it:0", "Stuck:0", "Done:0", "Cancelled:0" }));
        QCOMPARE(status[2].tone, std::optional<TaskTone>(TaskTone::red));

        const QList<Task> odd { task("done", "DONE", Json { { "effectiveTags", Json::array({ "x" }) } }),
            task("hold", "ON_HOLD") };
        QCOMPARE(labelsOf(buildBoardColumns(odd, KanbanDimension::byStatus)),
            QStringList({ "Not started:0", "Working on it:0", "Stuck:0", "Done:0", "Cancelled:0" }));
        QCOMPARE(
            labelsOf(buildBoardColumns(odd, KanbanDimension::byTag)), QStringList({ "x:1", "Untagged:1" }));

        QList<Task> tagged;
        for (int i = 0; i < 3; ++i) {
            tagged << task(
                "l" + std::to_string(i), "PENDING", Json { { "effectiveTags", Json::array({ "print" }) } });
            tagged << task(
                "u" + std::to_string(i), "PENDING", Json { { "effectiveTags", Json::array({ "Print" }) } });
        }
        for (int i = 0; i < 4; ++i)
            tagged << task("z" + std::to_string(i), "PENDING",
                Json { { "effectiveTags", Json::array({ "zoo", "print" }) } });
        QCOMPARE(labelsOf(buildBoardColumns(tagged, KanbanDimension::byTag)),
            QStringList({ "print:7", "zoo:4", "Print:3" }));

        const QList<Task> people { task("n", "PENDING",
                                       Json { { "assignedTo", "u1" }, { "assignedToName", "Ann" } }),
            task("i", "PENDING", Json { { "assignedTo", "u1" } }),
            task("blank", "PENDING", Json { { "assignedTo", " " }, { "assignedToName", "" } }) };
        QCOMPARE(labelsOf(buildBoardColumns(people, KanbanDimension::byAssignee)),
            QStringList({ "Ann:1", "u1:1", "Unassigned:1" }));
        QCOMPARE(boardColumnInView(3, 2), 1);
        QCOMPARE(boardColumnInView(0, 0), 0);
    }

    void filterSheetWorkingCopy()
    {
        TaskFilterSheetModel model;
        model.ascending = false;
        QVERIFY(!model.showsClearAll()); // the direction alone does not count
        model.tapSort(TaskSortOption::priority);
        model.tapSort(TaskSortOption::priority);
        QCOMPARE(model.sort, TaskSortOption::priority);
        QVERIFY(!model.ascending);
        model.tapSort(TaskSortOption::alphabetical);
        QVERIFY(model.ascending);
        QVERIFY(model.showsClearAll());
        model.chooseAssignee("u1");
        model.clearAssignee();
        QVERIFY(!model.filters.assigneeId);
        model.toggleStatus("BLOCKED");
        model.toggleStatus("BLOCKED");
        QVERIFY(model.filters.statuses.isEmpty());
        QCOMPARE(TaskFilterSheetModel::statusChipLabel("IN_PROGRESS"), QStringLiteral("In Progress"));
        model.clearAll();
        QVERIFY(!model.showsClearAll());

        QList<User> members;
        for (int i = 0; i < 12; ++i)
            members << member(
                "u" + QString::number(i), i < 3 ? QString("Sam %1").arg(i) : QString("Lee %1").arg(i));
        members << member("nameless", std::nullopt);
        model.search = QString();
        QCOMPARE(model.memberRows(members).shown.size(), 10);
        QCOMPARE(model.memberRows(members).more, 3);
        model.search = "sAM";
        QCOMPARE(model.memberRows(members).shown.size(), 3);
        QCOMPARE(model.memberRows(members).more, 0);
    }

    // "Completed …" counts whole units back from the clock, in two far-apart
    // zones; from a week on it names the day.
    void completedAgo_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        for (const char* zone : { "Pacific/Auckland", "America/Los_Angeles" }) {
            const QString z = QString::fromLatin1(zone);
            QTest::addRow("%s now", zone) << z << qint64(59) << "Just now";
            QTest::addRow("%s minutes", zone) << z << qint64(59 * 60 + 59) << "59m ago";
            QTest::addRow("%s hours", zone) << z << qint64(3 * 3600 + 1800) << "3h ago";
            QTest::addRow("%s days", zone) << z << qint64(6 * 86400 + 86399) << "6d ago";
            QTest::addRow("%s future", zone) << z << qint64(-500) << "Just now";
        }
        // Ten days back from 10:00 on 11 March is 1 March in the clock's zone.
        QTest::addRow("ten days") << "Pacific/Auckland" << qint64(10 * 86400) << "1 Mar";
        QTest::addRow("ten days LA") << "America/Los_Angeles" << qint64(10 * 86400) << "1 Mar";
    }
    void completedAgo()
    {
        QFETCH(QString, zone);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        const QTimeZone tz(zone.toLatin1());
        const QDateTime now(QDate(2026, 3, 11), QTime(10, 0), tz);
        const TaskClock clock = TaskClock::fixed(now, tz);
        QCOMPARE(task_card::completedAgo(now.addSecs(-secondsAgo), clock), expected);
    }

    // The avatar letter and name: the member's name, then the task's
    // assignee name, then "U" and "Unassigned"; empty names count as none.
    // The task page's status and priority chips: their kit tones and the
    // priority's word, any letter case; unknown values fall to info and
    // "Medium".
    void metaStripTones()
    {
        using task_meta::Tone;
        const QList<std::pair<QString, Tone>> statuses { { "IN_PROGRESS", Tone::warning },
            { "blocked", Tone::critical }, { "Completed", Tone::success }, { "CANCELLED", Tone::neutral },
            { "PENDING", Tone::info }, { "DONE", Tone::info }, { "ON_HOLD", Tone::info },
            { "", Tone::info } };
        for (const auto& [status, tone] : statuses)
            QVERIFY2(task_meta::statusTone(status) == tone, qPrintable(status));
        const QList<std::tuple<QString, QString, Tone>> priorities { { "HIGH", "High", Tone::warning },
            { "high", "High", Tone::warning }, { "low", "Low", Tone::neutral },
            { "MEDIUM", "Medium", Tone::info }, { "URGENT", "Medium", Tone::info },
            { "", "Medium", Tone::info } };
        for (const auto& [priority, label, tone] : priorities) {
            QCOMPARE(task_meta::priorityLabel(priority), label);
            QVERIFY2(task_meta::priorityTone(priority) == tone, qPrintable(priority));
        }
    }

    // "Assigned to" on the task page, first match wins.
    void metaStripAssignee()
    {
        const QList<User> users { member("u1", QString("Uma One")), member("u2", std::nullopt),
            member("me", QString("Me Myself")) };
        const QList<std::pair<Json, QString>> cases {
            { Json::object(), "Yourself" },
            { Json { { "assignedTo", "  " }, { "assignedToName", "Someone" } }, "Yourself" },
            { Json { { "assignedTo", " me " }, { "assignedToName", "Me Myself" } }, "Yourself" },
            { Json { { "assignedTo", "u1" }, { "assignedToName", "  Server Name " } }, "Server Name" },
            { Json { { "assignedTo", "u1" } }, "Uma One" },
            { Json { { "assignedTo", " u2" } }, "u2@x.test" },
            { Json { { "assignedTo", "stranger" } }, "Assigned" },
        };
        for (const auto& [extra, expected] : cases)
            QCOMPARE(task_meta::assigneeText(task("t", "PENDING", extra), users, "me"), expected);
    }

    void assigneeFaces()
    {
        const QList<User> members { member("u1", QString("ann lee")), member("u2", QString()),
            member("u3", std::nullopt) };
        const auto face = [&](Json extra) -> QString {
            const task_card::AssigneeFace f = task_card::assigneeFace(task("t", "PENDING", extra), members);
            return f.letter + QLatin1Char('|') + f.name + QLatin1Char('|') + (f.assigned ? "1" : "0");
        };
        QCOMPARE(face(Json { { "assignedTo", "u1" }, { "assignedToName", "Other" } }),
            QStringLiteral("A|ann lee|1"));
        QCOMPARE(face(Json { { "assignedTo", "u2" }, { "assignedToName", "bo" } }), QStringLiteral("B|bo|1"));
        QCOMPARE(face(Json::object({ { "assignedTo", "u3" } })), QStringLiteral("U|Unassigned|1"));
        QCOMPARE(face(Json { { "assignedTo", "gone" }, { "assignedToName", "" } }),
            QStringLiteral("U|Unassigned|0"));
        QCOMPARE(face(Json::object({ { "assignedToName", "zoe" } })), QStringLiteral("Z|zoe|1"));
        QCOMPARE(face(Json::object()), QStringLiteral("U|Unassigned|0"));
    }

    // Rows: a task, its steps one level deeper while expanded (to any
    // depth), a loading row while they come; a collapsed task hides them.
    void listRowsFollowTheRowCache()
    {
        _f->api.on("GET", "/tasks", [](const FakeRequest& request, FakeResponder& responder) {
            const QString id = request.queryValue("parentTaskId");
            if (id == "a")
                responder.send(FakeReply::json(200,
                    dataOf(Json::array({ taskJson("a1", "PENDING", Json::object({ { "childCount", 1 } })),
                        taskJson("a2") }))));
            else if (id == "a1")
                responder.send(FakeReply::json(200, dataOf(Json::array({ taskJson("a1x") }))).after(150));
            else
                responder.send(FakeReply::json(200, dataOf(Json::array())));
        });
        TasksPageViewModel vm(services());
        const QList<Task> section { task("a", "PENDING", Json::object({ { "childCount", 2 } })), task("b") };
        const auto shape = [&vm, &section]() -> QString {
            QStringList out;
            for (const TaskListRow& row : vm.flattenRows(section))
                out << (row.loading ? QStringLiteral("…") : row.task->id) + QLatin1Char('@')
                        + QString::number(row.depth);
            return out.join(QLatin1Char(' '));
        };
        QCOMPARE(shape(), QStringLiteral("a@0 b@0"));
        runDetached(vm.rows().toggleExpanded("a"));
        QCOMPARE(shape(), QStringLiteral("a@0 …@1 b@0"));
        QTRY_COMPARE(shape(), QStringLiteral("a@0 a1@1 a2@1 b@0"));
        runDetached(vm.rows().toggleExpanded("a1"));
        QCOMPARE(shape(), QStringLiteral("a@0 a1@1 …@2 a2@1 b@0"));
        QTRY_COMPARE(shape(), QStringLiteral("a@0 a1@1 a1x@2 a2@1 b@0"));
        runDetached(vm.rows().toggleExpanded("a"));
        QCOMPARE(shape(), QStringLiteral("a@0 b@0"));
        // Expanding again reuses the steps: no second fetch.
        runDetached(vm.rows().toggleExpanded("a"));
        QCOMPARE(shape(), QStringLiteral("a@0 a1@1 a1x@2 a2@1 b@0"));
        QCOMPARE(_f->api.count("GET", "/tasks"), 2);
    }

    // Zoomed in a short pane, the page's header (the intro card, the board's
    // dimension switch and its strip of column tabs) keeps its full height
    // and the column below keeps room for its cards: the page scrolls as
    // one, the header leaving first; at a normal height the header stays.
    void theHeaderKeepsItsHeightInAShortZoomedPane_data()
    {
        QTest::addColumn<QSize>("pane");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1216x760 window at 2.0") << QSize(944, 704) << 2.0 << true;
        QTest::newRow("800x700 window at 2.0") << QSize(800, 644) << 2.0 << true;
        QTest::newRow("1280x800 window at 1.0") << QSize(1008, 744) << 1.0 << false;
        QTest::newRow("800x700 window at 0.6") << QSize(800, 644) << 0.6 << false;
    }
    void theHeaderKeepsItsHeightInAShortZoomedPane()
    {
        QFETCH(QSize, pane);
        QFETCH(qreal, zoom);
        QFETCH(bool, scrolls);
        Json tasks = Json::array();
        for (int i = 0; i < 12; ++i)
            tasks.push_back(taskJson("t" + std::to_string(i), i % 3 == 0 ? "IN_PROGRESS" : "PENDING"));
        servePage(tasks);
        TasksServices s = services();
        s.readPreference = [](QString) -> std::optional<QString> { return QString("grid"); };
        s.writePreference = [](QString, QString) {};
        // The pane inside a window, as the shell places it: a window of its
        // own would grow to the page's height for its width.
        QWidget window;
        window.resize(pane);
        auto* scope = new ZoomScope(&window);
        scope->setFactor(zoom);
        scope->setGeometry(window.rect());
        auto* column = new QVBoxLayout(scope);
        column->setContentsMargins(0, 0, 0, 0);
        auto* page = new TasksPage(s);
        column->addWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* faces = page->findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        // The cards: one column under a strip of tabs, or the columns side
        // by side in a wide pane.
        QScrollArea* cards = nullptr;
        QTRY_VERIFY(page->findChild<ElegantSegmentedControl*>());
        auto* dimensions = page->findChild<ElegantSegmentedControl*>();
        QWidget* board = dimensions->parentWidget();
        QWidget* strip
            = board->findChild<QWidget*>(QStringLiteral("taskBoardTabs"), Qt::FindDirectChildrenOnly);
        for (QScrollArea* area : board->findChildren<QScrollArea*>(Qt::FindDirectChildrenOnly))
            cards = area;
        if (auto* slide = board->findChild<QScrollArea*>(QStringLiteral("taskBoardPage")))
            cards = slide;
        QVERIFY(cards);
        auto* scaffold = page->findChild<AppScaffold*>();
        QVERIFY(scaffold);
        // The page settles its layout over a few turns (the faces, then the
        // cards): its choice to scroll as one comes with the last of them.
        QTRY_COMPARE(scaffold->scrollsAsOnePage(), scrolls);

        const auto keepsItsHeight = [](const QWidget* part) {
            const int wanted
                = part->hasHeightForWidth() ? part->heightForWidth(part->width()) : part->sizeHint().height();
            return std::clamp(wanted, part->minimumHeight(), part->maximumHeight()) == part->height();
        };
        QList<QWidget*> header;
        // The intro card, or the page's own bar where the shell draws none.
        if (scaffold->inlineIntroCard())
            header << scaffold->inlineIntroCard();
        else if (scaffold->appBar())
            header << scaffold->appBar();
        header << dimensions;
        if (strip)
            header << strip;
        QCOMPARE(strip != nullptr, cards->objectName() == QLatin1String("taskBoardPage"));
        for (QWidget* part : header)
            QVERIFY2(keepsItsHeight(part),
                qPrintable(
                    QStringLiteral("%1 %2 high").arg(part->metaObject()->className()).arg(part->height())));
        // Every column's tab shows whole, count and all, inside the page.
        if (strip) {
            const QList<QWidget*> tabs = strip->findChildren<QWidget*>(QStringLiteral("taskBoardTab"));
            QCOMPARE(tabs.size(), page->viewModel()->boardColumns().size());
            for (const QWidget* tab : tabs) {
                const QRect at(tab->mapTo(page, QPoint(0, 0)), tab->size());
                QVERIFY2(tab->isVisible() && tab->size() == tab->sizeHint() && page->rect().contains(at),
                    qPrintable(QStringLiteral("\"%1\" at %2,%3 %4x%5 in a page %6 wide")
                                   .arg(tab->accessibleName())
                                   .arg(at.x())
                                   .arg(at.y())
                                   .arg(at.width())
                                   .arg(at.height())
                                   .arg(page->width())));
            }
        }
        scaffold->setPageOffset(scaffold->pageRange());
        const QRect shown
            = QRect(cards->mapTo(scaffold, QPoint(0, 0)), cards->size()).intersected(scaffold->rect());
        QVERIFY2(shown.height() >= ZoomScope::px(scaffold, AppScaffold::shortPaneListRoom),
            qPrintable(QStringLiteral("cards shown %1 high").arg(shown.height())));
        QCOMPARE(scaffold->scrollsAsOnePage(), scrolls);
    }

    // A filter that leaves nothing shows the empty face with "Clear
    // filters", which clears them and brings the tasks back.
    void theEmptyFaceClearsTheFilters()
    {
        servePage(Json::array({ taskJson("t1") }));
        TasksServices s = services();
        s.readPreference = [](QString) -> std::optional<QString> { return QString("list"); };
        s.writePreference = [](QString, QString) {};
        TasksPage page(s);
        page.resize(800, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);

        TaskFilters filters;
        filters.tags = { QStringLiteral("nowhere") };
        page.viewModel()->setFilters(filters);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::empty);
        CleanButton* clear = nullptr;
        QTRY_VERIFY((clear = faces->currentFace()->findChild<CleanButton*>()) && clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QTRY_VERIFY(!page.viewModel()->state().filters.hasActiveFilters());
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
    }

    // The filter sheet's priority chips lead with a 12-pixel dot in the
    // priority's colour, chosen or not.
    void priorityChipsLeadWithTheirDot_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("high") << QStringLiteral("HIGH") << false << QColor::fromRgba(AppTheme::errorRed);
        QTest::newRow("medium, chosen")
            << QStringLiteral("MEDIUM") << true << QColor::fromRgba(AppTheme::warningAmber);
        QTest::newRow("low") << QStringLiteral("LOW") << false << QColor::fromRgba(AppTheme::checkGreen);
    }
    void priorityChipsLeadWithTheirDot()
    {
        QFETCH(QString, priority);
        QFETCH(bool, chosen);
        QFETCH(QColor, colour);
        servePage(Json::array({ taskJson("t1") }));
        TasksServices s = services();
        s.readPreference = [](QString) -> std::optional<QString> { return QString("list"); };
        s.writePreference = [](QString, QString) {};
        TasksPage page(s);
        page.resize(800, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().loaded.isSettled());
        if (chosen) {
            TaskFilters filters;
            filters.priorities = { priority };
            page.viewModel()->setFilters(filters);
        }
        ElegantIconButton* filter = nullptr;
        for (ElegantIconButton* b : page.findChildren<ElegantIconButton*>()) {
            if (b->toolTip() == QStringLiteral("Filter & Sort")
                || b->accessibleName() == QStringLiteral("Filter & Sort"))
                filter = b;
        }
        QVERIFY(filter);
        QTest::mouseClick(filter, Qt::LeftButton);
        QWidget* chip = nullptr;
        QTRY_VERIFY(
            (chip = page.window()->findChild<QWidget*>(QStringLiteral("filter-priority-") + priority)));
        QTRY_VERIFY(chip->isVisible() && chip->width() > 0);
        const QImage image = chip->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // The dot's middle: 6 pixels into it, after the chip's 24-pixel padding.
        const QColor dot = image.pixelColor(int((24 + 6) * dpr), image.height() / 2);
        QVERIFY2(std::abs(dot.red() - colour.red()) < 12 && std::abs(dot.green() - colour.green()) < 12
                && std::abs(dot.blue() - colour.blue()) < 12,
            qPrintable(dot.name() + QStringLiteral(" against ") + colour.name()));
        // As tall as the status chips beside it.
        CleanButton* pending = nullptr;
        for (CleanButton* b : page.window()->findChildren<CleanButton*>()) {
            if (b->text() == QStringLiteral("Pending"))
                pending = b;
        }
        QVERIFY(pending);
        QCOMPARE(chip->sizeHint().height(), pending->sizeHint().height());
    }

    // The list makes its rows as the scroll reaches them, not all at once;
    // the Done section starts closed and its rows are made when it opens.
    void listRowsAreMadeAsTheScrollComes()
    {
        Json list = Json::array();
        for (int i = 0; i < 300; ++i)
            list.push_back(taskJson("p" + std::to_string(i)));
        list.push_back(taskJson("done1", "COMPLETED"));
        servePage(list);
        TasksServices s = services();
        s.readPreference = [](QString) -> std::optional<QString> { return QString("list"); };
        s.writePreference = [](QString, QString) {};
        TasksPage page(s);
        page.resize(800, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().loaded.isSettled());
        QTRY_VERIFY(page.builtListItems() > 0);
        const int first = page.builtListItems();
        QVERIFY2(first < 150, qPrintable(QString::number(first)));
        // The list scrolls once its rows are laid out, which may take a turn
        // of the event loop after they are built.
        QScrollArea* area = nullptr;
        const auto scrolling = [&page, &area] {
            for (QScrollArea* a : page.findChildren<QScrollArea*>()) {
                if (a->verticalScrollBar()->maximum() > 0)
                    area = a;
            }
            return area != nullptr;
        };
        QTRY_VERIFY(scrolling());
        for (int i = 0; i < 60 && page.builtListItems() < 302; ++i) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        // The Not started header and its 300 rows, then the Done header.
        QCOMPARE(page.builtListItems(), 302);
        QVERIFY(!page.doneOpen());
    }

    // The anchored popup: the search keeps the rows whose search text holds
    // the trimmed query (any case), a tapped row is the answer, Esc or the
    // anchor going away answers nothing.
    void choicePopup()
    {
        QList<TaskChoice> choices { { "u1", "Ann Lee", false }, { "u2", "Bo Ng", true },
            { "t9", "Print flyers · Today", false, "Print flyers\nfor the hall" } };
        QCOMPARE(TaskChoicePopup::matching(choices, "  "), QList<int>({ 0, 1, 2 }));
        QCOMPARE(TaskChoicePopup::matching(choices, " AN "), QList<int>({ 0 }));
        QCOMPARE(TaskChoicePopup::matching(choices, "hall"), QList<int>({ 2 }));
        QCOMPARE(TaskChoicePopup::matching(choices, "today"), QList<int>());

        QWidget window;
        window.resize(600, 500);
        auto* anchor = new QWidget(&window);
        anchor->setGeometry(20, 20, 100, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::optional<std::optional<QString>> answer;
        const auto open = [&] {
            answer.reset();
            runDetached([](QWidget* at, QList<TaskChoice> list,
                            std::optional<std::optional<QString>>* out) -> QCoro::Task<> {
                *out = co_await TaskChoicePopup::choose(
                    at, QStringLiteral("Assign to"), list, TaskChoiceSearch::byLabel);
            }(anchor, choices, &answer));
        };
        const auto popup = [&window] { return window.findChild<TaskChoicePopup*>(); };
        open();
        QTRY_VERIFY(popup() && popup()->isVisible());
        popup()->setQuery("bo");
        QCOMPARE(popup()->shownValues(), QStringList { "u2" });
        popup()->pick("u2");
        QTRY_VERIFY(answer);
        QCOMPARE(*answer, std::optional<QString>("u2"));
        QTRY_VERIFY(!popup());

        open();
        QTRY_VERIFY(popup() && popup()->isVisible());
        QTest::keyClick(popup(), Qt::Key_Escape);
        QTRY_VERIFY(answer);
        QVERIFY(!answer->has_value());
        QTRY_VERIFY(!popup());

        open();
        QTRY_VERIFY(popup());
        delete anchor;
        QTRY_VERIFY(answer);
        QVERIFY(!answer->has_value());
    }

    // The search field and its hint follow the kind of search asked for,
    // whatever the popup's title.
    void choicePopupSearchHint_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint"); // empty: no search field
        QTest::newRow("none") << int(TaskChoiceSearch::none) << "Wait on which task?" << QString();
        QTest::newRow("labels") << int(TaskChoiceSearch::byLabel) << "Wait on which task?"
                                << "Search";
        QTest::newRow("title and description") << int(TaskChoiceSearch::byTitleOrDescription) << ""
                                               << "Search by title or description";
    }

    void choicePopupSearchHint()
    {
        QFETCH(int, search);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QWidget window;
        auto* anchor = new QWidget(&window);
        const TaskChoicePopup popup(
            anchor, title, { { "u1", "Ann Lee", false } }, static_cast<TaskChoiceSearch>(search));
        const QLineEdit* field = popup.findChild<QLineEdit*>();
        QCOMPARE(field != nullptr, !hint.isEmpty());
        if (field)
            QCOMPARE(field->placeholderText(), hint);
    }

    // Without scripted faces the status picker opens the popup at its anchor
    // and writes what is tapped there.
    void statusPickerOpensAtItsAnchor()
    {
        _f->api.onJson("PUT", "/tasks/:id/status", 200, dataOf(taskJson("t1", "BLOCKED")));
        TasksServices s = services();
        s.chooseFromList = nullptr;
        QWidget window;
        window.resize(600, 500);
        auto* anchor = new QWidget(&window);
        anchor->setGeometry(40, 40, 80, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::optional<std::optional<Task>> answer;
        runDetached([](TasksServices services, QWidget* page, QWidget* at, Task t,
                        std::optional<std::optional<Task>>* out) -> QCoro::Task<> {
            const TaskPickers pickers(services, page, taskChoicePopupAt(at));
            *out = co_await pickers.pickStatus(t);
        }(s, &window, anchor, task("t1"), &answer));
        TaskChoicePopup* popup = nullptr;
        QTRY_VERIFY((popup = window.findChild<TaskChoicePopup*>()));
        QCOMPARE(popup->shownValues(), QStringList({ "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED" }));
        const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
        QVERIFY(popup->geometry().top() >= below.y());
        popup->pick("BLOCKED");
        QTRY_VERIFY(answer);
        QVERIFY(answer->has_value());
        QCOMPARE((*answer)->status, QStringLiteral("BLOCKED"));
    }

    void swipes_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<qreal>("dx");
        QTest::addColumn<qreal>("dy");
        QTest::addColumn<int>("expected");
        QTest::newRow("left drag: next") << 1 << -80.0 << 10.0 << 2;
        QTest::newRow("right drag: previous") << 1 << 80.0 << -10.0 << 0;
        QTest::newRow("short") << 1 << -59.0 << 0.0 << 1;
        QTest::newRow("more tall than wide") << 1 << -80.0 << 90.0 << 1;
        QTest::newRow("past the last") << 3 << -200.0 << 0.0 << 3;
        QTest::newRow("before the first") << 0 << 200.0 << 0.0 << 0;
        QTest::newRow("stored past the end") << 9 << 0.0 << 0.0 << 3;
    }
    void swipes()
    {
        QFETCH(int, current);
        QFETCH(qreal, dx);
        QFETCH(qreal, dy);
        QFETCH(int, expected);
        QCOMPARE(boardColumnAfterSwipe(current, 4, dx, dy, 60), expected);
    }

    // On a narrow board a sideways drag over the column turns to the next
    // one and does not open the card it started on.
    void narrowBoardSwipes()
    {
        Json list = Json::array({ taskJson("p1"), taskJson("w1", "IN_PROGRESS") });
        servePage(list);
        TasksServices s = services();
        s.readPreference = [](QString key) -> std::optional<QString> {
            if (key == TasksPageViewModel::viewModeKey)
                return QString("grid");
            return std::nullopt;
        };
        s.writePreference = [](QString, QString) {};
        TasksPage page(s);
        page.resize(600, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.viewModel()->state().loaded.isSettled());
        QWidget* column = nullptr;
        QTRY_VERIFY((column = page.findChild<QWidget*>("taskBoardPage")));
        QCOMPARE(page.viewModel()->state().boardColumn, 0);
        QWidget* viewport = static_cast<QScrollArea*>(column)->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(300, 100));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(150, 110));
        QTRY_COMPARE(page.viewModel()->state().boardColumn, 1);
        QVERIFY(_pushed.isEmpty());
        // A tap is no swipe.
        QTRY_VERIFY((column = page.findChild<QWidget*>("taskBoardPage")));
        viewport = static_cast<QScrollArea*>(column)->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(fakeSettle());
        QCOMPARE(page.viewModel()->state().boardColumn, 1);
    }

    // A tab of the narrow board slides to its column in 220 ms, easing out:
    // the new column comes in from the side of the tab.
    void boardTabsSlide()
    {
        Json list = Json::array({ taskJson("p1"), taskJson("w1", "IN_PROGRESS") });
        servePage(list);
        TasksServices s = services();
        s.readPreference = [](QString key) -> std::optional<QString> {
            if (key == TasksPageViewModel::viewModeKey)
                return QString("grid");
            return std::nullopt;
        };
        s.writePreference = [](QString, QString) {};
        TasksPage page(s);
        page.resize(600, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.viewModel()->state().loaded.isSettled());
        QList<QWidget*> tabs;
        QTRY_COMPARE((tabs = page.findChildren<QWidget*>("taskBoardTab")).size(), 5);
        QVERIFY(!page.findChild<QWidget*>("taskBoardSlide"));
        // The tab in view does nothing.
        QTest::mouseClick(tabs[0], Qt::LeftButton);
        QVERIFY(fakeSettle());
        QVERIFY(!page.findChild<QWidget*>("taskBoardSlide"));
        QTest::mouseClick(tabs[2], Qt::LeftButton);
        QTRY_COMPARE(page.viewModel()->state().boardColumn, 2);
        QWidget* slide = nullptr;
        QTRY_VERIFY((slide = page.findChild<QWidget*>("taskBoardSlide")));
        auto* animation = slide->findChild<QVariantAnimation*>("taskBoardSlideAnimation");
        QVERIFY(animation);
        QCOMPARE(animation->duration(), 220);
        QCOMPARE(animation->easingCurve().type(), QEasingCurve::OutCubic);
        QWidget* column = slide->findChild<QWidget*>("taskBoardPage");
        QVERIFY(column);
        // Coming in from the right while the slide runs, in place at its end.
        QTRY_VERIFY_WITH_TIMEOUT(column->x() > 0, 200);
        QTRY_COMPARE(column->x(), 0);
        QCOMPARE(column->width(), slide->width());
    }

    // "By status | By tag | By assignee" switches the board, which is built
    // again: the focus stays on the switch, with its ring after keys and
    // quietly after a click.
    void theBoardSwitchKeepsTheFocus_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on the last segment
        QTest::addColumn<int>("dimension");
        QTest::newRow("Right") << int(Qt::Key_Right) << 1;
        QTest::newRow("Right, Right") << int(Qt::Key_Right) << 2;
        QTest::newRow("click") << 0 << 2;
    }
    void theBoardSwitchKeepsTheFocus()
    {
        QFETCH(int, key);
        QFETCH(int, dimension);
        servePage(Json::array({ taskJson("p1"), taskJson("w1", "IN_PROGRESS") }));
        TasksServices s = services();
        s.readPreference = [](QString key) -> std::optional<QString> {
            if (key == TasksPageViewModel::viewModeKey)
                return QString("grid");
            return std::nullopt;
        };
        s.writePreference = [](QString, QString) {};
        TasksPage page(s);
        page.resize(1100, 700);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        ElegantSegmentedControl* dimensions = nullptr;
        QTRY_VERIFY((dimensions = page.findChild<ElegantSegmentedControl*>()));
        QCOMPARE(dimensions->selectedIndex(), 0);
        dimensions->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < dimension; ++step) {
            QPointer<ElegantSegmentedControl> before = dimensions;
            if (key) {
                QTest::keyClick(dimensions, Qt::Key(key));
            } else {
                const int w = dimensions->width();
                QTest::mouseClick(
                    dimensions, Qt::LeftButton, {}, QPoint(w - w / 6, dimensions->height() / 2));
                step = dimension;
            }
            // The board is built again, its switch with it.
            QTRY_VERIFY(!before);
            QTRY_VERIFY((dimensions = page.findChild<ElegantSegmentedControl*>()));
            QTRY_VERIFY(dimensions->hasFocus());
        }
        QCOMPARE(dimensions->selectedIndex(), dimension);
        QCOMPARE(int(page.viewModel()->state().dimension), dimension);
        QCOMPARE(drawsFocusRing(dimensions), key != 0);
    }

    // At every zoom the narrow board's tabs and the dimension switch are
    // as wide as their labels drawn at that zoom: no label is cut short.
    void boardLabelsHoldTheirTextAtEveryZoom_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("0.6") << 0.6;
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2.0") << 2.0;
    }
    void boardLabelsHoldTheirTextAtEveryZoom()
    {
        QFETCH(qreal, zoom);
        Json list = Json::array({ taskJson("p1"), taskJson("w1", "IN_PROGRESS") });
        servePage(list);
        TasksServices s = services();
        s.readPreference = [](QString key) -> std::optional<QString> {
            if (key == TasksPageViewModel::viewModeKey)
                return QString("grid");
            return std::nullopt;
        };
        s.writePreference = [](QString, QString) {};
        ZoomScope scope;
        scope.setFactor(zoom);
        auto* layout = new QVBoxLayout(&scope);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new TasksPage(s, &scope);
        layout->addWidget(page);
        scope.resize(int(600 * zoom), int(700 * zoom));
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QTRY_VERIFY(page->viewModel()->state().loaded.isSettled());
        QList<QWidget*> tabs;
        QTRY_COMPARE((tabs = page->findChildren<QWidget*>("taskBoardTab")).size(), 5);
        QVERIFY(fakeSettle());
        const TextSpec tabText { 14, 600, 0.2, 1.4 };
        for (QWidget* tab : std::as_const(tabs)) {
            const qreal text = KitPaint::textWidth(tab, tabText, tab->accessibleName());
            QVERIFY2(tab->width() >= text + 20 * zoom,
                qPrintable(QStringLiteral("%1: %2 px for %3 px of text")
                               .arg(tab->accessibleName())
                               .arg(tab->width())
                               .arg(text)));
            QCOMPARE(tab->height(), ZoomScope::px(tab, 36));
        }
        auto* dimensions = page->findChild<ElegantSegmentedControl*>();
        QVERIFY(dimensions);
        const qreal segment = dimensions->pxf(dimensions->segmentWidth());
        QVERIFY(dimensions->width() >= int(segment * allKanbanDimensions().size()));
        const QFontMetricsF metrics(KitPaint::font(dimensions, SegmentedStyles::standard.selected));
        for (const KanbanDimension d : allKanbanDimensions()) {
            const QString label = kanbanDimensionLabel(d);
            QCOMPARE(metrics.elidedText(label, Qt::ElideRight, segment - dimensions->pxf(8)), label);
        }
    }

    // F5 reloads the list and builds its cards again: the focus stays on the
    // same task's card (or its completion box), as it showed before, and the
    // next Tab goes on from there, in the list and on the board.
    void refreshKeepsTheFocusedCard_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("onBox");
        QTest::newRow("list card") << "list" << false;
        QTest::newRow("list completion box") << "list" << true;
        QTest::newRow("board card") << "board" << false;
    }
    void refreshKeepsTheFocusedCard()
    {
        QFETCH(QString, view);
        QFETCH(bool, onBox);
        servePage(
            Json::array({ taskJson("p1", "PENDING"), taskJson("p2", "PENDING"), taskJson("p3", "PENDING") }));
        TasksServices s = services();
        s.readPreference = [view](QString) -> std::optional<QString> { return view; };
        s.writePreference = [](QString, QString) {};
        TasksPage page(s);
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QApplication::setActiveWindow(&page);
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("task:p2")));
        QPointer<QWidget> card = page.findChild<QWidget*>(QStringLiteral("task:p2"));
        QWidget* target = onBox ? card->findChild<TaskCompletionBox*>() : card;
        if (onBox && !target)
            QSKIP("the board's cards hold no completion box");
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        const int loads = _f->api.count("GET", "/tasks");

        QTest::keyClick(target, Qt::Key_F5);
        QTRY_VERIFY(_f->api.count("GET", "/tasks") > loads);
        // Built again: the old card goes, the focus lands on the new one.
        QTRY_VERIFY(!card);
        QTRY_VERIFY(QApplication::focusWidget());
        QWidget* focused = QApplication::focusWidget();
        QWidget* again = page.findChild<QWidget*>(QStringLiteral("task:p2"));
        QVERIFY(again);
        QVERIFY2(focused == again
                || (onBox && again->isAncestorOf(focused) && qobject_cast<TaskCompletionBox*>(focused)),
            qPrintable(
                QString::fromLatin1(focused->metaObject()->className()) + " " + focused->objectName()));
    }

    // The list's card: a priority bar in the priority's colour, the 22-pixel
    // completion box (green and ticked when done), a done card at 70 %.
    void listCardParts()
    {
        Json list = Json::array({ taskJson("p1", "PENDING", Json { { "priority", "HIGH" } }),
            taskJson("c1", "COMPLETED", Json { { "priority", "low" } }) });
        servePage(list);
        TasksServices s = services();
        s.readPreference = [](QString) -> std::optional<QString> { return QString("list"); };
        s.writePreference = [](QString, QString) {};
        TasksPage page(s);
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.viewModel()->state().loaded.isSettled());
        QTRY_COMPARE(page.findChildren<TaskCompletionBox*>().size(), 1);
        TaskCompletionBox* open = page.findChildren<TaskCompletionBox*>().first();
        QVERIFY(!open->completed());
        QCOMPARE(open->size(), QSize(22, 22));
        QCOMPARE(page.findChild<TaskPriorityBar*>()->colour(), QColor(0xE53E3E));
        QVERIFY(page.findChild<TaskPriorityBar*>()->height() >= 64);
        QWidget* card = open->parentWidget();
        while (card && !qobject_cast<ElegantCard*>(card))
            card = card->parentWidget();
        QVERIFY(card);
        QVERIFY(!card->graphicsEffect());

        // The Done section opened: its card is drawn at 70 %.
        QTRY_VERIFY(page.findChild<QWidget*>("tasksDoneHeader"));
        QWidget* header = page.findChild<QWidget*>("tasksDoneHeader");
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(page.findChildren<TaskCompletionBox*>().size(), 2);
        TaskCompletionBox* done = nullptr;
        for (TaskCompletionBox* b : page.findChildren<TaskCompletionBox*>())
            if (b->completed())
                done = b;
        QVERIFY(done);
        QWidget* doneCard = done->parentWidget();
        while (doneCard && !qobject_cast<ElegantCard*>(doneCard))
            doneCard = doneCard->parentWidget();
        QVERIFY(doneCard);
        auto* dim = qobject_cast<QGraphicsOpacityEffect*>(doneCard->graphicsEffect());
        QVERIFY(dim);
        QCOMPARE(dim->opacity(), 0.7);

        // A click on the open box ticks the task.
        _f->api.onJson("PUT", "/tasks/:id/status", 200, dataOf(taskJson("p1", "COMPLETED")));
        QTest::mouseClick(open, Qt::LeftButton);
        QTRY_COMPARE(_f->api.count("PUT", "/tasks/:id/status"), 1);
    }

    void pageLoadsFiltersAndReports()
    {
        Json list = Json::array(
            { taskJson("p1", "PENDING", Json { { "effectiveTags", Json::array({ "b", "a" }) } }),
                taskJson("w1", "IN_PROGRESS",
                    Json { { "effectiveTags", Json::array({ "a" }) }, { "assignedToName", "Ann" },
                        { "dueDate", "2026-03-12T12:00:00Z" } }),
                taskJson("p2", "PENDING"), taskJson("w2", "IN_PROGRESS"), taskJson("w3", "in_progress") });
        _f->api.onJson("GET", "/tasks", 200, dataOf(list));
        _f->api.onJson("GET", "/teams/members", 200,
            Json { { "status", "success" },
                { "data", Json::array({ Json { { "userId", "u1" }, { "name", "Ann" } } }) } });
        TasksPageViewModel vm(services());
        vm.start();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        QCOMPARE(vm.tasks().size(), 5);
        QCOMPARE(vm.members().size(), 1);
        QCOMPARE(vm.availableTags(), QStringList({ "a", "b" }));

        // The snapshot counts labels in the order they first show.
        ScreenSnapshot snapshot = vm.buildScreenSnapshot();
        QCOMPARE(snapshot.source, QStringLiteral("tasks.list"));
        QCOMPARE(snapshot.modules.first().moduleId, QStringLiteral("tasks.list"));
        QCOMPARE(snapshot.modules.first().summary, std::optional<QString>("3 Working on it, 2 Not started"));
        QVERIFY(snapshot.modules.first().envelope["tasks"][0]["assignedTo"] == Json("Ann"));

        // Only a tag filter: an empty summary, the button lit.
        vm.setFilters(TaskFilters { .tags = { "zzz" } });
        QCOMPARE(vm.filterSummary(), QString());
        QVERIFY(vm.filterButtonLit());
        snapshot = vm.buildScreenSnapshot();
        QCOMPARE(snapshot.modules.first().moduleId, QStringLiteral("tasks.empty"));
        QCOMPARE(snapshot.modules.first().summary, std::optional<QString>("No tasks yet."));
        vm.setFilters(TaskFilters { .statuses = { "PENDING", "BLOCKED" },
            .assigneeId = QString("u1"),
            .dueDateFilter = TaskDueDateFilter::thisWeek });
        QCOMPARE(vm.filterSummary(), QStringLiteral("Status: 2 · Assignee: 1 · This Week"));
        vm.clearFilters();
        vm.setSort(TaskSortOption::priority);
        QVERIFY(vm.filterButtonLit());
        QVERIFY(!vm.state().filters.hasActiveFilters());

        // The width decides until the view is toggled, then the stored choice.
        QVERIFY(vm.showsBoard(1000));
        QVERIFY(!vm.showsBoard(899));
        vm.toggleView(899);
        QVERIFY(vm.showsBoard(899) && vm.showsBoard(400));
        QCOMPARE(_f->prefs->getString(TasksPageViewModel::viewModeKey), std::optional<QString>("grid"));
        vm.setDimension(KanbanDimension::byTag);
        QCOMPARE(_f->prefs->getString(TasksPageViewModel::dimensionKey), std::optional<QString>("tag"));
    }

    void storedChoicesAreReadAtStart()
    {
        _f->api.onJson("GET", "/tasks", 200, dataOf(Json::array()));
        _f->prefs->setString(TasksPageViewModel::viewModeKey, "list");
        _f->prefs->setString(TasksPageViewModel::dimensionKey, "assignee");
        TasksPageViewModel vm(services());
        vm.start();
        QVERIFY(!vm.showsBoard(2000));
        QCOMPARE(vm.state().dimension, KanbanDimension::byAssignee);
        _f->prefs->setString(TasksPageViewModel::dimensionKey, "columns");
        TasksPageViewModel other(services());
        other.start();
        QCOMPARE(other.state().dimension, KanbanDimension::byStatus);
    }

    void anOlderLoadIsDropped()
    {
        FakeReply slow = FakeReply::json(200, dataOf(Json::array({ taskJson("old") })));
        slow.delayMs = 300;
        _f->api.onSequence(
            "GET", "/tasks", { slow, FakeReply::json(200, dataOf(Json::array({ taskJson("new") }))) });
        TasksPageViewModel vm(services());
        vm.load();
        QVERIFY(_f->api.waitForRequests("GET", "/tasks", 1));
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        QCOMPARE(vm.tasks().first().id, QStringLiteral("new"));
        // The slow answer arrives (and lands in the cache), but not on the page.
        QTRY_VERIFY(_f->prefs->getString(TaskService::listCacheKey + "_data")->contains("old"));
        QCoreApplication::processEvents();
        QCOMPARE(vm.tasks().first().id, QStringLiteral("new"));
    }

    void cardStatusChanges()
    {
        _f->api.onJson("GET", "/tasks", 200,
            dataOf(Json::array(
                { taskJson("t1"), taskJson("stuck", "BLOCKED"), taskJson("done", "COMPLETED") })));
        _f->api.onSequence("PUT", "/tasks/:id/status",
            { FakeReply::json(200, dataOf(taskJson("t1", "COMPLETED"))),
                FakeReply::json(200, Json::object()) });
        TasksPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());

        vm.toggleCompletion(vm.tasks()[1]);
        QCOMPARE(_shown, QStringList({ "info:Change status from the badge to keep the blocker context" }));
        QCOMPARE(_f->api.count("PUT", "/tasks/:id/status"), 0);

        vm.toggleCompletion(vm.tasks()[0]);
        QTRY_COMPARE(vm.tasks()[0].status, QStringLiteral("COMPLETED"));
        QCOMPARE_JSON(_f->api.lastRequest().json(), (Json { { "status", "COMPLETED" } }));
        QVERIFY(vm.state().updating.isEmpty());

        // No task in the answer: the old status stays and the failure shows.
        vm.toggleCompletion(vm.tasks()[2]);
        QTRY_COMPARE(_shown.size(), 2);
        QCOMPARE(_shown.last(), QStringLiteral("error:Failed to update status"));
        QVERIFY(_f->api.lastRequest().json()["status"] == Json("PENDING"));
        QCOMPARE(vm.tasks()[2].status, QStringLiteral("COMPLETED"));
        QVERIFY(vm.state().updating.isEmpty());
    }

    void openingATask()
    {
        _f->api.onJson("GET", "/tasks", 200, dataOf(Json::array({ taskJson("t 1") })));
        TasksPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().loaded.isSettled());
        vm.openTask("t 1");
        QCOMPARE(_pushed, QStringList({ "/tasks/t%201" }));
        QVERIFY(fakeSettle());
        const int before = _f->api.count("GET", "/tasks");
        // Changed on its page: that task is read into the row, the list
        // stays.
        _f->api.onJson("GET", "/tasks/:id", 200, dataOf(taskJson("t 1", "BLOCKED")));
        ChangeFeed::current().publish(ChangeKind::task, QStringLiteral("t 1"), ChangeWhat::updated);
        QTRY_COMPARE(vm.tasks().first().status, QStringLiteral("BLOCKED"));
        QCOMPARE(_f->api.count("GET", "/tasks/:id"), 1);
        QCOMPARE(_f->api.count("GET", "/tasks"), before);
        // Deleted there: the list reloads, once.
        ChangeFeed::current().publish(ChangeKind::task, QStringLiteral("t 1"), ChangeWhat::deleted);
        QTRY_COMPARE(_f->api.count("GET", "/tasks"), before + 1);
        QTRY_VERIFY(vm.state().loaded.isSettled());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("GET", "/tasks"), before + 1);
        // A changed task unknown to the list changes only the row cache.
        vm.applyChangedTask(task("elsewhere"));
        QCOMPARE(vm.tasks().size(), 1);
        QVERIFY(vm.rows().getCachedTask("elsewhere"));
    }

    // The task's attach dialog opens in the user's documents, not in the
    // folder the program was started from.
    void documentDialogOpensInTheDocuments()
    {
        const QString documents
            = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(QDir(documents).exists());
        QVERIFY(documents != QDir::cleanPath(QDir::currentPath()));
        const TasksServices bare;
        std::optional<QCoro::Task<std::optional<QString>>> pick;
        QCOMPARE(fileDialogFolder([&] { pick.emplace(bare.pickDocumentFile()); }), documents);
        QVERIFY(pick && pick->isReady());
    }
};

VESK_TEST_MAIN(TstTasksViewModels)
#include "tst_tasks_view_models.moc"
