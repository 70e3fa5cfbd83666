#include "base/debug_print.h"
#include "data/onboarding/area_cards_client.h"
#include "data/onboarding/onboarding_errors.h"
#include "data/onboarding/onboarding_provider.h"
#include "data/onboarding/onboarding_repository.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding/plan_clients.h"
#include "data/onboarding/walker_client.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QApplication>
#include <QFile>
#include <QTest>

// The onboarding clients driven through the stand-in's scripted walk, from
// a reset to the completion, each made on the transport the one table
// gives it: what a leader's local build goes through.
namespace {

template<typename E, typename T> bool refusedWith(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

std::shared_ptr<OnboardingTransport> transport(onboarding::ClientKind kind)
{
    return onboarding::transportFor(kind, &DioClient::instance());
}

QString beatOf(const WalkerState& state)
{
    return state.currentSubstep ? state.currentSubstep->moduleId : QString();
}

} // namespace

class TstOnboardingWalk : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;
    QStringList _lines;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        setDebugPrint([this](const QString& line) { _lines << line; });
        QVERIFY(_session->signIn(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase()
    {
        setDebugPrint({});
        _session.reset();
    }

    void theClientsWalkTheOnboardingToItsEnd()
    {
        // The dashboard's restart.
        const OnboardingRepository steps(&DioClient::instance());
        QCOMPARE(runTask(steps.reset()).overallStatus, step_onboarding::OnboardingState::notStarted);

        const OnboardingWalkerApi walker(transport(onboarding::ClientKind::walker));
        WalkerState state = runTask(walker.getState());
        QCOMPARE(state.beatOrder.size(), 22);
        QVERIFY(!state.personaSet);
        QCOMPARE(beatOf(state), QStringLiteral("intro"));
        runTask(walker.markIntroComplete(Json { { "professionType", "founder" } }));
        QVERIFY(runTask(walker.getState()).personaSet);

        // Connect: a pasted key travels in the commit and never reaches the
        // request log in the clear.
        QCOMPARE(runTask(walker.listPersonaConnections(QStringLiteral("founder"))).size(), 3);
        QVERIFY(runTask(walker.getLinkedInCompanies()).needsSelection);
        runTask(walker.commitSubstep(
            Json { { "selectedProviders", Json::array({ "mailchimp" }) }, { "apiKey", "sk-live-walk-0042" } },
            QStringLiteral("connect"), QStringLiteral("connect")));
        QFile log(FileLogger::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(
                     QStringLiteral("/onboarding/substep/connect/connect/commit [Data: {editedOutputs: "
                                    "{selectedProviders: [mailchimp], apiKey: ***}}]")),
            qPrintable(logged.right(800)));
        QVERIFY(!logged.contains(QStringLiteral("sk-live-walk-0042")));
        runTask(walker.triggerScrape());
        QList<IngestionConnectorStatus> learning;
        for (int read = 0; read < 3; ++read)
            learning = runTask(walker.getIngestionStatus());
        QVERIFY(learning.first().isDone());
        QCOMPARE(runTask(walker.getIdentityHint())->name.value_or(QString()), QStringLiteral("Olivia Owner"));

        // Research: each piece generated (still generating first), then
        // committed.
        const QList<ResearchSubstepEntry> pieces
            = runTask(walker.listResearchSubsteps(QStringLiteral("founder")));
        QCOMPARE(pieces.size(), 2);
        for (const ResearchSubstepEntry& piece : pieces) {
            state = runTask(walker.getState());
            QCOMPARE(state.currentSubstep->kind, WalkerSubstepKind::research);
            QCOMPARE(state.currentSubstep->substepId, piece.id);
            QVERIFY(std::holds_alternative<SubstepGenerateGenerating>(
                runTask(walker.generateSubstepAsync(false, piece.id))));
            const SubstepGenerateAsyncResult ready = runTask(walker.generateSubstepAsync(false, piece.id));
            QVERIFY(std::holds_alternative<SubstepGenerateReady>(ready));
            QVERIFY(!std::get<SubstepGenerateReady>(ready).result.candidates.isEmpty());
            runTask(
                walker.commitSubstep(Json { { "confirmed", true } }, QStringLiteral("research"), piece.id));
            QVERIFY(runTask(walker.getState()).researchStatus(piece.id)->isTerminal());
        }
        QVERIFY(runTask(walker.getBeatSubstep(QStringLiteral("research"))).has_value());

        state = runTask(walker.getState());
        QCOMPARE(beatOf(state), QStringLiteral("module-picker"));
        QCOMPARE(runTask(walker.generateModulePicker()).areas.size(), 3);
        for (const auto& [beat, substep] : std::initializer_list<std::pair<const char*, const char*>> {
                 { "module-picker", "picker" }, { "footprint", "locations" }, { "subjects", "pick" },
                 { "competitors", "confirm" }, { "important-dates", "confirm" } }) {
            QCOMPARE(beatOf(runTask(walker.getState())), QString::fromLatin1(beat));
            runTask(walker.commitSubstep(
                Json::object(), QString::fromLatin1(beat), QString::fromLatin1(substep)));
        }
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("achievement-proposal"));
        runTask(walker.commitAchievementSkip());
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("conditional-connect"));
        runTask(walker.commitConditionalConnect({}, true));

        // Before the goals are committed the plans that need them refuse.
        QVERIFY(refusedWith<RulesPlanNoGoalsException>(
            OnboardingRulesPlanApi(transport(onboarding::ClientKind::rulesPlan)).getRulesPlan()));
        QVERIFY(refusedWith<ConnectionPlanNoGoalsException>(
            OnboardingConnectionPlanApi(transport(onboarding::ClientKind::connectionPlan))
                .getConnectionPlan()));
        QVERIFY(refusedWith<PlanSheetsNoGoalsException>(
            OnboardingPlanSheetApi(transport(onboarding::ClientKind::planSheets)).getPlanSheets()));
        QVERIFY(refusedWith<ReviewPlanBlockersException>(
            OnboardingReviewPlanApi(transport(onboarding::ClientKind::reviewPlan)).activate()));
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("goal-proposal"));
        const Json shopGoals = Json::array(
            { Json { { "title", "Grow weekly orders" } }, Json { { "title", "Keep an eye on reviews" } },
                Json { { "title", "Bring regulars back more often" } } });
        // The first commit of picked goals lands at once and answers later
        // than a client waits.
        RequestOptions impatient;
        impatient.suppressErrorToast = true;
        impatient.receiveTimeout = std::chrono::milliseconds(300);
        impatient.deadline = std::chrono::milliseconds(300);
        const Json picked { { "editedOutputs", { { "picks", shopGoals } } } };
        try {
            runTask(DioClient::instance().send("POST",
                QStringLiteral("/onboarding/substep/goal-proposal/pick/commit"), RequestBody(picked),
                impatient));
        } catch (const HttpError& error) {
            QVERIFY2(error.isTimeout(), qPrintable(error.message()));
        }

