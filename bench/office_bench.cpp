// Prints how long the office screens' data work takes on large lists:
// sorting, filtering and grouping 2,000 tasks, the board's columns for 1,000
// tasks in each grouping, one keystroke of the filter sheet's assignee search
// over 500 members, and choosing a calendar day among 2,000 events; and of
// the real pages against a loopback host: the tasks page's first screen of
// 1,000 tasks once their answer is in, its switch from list to board, and
// one "manage" switch of the member permission editor (the editor redrawn
// and painted). Median and worst over repeated runs, each against its
// target. Figures to watch; not a test.

#include "bench_report.h"
#include "data/planning/task_sort_options.h"
#include "fake_host.h"
#include "features/calendar/calendar_view_model.h"
#include "features/tasks/task_board_columns.h"
#include "features/tasks/task_filter_sheet.h"
#include "features/tasks/tasks_page.h"
#include "features/team/member_edit_view_model.h"
#include "features/team/team_pages.h"
#include "signed_in_session.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTimeZone>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 50;

QList<Task> makeTasks(int count)
{
    static const char* const statuses[]
        = { "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED", "CANCELLED", "DONE" };
    static const char* const priorities[] = { "HIGH", "MEDIUM", "LOW", "URGENT", "NORMAL", "" };
    const QDateTime base(QDate(2026, 3, 11), QTime(12, 0), Qt::UTC);
    QList<Task> tasks;
    tasks.reserve(count);
    for (int i = 0; i < count; ++i) {
        Task t;
        t.id = QStringLiteral("task-") + QString::number(i);
        t.title = QStringLiteral("Task number %1 about the launch").arg(i);
        t.status = QString::fromLatin1(statuses[i % 6]);
        t.priority = QString::fromLatin1(priorities[i % 6]);
        if (i % 5 != 0)
            t.dueDate = base.addDays((i % 40) - 20);
        t.createdAt = base.addSecs(-i * 60);
        t.assignedTo = QStringLiteral("u") + QString::number(i % 30);
        if (i % 4 != 0)
            t.assignedToName = QStringLiteral("Member %1").arg(i % 30);
        t.effectiveTags = { QStringLiteral("tag%1").arg(i % 12), QStringLiteral("area%1").arg(i % 5) };
        tasks << t;
    }
    return tasks;
}

Json taskJsonAt(int i)
{
    static const char* const statuses[] = { "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED", "CANCELLED" };
    Json t { { "id", "task-" + std::to_string(i) },
        { "title", "Task number " + std::to_string(i) + " about the launch" }, { "status", statuses[i % 5] },
        { "priority", i % 3 == 0 ? "HIGH" : "LOW" }, { "createdAt", "2026-01-01T00:00:00Z" },
        { "updatedAt", "2026-03-10T08:00:00Z" }, { "assignedTo", "u" + std::to_string(i % 30) },
        { "assignedToName", "Member " + std::to_string(i % 30) },
        { "effectiveTags", Json::array({ "tag" + std::to_string(i % 12) }) } };
    if (i % 5 != 0)
        t["dueDate"] = "2026-03-" + std::to_string(10 + i % 15) + "T12:00:00Z";
    return t;
}

// Spins the event loop until `done` holds (at most 10 s).
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The tasks page's first screen after the data, and the list-to-board switch.
void tasksPage(FakeHost& host, std::vector<double>& first, std::vector<double>& toBoard)
{
    Json list = Json::array();
    for (int i = 0; i < 1000; ++i)
        list.push_back(taskJsonAt(i));
    host.onJson("GET", "/tasks", 200, Json { { "data", list } });
    host.onJson("GET", "/teams/members", 200, Json { { "status", "success" }, { "data", Json::array() } });
    for (int r = 0; r < 10; ++r) {
        // Each run waits for the server's answer, not the list kept from the
        // run before.
        TaskService::invalidateListCaches();
        TasksServices services;
        services.readPreference = [](QString) -> std::optional<QString> { return QString("list"); };
        services.writePreference = [](QString, QString) {};
        TasksPage page(services);
        page.resize(1280, 800);
        page.show();
        QElapsedTimer timer;
        bool timing = false;
        QObject::connect(page.viewModel(), &ViewModel::changed, &page, [&] {
            if (!timing && !page.viewModel()->state().loaded.isLoading()) {
                timing = true;
                timer.start();
            }
        });
        if (!spinUntil([&] { return timing && page.builtListItems() > 0; }))
            return;
        page.repaint();
        first.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        page.viewModel()->toggleView(page.window()->width());
        // The board is drawn on the next turn: its grouping control shows it.
        if (!spinUntil([&] { return page.findChild<ElegantSegmentedControl*>() != nullptr; }))
            return;
        QCoreApplication::processEvents();
        page.repaint();
        toBoard.push_back(double(timer.nsecsElapsed()) / 1e6);
        page.viewModel()->toggleView(page.window()->width());
        spinUntil([&] { return page.findChild<ElegantSegmentedControl*>() == nullptr; });
    }
}

