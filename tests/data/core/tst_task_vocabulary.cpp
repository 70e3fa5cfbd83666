#include "base/json.h"
#include "data/core/task_vocabulary.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

const QByteArray kAuckland = "Pacific/Auckland";
const QByteArray kLosAngeles = "America/Los_Angeles";

// A clock standing at `local` (wall time) in `zone`.
TaskClock clockAt(const QByteArray& zone, const QString& local)
{
    const QTimeZone tz(zone);
    const QDateTime wall = *json::parseDateTime(local);
    return TaskClock::fixed(QDateTime(wall.date(), wall.time(), tz), tz);
}

std::optional<QDateTime> due(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return json::parseDateTime(text);
}

} // namespace

// The due-date words and windows on a fixed clock in two zones far apart,
// and the tables of labels, weights and tones.
class TstTaskVocabulary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dueLabelCountsCalendarDays_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("dueDate");
        QTest::addColumn<QString>("label"); // empty: none
        // Los Angeles moved its clocks on 8 March 2026; 9 March 00:30 is
        // only 23.5 hours after 8 March 00:00.
        QTest::newRow("LA day after the change") << kLosAngeles << "2026-03-09T00:30:00"
                                                 << "2026-03-08T00:00:00"
                                                 << "Yesterday";
        QTest::newRow("LA same day late") << kLosAngeles << "2026-03-09T00:30:00"
                                          << "2026-03-09T23:59:00"
                                          << "Today";
        QTest::newRow("LA tomorrow") << kLosAngeles << "2026-03-09T23:30:00"
                                     << "2026-03-10T00:10:00"
                                     << "Tomorrow";
        QTest::newRow("LA two days back") << kLosAngeles << "2026-03-09T00:30:00"
                                          << "2026-03-07T12:00:00"
                                          << "7 Mar";
        QTest::newRow("Auckland next year no year") << kAuckland << "2026-12-30T10:00:00"
                                                    << "2027-01-05T09:00:00"
                                                    << "5 Jan";
        QTest::newRow("Auckland last year") << kAuckland << "2026-01-02T10:00:00"
                                            << "2025-12-31T09:00:00"
                                            << "31 Dec";
        // A due date kept at noon UTC reads as its own date in both zones.
        QTest::newRow("noon UTC in Auckland") << kAuckland << "2026-05-06T23:00:00"
                                              << "2026-05-06T12:00:00Z"
                                              << "Today";
        QTest::newRow("noon UTC in LA") << kLosAngeles << "2026-05-06T01:00:00"
                                        << "2026-05-06T12:00:00Z"
                                        << "Today";
        QTest::newRow("no date") << kAuckland << "2026-05-06T01:00:00"
                                 << ""
                                 << "";
    }
    void dueLabelCountsCalendarDays()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(QString, dueDate);
        QFETCH(QString, label);
        const std::optional<QString> got = formatTaskDueDate(due(dueDate), clockAt(zone, now));
        QCOMPARE(got.value_or(QString()), label);
        QCOMPARE(got.has_value(), !label.isEmpty());
    }

    void dueWindows_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("dueDate");
        QTest::addColumn<QString>("passes"); // the windows that keep it, of o t w u
        // Wednesday 11 March 2026; the coming Sunday is the 15th.
        QTest::newRow("LA Sunday midnight") << kLosAngeles << "2026-03-11T09:00:00"
                                            << "2026-03-15T00:00:00"
                                            << "wu";
        QTest::newRow("LA Sunday afternoon") << kLosAngeles << "2026-03-11T09:00:00"
                                             << "2026-03-15T15:00:00"
                                             << "u";
        QTest::newRow("LA today at 00:00") << kLosAngeles << "2026-03-11T09:00:00"
                                           << "2026-03-11T00:00:00"
                                           << "twu";
        QTest::newRow("LA yesterday late") << kLosAngeles << "2026-03-11T09:00:00"
                                           << "2026-03-10T23:59:00"
                                           << "o";
        QTest::newRow("LA no date") << kLosAngeles << "2026-03-11T09:00:00"
                                    << ""
                                    << "";
        // On a Sunday the week ends at that day's first moment.
        QTest::newRow("Auckland Sunday midnight") << kAuckland << "2026-03-15T18:00:00"
                                                  << "2026-03-15T00:00:00"
                                                  << "twu";
        QTest::newRow("Auckland Sunday noon") << kAuckland << "2026-03-15T18:00:00"
                                              << "2026-03-15T12:00:00"
                                              << "tu";
        QTest::newRow("Auckland Monday") << kAuckland << "2026-03-15T18:00:00"
                                         << "2026-03-16T00:00:00"
                                         << "u";
        // An instant: 2026-03-10T20:00Z is 11 March 09:00 in Auckland, so
        // not before today there, though its stored date is the 10th.
        QTest::newRow("Auckland zoned instant") << kAuckland << "2026-03-11T10:00:00"
                                                << "2026-03-10T20:00:00Z"
                                                << "wu";
    }
    void dueWindows()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(QString, dueDate);
        QFETCH(QString, passes);
        const TaskClock clock = clockAt(zone, now);
        const std::optional<QDateTime> d = due(dueDate);
        QVERIFY(dueDateMatches(TaskDueDateFilter::all, d, clock));
        QCOMPARE(dueDateMatches(TaskDueDateFilter::overdue, d, clock), passes.contains('o'));
        QCOMPARE(dueDateMatches(TaskDueDateFilter::today, d, clock), passes.contains('t'));
        QCOMPARE(dueDateMatches(TaskDueDateFilter::thisWeek, d, clock), passes.contains('w'));
        QCOMPARE(dueDateMatches(TaskDueDateFilter::upcoming, d, clock), passes.contains('u'));
    }

    void overdueExemptsOnlyThreeStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("pending") << "PENDING" << true;
        QTest::newRow("in progress lower case") << "in_progress" << true;
        QTest::newRow("done is not exempt") << "DONE" << true;
        QTest::newRow("unknown") << "ON_HOLD" << true;
        QTest::newRow("blocked") << "BLOCKED" << false;
        QTest::newRow("completed lower case") << "completed" << false;
        QTest::newRow("cancelled") << "CANCELLED" << false;
    }
    void overdueExemptsOnlyThreeStatuses()
    {
        QFETCH(QString, status);
        QFETCH(bool, overdue);
        const TaskClock clock = clockAt(kAuckland, "2026-03-11T08:00:00");
        QCOMPARE(isTaskOverdue(status, due("2026-03-10T18:00:00"), clock), overdue);
        QVERIFY(!isTaskOverdue(status, due("2026-03-11T00:00:00"), clock));
        QVERIFY(!isTaskOverdue(status, std::nullopt, clock));
    }

    void tablesOfWordsAndTones()
    {
        QCOMPARE(taskStatusTone("in_progress"), TaskTone::blue);
        QCOMPARE(taskStatusTone("BLOCKED"), TaskTone::red);
        QCOMPARE(taskStatusTone("DONE"), TaskTone::green);
        QCOMPARE(taskStatusTone("COMPLETED"), TaskTone::green);
        QCOMPARE(taskStatusTone("CANCELLED"), TaskTone::tertiaryText);
        QCOMPARE(taskStatusTone("PENDING"), TaskTone::secondaryText);
        QCOMPARE(taskStatusTone("ON_HOLD"), TaskTone::secondaryText);

        const QList<std::pair<QString, int>> weights { { "URGENT", 3 }, { "high", 3 }, { "NORMAL", 2 },
            { "Medium", 2 }, { "LOW", 1 }, { "", 0 }, { "SOMEDAY", 0 } };
        for (const auto& [priority, weight] : weights)
            QCOMPARE(taskPriorityWeight(priority), weight);
        QCOMPARE(taskPriorityTone("urgent"), TaskTone::red);
        QCOMPARE(taskPriorityTone("NORMAL"), TaskTone::amber);
        QCOMPARE(taskPriorityTone("LOW"), TaskTone::green);
        QCOMPARE(taskPriorityTone("x"), TaskTone::secondaryText);

        QStringList sortLabels;
        for (const TaskSortOption o : allTaskSortOptions())
            sortLabels << taskSortOptionLabel(o);
        QCOMPARE(sortLabels, QStringList({ "Due Date", "Priority", "Created", "A-Z" }));
        QStringList windowLabels;
        for (const TaskDueDateFilter f : allTaskDueDateFilters())
            windowLabels << taskDueDateFilterLabel(f);
        QCOMPARE(windowLabels, QStringList({ "All", "Overdue", "Today", "This Week", "Upcoming" }));

        for (const KanbanDimension d : allKanbanDimensions())
            QCOMPARE(kanbanDimensionFromStored(kanbanDimensionStoredValue(d)), d);
        QCOMPARE(kanbanDimensionLabel(KanbanDimension::byAssignee), QStringLiteral("By assignee"));
        QVERIFY(!kanbanDimensionFromStored("Status"));
        QVERIFY(!kanbanDimensionFromStored(""));
    }
};

VESK_TEST_MAIN(TstTaskVocabulary)
#include "tst_task_vocabulary.moc"