        // Area cards: still researching once, then saved; again a conflict.
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("cards"));
        const OnboardingCardsApi cards(transport(onboarding::ClientKind::areaCards));
        QVERIFY(runTask(cards.getCards()).researchPending);
        const CardsEnvelope envelope = runTask(cards.getCards());
        QVERIFY(!envelope.researchPending);
        QCOMPARE(envelope.areas.size(), 1); // the picker's default area: marketing
        QVERIFY(refusedWith<StillResearchingException>(cards.commitCard(QStringLiteral("marketing"), {})));
        runTask(cards.commitCard(QStringLiteral("marketing"), {}));
        QVERIFY(refusedWith<CardsConflictException>(cards.commitCard(QStringLiteral("marketing"), {})));
        runTask(cards.markDone(QStringList()));

        // Strategize: three goals (the third only offers a quick draft), one
        // session started and one skipped.
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("strategize"));
        const OnboardingStrategizeApi strategize(transport(onboarding::ClientKind::strategize));
        const QList<StrategizeGoalEntry> goals = runTask(strategize.getState());
        QCOMPARE(goals.size(), 3);
        QVERIFY(goals.at(1).isVigilance());
        QVERIFY(!runTask(strategize.startSession(goals.first().goalId)).conversationId.isEmpty());
        runTask(strategize.skipGoal(goals.at(1).goalId));
        QVERIFY(runTask(strategize.getState()).at(1).isSkipped());
        runTask(strategize.commit());

        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("connection-plan"));
        const OnboardingConnectionPlanApi connections(transport(onboarding::ClientKind::connectionPlan));
        const ConnectionPlanResponse plan = runTask(connections.getConnectionPlan());
        QCOMPARE(plan.needed.size(), 4);
        // The owner's Google Business Profile is connected: it is among the
        // connected ones, not the optional ones.
        QCOMPARE(plan.optional.size(), 1);
        QCOMPARE(plan.connected.size(), 2);
        QCOMPARE(plan.connected.last().provider, QStringLiteral("google_business_profile"));
        QVERIFY(runTask(connections.requestAssisted(QStringLiteral("pos"))));
        QVERIFY(!runTask(connections.ackConnectionPlan(ConnectionPlanAck {})).ackedAt.isEmpty());

        // Watch plan: warming, then ready; a refused row, then committed.
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("watch-plan"));
        const OnboardingWatchPlanApi watch(transport(onboarding::ClientKind::watchPlan));
        QVERIFY(!runTask(watch.getWatchPlan()).isReady());
        const WatchPlanResponse watching = runTask(watch.getWatchPlan());
        QVERIFY(watching.isReady());
        const WatchTableRow& row = watching.sections.first().rows.first();
        WatchPlanCommitRow refused;
        refused.kind = watching.sections.first().kind;
        refused.identifier = QStringLiteral("refuse");
        QVERIFY(refusedWith<WatchPlanValidationException>(watch.commitWatchPlan({ refused })));
        WatchPlanCommitRow kept;
        kept.candidateId = row.candidateId;
        kept.kind = watching.sections.first().kind;
        kept.identifier = row.identifier;
        QVERIFY(!runTask(watch.commitWatchPlan({ kept })).committedAt.isEmpty());
        QVERIFY(refusedWith<WatchPlanConflictException>(watch.commitWatchPlan({ kept })));

        // Tracking plan: a commit while warming is refused as not ready.
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("tracking-plan"));
        const OnboardingTrackingPlanApi tracking(transport(onboarding::ClientKind::trackingPlan));
        QVERIFY(runTask(tracking.getTrackingPlan()).warming);
        QVERIFY(refusedWith<TrackingPlanWarmingException>(tracking.commitTrackingPlan({})));
        QCOMPARE(runTask(tracking.getTrackingPlan()).sections.size(), 3);
        // The rows committed are the ticked ones: one of the two sent.
        const QList<Json> ticked { Json { { "key", "social" },
            { "rows",
                Json::array({ Json { { "rowId", "t-1" }, { "ticked", true } },
                    Json { { "rowId", "t-2" }, { "ticked", false } } }) },
            { "added", Json::array() } } };
        QCOMPARE(runTask(tracking.commitTrackingPlan(ticked)).watchRowsCommitted, 1);
        QVERIFY(refusedWith<TrackingPlanConflictException>(tracking.commitTrackingPlan({})));

        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("rules-plan"));
        const OnboardingRulesPlanApi rules(transport(onboarding::ClientKind::rulesPlan));
        QVERIFY(runTask(rules.getRulesPlan()).generating);
        const RulesPlanData rulesPlan = runTask(rules.getRulesPlan());
        QCOMPARE(rulesPlan.flag.size(), 1);
        QVERIFY(refusedWith<RulesPlanValidationException>(
            rules.commitRulesPlan(rulesPlan.flag, QStringLiteral("refuse this"), rulesPlan.skip)));
        QVERIFY(!runTask(rules.commitRulesPlan(rulesPlan.flag, rulesPlan.judgeText, rulesPlan.skip))
                     .committedAt.isEmpty());
        QVERIFY(refusedWith<RulesPlanConflictException>(
            rules.commitRulesPlan(rulesPlan.flag, rulesPlan.judgeText, rulesPlan.skip)));

        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("decisions-plan"));
        const OnboardingDecisionsPlanApi decisions(transport(onboarding::ClientKind::decisionsPlan));
        QVERIFY(runTask(decisions.getDecisionsPlan()).generating);
        const DecisionsPlanResponse decisionsPlan = runTask(decisions.getDecisionsPlan());
        QCOMPARE(decisionsPlan.tickedRowCount(), 12); // of 16 rows in three groups
        QList<Json> groups;
        for (const DecisionGroupDto& group : decisionsPlan.groups) {
            Json rows = Json::array();
            for (const DecisionRowDto& decision : group.rows)
                rows.push_back(decision.toCommitJson());
            groups << Json { { "key", json::toStd(group.key) }, { "rows", rows } };
        }
        QCOMPARE(runTask(decisions.commitDecisionsPlan(groups, decisionsPlan.judgeText)).minted, 12);
        QVERIFY(refusedWith<DecisionsPlanConflictException>(
            decisions.commitDecisionsPlan(groups, decisionsPlan.judgeText)));

        // Plan sheets: generating, then two sheets; a row rewritten, a
        // rewrite the server cannot apply, each sheet approved once.
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("plan-sheets"));
        const OnboardingPlanSheetApi sheets(transport(onboarding::ClientKind::planSheets));
        QVERIFY(runTask(sheets.getPlanSheets()).generating);
        const PlanSheetsResponse drafted = runTask(sheets.getPlanSheets());
        QCOMPARE(drafted.sheets.size(), 2);
        QVERIFY(drafted.sheets.first().isContentPlan());
        const OnboardingRowPatchApi rewrite(transport(onboarding::ClientKind::rowPatch));
        RowPatchRequest patch;
        patch.surface = QStringLiteral("plan-sheet");
        patch.instruction = QStringLiteral("Make it five a week");
        patch.sheetId = drafted.sheets.first().sheetId;
        patch.rowKey = Json("cadence");
        QVERIFY(runTask(rewrite.patchRow(patch)).summary.contains(QStringLiteral("five")));
        RowPatchRequest unclear = patch;
        unclear.instruction = QStringLiteral("refuse");
        QVERIFY(refusedWith<RowPatchUnprocessableException>(rewrite.patchRow(unclear)));
        for (const PlanSheet& sheet : drafted.sheets) {
            QVERIFY(!runTask(sheets.approvePlanSheet(sheet.sheetId, sheet.rows, sheet.questions))
                         .approvedAt.isEmpty());
            QVERIFY(refusedWith<PlanSheetAlreadyApprovedException>(
                sheets.approvePlanSheet(sheet.sheetId, sheet.rows, sheet.questions)));
        }
        QVERIFY(refusedWith<RowPatchConflictException>(rewrite.patchRow(patch)));

        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("brand-kit"));
        const OnboardingBrandKitAckApi brandKit(transport(onboarding::ClientKind::brandKitAck));
        QVERIFY(refusedWith<BrandKitAckValidationException>(
            brandKit.ack(std::nullopt, QStringLiteral("refuse"))));
        runTask(brandKit.ack(true));

        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("team-invites"));
        QCOMPARE(runTask(DioClient::instance().post(QStringLiteral("/onboarding/team-invites"),
                             RequestBody(Json { { "invites", Json::array() } })))
                     .statusCode(),
            200);

        // Activation: accepted and still running, then done with one source
        // that could not be set up; once more is a conflict.
        QCOMPARE(beatOf(runTask(walker.getState())), QStringLiteral("review-plan"));
        const OnboardingReviewPlanApi review(transport(onboarding::ClientKind::reviewPlan));
        const ReviewPlanResponse reviewPlan = runTask(review.getReviewPlan());
        QCOMPARE(reviewPlan.rows.size(), 3); // a line per goal picked
        QVERIFY(reviewPlan.blockers.isEmpty());
        QVERIFY(refusedWith<ReviewPlanInvalidCronException>(
            review.updateReviewLine(reviewPlan.rows.first().goalId, QStringLiteral("mondays"))));
        QVERIFY(refusedWith<ReviewPlanGoalNotFoundException>(
            review.updateReviewLine(QStringLiteral("gone"), QStringLiteral("0 9 * * 1"))));
        QVERIFY(!runTask(review.activate()));
        const std::optional<ActivateResult> activated = runTask(review.activate());
        QVERIFY(activated && activated->activated);
        // The sources whose connections the health report holds broken.
        QStringList failed;
        for (const ActivateFailure& failure : activated->failed)
            failed << failure.displayName();
        QCOMPARE(failed, (QStringList { "northwind.coffee", "northwind.events", "orders@vesk.local" }));
        QVERIFY(refusedWith<ReviewPlanAlreadyActivatedException>(review.activate()));

        // Nothing left: the walk completes.
        state = runTask(walker.getState());
        QVERIFY(!state.currentSubstep);
        QCOMPARE(state.progress.completed, state.progress.total);
        QCOMPARE(runTask(walker.previousBeat(QStringLiteral("review-plan"))).value_or(QString()),
            QStringLiteral("team-invites"));
        const WalkerCompletion completion = runTask(walker.complete());
        // The rules plan's one decision and the decisions plan's twelve.
        QCOMPARE(completion.mandatesCount, 13);
        // The picker's commit named no areas: its default one is what was set up.
        QCOMPARE(completion.modulesActivated, QStringList { QStringLiteral("marketing") });
    }

    // The older step-based onboarding through its provider: a kicked-off
    // step is polled until it is done, then the onboarding is completed.
    void theStepBasedProviderFollowsAStepToItsEnd()
    {
        const OnboardingRepository repository(&DioClient::instance());
        runTask(repository.reset());
        struct Manual : step_onboarding::OneShotTimer {
            std::function<void()> fire;
            bool active = false;
            void start(std::chrono::milliseconds, std::function<void()> f) override
            {
                fire = std::move(f);
                active = true;
            }
            void stop() override { active = false; }
        };
        std::vector<Manual*> made;
        OnboardingProvider provider(repository, {}, [&made] {
            auto timer = std::make_unique<Manual>();
            made.push_back(timer.get());
            return timer;
        });
        runTask(provider.initialize());
        QVERIFY(!provider.error());
        QCOMPARE(provider.steps().size(), 4);
        QVERIFY(!provider.isPolling());

        QVERIFY(runTask(provider.submitStep(QStringLiteral("research"), Json { { "input", "bakery" } })));
        QCOMPARE(provider.getStepStatus(QStringLiteral("research")).status,
            step_onboarding::OnboardingStepState::inProgress);
        QCOMPARE(provider.getStepStatus(QStringLiteral("research")).substeps.size(), 2);
        Manual* poll = made.front();
        QVERIFY(poll->active);
        poll->active = false;
        poll->fire();
        QTRY_VERIFY(!provider.isPolling());
        QCOMPARE(provider.getStepStatus(QStringLiteral("research")).status,
            step_onboarding::OnboardingStepState::completed);

        QVERIFY(runTask(provider.skipStep(QStringLiteral("twitter"))));
        QVERIFY(runTask(provider.completeOnboarding()));
        QCOMPARE(provider.status()->overallStatus, step_onboarding::OnboardingState::completed);
        QCOMPARE(runTask(repository.getSummary()).steps.size(), 4);

        const step_onboarding::QANextResponse question
            = runTask(repository.getQANext(QStringLiteral("discovery"), QStringLiteral("qa")));
        QCOMPARE(question.answerType, step_onboarding::QAAnswerType::singleSelect);
        QCOMPARE(question.options.value_or(QStringList()),
            QStringList(
                { QStringLiteral("Families"), QStringLiteral("Offices"), QStringLiteral("Tourists") }));
        QCOMPARE(runTask(repository.submitQAAnswer(Json("Families"), QStringLiteral("answer"), std::nullopt,
                     QStringLiteral("discovery"), QStringLiteral("qa"))),
            1);
    }
};

VESK_TEST_MAIN(TstOnboardingWalk)
#include "tst_onboarding_walk.moc"
