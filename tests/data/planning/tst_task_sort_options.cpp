#include "base/json.h"
#include "data/planning/task_sort_options.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

Task task(const QString& id, const QString& status = QStringLiteral("PENDING"),
    const QString& priority = QStringLiteral("MEDIUM"), const QString& due = QString())
{
    Task t;
    t.id = id;
    t.title = id;
    t.status = status;
    t.priority = priority;
    if (!due.isEmpty())
        t.dueDate = json::parseDateTime(due);
    return t;
}

QStringList ids(const QList<Task>& tasks)
{
    QStringList out;
    for (const Task& t : tasks)
        out << t.id;
    return out;
}

const TaskClock kClock = TaskClock::fixed(
    QDateTime(QDate(2026, 3, 11), QTime(9, 0), QTimeZone("Pacific/Auckland")), QTimeZone("Pacific/Auckland"));

} // namespace

// Sorting, filtering and grouping of task lists.
class TstTaskSortOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sortOrders_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("due ascending undated last")
            << int(TaskSortOption::dueDate) << true << QStringList { "d1", "d2", "none" };
        QTest::newRow("due descending undated first")
            << int(TaskSortOption::dueDate) << false << QStringList { "none", "d2", "d1" };
        QTest::newRow("title lower-cased")
            << int(TaskSortOption::alphabetical) << true << QStringList { "d1", "d2", "none" };
        QTest::newRow("created oldest first")
            << int(TaskSortOption::createdAt) << true << QStringList { "d2", "none", "d1" };
    }
    void sortOrders()
    {
        QFETCH(int, option);
        QFETCH(bool, ascending);
        QFETCH(QStringList, order);
        Task none = task("none");
        none.title = "zeta";
        none.createdAt = QDateTime::fromSecsSinceEpoch(200);
        Task d2 = task("d2", "PENDING", "LOW", "2026-03-12T10:00:00Z");
        d2.title = "Beta";
        d2.createdAt = QDateTime::fromSecsSinceEpoch(100);
        Task d1 = task("d1", "PENDING", "LOW", "2026-03-12T09:00:00Z");
        d1.title = "alpha";
        d1.createdAt = QDateTime::fromSecsSinceEpoch(300);
        const QList<Task> input { none, d2, d1 };
        QCOMPARE(ids(sortTasks(input, TaskSortOption(option), ascending)), order);
        QCOMPARE(ids(input), QStringList({ "none", "d2", "d1" })); // the input stays as it was
    }

    void priorityOrderGroupsEqualWeights()
    {
        const QList<Task> input { task("low", "PENDING", "LOW"), task("blank", "PENDING", ""),
            task("normal", "PENDING", "NORMAL"), task("urgent", "PENDING", "URGENT"),
            task("high", "PENDING", "high") };
        const QStringList asc = ids(sortTasks(input, TaskSortOption::priority, true));
        QCOMPARE(QSet<QString>({ asc[0], asc[1] }), QSet<QString>({ "urgent", "high" }));
        QCOMPARE(asc.mid(2), QStringList({ "normal", "low", "blank" }));
        const QStringList desc = ids(sortTasks(input, TaskSortOption::priority, false));
        QCOMPARE(desc.first(), QStringLiteral("blank"));
    }

    void filtersKeepInputOrder()
    {
        Task a = task("a", "in_progress", "HIGH", "2026-03-10T10:00:00");
        a.effectiveTags = { "b" };
        a.assignedTo = "u1";
        Task b = task("b", "PENDING", "low");
        b.effectiveTags = { "a" };
        Task c = task("c", "BLOCKED", "MEDIUM", "2026-03-13T10:00:00");
        c.effectiveTags = { "A" };
        c.assignedTo = "u1";
        const QList<Task> all { a, b, c };

        QCOMPARE(ids(filterTasks(all, {}, kClock)), QStringList({ "a", "b", "c" }));
        QCOMPARE(ids(filterTasks(all, TaskFilters { .statuses = { "IN_PROGRESS", "BLOCKED" } }, kClock)),
            QStringList({ "a", "c" }));
        QCOMPARE(
            ids(filterTasks(all, TaskFilters { .priorities = { "LOW" } }, kClock)), QStringList({ "b" }));
        QCOMPARE(ids(filterTasks(all, TaskFilters { .assigneeId = QString("u1") }, kClock)),
            QStringList({ "a", "c" }));
        QCOMPARE(
            ids(filterTasks(all, TaskFilters { .tags = { "a", "b" } }, kClock)), QStringList({ "a", "b" }));
        QCOMPARE(ids(filterTasks(all, TaskFilters { .tags = { "A" } }, kClock)), QStringList({ "c" }));
        QCOMPARE(ids(filterTasks(all, TaskFilters { .dueDateFilter = TaskDueDateFilter::overdue }, kClock)),
            QStringList({ "a" }));
        QCOMPARE(ids(filterTasks(all, TaskFilters { .dueDateFilter = TaskDueDateFilter::upcoming }, kClock)),
            QStringList({ "c" }));
        // Every filter must hold.
        QCOMPARE(ids(filterTasks(all, TaskFilters { .assigneeId = QString("u1"), .tags = { "a" } }, kClock)),
            QStringList());
    }

    void filterValue()
    {
        QVERIFY(!TaskFilters().hasActiveFilters());
        QVERIFY(TaskFilters { .tags = { "x" } }.hasActiveFilters());
        QVERIFY(TaskFilters { .assigneeId = QString() }.hasActiveFilters());
        QVERIFY(TaskFilters { .dueDateFilter = TaskDueDateFilter::today }.hasActiveFilters());

        const TaskFilters chosen = TaskFilters().copyWith(
            { .statuses = QSet<QString> { "PENDING" }, .assigneeId = QString("u1") });
        QCOMPARE(chosen.assigneeId, std::optional<QString>("u1"));
        const TaskFilters kept = chosen.copyWith({ .dueDateFilter = TaskDueDateFilter::today });
        QCOMPARE(kept.assigneeId, std::optional<QString>("u1"));
        QCOMPARE(kept.statuses, QSet<QString>({ "PENDING" }));
        const TaskFilters cleared = chosen.copyWith({ .assigneeId = QString("u2"), .clearAssignee = true });
        QVERIFY(!cleared.assigneeId);
        QCOMPARE(cleared.statuses, QSet<QString>({ "PENDING" }));
    }

    void groupsInFixedOrderWithDoneUnderNotStarted()
    {
        const QList<Task> input { task("done", "DONE", "LOW", "2026-03-20T00:00:00"),
            task("cancel", "CANCELLED"), task("p-late", "PENDING", "LOW", "2026-03-15T00:00:00"),
            task("hold", "ON_HOLD", "LOW", "2026-03-01T00:00:00"), task("work", "in_progress"),
            task("stuck", "BLOCKED"), task("complete", "COMPLETED") };
        const QList<TaskGroup> groups = groupTasksByStatus(input);
        QStringList labels;
        for (const TaskGroup& g : groups)
            labels << g.label;
        QCOMPARE(labels, QStringList({ "Stuck", "Working on it", "Not started", "Done", "Cancelled" }));
        QCOMPARE(ids(groups[2].tasks), QStringList({ "hold", "p-late", "done" })); // by due date
        QCOMPARE(ids(groups[3].tasks), QStringList({ "complete" }));
        QVERIFY(groups[0].isBlockedSection && !groups[0].isCompletedSection);
        QVERIFY(groups[3].isCompletedSection && !groups[3].isCancelledSection);
        QVERIFY(groups[4].isCancelledSection);
        QVERIFY(
            !groups[2].isBlockedSection && !groups[2].isCompletedSection && !groups[2].isCancelledSection);

        // Empty sections are left out.
        const QList<TaskGroup> one = groupTasksByStatus({ task("x", "BLOCKED") });
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].label, QStringLiteral("Stuck"));
    }
};

VESK_TEST_MAIN(TstTaskSortOptions)
#include "tst_task_sort_options.moc"
