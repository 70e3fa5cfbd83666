#include "data/core/event_service.h"
#include "data/core/team_service.h"
#include "data/planning/task_service.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "stand_in_accounts.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QUrl>

// The task, team and event clients against the local stand-in, as a local
// build talks to it.
class TstOfficeStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    void tasksOfEveryKind()
    {
        const TaskService service(&DioClient::instance());
        const std::optional<QList<Task>> tasks = runTask(service.getAllUserTasks());
        QVERIFY(tasks);
        QVERIFY(tasks->size() >= 35);
        QSet<QString> statuses;
        for (const Task& t : *tasks)
            statuses.insert(t.status);
        for (const char* s :
            { "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED", "CANCELLED", "DONE", "ON_HOLD" })
            QVERIFY2(statuses.contains(QString::fromLatin1(s)), s);
        const Task& first = tasks->first();
        QCOMPARE(first.attachments.size(), 5);
        // Files are named on the host a local client talks to.
        const QUrl voice(first.attachments[2].url.value_or(QString()));
        QCOMPARE(voice.host(), QStringLiteral("localhost"));
        QVERIFY2(voice.port() > 0, qPrintable(voice.toString()));
        QVERIFY(first.childCount > 0);
        const QList<Task> steps = runTask(service.fetchChildren(first.id));
        QCOMPARE(steps.size(), first.childCount);

        const std::optional<Task> changed = runTask(service.updateTaskStatus(first.id, "BLOCKED"));
        QVERIFY(changed);
        QCOMPARE(changed->status, QStringLiteral("BLOCKED"));
        TaskUpdate update;
        update.assignedTo = QStringLiteral("tm-3");
        const std::optional<Task> reassigned = runTask(service.updateTask(first.id, update));
        QVERIFY(reassigned);
        QCOMPARE(reassigned->assignedToName, std::optional<QString>("Chloe Patel"));
        const std::optional<Task> linked = runTask(service.addDependency(first.id, "task-2"));
        QVERIFY(linked);
        QCOMPARE(linked->dependsOn.last().id, QStringLiteral("task-2"));
    }

    void teamMembersAndDetails()
    {
        const TeamService service(&DioClient::instance());
        const PaginationParams second { 3, 20 };
        const PaginatedResponse<TeamMember> page = runTask(service.getTeamMembers(second, true));
        QCOMPARE(page.items.size(), 5);
        QVERIFY(!page.pagination.hasNext);
        const std::optional<Json> detail = runTask(service.getTeamMemberDetails("tm-40"));
        QVERIFY(detail);
        QVERIFY((*detail)["permissions"].is_object());
        QVERIFY((*detail)["tasksByStatus"].is_object());
        QVERIFY(runTask(service.updateMemberProfile("tm-40", "VIEWER", QString("Hi"), std::nullopt)));
        const std::optional<QList<User>> users = runTask(service.getTeamMembersAsUsers());
        QVERIFY(users);
        QCOMPARE(users->size(), 45);
    }

    // The member account acts for the owner without managing the team or
    // its tasks: its session and its member record agree.
    void memberManagesNeither()
    {
        StandInAccounts accounts;
        accounts.seed();
        const StandInAccount* member = accounts.byEmail(QStringLiteral("member@vesk.local"));
        QVERIFY(member);
        const Json& forOwner = member->sessionContext["teamMemberships"][0];
        QCOMPARE(
            QString::fromStdString(forOwner["leaderId"].get<std::string>()), QStringLiteral("user-owner"));
        const Json& granted = forOwner["permissions"];
        for (const char* key : { "task_management", "team_management" })
            QVERIFY2(!granted.contains(key) || granted[key] != true, key);
        QVERIFY(granted["task_view"] == true);

        const TeamService service(&DioClient::instance());
        const std::optional<Json> detail = runTask(service.getTeamMemberDetails("user-member"));
        QVERIFY(detail);
        const Json& held = (*detail)["permissions"];
        QVERIFY(held["task_management"] == false);
        QVERIFY(held["team_management"] == false);
        QVERIFY(held["task_view"] == true);
    }

    void eventsOfEveryType()
    {
        const EventService service(&DioClient::instance());
        const std::optional<QList<TrackedEvent>> events = runTask(service.getActiveEvents());
        QVERIFY(events);
        QSet<int> types;
        for (const TrackedEvent& e : *events)
            types.insert(int(e.type));
        QCOMPARE(types.size(), 14);
    }
};

VESK_TEST_MAIN(TstOfficeStandIn)
#include "tst_office_stand_in.moc"
