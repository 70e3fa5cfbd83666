#include "data/planning/decision_repository.h"
#include "data/planning/goal_service.h"
#include "data/planning/input_stream_repository.h"
#include "data/planning/note_repository.h"
#include "data/planning/projects_service.h"
#include "data/planning/routines_service.h"
#include "data/planning/sequences_service.h"
#include "data/planning/strategy_service.h"
#include "data/planning/subject_repository.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QApplication>
#include <QSet>
#include <QTest>

// The work-item clients against the local stand-in backend: the rows a
// person sees in a local build, signed in as the owner or as another user.
namespace {
template<typename T> bool throwsFrom(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return true;
    }
    return false;
}
} // namespace

class TstPlanningStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

    void signIn(const QString& email) { QVERIFY(_session->signIn(email)); }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
    }
    void cleanupTestCase() { _session.reset(); }

    void theOwnerSeesSeededWorkItems()
    {
        signIn(QStringLiteral("owner@vesk.local"));
        const PaginatedResponse<Decision> rules
            = runTask(DecisionRepository(&DioClient::instance()).getDecisions({ 1, 100 }));
        // The three hand-written rules and 130 generated ones: a full first page.
        QCOMPARE(rules.items.size(), 100);
        QCOMPARE(rules.pagination.total, 133);
        QCOMPARE(rules.items.first().actions.size(), 2);
        QCOMPARE(
            runTask(
                DecisionRepository(&DioClient::instance()).getDecisions({ 1, 100 }, QStringLiteral("PAUSED")))
                .items.size(),
            23);
        QCOMPARE(
            runTask(DecisionRepository(&DioClient::instance()).getDecisionExecutions(QStringLiteral("dec-1")))
                .size(),
            3);

        const InputStreamListResult streams
            = runTask(InputStreamRepository(&DioClient::instance())
                          .listStreams(std::nullopt, QStringLiteral("ACTIVE,PAUSED")));
        // Two hand-written sources, five more of other kinds, 110 channels and
        // seven tied to operated places; the first 100 travel.
        QCOMPARE(streams.total, 124);
        QCOMPARE(streams.items.size(), 100);
        QCOMPARE(streams.items.at(1).name, QStringLiteral("instagram: @olivias_bakery"));
        QCOMPARE(streams.items.at(1).aggregationWindowMinutes, 15);
        QVERIFY(runTask(InputStreamRepository(&DioClient::instance()).pauseStream(QStringLiteral("str-1"))));

        const PaginatedResponse<Goal> goals
            = runTask(GoalService(&DioClient::instance()).listGoalsPaginated({ 1, 50 }));
        // The two hand-written goals and 28 generated ones, of every status.
        QCOMPARE(goals.items.size(), 30);
        QCOMPARE(goals.metadata->at("statusCounts").at("onPace").get<int>(), 6);
        QCOMPARE(goals.metadata->at("statusCounts").at("offPace").get<int>(), 5);
        QCOMPARE(runTask(GoalService(&DioClient::instance()).listGoalLibrary()).size(), 1);

        const std::optional<Strategy> strategy
            = runTask(StrategyService(&DioClient::instance()).getStrategy(QStringLiteral("strat-1")));
        QVERIFY(strategy && strategy->hydratedGoals);
        QCOMPARE(
            runTask(StrategyService(&DioClient::instance()).pauseStrategy(QStringLiteral("strat-1")))->status,
            StrategyStatus::paused);

        QCOMPARE(runTask(ProjectsService(&DioClient::instance()).listProjects()).size(), 2);
        QCOMPARE(runTask(ProjectsService(&DioClient::instance()).getContext(QStringLiteral("proj-1")))
                     ->files.size(),
            1);

        const QList<Sequence> plans = runTask(SequencesService(&DioClient::instance()).listSequences());
        QCOMPARE(plans.size(), 2);
        QCOMPARE(plans.first().laneCounts->waitingOnYou, 1);
        // The second plan: nine people over every lane, capped below its steps.
        const QList<SequenceEnrollment> guests
            = runTask(SequencesService(&DioClient::instance()).listEnrollments(QStringLiteral("seq-2")));
        QCOMPARE(guests.size(), 9);
        QSet<int> lanes;
        int stalled = 0;
        int waitingOnYou = 0;
        for (const SequenceEnrollment& guest : guests) {
            lanes.insert(int(guest.status));
            stalled += guest.isStalled();
            waitingOnYou += guest.isOperatorWait() && !guest.isStalled();
        }
        QCOMPARE(lanes.size(), 6);
        QCOMPARE(stalled, 1);
        QCOMPARE(waitingOnYou, 1);
        QCOMPARE(guests.last().displayContact(), QStringLiteral("ivy@guests.example"));
        QVERIFY(plans.at(1).maxSteps && *plans.at(1).maxSteps < plans.at(1).steps.size());
        const QList<SequenceEnrollment> people
            = runTask(SequencesService(&DioClient::instance()).listEnrollments(QStringLiteral("seq-1")));
        QCOMPARE(people.at(1).displayContact(), QStringLiteral("orders@beanery.example"));
        const QList<FollowUpPlanLibraryEntry> library
            = runTask(SequencesService(&DioClient::instance()).listLibrary());
        QCOMPARE(library.size(), 2);
        QVERIFY(!library.first().imported && library.at(1).imported); // the second was added already
        QVERIFY(runTask(
            SequencesService(&DioClient::instance()).getLibraryEntry(QStringLiteral("event-invites"))));

        const QList<Routine> routines = runTask(RoutinesService(&DioClient::instance()).listRoutines());
        QCOMPARE(routines.size(), 2);
        QCOMPARE(routines.at(1).cadenceLabel(), QStringLiteral("Every 4 hours"));
        QCOMPARE(runTask(RoutinesService(&DioClient::instance()).listLibrary()).size(), 1);

        const QList<PlaybookNoteEntry> playbooks
            = runTask(NoteRepository(&DioClient::instance()).listPlaybookNotes());
        QCOMPARE(playbooks.size(), 1);
        QCOMPARE(playbooks.first().note.title, QStringLiteral("Brand voice"));
        // The two hand-written notes and the seeded ones: a full first page.
        QCOMPARE(runTask(NoteRepository(&DioClient::instance()).getNotes({ 1, 20 })).items.size(), 20);
        QCOMPARE(runTask(NoteRepository(&DioClient::instance()).listPlaybookLibrary()).size(), 1);

        QCOMPARE(runTask(SubjectRepository(&DioClient::instance()).listSubjects()).size(),
            12); // one of each category
    }

    // Goals page by 25; strategies narrow by status and goal before paging;
    // a page of setup drafts alone is there for the page to skip; a setup
    // session answers the conversation it opens in.
    void theOwnersGoalsAndStrategiesPageAndFilter()
    {
        signIn(QStringLiteral("owner@vesk.local"));
        const GoalService goals(&DioClient::instance());
        const PaginatedResponse<Goal> second = runTask(goals.listGoalsPaginated({ 2, 25 }));
        QCOMPARE(second.items.size(), 5);
        QVERIFY(!second.pagination.hasNext);
        bool rationale = false;
        for (const Goal& goal : runTask(goals.listGoalsPaginated({ 1, 25 })).items)
            rationale = rationale || (goal.status == GoalStatus::offPace && goal.attainmentRationale);
        QVERIFY(rationale);

        const StrategyService strategies(&DioClient::instance());
        const auto count = [&](std::optional<QString> goalId, std::optional<QString> status) {
            const PaginatedResponse<Strategy> page
                = runTask(strategies.listStrategiesPaginated(goalId, { 1, 100 }, status));
            return page.items.size();
        };
        QCOMPARE(count(std::nullopt, std::nullopt), 31);
        QCOMPARE(count(std::nullopt, QStringLiteral("SUPERSEDED")), 1);
        QCOMPARE(count(std::nullopt, QStringLiteral("ABANDONED")), 5);
        // strat-1, strat-old and the generated ones on every third row.
        QCOMPARE(count(QStringLiteral("goal-1"), std::nullopt), 11);
        QCOMPARE(count(QStringLiteral("goal-1"), QStringLiteral("ACTIVE")), 2); // strat-1 was paused above
        QCOMPARE(count(QStringLiteral("no-such-goal"), std::nullopt), 0);
        const PaginatedResponse<Strategy> last
            = runTask(strategies.listStrategiesPaginated(std::nullopt, { 2, 28 }, std::nullopt));
        QCOMPARE(last.items.size(), 3);
        for (const Strategy& draft : last.items)
            QCOMPARE(draft.name, QStringLiteral("(draft — Setup Session)"));

        const QString path = QStringLiteral("/setup/sessions");
        const Json session { { "kind", "strategy" }, { "originHint", "new" },
            { "context", { { "goalId", "goal-1" } } } };
        const HttpResponse opened = runTask(DioClient::instance().post(path, session));
        QCOMPARE(opened.statusCode(), 200);
        const std::string conversationId = opened.body()["data"].value("conversationId", std::string());
        QVERIFY(!conversationId.empty());
        // The session's conversation is there to open, empty until the first turn.
        const QString conversationPath = QStringLiteral("/conversations/") + json::toQString(conversationId);
        const HttpResponse conversation = runTask(DioClient::instance().get(conversationPath));
        QCOMPARE(conversation.statusCode(), 200);
        QCOMPARE(conversation.body()["data"].value("title", std::string()), std::string("Setup Session"));
        QVERIFY(conversation.body()["data"]["messages"].empty());
        QCOMPARE(count(QStringLiteral("goal-1"), std::nullopt), 12);
        const Json noKind = Json::object();
        QVERIFY(throwsFrom(DioClient::instance().post(path, noKind)));
    }

    void theOwnerAddsFromTheLibrariesAndChangesItems()
    {
        signIn(QStringLiteral("owner@vesk.local"));
        QCOMPARE(
            runTask(
                RoutinesService(&DioClient::instance()).importFromLibrary(QStringLiteral("weekly-review")))
                .routineId,
            QStringLiteral("imported-weekly-review"));
        QVERIFY(
            throwsFrom(RoutinesService(&DioClient::instance()).importFromLibrary(QStringLiteral("nope"))));
        QVERIFY(runTask(
            SequencesService(&DioClient::instance()).importFromLibrary(QStringLiteral("quote-chaser")))
                    .created);
        QCOMPARE(
            runTask(SequencesService(&DioClient::instance()).getLibraryEntry(QStringLiteral("quote-chaser")))
                ->steps.size(),
            3);
        QCOMPARE(
            runTask(
                NoteRepository(&DioClient::instance()).getLibraryPlaybook(QStringLiteral("retail-basics")))
                ->chapters->size(),
            3);
        QVERIFY(
            runTask(NoteRepository(&DioClient::instance()).importPlaybook(QStringLiteral("retail-basics")))
                .created);

        QCOMPARE(runTask(ProjectsService(&DioClient::instance()).markDone(QStringLiteral("proj-1")))->status,
            ProjectStatus::done);
        QCOMPARE(runTask(SequencesService(&DioClient::instance())
                             .patchEnrollment(
                                 QStringLiteral("seq-1"), QStringLiteral("enr-1"), EnrollmentStatus::paused))
                     ->status,
            EnrollmentStatus::paused);
        QVERIFY(runTask(RoutinesService(&DioClient::instance()).trigger(QStringLiteral("rt-1"))));
        QVERIFY(runTask(GoalService(&DioClient::instance())
                            .updateGoal(QStringLiteral("goal-2"), Json { { "category", "reputation" } })));
        QVERIFY(runTask(GoalService(&DioClient::instance()).deleteGoal(QStringLiteral("goal-2"))));
        QCOMPARE(runTask(GoalService(&DioClient::instance()).listGoals()).size(), 29);
        QVERIFY(runTask(DecisionRepository(&DioClient::instance()).deleteDecision(QStringLiteral("dec-3"))));
        QVERIFY(runTask(SubjectRepository(&DioClient::instance()).stopWatching(QStringLiteral("subj-2"))));
        QCOMPARE(runTask(SubjectRepository(&DioClient::instance()).listSubjects()).size(), 11);
    }

    void anotherAccountSeesNone()
    {
        signIn(QStringLiteral("member@vesk.local"));
        QVERIFY(runTask(DecisionRepository(&DioClient::instance()).getDecisions({ 1, 100 })).items.isEmpty());
        QVERIFY(runTask(GoalService(&DioClient::instance()).listGoals()).isEmpty());
        QVERIFY(!runTask(GoalService(&DioClient::instance()).getGoal(QStringLiteral("goal-1"))));
        QVERIFY(runTask(SubjectRepository(&DioClient::instance()).listSubjects()).isEmpty());
    }

    // Acting for the owner (the acting-for header the client adds), the
    // member is answered with the owner's items; acting for someone whose
    // team they are not in changes nothing. A rule whose new condition holds
    // "refuse" is refused.
    void aMemberActingForTheOwnerSeesTheirItems()
    {
        signIn(QStringLiteral("member@vesk.local"));
        const auto countFor = [](const QByteArray& leader) {
            RequestOptions options;
            options.headers << qMakePair(QByteArray("X-Tarvenix-Effected-Id"), leader);
            options.query = { { QStringLiteral("page"), QStringLiteral("1") },
                { QStringLiteral("limit"), QStringLiteral("100") } };
            const HttpResponse response
                = runTask(DioClient::instance().get(QStringLiteral("/decisions"), options));
            return response.body()["data"]["items"].size();
        };
        QCOMPARE(countFor("user-owner"), 100u);
        QCOMPARE(countFor("user-stranger"), 0u);
        const auto goalsFor = [](const QByteArray& leader) {
            RequestOptions options;
            options.headers << qMakePair(QByteArray("X-Tarvenix-Effected-Id"), leader);
            const HttpResponse response
                = runTask(DioClient::instance().get(QStringLiteral("/goals"), options));
            return response.body()["data"]["items"].size();
        };
        QCOMPARE(goalsFor("user-owner"), 29u); // goal-2 was deleted above
        QCOMPARE(goalsFor("user-stranger"), 0u);

        signIn(QStringLiteral("owner@vesk.local"));
        const DecisionRepository rules(&DioClient::instance());
        DecisionUpdate refused;
        refused.condition = QStringLiteral("Please refuse this");
        QVERIFY(!runTask(rules.updateDecision(QStringLiteral("gen-1"), refused)));
        DecisionUpdate accepted;
        accepted.condition = QStringLiteral("A kinder wording");
        QCOMPARE(runTask(rules.updateDecision(QStringLiteral("gen-1"), accepted))->condition,
            QStringLiteral("A kinder wording"));
    }
};

VESK_TEST_MAIN(TstPlanningStandIn)
#include "tst_planning_stand_in.moc"
