#include "account_state/change_feed.h"
#include "features/planning/goal_library_view_model.h"
#include "features/planning/goals_view_model.h"
#include "features/planning/strategies_view_model.h"
#include "feed_recorder.h"
#include "navigation/route_location.h"
#include "planning_fixture.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

Goal goalOf(const Json& json)
{
    return Goal::fromJson(json);
}

Strategy strategyOf(const Json& json)
{
    return Strategy::fromJson(json);
}

} // namespace

// The goals, goal library and strategies view models against a loopback
// host: what they ask for, what they keep, their wording and their actions.
class TstPlanningViewModels : public QObject {
    Q_OBJECT

    PlanningFixture f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    // Restrategize with no dialog seam opens its session through the page's
    // session opener (origin "restrategize"), never a client of the dialog's.
    void restrategizeOpensThroughThePageSession()
    {
        PlanningServices services = f.services();
        services.restrategize = {};
        services.runRestrategize(QStringLiteral("g1"), QStringLiteral("Growth"), QStringLiteral("s1"));
        QTRY_COMPARE(f.sessionHints, QStringList { QStringLiteral("restrategize") });
        QVERIFY(f.sessionContexts.first() == (Json { { "goalId", "g1" }, { "existingStrategyId", "s1" } }));
        QCOMPARE(f.host.count(), 0);
    }

    void goalPagesKeepTheirCountsAndTheDeckFollowsLoadsAndSearch()
    {
        const Json counts { { "pending", 1 }, { "active", 2 }, { "onPace", 0 }, { "offPace", 3 },
            { "achieved", 0 } };
        f.host.onJson("GET", "/goals", 200,
            PlanningFixture::page({ PlanningFixture::goal("g1", "Grow revenue"),
                                      PlanningFixture::goal("g2", "Win the seat", "off_pace",
                                          { { "targetDescription", "Carry the Coimbatore ward" },
                                              { "anchorSubjectName", "  Ravi  " } }) },
                1, 2, { { "statusCounts", counts } }));
        GoalsViewModel vm(f.services());
        QVERIFY(!vm.deckShown());
        const PaginatedResponse<Goal> page = runTask(vm.fetchPage(1, 25));
        QCOMPARE(f.host.lastRequest().query.queryItemValue("limit"), QStringLiteral("25"));
        QCOMPARE(page.items.size(), 2);
        QVERIFY(page.pagination.hasNext);
        // 1 pending + 2 active tracking, off pace only when above 0.
        const QList<GoalsViewModel::Stat> expected { { 3, "tracking", GoalsViewModel::Stat::Tone::plain },
            { 3, "off pace", GoalsViewModel::Stat::Tone::warning } };
        QCOMPARE(vm.stats(), expected);

        // A page without counts leaves the last ones in place.
        f.host.onJson("GET", "/goals", 200, PlanningFixture::page({}, 2, 2));
        runTask(vm.fetchPage(2, 25));
        QCOMPARE(vm.stats(), expected);

        vm.setLoaded(page.items);
        QVERIFY(vm.deckShown());
        const struct {
            const char* search;
            int matching;
        } cases[] = {
            { "", 2 }, { "  GROW ", 1 }, { "coimbatore", 1 }, // only in the target description
            { "ravi", 0 }, // only in the anchor subject's name
        };
        for (const auto& c : cases) {
            vm.setSearch(QString::fromUtf8(c.search));
            int matching = 0;
            for (const Goal& g : vm.state().goals)
                matching += vm.matches(g) ? 1 : 0;
            QCOMPARE(matching, c.matching);
            QCOMPARE(vm.noMatch(), c.matching == 0);
            QVERIFY(vm.deckShown());
        }
        // With nothing loaded a search still keeps the deck.
        vm.setLoaded({});
        QVERIFY(vm.deckShown());
        QVERIFY(!vm.noMatch());
        vm.setSearch(QString());
        QVERIFY(!vm.deckShown());
    }

