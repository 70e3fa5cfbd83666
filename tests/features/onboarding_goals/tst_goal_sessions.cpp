#include "features/onboarding_goals/embedded_setup_session.h"
#include "features/onboarding_goals/goal_session_controller.h"
#include "features/onboarding_goals/strategize_view_model.h"
#include "goals_beat_fixture.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Reply = FakeOnboardingTransport::Reply;

const QString statePath = QStringLiteral("/onboarding/strategize/state");

QString startPath(const QString& goal)
{
    return QStringLiteral("/onboarding/strategize/") + goal + QStringLiteral("/start-session");
}

Json goal(const char* id, const char* status, const char* conversation = nullptr)
{
    Json g { { "goalId", id }, { "goalName", std::string("Goal ") + id }, { "category", "GROWTH" },
        { "sessionStatus", status } };
    if (conversation)
        g["conversationId"] = conversation;
    return g;
}

Reply stateReply(std::initializer_list<Json> goals)
{
    Json list = Json::array();
    for (const Json& goal : goals)
        list.push_back(goal);
    return FakeOnboardingTransport::json(200, Json { { "goals", list } });
}

Reply sessionReply(const char* conversation)
{
    return FakeOnboardingTransport::json(200, Json { { "conversationId", conversation } });
}

StrategizeGoalEntry entry(const char* id, const char* status, const char* conversation = nullptr)
{
    return StrategizeGoalEntry::fromJson(goal(id, status, conversation));
}

} // namespace

Q_DECLARE_METATYPE(FakeOnboardingTransport::Reply)