// One "manage" switch of the permission editor: the flags change, the
// editor is drawn again and painted.
void manageSwitch(FakeHost& host, std::vector<double>& out)
{
    Json permissions = Json::object();
    for (const QString& key : member_permissions::savedOrder())
        permissions[key.toStdString()] = key.endsWith(QLatin1String("_view"));
    host.onJson("GET", "/teams/members/:id", 200,
        Json { { "status", "success" },
            { "data",
                { { "userId", "u1" }, { "name", "Ann Lee" }, { "email", "ann@team.test" },
                    { "role", "MEMBER" }, { "permissions", permissions } } } });
    TeamServices services;
    services.hasPermission = [](QString) { return true; };
    TeamMemberEditPage page(QStringLiteral("u1"), services);
    page.resize(1280, 800);
    page.show();
    if (!spinUntil([&] { return page.viewModel()->state().member.isSettled(); }))
        return;
    QCoreApplication::processEvents();
    QStringList manageKeys;
    for (const member_permissions::Group& g : member_permissions::groups())
        for (const member_permissions::Row& row : g.rows)
            if (row.turnsOn)
                manageKeys << row.key;
    for (int r = 0; r < 40; ++r) {
        const QString key = manageKeys[r % manageKeys.size()];
        const bool on = !page.viewModel()->state().flags.isOn(key);
        QElapsedTimer timer;
        timer.start();
        page.viewModel()->setPermission(key, on);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        page.repaint();
        out.push_back(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    const TaskClock clock = TaskClock::fixed(
        QDateTime(QDate(2026, 3, 11), QTime(9, 0), QTimeZone("Europe/Berlin")), QTimeZone("Europe/Berlin"));

    const QList<Task> many = makeTasks(2000);
    const TaskFilters filters { .statuses = { "PENDING", "IN_PROGRESS", "BLOCKED" },
        .dueDateFilter = TaskDueDateFilter::upcoming,
        .tags = { "tag1", "tag2", "tag3", "area0" } };
    int kept = 0;
    bench::report("sort, filter and group 2,000 tasks",
        bench::timedRuns(runs,
            [&] {
                const QList<Task> shown
                    = sortTasks(filterTasks(many, filters, clock), TaskSortOption::priority, true);
                kept = int(groupTasksByStatus(shown).size());
            }),
        5);

    const QList<Task> thousand = makeTasks(1000);
    for (const KanbanDimension d : allKanbanDimensions()) {
        const std::string what = "board columns of 1,000 tasks, " + kanbanDimensionLabel(d).toStdString();
        bench::report(what.c_str(),
            bench::timedRuns(runs, [&] { kept += int(buildBoardColumns(thousand, d).size()); }), 100);
    }

    QList<User> members;
    for (int i = 0; i < 500; ++i) {
        User u;
        u.id = QStringLiteral("u") + QString::number(i);
        u.email = u.id + QStringLiteral("@team.test");
        u.name = QStringLiteral("Teammate %1 Lindqvist").arg(i);
        members << u;
    }
    TaskFilterSheetModel sheet;
    int rows = 0;
    bench::report("assignee search keystroke over 500 members",
        bench::timedRuns(runs,
            [&] {
                sheet.search = sheet.search.size() > 6 ? QString() : sheet.search + QLatin1Char('t');
                rows += int(sheet.memberRows(members).shown.size());
            }),
        bench::targets::frameMs);
    QList<TrackedEvent> events;
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < 2000; ++i) {
        TrackedEvent e;
        e.id = QStringLiteral("ev-") + QString::number(i);
        e.title = QStringLiteral("Event %1").arg(i);
        e.date = start.addSecs(qint64(i) * 4 * 3600);
        e.type = EventType(i % 14);
        events << e;
    }
    int found = 0;
    int day = 0;
    bench::report("choosing a day among 2,000 events",
        bench::timedRuns(runs,
            [&] {
                found += int(
                    CalendarViewModel::eventsForDate(QDate(2026, 1, 1).addDays(day++ % 300), events).size());
            }),
        bench::targets::frameMs);

    FakeHost host;
    host.start();
    SignedInSession session;
    session.start(host.url());
    std::vector<double> first, toBoard, manage;
    tasksPage(host, first, toBoard);
    bench::report("tasks page, first screen of 1,000 tasks after the data", bench::Samples { first }, 100);
    bench::report("tasks page, list to board", bench::Samples { toBoard }, 100);
    manageSwitch(host, manage);
    bench::report(
        "permission editor, one \"manage\" switch", bench::Samples { manage }, bench::targets::frameMs);
    std::printf("(checksum %d)\n", kept + rows + found);
    return 0;
}