    void goalRowWording()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const struct {
            std::optional<double> attainment;
            std::optional<double> fill;
            const char* text;
        } rings[] = { { 1.4, 1.0, "100% there" }, { 0.734, 0.734, "73% there" }, { -0.2, 0.0, "0% there" },
            { std::nullopt, std::nullopt, "" }, { nan, std::nullopt, "" } };
        for (const auto& r : rings) {
            Goal g;
            g.projectedAttainment = r.attainment;
            const auto got = GoalsViewModel::attainment(g);
            QCOMPARE(got.has_value(), r.fill.has_value());
            if (got) {
                QCOMPARE(got->first, *r.fill);
                QCOMPARE(got->second, QString::fromUtf8(r.text));
            }
        }
        const struct {
            GoalStatus status;
            const char* label;
            GoalsViewModel::StatusTone tone;
        } statuses[] = { { GoalStatus::pending, "Tracking", GoalsViewModel::StatusTone::info },
            { GoalStatus::active, "Tracking", GoalsViewModel::StatusTone::info },
            { GoalStatus::offPace, "Off pace", GoalsViewModel::StatusTone::warning },
            { GoalStatus::onPace, "On pace", GoalsViewModel::StatusTone::success },
            { GoalStatus::achieved, "Achieved", GoalsViewModel::StatusTone::success },
            { GoalStatus::abandoned, "Abandoned", GoalsViewModel::StatusTone::neutral } };
        for (const auto& s : statuses) {
            QCOMPARE(GoalsViewModel::statusLabel(s.status), QString::fromUtf8(s.label));
            QCOMPARE(GoalsViewModel::statusTone(s.status), s.tone);
        }
        Goal untitled;
        QCOMPARE(GoalsViewModel::title(untitled), QStringLiteral("(Untitled goal)"));
        QCOMPARE(GoalsViewModel::anchorLine(untitled), QString());
        untitled.anchorSubjectName = QStringLiteral("  Ravi ");
        QCOMPARE(GoalsViewModel::anchorLine(untitled), QStringLiteral("On Ravi"));
        QCOMPARE(GoalsViewModel::analyzePrompt(QStringLiteral("  ")),
            QStringLiteral("How is this goal doing? Show me where, when, and why it's slipping — and what "
                           "you'd change."));
        QCOMPARE(GoalsViewModel::analyzePrompt(QStringLiteral(" Grow ")),
            QStringLiteral("How is \"Grow\" doing? Show me where, when, and why it's slipping — and what "
                           "you'd change."));
        QCOMPARE(GoalsViewModel::strategizePrompt(QString()),
            QStringLiteral("Help me build a strategy for this goal."));
        QCOMPARE(GoalsViewModel::strategizePrompt(QStringLiteral("Grow")),
            QStringLiteral("Help me build a strategy for: Grow."));
    }

    void goalActionsOpenTheAssistantWithEncodedLocations()
    {
        GoalsViewModel vm(f.services());
        const Goal goal = goalOf(PlanningFixture::goal("g/1", "Q&A + more #1"));
        vm.analyze(goal);
        QCOMPARE(f.opened.size(), 1);
        const QString analyze = f.opened.takeFirst();
        const QString analyzeQuery = QStringLiteral("/conversation/new?query=");
        QVERIFY(analyze.startsWith(analyzeQuery));
        QVERIFY(analyze.contains(QStringLiteral("%26")) && analyze.contains(QStringLiteral("%2B"))
            && analyze.contains(QStringLiteral("%23")));
        QCOMPARE(route_location::decodeQueryComponent(analyze.mid(analyzeQuery.size())),
            GoalsViewModel::analyzePrompt(goal.name));

        f.sessionAnswer = QStringLiteral("c/9");
        vm.strategize(goal);
        QTRY_COMPARE(f.opened.size(), 1);
        QCOMPARE(f.sessionHints, QStringList { QStringLiteral("new") });
        QVERIFY(f.sessionContexts.first() == Json({ { "goalId", "g/1" } }));
        const QString strategizeQuery = QStringLiteral("/conversation/c%2F9?query=");
        QVERIFY(f.opened.first().startsWith(strategizeQuery));
        QCOMPARE(route_location::decodeQueryComponent(f.opened.first().mid(strategizeQuery.size())),
            QStringLiteral("Help me build a strategy for: Q&A + more #1."));

        f.opened.clear();
        f.sessionAnswer.reset();
        vm.strategize(goal);
        QTRY_COMPARE(f.toasts.size(), 1);
        QCOMPARE(f.toasts.first(),
            QStringLiteral("error|Couldn't start a Strategize session — try again in a moment.|"));
        QVERIFY(f.opened.isEmpty());

        vm.openLibrary();
        QCOMPARE(f.opened, QStringList { QStringLiteral("/goals/library") });
    }

    void summonCarriesTheSnapshotOfTheLoadedGoals()
    {
        GoalsViewModel vm(f.services());
        vm.summonAddGoal();
        QCOMPARE(f.summonedPrompts, QStringList { QStringLiteral("I'd like to add a goal — ") });
        ScreenSnapshot empty = f.summonedSnapshots.first();
        QCOMPARE(empty.source, QStringLiteral("goals.list"));
        QCOMPARE(empty.intent, ScreenIntent::addGoal);
        QVERIFY(!empty.targetEntityId);
        QCOMPARE(empty.modules.size(), 1);
        QCOMPARE(empty.modules.first().moduleId, QStringLiteral("goals.empty"));
        QCOMPARE(empty.modules.first().summary, QStringLiteral("No goals declared yet."));

        vm.setLoaded({ goalOf(PlanningFixture::goal("g1", "A", "active")),
            goalOf(PlanningFixture::goal("g2", "B", "on_pace", { { "anchorSubjectName", "Ravi" } })),
            goalOf(PlanningFixture::goal("g3", "C", "active")) });
        vm.setSearch(QStringLiteral("zzz")); // hidden goals still go to the assistant
        const ScreenSnapshot full = vm.buildSnapshot(std::nullopt, std::nullopt);
        const ScreenSnapshotModule& module = full.modules.first();
        QCOMPARE(module.moduleId, QStringLiteral("goals.list"));
        QCOMPARE(module.itemCount, 3);
        QCOMPARE(module.summary, QStringLiteral("2 Active, 1 On pace"));
        const Json& goals = module.envelope.at("goals");
        QCOMPARE(goals.size(), std::size_t(3));
        QVERIFY(goals.at(0).at("anchorSubjectName").is_null());
        QCOMPARE(goals.at(1).at("anchorSubjectName").get<std::string>(), std::string("Ravi"));
        QCOMPARE(goals.at(1).at("status").get<std::string>(), std::string("on_pace"));
    }

    void deletingAGoal()
    {
        GoalsViewModel vm(f.services());
        FeedRecorder feed({ ChangeKind::goal });
        QSignalSpy reload(&vm, &GoalsViewModel::listKeyChanged);
        const Goal goal = goalOf(PlanningFixture::goal("g1", "Grow"));

        // Dismissed: nothing sent.
        QVERIFY(!runTask(vm.deleteGoalNow(goal)));
        QCOMPARE(f.dialogs, QStringList { QStringLiteral("Delete this goal?") });
        QCOMPARE(f.host.count(), 0);

        // The server says it was not deleted: the card stays.
        f.host.onJson("DELETE", "/goals/:id", 200, Json { { "status", "error" } });
        f.confirmAnswers.push_back(true);
        QVERIFY(!runTask(vm.deleteGoalNow(goal)));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("error|Could not delete this goal|"));
        QCOMPARE(reload.size(), 0);

        // A failure adds its message.
        f.host.onJson("DELETE", "/goals/:id", 500, Json { { "status", "error" }, { "message", "Locked" } });
        f.confirmAnswers.push_back(true);
        QVERIFY(!runTask(vm.deleteGoalNow(goal)));
        QVERIFY(f.toasts.takeFirst().startsWith(QStringLiteral("error|Could not delete this goal|")));

        // Deleted: the toast and the goals counter, which reloads the list.
        f.host.onJson("DELETE", "/goals/:id", 200, Json { { "status", "success" } });
        f.confirmAnswers.push_back(true);
        f.confirmAnswers.push_back(true);
        vm.deleteGoal(goal);
        QTRY_VERIFY(vm.state().busy.contains(QStringLiteral("g1")));
        // A second delete while one runs does nothing.
        QVERIFY(!runTask(vm.deleteGoalNow(goal)));
        QTRY_COMPARE(reload.size(), 1);
        QVERIFY(vm.state().busy.isEmpty());
        QCOMPARE(f.toasts, QStringList { QStringLiteral("success|Deleted|") });
        QCOMPARE(f.host.count("DELETE", "/goals/:id"), 3);
        QCOMPARE(feed.changes,
            QList<Change>({ Change { ChangeKind::goal, QStringLiteral("g1"), ChangeWhat::deleted } }));
    }

    void goalLibrary()
    {
        const struct {
            const char* metric;
            const char* hint;
            const char* line;
        } metas[] = { { " Revenue ", " ₹2L/month ", "Revenue · ₹2L/month" }, { "  ", "Hint", "Hint" },
            { "Votes", "", "Votes" }, { " ", "  ", "" } };
        for (const auto& m : metas) {
            GoalLibraryEntry e;
            e.metricLabel = QString::fromUtf8(m.metric);
            e.targetHint = QString::fromUtf8(m.hint);
            QCOMPARE(GoalLibraryViewModel::metaLine(e), QString::fromUtf8(m.line));
        }

        f.host.onJson("GET", "/goals/library", 200,
            PlanningFixture::success({ { "items",
                Json::array({ { { "tag", "mrr" }, { "title", "Recurring revenue" }, { "summary", "Grow MRR" },
                    { "category", "revenue" }, { "intent", "  grow recurring revenue  " } } }) } }));
        GoalLibraryViewModel vm(f.services());
        runTask(vm.library().loadNow());
        QCOMPARE(vm.library().entries().size(), 1);
        vm.use(vm.library().entries().first());
        QCOMPARE(f.summonedPrompts,
            QStringList { QStringLiteral("I'd like to add a goal — grow recurring revenue ") });
        const ScreenSnapshotModule module = f.summonedSnapshots.first().modules.first();
        QCOMPARE(module.moduleId, QStringLiteral("goal_library.entry"));
        QCOMPARE(module.title, QStringLiteral("Recurring revenue"));
        QCOMPARE(module.itemCount, 1);
        QVERIFY(module.envelope == Json({ { "tag", "mrr" }, { "intent", "  grow recurring revenue  " } }));
        QCOMPARE(f.summonedSnapshots.first().intent, ScreenIntent::addGoal);

        f.host.onJson("GET", "/goals/library", 500, Json { { "status", "error" } });
        runTask(vm.library().loadNow(true));
        QCOMPARE(vm.library().error(), QStringLiteral("Could not load the goal library. Tap to retry."));
    }

    void setupDraftsAreHidden()
    {
        PaginatedResponse<Strategy> page;
        page.items = { strategyOf(PlanningFixture::strategy("s1", " (draft — Setup Session) ", "PENDING")),
            strategyOf(PlanningFixture::strategy("s2", "(draft — Setup Session)", "ACTIVE")),
            strategyOf(PlanningFixture::strategy("s3", "Upsell", "PENDING")) };
        page.pagination.total = 3;
        const PaginatedResponse<Strategy> kept = StrategiesViewModel::hideAbandonedSetupDrafts(page);
        QCOMPARE(kept.items.size(), 2);
        QCOMPARE(kept.items.at(0).id, QStringLiteral("s2"));
        QCOMPARE(kept.pagination.total, 3); // totals still count the dropped ones
    }

    void strategiesAskWithTheirFilterAndGoalAndSkipPagesOfHiddenDrafts()
    {
        // Page 1 holds only a leftover setup draft: page 2 is asked for at once.
        f.host.on("GET", "/strategies", [](const FakeRequest& request, FakeResponder& responder) {
            const QString page = request.query.queryItemValue(QStringLiteral("page"));
            if (page == QStringLiteral("1"))
                responder.json(200,
                    PlanningFixture::page(
                        { PlanningFixture::strategy("s0", "(draft — Setup Session)", "PENDING") }, 1, 2));
            else
                responder.json(200,
                    PlanningFixture::page({ PlanningFixture::strategy("s1", "Upsell", "PENDING") }, 2, 2));
        });
        StrategiesViewModel vm(f.services(), QStringLiteral("g 1&2"));
        QCOMPARE(vm.listKey(), QStringLiteral("any"));
        vm.setFilter(StrategyStatus::pending);
        QCOMPARE(vm.statusLabel(), QStringLiteral("Drafts"));
        QCOMPARE(vm.listKey(), QStringLiteral("status=PENDING"));
        const PaginatedResponse<Strategy> page = runTask(vm.fetchPage(1, 25));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items.first().id, QStringLiteral("s1"));
        QCOMPARE(page.pagination.page, 2);
        const QList<FakeRequest> asked = f.host.requests("GET", "/strategies");
        QCOMPARE(asked.size(), 2);
        for (const FakeRequest& r : asked) {
            QCOMPARE(r.query.queryItemValue("status", QUrl::FullyDecoded), QStringLiteral("PENDING"));
            QCOMPARE(r.query.queryItemValue("goalId", QUrl::FullyDecoded), QStringLiteral("g 1&2"));
        }

        f.host.clearRecord();
        vm.setFilter(std::nullopt);
        QCOMPARE(vm.statusLabel(), QStringLiteral("Everything"));
        runTask(vm.fetchPage(1, 25));
        QVERIFY(!f.host.lastRequest().query.hasQueryItem("status"));
    }

    void strategiesKeepTheirControlsWhileAFilterIsSet()
    {
        StrategiesViewModel vm(f.services(), std::nullopt);
        QVERIFY(!vm.controlsShown());
        vm.setLoaded({ strategyOf(PlanningFixture::strategy("s1", "Upsell")) });
        QVERIFY(vm.controlsShown());
        vm.setFilter(StrategyStatus::paused);
        vm.setLoaded({}); // the filter found nothing
        QVERIFY(vm.controlsShown());
        vm.setFilter(std::nullopt);
        QVERIFY(!vm.controlsShown());
        // Choosing the current filter again changes nothing.
        QSignalSpy key(&vm, &StrategiesViewModel::listKeyChanged);
        vm.setFilter(std::nullopt);
        QCOMPARE(key.size(), 0);
    }

    void strategyRowsSearchAndEmptyCards()
    {
        StrategiesViewModel vm(f.services(), std::nullopt);
        const Strategy narrated = strategyOf(PlanningFixture::strategy("s1", "Upsell", "PENDING",
            { { "narrative", "Move existing customers to Pro" }, { "goalIds", { "g1" } },
                { "proposedAt", "2026-03-01T10:00:00Z" } }));
        const Strategy other = strategyOf(PlanningFixture::strategy("s2", "", "PAUSED",
            { { "subjectIds", { "a", "b", "c" } }, { "proposedAt", "2026-03-01T10:00:00Z" },
                { "activatedAt", "2026-03-02T10:00:00Z" } }));
        QCOMPARE(StrategiesViewModel::metaLine(narrated), QStringLiteral("1 goal · 0 subjects"));
        QCOMPARE(StrategiesViewModel::metaLine(other), QStringLiteral("0 goals · 3 subjects"));
        QVERIFY(StrategiesViewModel::showsDraftChip(narrated));
        QVERIFY(!StrategiesViewModel::showsDraftChip(other));
        QCOMPARE(StrategiesViewModel::title(other), QStringLiteral("(Untitled strategy)"));

        vm.setLoaded({ narrated, other, strategyOf(PlanningFixture::strategy("s3", "Turnout")) });
        vm.setSearch(QStringLiteral("PRO"));
        QVERIFY(vm.matches(narrated));
        QVERIFY(!vm.matches(other));
        QVERIFY(!vm.noMatch());
        vm.setSearch(QStringLiteral("nothing like it"));
        QVERIFY(vm.noMatch());

        const ContextualListContent content = vm.snapshotContent();
        QCOMPARE(content.source, QStringLiteral("strategies.list"));
        QCOMPARE(content.items.size(), 3);
        QCOMPARE(content.summary, QStringLiteral("1 Draft, 1 Paused, 1 Running"));
        QVERIFY(content.items.at(0).contains("goalIds"));
        QVERIFY(!content.items.at(1).contains("goalIds"));

        QCOMPARE(vm.emptyCard().title, QStringLiteral("No play in motion yet"));
        QCOMPARE(vm.emptyCard().action, QStringLiteral("Go to goals"));
        vm.emptyAction();
        QCOMPARE(f.opened, QStringList { QStringLiteral("/goals") });

        f.opened.clear();
        f.refused.insert(QStringLiteral("strategies_management"));
        StrategiesViewModel onGoal(f.services(), QString());
        QCOMPARE(onGoal.emptyCard().title, QStringLiteral("No strategy on this goal yet"));
        QVERIFY(onGoal.emptyCard().action.isEmpty());
        onGoal.emptyAction();
        QVERIFY(f.restrategized.isEmpty());
        f.refused.clear();
        onGoal.refreshPermissions(); // a team change gives the key
        QCOMPARE(onGoal.emptyCard().action, QStringLiteral("Restrategize"));
        onGoal.emptyAction();
        QCOMPARE(f.restrategized, QStringList { QString() });

        onGoal.openStrategy(strategyOf(PlanningFixture::strategy("a/b", "x")));
        QCOMPARE(f.opened, QStringList { QStringLiteral("/strategies/a%2Fb") });
    }

    void summonHandoffCarriesSnapshotAndPrompt()
    {
        int calls = 0;
        const ConversationHandoff handoff = summonHandoff(QStringLiteral("Hello "),
            [&calls](std::optional<ScreenIntent> intent, std::optional<QString> target) {
                ++calls;
                ScreenSnapshot s;
                s.source = QStringLiteral("x.list");
                s.intent = intent;
                s.targetEntityId = target;
                return s;
            });
        QCOMPARE(calls, 1);
        QCOMPARE(handoff.draftText, QStringLiteral("Hello "));
        QCOMPARE(handoff.screenSnapshot->intent, ScreenIntent::addGoal);
        QVERIFY(!handoff.screenSnapshot->targetEntityId);
        QVERIFY(!handoff.attachments);
    }
};

VESK_TEST_MAIN(TstPlanningViewModels)
#include "tst_planning_view_models.moc"