class TstGoalSessions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statesReadAsTheirNames()
    {
        const QList<std::pair<GoalSessionState, const char*>> cases { { GoalSessionState::idle, "idle" },
            { GoalSessionState::loading, "loading" }, { GoalSessionState::active, "active" },
            { GoalSessionState::ratified, "ratified" }, { GoalSessionState::skipped, "skipped" },
            { GoalSessionState::fallbackAvailable, "fallbackAvailable" },
            { GoalSessionState::fallbackLoading, "fallbackLoading" },
            { GoalSessionState::fallbackDone, "fallbackDone" }, { GoalSessionState::error, "error" } };
        for (const auto& [state, name] : cases)
            QCOMPARE(goalSessionStateText(state), QStringLiteral("GoalSessionState.") + QLatin1String(name));
    }

    void controllerStates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("conversation");
        QTest::newRow("in progress restarts with the server's id")
            << QStringLiteral("in_progress") << sessionReply("c-new") << int(GoalSessionState::active)
            << QString() << QStringLiteral("c-new");
        QTest::newRow("503 offers the draft")
            << QStringLiteral("not_started") << FakeOnboardingTransport::json(503, Json::object())
            << int(GoalSessionState::fallbackAvailable) << QString() << QString();
        QTest::newRow("one-shot-available offers the draft")
            << QStringLiteral("not_started")
            << FakeOnboardingTransport::json(409, Json { { "message", "one-shot-available" } })
            << int(GoalSessionState::fallbackAvailable) << QString() << QString();
        QTest::newRow("other failures")
            << QStringLiteral("not_started") << FakeOnboardingTransport::json(500, Json::object())
            << int(GoalSessionState::error) << GoalSessionController::startFailed << QString();
    }

    void controllerStates()
    {
        QFETCH(QString, status);
        QFETCH(Reply, reply);
        QFETCH(int, state);
        QFETCH(QString, error);
        QFETCH(QString, conversation);
        GoalsBeatFixture fixture;
        fixture.transport->on("POST", startPath(QStringLiteral("g1")), reply);
        GoalSessionController controller(
            fixture.services().strategizeApi(), entry("g1", status.toUtf8().constData(), "c-old"));
        QCOMPARE(controller.state(), GoalSessionState::idle);
        QCOMPARE(controller.conversationId().has_value(), status == u"in_progress");
        controller.startSession();
        QCOMPARE(int(controller.state()), state);
        QCOMPARE(controller.errorText().value_or(QString()), error);
        if (!conversation.isEmpty())
            QCOMPARE(*controller.conversationId(), conversation);
        if (controller.state() == GoalSessionState::fallbackAvailable) {
            fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g1/fallback-proposal"),
                FakeOnboardingTransport::json(200, Json::object()));
            controller.requestFallback();
            QCOMPARE(controller.state(), GoalSessionState::fallbackDone);
        }
    }

    void goalIdsGoIntoPathsAsOneSegment()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on(
            "POST", QStringLiteral("/onboarding/strategize/g%2F1/start-session"), sessionReply("c1"));
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g%2F1/fallback-proposal"),
            FakeOnboardingTransport::json(200, Json::object()));
        GoalSessionController controller(fixture.services().strategizeApi(), entry("g/1", "not_started"));
        controller.startSession();
        QCOMPARE(controller.state(), GoalSessionState::active);
        controller.requestFallback();
        QCOMPARE(controller.state(), GoalSessionState::fallbackDone);
    }

    void startIsIgnoredOnceUnderWay()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("POST", startPath(QStringLiteral("g1")), sessionReply("c1"));
        for (const char* status : { "ratified", "in_progress" }) {
            GoalSessionController controller(fixture.services().strategizeApi(), entry("g1", status));
            if (controller.state() == GoalSessionState::idle)
                controller.startSession();
            QSignalSpy spy(&controller, &GoalSessionController::changed);
            const int posts = fixture.count("POST", startPath(QStringLiteral("g1")));
            controller.startSession();
            QCOMPARE(spy.count(), 0);
            QCOMPARE(fixture.count("POST", startPath(QStringLiteral("g1"))), posts);
        }
    }

    void syncEntryKeepsAConversationAndALockIn()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("POST", startPath(QStringLiteral("g1")), sessionReply("c1"));
        GoalSessionController controller(fixture.services().strategizeApi(), entry("g1", "not_started"));
        controller.startSession();
        controller.syncEntry(entry("g1", "skipped"));
        QCOMPARE(controller.state(), GoalSessionState::active);
        controller.syncEntry(entry("g1", "ratified"));
        QCOMPARE(controller.state(), GoalSessionState::ratified);

        // A lock-in made here survives a refresh that has not caught up.
        GoalSessionController local(fixture.services().strategizeApi(), entry("g2", "in_progress", "c2"));
        local.markRatified();
        local.syncEntry(entry("g2", "in_progress", "c2"));
        QCOMPARE(local.state(), GoalSessionState::ratified);
        local.syncEntry(entry("g2", "skipped"));
        QCOMPARE(local.state(), GoalSessionState::skipped);
    }

    void healRecoversOncePerReset()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("POST", startPath(QStringLiteral("g1")), sessionReply("c1"));
        fixture.transport->on("GET", statePath, stateReply({ goal("g1", "in_progress", "c2") }));
        GoalSessionController controller(fixture.services().strategizeApi(), entry("g1", "not_started"));
        controller.startSession();
        controller.healSession();
        QCOMPARE(controller.state(), GoalSessionState::active);
        QCOMPARE(*controller.conversationId(), QStringLiteral("c2"));
        controller.healSession();
        QCOMPARE(controller.state(), GoalSessionState::error);
        QCOMPARE(*controller.errorText(), GoalSessionController::loadFailed);
        // After a reset one more recovery is allowed; an unchanged id fails.
        controller.reset();
        controller.healSession();
        QCOMPARE(controller.state(), GoalSessionState::error);
        QCOMPARE(fixture.count("GET", statePath), 2);
    }

    void aReleasedControllerIgnoresLateReplies()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("POST", startPath(QStringLiteral("g1")), sessionReply("c1"));
        auto controller = std::make_unique<GoalSessionController>(
            fixture.services().strategizeApi(), entry("g1", "not_started"));
        fixture.transport->held = true;
        controller->startSession();
        controller->release();
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QCOMPARE(controller->state(), GoalSessionState::loading);
    }

    void strategizeStartsTheFirstUnresolvedGoal()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", statePath,
            stateReply({ goal("g1", "ratified"), goal("g2", "not_started"), goal("g3", "skipped") }));
        fixture.transport->on("POST", startPath(QStringLiteral("g2")), sessionReply("c2"));
        StrategizeViewModel vm(fixture.services(), fixture.navigation());
        vm.start();
        QCOMPARE(vm.state().activeIndex, 1);
        QCOMPARE(vm.controllerFor(1)->state(), GoalSessionState::active);
        // The open chat reads as planning though the server said not started.
        QCOMPARE(vm.shownEntry(1).sessionStatus, QStringLiteral("in_progress"));
        QCOMPARE(strategize::stateLabel(vm.shownEntry(1).sessionStatus), QStringLiteral("Planning with you"));
        QCOMPARE(vm.shownEntry(0).sessionStatus, QStringLiteral("ratified"));
        QCOMPARE(vm.shownEntry(2).sessionStatus, QStringLiteral("skipped"));
        QCOMPARE(vm.chipText(), QStringLiteral("2 of 3 planned"));
        QCOMPARE(vm.collapsedLine(), QStringLiteral("2 of 3 planned  \u00B7  Goal g2"));
        QVERIFY(!vm.canCommit());
        QCOMPARE(fixture.count("POST", startPath(QStringLiteral("g1"))), 0);
    }

    void lockInMovesOnAndIsKeptWhileTheServerCatchesUp()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on(
            "GET", statePath, stateReply({ goal("g1", "not_started"), goal("g2", "not_started") }));
        fixture.transport->on("POST", startPath(QStringLiteral("g1")), sessionReply("c1"));
        fixture.transport->on("POST", startPath(QStringLiteral("g2")), sessionReply("c2"));
        StrategizeViewModel vm(fixture.services(), fixture.navigation());
        vm.start();
        QCOMPARE(vm.state().activeIndex, 0);
        // The refresh after the lock-in still reports g1 unresolved.
        vm.onGoalRatified(QStringLiteral("g1"));
        QCOMPARE(vm.existingController(0)->state(), GoalSessionState::ratified);
        QCOMPARE(vm.shownEntry(0).sessionStatus, QStringLiteral("ratified"));
        QCOMPARE(vm.state().activeIndex, 1);
        QCOMPARE(vm.existingController(1)->state(), GoalSessionState::active);
        QCOMPARE(vm.chipText(), QStringLiteral("1 of 2 planned"));
        // Skipping the last one resolves every goal and leaves it active.
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/g2/skip"),
            FakeOnboardingTransport::json(200, Json::object()));
        fixture.transport->on(
            "GET", statePath, stateReply({ goal("g1", "not_started"), goal("g2", "skipped") }));
        vm.skipGoal(QStringLiteral("g2"));
        QCOMPARE(vm.state().activeIndex, 1);
        QCOMPARE(vm.existingController(1)->state(), GoalSessionState::active);
        QVERIFY(vm.canCommit());
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/commit"),
            FakeOnboardingTransport::json(500, Json::object()));
        vm.onCommit();
        QCOMPARE(vm.state().commitError, std::optional(strategize::commitFailed));
        QVERIFY(vm.canCommit());
        fixture.transport->on("POST", QStringLiteral("/onboarding/strategize/commit"),
            FakeOnboardingTransport::json(200, Json::object()));
        vm.onCommit();
        QCOMPARE(fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void emptyAndFailedLoads()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", statePath, stateReply({}));
        StrategizeViewModel empty(fixture.services(), fixture.navigation());
        empty.start();
        QVERIFY(!empty.canCommit());
        QCOMPARE(empty.chipText(), QStringLiteral("0 of 0 planned"));
        fixture.transport->on("GET", statePath, FakeOnboardingTransport::json(500, Json::object()));
        StrategizeViewModel failed(fixture.services(), fixture.navigation());
        failed.start();
        QVERIFY(failed.state().load.hasFailed());
        QVERIFY(failed.state().load.isSettled());
    }

    void allResolvedOnArrivalStartsNothing()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on(
            "GET", statePath, stateReply({ goal("g1", "ratified"), goal("g2", "skipped") }));
        StrategizeViewModel vm(fixture.services(), fixture.navigation());
        vm.start();
        QCOMPARE(vm.state().activeIndex, 0);
        QVERIFY(vm.canCommit());
        QCOMPARE(vm.chipText(), QStringLiteral("2 of 2 planned"));
        QCOMPARE(fixture.transport->requests.size(), 1);
    }

    void finalizedStrategyDrafts_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<bool>("finalized");
        QTest::newRow("v1 finalized") << QByteArray(
            R"({"type":"interrupt","payloadKind":"strategy-draft-v1","interruptStatus":"RESOLVED","resolutionKind":"finalized"})")
                                      << true;
        QTest::newRow("v2 finalized") << QByteArray(
            R"({"type":"interrupt","payloadKind":"strategy-draft-v2","interruptStatus":"RESOLVED","resolutionKind":"finalized"})")
                                      << true;
        QTest::newRow("still pending") << QByteArray(
            R"({"type":"interrupt","payloadKind":"strategy-draft-v2","interruptStatus":"PENDING"})")
                                       << false;
        QTest::newRow("rejected") << QByteArray(
            R"({"type":"interrupt","payloadKind":"strategy-draft-v1","interruptStatus":"RESOLVED","resolutionKind":"rejected"})")
                                  << false;
        QTest::newRow("another kind") << QByteArray(
            R"({"type":"interrupt","payloadKind":"goal-proposal-v1","interruptStatus":"RESOLVED","resolutionKind":"finalized"})")
                                      << false;
        QTest::newRow("not an interrupt") << QByteArray(
            R"({"type":"text","payloadKind":"strategy-draft-v1","interruptStatus":"RESOLVED","resolutionKind":"finalized"})")
                                          << false;
        QTest::newRow("no metadata") << QByteArray("null") << false;
    }

    void finalizedStrategyDrafts()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(bool, finalized);
        Message message;
        const Json parsed = json::parseOrThrow(metadata);
        if (!parsed.is_null())
            message.metadata = std::make_shared<const Json>(parsed);
        QCOMPARE(embedded_setup::isFinalizedStrategyDraft(message), finalized);
    }

    void aPageDeletedMidLoadDropsTheAnswer()
    {
        GoalsBeatFixture fixture;
        fixture.transport->on("GET", statePath, stateReply({ goal("g1", "not_started") }));
        auto vm = std::make_unique<StrategizeViewModel>(fixture.services(), fixture.navigation());
        fixture.transport->held = true;
        vm->start();
        vm.reset();
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QCOMPARE(fixture.count("POST", startPath(QStringLiteral("g1"))), 0);
    }
};

VESK_TEST_MAIN(TstGoalSessions)
#include "tst_goal_sessions.moc"
