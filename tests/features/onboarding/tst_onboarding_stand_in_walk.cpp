#include "data/dashboard/dashboard_config.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/planning/goal_service.h"
#include "data/planning/strategy_service.h"
#include "features/dashboard/dashboard_services.h"
#include "features/onboarding/areas_picker.h"
#include "features/onboarding/category_review_panel.h"
#include "features/onboarding/completion_wording.h"
#include "features/onboarding/module_picker_page.h"
#include "features/onboarding/team_invites.h"
#include "features/onboarding/walker_view_model.h"
#include "net/dio_client.h"
#include "recording_navigation.h"
#include "stand_in/stand_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QTimeZone>

// The seeded new leader walked through the stand-in with the application's
// clients: the walker's own cards, a category review, the unknown answer
// type, the team invites and the completion; and the stand-in's refusal of
// an Admin invitation from a member.
namespace {

struct Recorder {
    QStringList navigations;
    QList<RouteExtra> extras;

    OnboardingServices services()
    {
        OnboardingServices s;
        s.navigation = [this](QWidget*) { return context(); };
        s.afterFrame = [](std::function<void()> fn) { fn(); };
        s.debugLine = [](const QString&) {};
        s.pickedPersona = [] { return std::nullopt; };
        return s;
    }

    NavigationContext context() { return recordingNavigation(navigations, &extras); }
};

SubstepResult outputs(Json json)
{
    SubstepResult result;
    result.editedOutputs = std::move(json);
    return result;
}

} // namespace

