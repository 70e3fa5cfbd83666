// Prints how long the office screens' data work takes on large lists:
// sorting, filtering and grouping 2,000 tasks, the board's columns for 1,000
// tasks in each grouping, one keystroke of the filter sheet's assignee search
// over 500 members, and choosing a calendar day among 2,000 events. Median and worst over repeated runs, each
// against its target. Figures to watch; not a test.

#include "bench_report.h"
#include "data/planning/task_sort_options.h"
#include "features/calendar/calendar_view_model.h"
#include "features/tasks/task_board_columns.h"
#include "features/tasks/task_filter_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimeZone>

#include <algorithm>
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

struct Figures {
    double median = 0;
    double worst = 0;
};

Figures measure(const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}

void reportBoth(const char* what, const Figures& f, double target)
{
    const std::string median = std::string(what) + ", median";
    const std::string worst = std::string(what) + ", worst";
    bench::report(median.c_str(), f.median, "ms", target);
    bench::report(worst.c_str(), f.worst, "ms", target);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const TaskClock clock = TaskClock::fixed(
        QDateTime(QDate(2026, 3, 11), QTime(9, 0), QTimeZone("Europe/Berlin")), QTimeZone("Europe/Berlin"));

    const QList<Task> many = makeTasks(2000);
    const TaskFilters filters { .statuses = { "PENDING", "IN_PROGRESS", "BLOCKED" },
        .dueDateFilter = TaskDueDateFilter::upcoming,
        .tags = { "tag1", "tag2", "tag3", "area0" } };
    int kept = 0;
    reportBoth("sort, filter and group 2,000 tasks", measure([&] {
        const QList<Task> shown
            = sortTasks(filterTasks(many, filters, clock), TaskSortOption::priority, true);
        kept = int(groupTasksByStatus(shown).size());
    }),
        5);

    const QList<Task> thousand = makeTasks(1000);
    for (const KanbanDimension d : allKanbanDimensions()) {
        const std::string what = "board columns of 1,000 tasks, " + kanbanDimensionLabel(d).toStdString();
        reportBoth(what.c_str(), measure([&] { kept += int(buildBoardColumns(thousand, d).size()); }), 100);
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
    reportBoth("assignee search keystroke over 500 members", measure([&] {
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
    reportBoth("choosing a day among 2,000 events", measure([&] {
        found += int(CalendarViewModel::eventsForDate(QDate(2026, 1, 1).addDays(day++ % 300), events).size());
    }),
        bench::targets::frameMs);
    std::printf("(checksum %d)\n", kept + rows + found);
    return 0;
}
