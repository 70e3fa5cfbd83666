#include "base/debug_print.h"
#include "fake_onboarding_transport.h"
#include "feed_recorder.h"
#include "net/dio_client.h"
#include "shell/onboarding_flow.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

using Fake = FakeOnboardingTransport;

struct Flow {
    std::shared_ptr<Fake> walker = std::make_shared<Fake>();
    std::shared_ptr<Fake> shared = std::make_shared<Fake>();
    int refreshes = 0;
    QStringList signOuts;
    int walkersMade = 0;
    std::unique_ptr<WalkerOnboardingFlow> flow;

    Flow()
    {
        WalkerOnboardingFlow::Seams seams;
        seams.walkerTransport = [this]() -> std::shared_ptr<OnboardingTransport> {
            ++walkersMade;
            return walker;
        };
        seams.sharedTransport = [this]() -> std::shared_ptr<OnboardingTransport> { return shared; };
        seams.refreshSession = [this]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        };
        seams.signOut = [this](QString reason) -> QCoro::Task<> {
            signOuts << reason;
            co_return;
        };
        flow = std::make_unique<WalkerOnboardingFlow>(std::move(seams));
    }
};

} // namespace

class TstWalkerOnboardingFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The previous beat comes from a fresh read of the walker state each
    // time; the frame then takes its route.
    void stepsBackToTheLastRevisitableBeat_data()
    {
        QTest::addColumn<QString>("beat");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("route");
        QTest::newRow("skips beats not revisitable") << "watch-plan"
                                                     << "goal-proposal"
                                                     << "/onboarding/goals";
        QTest::newRow("to the persona pick") << "research"
                                             << "intro"
                                             << "/onboarding/persona-pick";
        QTest::newRow("the first beat") << "intro"
                                        << "-"
                                        << "-";
        QTest::newRow("a beat outside the walk") << "brand-kit"
                                                 << "-"
                                                 << "-";
    }
    void stepsBackToTheLastRevisitableBeat()
    {
        QFETCH(QString, beat);
        Flow f;
        f.walker->on("GET", "/onboarding/state",
            Fake::json(
                200, Json::parse(R"({"beatOrder":["intro","connect","research","goal-proposal","watch-plan"],
                "revisitableBeats":["intro","goal-proposal"]})")));
        const std::optional<QString> previous = runTask(f.flow->previousBeatBefore(beat));
        QTEST(previous.value_or(QStringLiteral("-")), "previous");
        QTEST(previous ? f.flow->routeForBeat(*previous).value_or(QStringLiteral("-")) : QStringLiteral("-"),
            "route");
        runTask(f.flow->previousBeatBefore(beat));
        QCOMPARE(f.walkersMade, 2);
        QCOMPARE(f.walker->requests.size(), 2);
    }

    void aStateThatCannotBeReadFailsTheStepBack()
    {
        setDebugPrint([](const QString&) {});
        Flow f;
        f.walker->on("GET", "/onboarding/state", Fake::text(200, "<html>maintenance</html>"));
        QVERIFY_THROWS_EXCEPTION(
            std::exception, runTask(f.flow->previousBeatBefore(QStringLiteral("connect"))));
        f.walker->on("GET", "/onboarding/state", Fake::json(503, Json::object()));
        QVERIFY_THROWS_EXCEPTION(HttpError, runTask(f.flow->previousBeatBefore(QStringLiteral("connect"))));
        setDebugPrint({});
    }

    void routesFollowTheBeatTable()
    {
        Flow f;
        QCOMPARE(f.flow->routeForBeat(QStringLiteral("cards")),
            std::optional<QString>(QStringLiteral("/onboarding/area-cards")));
        QVERIFY(!f.flow->routeForBeat(QStringLiteral("goals")));
        QVERIFY(!f.flow->routeForBeat(QString()));
    }

    void completionGoesThroughTheOneCompletionCall()
    {
        Flow f;
        f.shared->on("PUT", "/onboarding/complete", Fake::json(200, Json { { "data", Json::object() } }));
        FeedRecorder feed({ ChangeKind::dashboardConfig });
        runTask(f.flow->completeOnboarding(QStringLiteral("walker_finished")));
        // The dashboard's layout in memory hears that the areas changed.
        QTRY_COMPARE(feed.deliveries, 1);
        QCOMPARE(json::dump(f.shared->last("PUT", "/onboarding/complete")->body),
            QByteArray(R"({"reason":"walker_finished"})"));
        QCOMPARE(f.refreshes, 1);
        QVERIFY(f.walker->requests.isEmpty());

        setDebugPrint([](const QString&) {});
        f.shared->on("PUT", "/onboarding/complete", Fake::json(500, Json::object()));
        QVERIFY_THROWS_EXCEPTION(HttpError, runTask(f.flow->completeOnboarding(QStringLiteral("again"))));
        setDebugPrint({});
        QCOMPARE(f.refreshes, 1);
        QVERIFY(fakeSettle());
        QCOMPARE(feed.deliveries, 1); // a failed completion changed nothing
    }

    void endingTheRehearsalClearsTheOverride()
    {
        Flow f;
        DioClient rehearsal;
        onboarding::setClientOverride(&rehearsal);
        f.flow->endRehearsal();
        QVERIFY(!onboarding::clientOverride());
    }

    void signOutPassesTheReasonOn()
    {
        Flow f;
        runTask(f.flow->signOut(QStringLiteral("user_onboarding_menu")));
        QCOMPARE(f.signOuts, QStringList { QStringLiteral("user_onboarding_menu") });
    }

    void theFlowIsInstalledInPlaceOfTheDefault()
    {
        auto flow = std::make_shared<WalkerOnboardingFlow>();
        OnboardingFlow::setInstance(flow);
        QCOMPARE(&OnboardingFlow::instance(), flow.get());
        QCOMPARE(OnboardingFlow::instance().routeForBeat(QStringLiteral("goal-proposal")),
            std::optional<QString>(QStringLiteral("/onboarding/goals")));
        OnboardingFlow::setInstance(nullptr);
        QVERIFY(!OnboardingFlow::instance().routeForBeat(QStringLiteral("goal-proposal")));
    }
};

VESK_TEST_MAIN(TstWalkerOnboardingFlow)
#include "tst_walker_onboarding_flow.moc"