class TestOnboardingStandInWalk : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
    }
    void cleanupTestCase() { _session.reset(); }

    void theNewLeaderWalksToCompletion()
    {
        QVERIFY(_session->signIn(QStringLiteral("newleader@vesk.local")));
        Recorder recorder;
        auto model = std::make_unique<WalkerViewModel>(recorder.context(), recorder.services());
        model->start();
        QTRY_COMPARE(int(model->view()), int(WalkerView::substep));
        QCOMPARE(model->rendering()->descriptor->answerType, SubstepAnswerType::singleSelect);
        QCOMPARE(model->state().walker->progress.total, 8);

        model->commit(outputs(Json { { "picked", "Playful" } }));
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"focus" && !model->state().busy);
        QCOMPARE(model->rendering()->descriptor->answerType, SubstepAnswerType::multiSelect);

        model->commit(outputs(Json { { "picked", Json::array({ "Newsletter" }) } }));
        QTRY_COMPARE(model->state().reviews.size(), 1);
        QCOMPARE(model->state().reviews.first().goalName, u"Grow the newsletter"_qs);
        // Another category for the inferred goal is saved on the goal, as
        // the review panel saves it.
        bool reviewsDone = false;
        CategoryReviewModel review(
            model->state().reviews,
            [](QString goalId, QString category) -> QCoro::Task<> {
                const std::shared_ptr<DioClient> client
                    = onboarding::clientFor(onboarding::ClientKind::goalCategory, &DioClient::instance());
                const GoalService goals(client.get());
                const Json fields { { "category", json::toStd(category) } };
                co_await goals.updateGoal(goalId, fields);
            },
            [&reviewsDone] { reviewsDone = true; });
        review.choose(1); // VIGILANCE
        QTRY_VERIFY(reviewsDone || review.state().error);
        QCOMPARE(review.state().error, std::optional<QString>());
        const HttpResponse goal = runTask(DioClient::instance().patch(
            u"/goals/"_qs + model->state().reviews.first().goalId, RequestBody(Json::object())));
        QCOMPARE(goal.statusCode(), 200);
        QCOMPARE(json::dump(goal.body()["data"]["category"]), QByteArray(R"("VIGILANCE")"));
        model->reviewsResolved();
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"story" && !model->state().busy);

        // "goal" in the story brings a goal proposal before the rest.
        model->commit(outputs(Json { { "text", "We bake bread; our goal is a newsletter." } }));
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"goals" && !model->state().busy);
        QCOMPARE(model->rendering()->descriptor->answerType, SubstepAnswerType::goalProposal);
        QCOMPARE(model->state().walker->progress.total, 9);
        model->commit(outputs(Json { { "goalSpec", { { "name", "Grow" } } }, { "accepted", true } }));
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"payments" && !model->state().busy);
        QCOMPARE(model->rendering()->descriptor->answerType, SubstepAnswerType::apiKeyPaste);
        // A key the server does not take is refused; the walker gives the server's reason.
        model->commit(outputs(Json { { "apiKey", "pk_wrong" } }));
        QTRY_COMPARE(
            model->state().shownError().value_or(QString()), QStringLiteral("That key was not accepted."));
        model->retry();
        QTRY_VERIFY(model->view() == WalkerView::substep);
        model->commit(outputs(Json { { "apiKey", "rzp_test_1" } }));
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"menu" && !model->state().busy);
        model->commit(outputs(Json { { "fileName", "menu.pdf" }, { "size", 2048 } }));
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"quiz" && !model->state().busy);
        QCOMPARE(int(model->rendering()->rendering), int(walker::Rendering::unknownBanner));

        model->skipUnknown();
        QTRY_COMPARE(recorder.navigations, QStringList { u"/onboarding/module-picker"_qs });

        // The areas, from the stand-in's catalogue, committed as the page does.
        AreasPickerModel areas(
            [] {
                return []() -> QCoro::Task<ModulePickerCatalog> {
                    const OnboardingWalkerApi api(&DioClient::instance());
                    co_return co_await api.generateModulePicker();
                }();
            },
            {}, FeaturePresenter {});
        areas.load();
        QTRY_VERIFY(areas.state().load.isSettled());
        QCOMPARE(areas.state().checked, QStringList { u"marketing"_qs });
        const Json picked = areas.editedOutputs();
        QCOMPARE(json::dump(picked), QByteArray(R"({"areas":["marketing"],"goalIds":[]})"));
        ModulePickerPage picker(recorder.services());
        SubstepResult chosen;
        chosen.editedOutputs = picked;
        picker.commit(chosen);
        QTRY_COMPARE(recorder.navigations.size(), 2);
        QCOMPARE(recorder.navigations.last(), u"/onboarding/walker"_qs);
        model = std::make_unique<WalkerViewModel>(recorder.context(), recorder.services());
        model->start();
        QTRY_COMPARE(recorder.navigations.size(), 3);
        QCOMPARE(recorder.navigations.last(), u"/onboarding/team-invites"_qs);

        int saved = 0;
        TeamInvitesViewModel invites(OnboardingTeamInvitesApi(onboarding::transportFor(
                                         onboarding::ClientKind::walker, &DioClient::instance())),
            [&saved](const TeamInvitesSaveResult& result) { saved = int(result.sent); });
        invites.setEmail(invites.state().rows.first().id, u"ana@team.io"_qs);
        invites.setRole(invites.state().rows.first().id, TeamInviteRole::admin);
        invites.send();
        QTRY_COMPARE(saved, 1);

        // The dashboard, visited before the walk ends, read a layout of
        // every area.
        DashboardConfigViewModel& layout = DashboardServices::applicationConfiguration();
        runTask(layout.load());
        QVERIFY(layout.loaded());
        const qsizetype everyArea = layout.customizations().size();

        model = std::make_unique<WalkerViewModel>(recorder.context(), recorder.services());
        model->start();
        QTRY_COMPARE(recorder.navigations.size(), 4);
        QCOMPARE(recorder.navigations.last(), u"/onboarding/complete"_qs);
        const WalkerCompletion* completion = recorder.extras.last().get<WalkerCompletion>();
        QVERIFY(completion);
        // What was ticked, and a morning report at 8:00 in the leader's zone.
        QCOMPARE(completion->modulesActivated, QStringList { u"marketing"_qs });
        // The layout in memory follows the areas the completion set: read
        // again, as the server now has it.
        QTRY_VERIFY(!layout.isLoading() && layout.customizations().size() < everyArea);
        const DashboardConfig now = runTask(DashboardConfigService(&DioClient::instance()).getConfig());
        QCOMPARE(layout.customizations(), now.customizations);
        QVERIFY(completion->firstBriefingAt.has_value());
        const QDateTime briefing = QDateTime::fromString(*completion->firstBriefingAt, Qt::ISODateWithMs)
                                       .toTimeZone(QTimeZone("Asia/Kolkata"));
        QCOMPARE(briefing.time(), QTime(8, 0));
        QVERIFY(briefing > QDateTime::currentDateTimeUtc());
        // Said in that zone by the name the plan pages give it.
        QCOMPARE(completion->timezone, std::optional<QString>(u"Asia/Kolkata"_qs));
        QVERIFY(completion_wording::heroLine(*completion, QDateTime::currentDateTime())
                    .endsWith(u" at 8:00 AM, India (IST) time."_qs));
    }

    // The key and the file can wait: the walker's skipped commit passes over
    // one, and a leader who goes home ("Skip for now" shows the dashboard)
    // while the walk waits on one finds the walk past that one alone on
    // coming back.
    void whatCanWaitIsPassedOverOnceTheLeaderIsBack_data()
    {
        QTest::addColumn<bool>("skipTheKey");
        QTest::addColumn<QString>("leftAt");
        QTest::addColumn<QString>("backAt");
        QTest::addColumn<int>("completed");
        QTest::newRow("gone home at the key") << false << u"payments"_qs << u"menu"_qs << 4;
        QTest::newRow("key skipped, gone home at the file") << true << u"menu"_qs << u"quiz"_qs << 5;
    }
    void whatCanWaitIsPassedOverOnceTheLeaderIsBack()
    {
        QFETCH(bool, skipTheKey);
        QFETCH(QString, leftAt);
        QFETCH(QString, backAt);
        QFETCH(int, completed);
        QVERIFY(_session->signIn(QStringLiteral("newleader@vesk.local")));
        DioClient& client = DioClient::instance();
        QCOMPARE(
            runTask(client.post(u"/onboarding/reset"_qs, RequestBody(Json::object()))).statusCode(), 200);
        const auto goHome
            = [&client] { return runTask(client.get(u"/dashboard/config"_qs)).statusCode() == 200; };
        Recorder recorder;
        const auto reopen = [&recorder](std::unique_ptr<WalkerViewModel>& model) {
            model = std::make_unique<WalkerViewModel>(recorder.context(), recorder.services());
            model->start();
        };
        std::unique_ptr<WalkerViewModel> model;
        reopen(model);
        QTRY_COMPARE(int(model->view()), int(WalkerView::substep));
        QCOMPARE(model->currentSubstep()->moduleId, u"brand"_qs);
        // Going home before the walk reaches what can wait passes over nothing.
        QVERIFY(goHome());
        model->commit(outputs(Json { { "picked", "Playful" } }));
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"focus" && !model->state().busy);
        model->commit(outputs(Json { { "picked", Json::array({ "Newsletter" }) } }));
        QTRY_COMPARE(model->state().reviews.size(), 1);
        model->reviewsResolved();
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"story" && !model->state().busy);
        model->commit(outputs(Json { { "text", "We bake bread." } }));
        QTRY_VERIFY(model->currentSubstep()->moduleId == u"payments" && !model->state().busy);
        if (skipTheKey) {
            model->commit(outputs(Json { { "skipped", true } }));
            QTRY_VERIFY(model->currentSubstep()->moduleId == u"menu" && !model->state().busy);
        }

        // Opening the walker again without going home keeps the substep.
        reopen(model);
        QTRY_COMPARE(int(model->view()), int(WalkerView::substep));
        QCOMPARE(model->currentSubstep()->moduleId, leftAt);

        QVERIFY(goHome());
        reopen(model);
        QTRY_COMPARE(int(model->view()), int(WalkerView::substep));
        QCOMPARE(model->currentSubstep()->moduleId, backAt);
        QCOMPARE(model->state().walker->progress.completed, completed);
        QCOMPARE(model->state().walker->progress.total, 8);
        QVERIFY(recorder.navigations.isEmpty());
    }

    void theWalksFirstStrategyLocksIn()
    {
        QVERIFY(_session->signIn(QStringLiteral("newleader@vesk.local")));
        const StrategyService strategies(&DioClient::instance());
        const std::optional<Strategy> active = runTask(strategies.activateStrategy(u"st-draft-1"_qs));
        QVERIFY(active);
        QCOMPARE(active->id, u"st-draft-1"_qs);
        QCOMPARE(active->status, StrategyStatus::active);
    }

    void aMembersAdminInvitationIsRefused()
    {
        QVERIFY(_session->signIn(QStringLiteral("member@vesk.local")));
        int saved = 0;
        TeamInvitesViewModel invites(OnboardingTeamInvitesApi(onboarding::transportFor(
                                         onboarding::ClientKind::walker, &DioClient::instance())),
            [&saved](const TeamInvitesSaveResult&) { ++saved; });
        invites.setEmail(invites.state().rows.first().id, u"boss@team.io"_qs);
        invites.setRole(invites.state().rows.first().id, TeamInviteRole::admin);
        invites.send();
        QTRY_VERIFY(!invites.state().saving());
        QCOMPARE(saved, 0);
        QCOMPARE(invites.state().error.value_or(QString()), u"Couldn't save invites — try again."_qs);
    }
};

VESK_TEST_MAIN(TestOnboardingStandInWalk)
#include "tst_onboarding_stand_in_walk.moc"
