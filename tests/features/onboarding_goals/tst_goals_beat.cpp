#include "features/onboarding_goals/goals_beat_view_model.h"
#include "goals_beat_fixture.h"
#include "test_environment.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

using Reply = FakeOnboardingTransport::Reply;

const QString statePath = QStringLiteral("/onboarding/state");
const QString commitPath = QStringLiteral("/onboarding/substep/goal-proposal/pick/commit");

Json goalsSubstep(Json config, const char* module = "goal-proposal", const char* substep = "pick")
{
    return Json { { "currentSubstep",
                      { { "moduleId", module }, { "substepId", substep }, { "kind", "meta" },
                          { "answerType", "goal-proposal" }, { "config", std::move(config) } } },
        { "progress", { { "completed", 3 }, { "total", 9 } } } };
}

Json proposal(const char* title, std::optional<double> confidence = std::nullopt)
{
    Json p { { "title", title }, { "nl_intent", std::string("Aim: ") + title } };
    if (confidence)
        p["confidence"] = *confidence;
    return p;
}

Json twoGroupsConfig()
{
    // Two groups with the same subject id: their selections must stay apart.
    return Json { { "title", "Pick your aims" },
        { "goalGroups",
            Json::array(
                { { { "subjectId", "s1" }, { "subjectLabel", "Bakery" },
                      { "proposals",
                          Json::array({ proposal("Sell more bread", 0.9), proposal("Open Sundays") }) } },
                    { { "subjectId", "s1" }, { "subjectLabel", "Cafe" },
                        { "proposals",
                            Json::array({ proposal("Serve lunch"), proposal("Add seating", 0.7) }) } } }) },
        { "ungrouped", Json::array({ proposal("Hire a baker", 0.69), proposal("") }) } };
}

struct Page {
    GoalsBeatFixture fixture;
    std::unique_ptr<GoalsBeatViewModel> vm;

    void open(const Json& state)
    {
        fixture.transport->on("GET", statePath, FakeOnboardingTransport::json(200, state));
        vm = std::make_unique<GoalsBeatViewModel>(fixture.services(), fixture.navigation());
        vm->start();
    }
};

} // namespace

class TstGoalsBeat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsProposalsAndPreticksTheConfidentOnes()
    {
        Page page;
        page.open(goalsSubstep(twoGroupsConfig()));
        const GoalsBeatState& s = page.vm->state();
        QVERIFY(s.load.isSettled());
        QCOMPARE(s.title, QStringLiteral("Pick your aims"));
        QCOMPARE(s.groups.size(), 2);
        QCOMPARE(s.ungrouped.size(), 1); // the empty title is dropped
        QCOMPARE(s.progress->total, 9);
        // 0.9 and 0.7 are ticked; 0.69 and none are not.
        const QSet<QString> expected { goals_beat::groupKey(0, 0), goals_beat::groupKey(1, 1) };
        QCOMPARE(s.selected, expected);
        QCOMPARE(page.vm->selectedInGroup(0), 1);
        QCOMPARE(page.vm->selectedInGroup(1), 1);
        QCOMPARE(page.vm->selectedInUngrouped(), 0);
        QVERIFY(page.vm->canContinue());
    }

    void configShapes_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("error");
        QTest::newRow("empty") << QByteArray("{}") << 0 << goals_beat::defaultTitle << false;
        QTest::newRow("blank title") << QByteArray(R"({"title":"  "})") << 0 << goals_beat::defaultTitle
                                     << false;
        QTest::newRow("group of empty titles dropped")
            << QByteArray(R"({"goalGroups":[{"subjectId":"a","proposals":[{"title":""},7]}]})") << 0
            << goals_beat::defaultTitle << false;
        QTest::newRow("label defaults to Other")
            << QByteArray(R"({"goalGroups":[{"proposals":[{"title":"A"}]}]})") << 1
            << goals_beat::defaultTitle << false;
        QTest::newRow("wrong kind of confidence")
            << QByteArray(R"({"goalGroups":[{"proposals":[{"title":"A","confidence":"high"}]}]})") << 0
            << goals_beat::defaultTitle << true;
        QTest::newRow("wrong kind of list")
            << QByteArray(R"({"ungrouped":{"title":"A"}})") << 0 << goals_beat::defaultTitle << true;
    }

    void configShapes()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, groups);
        QFETCH(QString, title);
        QFETCH(bool, error);
        Page page;
        page.open(goalsSubstep(json::parseOrThrow(config)));
        QCOMPARE(page.vm->state().groups.size(), groups);
        QCOMPARE(page.vm->state().title, title);
        QCOMPARE(page.vm->showsError(), error);
        if (groups == 1)
            QCOMPARE(page.vm->state().groups[0].subjectLabel, QStringLiteral("Other"));
        QVERIFY(!page.vm->canContinue());
    }

    void groupsOfOneSubjectKeepTheirOwnTicksAndCommitByteForByte()
    {
        Page page;
        page.open(goalsSubstep(twoGroupsConfig()));
        page.fixture.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        // Untick the first group's pick and tick the second group's first
        // goal: the first group's first goal must stay unticked.
        page.vm->toggleKey(goals_beat::groupKey(0, 0));
        page.vm->toggleKey(goals_beat::groupKey(1, 0));
        QVERIFY(!page.vm->isSelected(goals_beat::groupKey(0, 0)));
        page.vm->setCustomText(QStringLiteral("  Win a prize  "));
        page.vm->addCustomItem();
        QCOMPARE(page.vm->totalSelected(), 3);
        page.vm->onContinue();
        QCOMPARE(page.fixture.lastBody("POST", commitPath),
            QByteArray(R"({"editedOutputs":{"picks":[)"
                       R"({"title":"Serve lunch","nl_intent":"Aim: Serve lunch"},)"
                       R"({"title":"Add seating","nl_intent":"Aim: Add seating","confidence":0.7}],)"
                       R"("custom":["Win a prize"]}})"));
        const auto* commit = page.fixture.transport->last("POST", commitPath);
        QCOMPARE(commit->sendTimeout, std::optional(30000ms));
        QCOMPARE(commit->receiveTimeout, std::optional(90000ms));
        QVERIFY(!commit->timeout);
        QCOMPARE(page.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void itemsWriteBackEveryKeyTheyRead()
    {
        const Json full { { "title", "T" }, { "nl_intent", "N" }, { "metric", "m" }, { "target_kind", "k" },
            { "horizon_kind", "h" }, { "confidence", 0.5 }, { "rationale", "  why  " },
            { "anchor_subject_id", "s" }, { "catalogType", "c" } };
        QCOMPARE(json::dump(GoalProposalItem::fromJson(full).toJson()),
            QByteArray(R"({"title":"T","nl_intent":"N","metric":"m","target_kind":"k","horizon_kind":"h",)"
                       R"("confidence":0.5,"rationale":"why","anchor_subject_id":"s","catalogType":"c"})"));
    }

    void customGoals()
    {
        Page page;
        page.open(goalsSubstep(twoGroupsConfig()));
        page.vm->setCustomText(QStringLiteral("   "));
        page.vm->addCustomItem();
        QVERIFY(page.vm->state().custom.isEmpty());
        QVERIFY(page.fixture.snacks.isEmpty());
        for (const char* duplicate : { "SERVE LUNCH", "hire a baker" }) {
            page.vm->setCustomText(QString::fromLatin1(duplicate));
            page.vm->addCustomItem();
            QCOMPARE(page.vm->state().customText, QString::fromLatin1(duplicate));
        }
        page.vm->setCustomText(QStringLiteral("Grow"));
        page.vm->addCustomItem();
        page.vm->setCustomText(QStringLiteral("grow"));
        page.vm->addCustomItem();
        QCOMPARE(page.fixture.snacks, QStringList(3, goals_beat::duplicateMessage));
        QCOMPARE(page.vm->state().custom, QStringList { QStringLiteral("Grow") });
        // Two picks and one own goal: five would not show the note, six do.
        page.vm->toggleKey(goals_beat::groupKey(0, 1));
        page.vm->toggleKey(goals_beat::groupKey(1, 0));
        QCOMPARE(page.vm->totalSelected(), 5);
        QVERIFY(!page.vm->showsSoftCap());
        page.vm->toggleKey(goals_beat::ungroupedKey(0));
        QVERIFY(page.vm->showsSoftCap());
        page.vm->removeCustomItem(0);
        QVERIFY(!page.vm->showsSoftCap());
    }

    void commitAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("walker");
        QTest::newRow("one warning") << 200 << QByteArray(R"({"warnings":["x"]})")
                                     << goals_beat::oneWarningMessage << true;
        QTest::newRow("two warnings")
            << 200 << QByteArray(R"({"warnings":["x","y"]})") << goals_beat::warningsMessage << true;
        QTest::newRow("no warnings") << 200 << QByteArray(R"({"warnings":[]})") << QString() << true;
        QTest::newRow("422 message") << 422 << QByteArray(R"({"message":"  Too vague  "})")
                                     << QStringLiteral("Too vague") << false;
        QTest::newRow("422 error key")
            << 422 << QByteArray(R"({"error":"No metric"})") << QStringLiteral("No metric") << false;
        QTest::newRow("422 message not text") << 422 << QByteArray(R"({"message":5,"error":"No metric"})")
                                              << goals_beat::unprocessableMessage << false;
        QTest::newRow("422 long message")
            << 422 << (QByteArray(R"({"message":")") + QByteArray(201, 'a') + QByteArray(R"("})"))
            << goals_beat::unprocessableMessage << false;
        QTest::newRow("422 nothing") << 422 << QByteArray("{}") << goals_beat::unprocessableMessage << false;
        QTest::newRow("500") << 500 << QByteArray(R"({"message":"boom"})") << goals_beat::saveFailedMessage
                             << false;
    }

    void commitAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, walker);
        Page page;
        page.open(goalsSubstep(twoGroupsConfig()));
        page.fixture.transport->on("POST", commitPath, FakeOnboardingTransport::text(status, body));
        page.vm->onContinue();
        QCOMPARE(page.fixture.snacks, message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(page.fixture.navigations.isEmpty(), !walker);
        if (!walker) {
            QVERIFY(!page.vm->state().submitting());
            QCOMPARE(page.vm->state().selected.size(), 2); // kept for another try
            QVERIFY(page.vm->canContinue());
        }
    }

    void timedOutCommitIsConfirmedByPollingOneReadAtATime()
    {
        Page page;
        page.open(goalsSubstep(twoGroupsConfig()));
        page.fixture.transport->timesOut.insert(commitPath);
        page.vm->onContinue();
        QVERIFY(page.vm->state().submitting());
        QVERIFY(page.vm->state().stillWorking);
        QVERIFY(!page.vm->canContinue());
        const int readsBefore = page.fixture.count("GET", statePath);

        // A slow read: more poll intervals pass than the read takes, yet
        // no second read starts meanwhile.
        page.fixture.transport->held = true;
        page.fixture.timers->advance(3s);
        QCOMPARE(page.fixture.transport->waiting, 1);
        page.fixture.timers->advance(9s);
        QCOMPARE(page.fixture.transport->waiting, 1);
        page.fixture.transport->held = false;
        QTRY_COMPARE(page.fixture.transport->waiting, 0);
        QCOMPARE(page.fixture.count("GET", statePath), readsBefore + 1);

        for (int tick = 2; tick <= 20; ++tick)
            page.fixture.timers->advance(3s);
        QCOMPARE(page.fixture.count("GET", statePath), readsBefore + 20);
        page.fixture.timers->advance(30s);
        QCOMPARE(page.fixture.count("GET", statePath), readsBefore + 20);
        QCOMPARE(page.fixture.snacks, QStringList { goals_beat::stillWorkingMessage });
        QVERIFY(!page.vm->state().submitting());
        QVERIFY(!page.vm->state().stillWorking);
        QVERIFY(page.vm->canContinue());
        QVERIFY(page.fixture.navigations.isEmpty());
    }

    void timedOutCommitLandsAtTheThirdPoll()
    {
        Page page;
        page.open(goalsSubstep(twoGroupsConfig()));
        page.fixture.transport->timesOut.insert(commitPath);
        page.vm->onContinue();
        const Reply same = FakeOnboardingTransport::json(200, goalsSubstep(twoGroupsConfig()));
        const Reply moved
            = FakeOnboardingTransport::json(200, goalsSubstep(Json::object(), "connect", "connect"));
        page.fixture.transport->onSequence("GET", statePath, { same, same, moved });
        page.fixture.timers->advance(6s);
        QVERIFY(page.fixture.navigations.isEmpty());
        page.fixture.timers->advance(3s);
        QCOMPARE(page.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QCOMPARE(page.fixture.timers->pending(), 0);
    }

    void personalisationReadsFollowTheirSchedule()
    {
        Page page;
        Json config { { "personalizing", true }, { "generationStartedAt", "2026-05-01T09:00:00Z" },
            { "answerType", "goal-proposal" }, { "ungrouped", Json::array({ proposal("Starter", 0.8) }) } };
        page.open(goalsSubstep(config));
        QVERIFY(page.vm->showsCrafting());
        QVERIFY(!page.vm->state().personalizingBanner);
        const int first = page.fixture.count("GET", statePath);
        // Every 5 s within the 45 s budget: reads at 5, 10, ... 40, 45?
        // The budget is measured from the generation start.
        page.fixture.timers->advance(40s);
        QCOMPARE(page.fixture.count("GET", statePath) - first, 8);
        QVERIFY(page.vm->showsCrafting());
        page.fixture.timers->advance(5s); // the ninth read, at 45 s: the budget is spent
        QCOMPARE(page.fixture.count("GET", statePath) - first, 9);
        QVERIFY(!page.vm->showsCrafting());
        QVERIFY(page.vm->state().personalizingBanner);
        page.fixture.timers->advance(29s);
        QCOMPARE(page.fixture.count("GET", statePath) - first, 9);
        page.fixture.timers->advance(1s);
        QCOMPARE(page.fixture.count("GET", statePath) - first, 10);
        page.fixture.timers->advance(30s * 20);
        QCOMPARE(page.fixture.count("GET", statePath) - first, 20);
        QCOMPARE(page.fixture.timers->pending(), 0);
    }

    // However the polling ends, the page stops waiting with it and shows
    // what it has: a step reopened by Back once the walk has moved on (the
    // walker's current step is another module's), and a read that brings
    // nothing.
    void theWaitEndsWithThePolling_data()
    {
        QTest::addColumn<bool>("walkMovedOn");
        QTest::newRow("reopened by Back, the walk moved on") << true;
        QTest::newRow("a read with nothing in it") << false;
    }
    void theWaitEndsWithThePolling()
    {
        QFETCH(bool, walkMovedOn);
        Page page;
        Json waiting { { "personalizing", true }, { "answerType", "goal-proposal" },
            { "ungrouped", Json::array({ proposal("Starter", 0.8) }) } };
        page.open(goalsSubstep(waiting));
        QVERIFY(page.vm->showsCrafting());
        const Json later = walkMovedOn ? goalsSubstep(Json::object(), "connect", "connect")
                                       : goalsSubstep(Json { { "answerType", "goal-proposal" } });
        page.fixture.transport->on("GET", statePath, FakeOnboardingTransport::json(200, later));
        page.fixture.timers->advance(5s);
        QCOMPARE(page.fixture.timers->pending(), 0);
        QVERIFY(!page.vm->showsCrafting());
        QVERIFY(!page.vm->state().personalizing);
        QVERIFY(!page.vm->state().personalizingBanner);
        QCOMPARE(page.vm->state().ungrouped.size(), 1); // what it had stays
    }

    void personalisedProposalsSwapInOrWaitBehindTheBar()
    {
        for (const bool interact : { false, true }) {
            Page page;
            Json waiting { { "personalizing", true }, { "answerType", "goal-proposal" },
                { "ungrouped", Json::array({ proposal("Starter", 0.8) }) } };
            page.open(goalsSubstep(waiting));
            if (interact) {
                page.vm->setCustomText(QStringLiteral("Mine"));
                page.vm->addCustomItem();
            }
            Json ready { { "answerType", "goal-proposal" },
                { "goalGroups",
                    Json::array({ { { "subjectId", "a" },
                        { "proposals", Json::array({ proposal("Fresh", 0.95) }) } } }) } };
            page.fixture.transport->on(
                "GET", statePath, FakeOnboardingTransport::json(200, goalsSubstep(ready)));
            page.fixture.timers->advance(5s);
            const GoalsBeatState& s = page.vm->state();
            QVERIFY(!s.personalizing);
            QCOMPARE(s.freshAvailable, interact);
            QCOMPARE(s.groups.size(), interact ? 0 : 1);
            if (interact) {
                page.vm->applyFreshSuggestions();
                QCOMPARE(s.groups.size(), 1);
                QVERIFY(s.ungrouped.isEmpty());
                QCOMPARE(s.custom, QStringList { QStringLiteral("Mine") });
            }
            QCOMPARE(s.selected, QSet<QString> { goals_beat::groupKey(0, 0) });
            QCOMPARE(page.fixture.timers->pending(), 0);
        }
    }

    void anotherModuleSendsThePageToTheWalker()
    {
        Page page;
        page.open(goalsSubstep(twoGroupsConfig(), "connect", "connect"));
        QVERIFY(page.vm->state().redirecting);
        QVERIFY(page.vm->state().groups.isEmpty());
        QTRY_COMPARE(page.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void aPageDeletedMidRequestDropsTheAnswer()
    {
        Page page;
        page.open(goalsSubstep(twoGroupsConfig()));
        page.fixture.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        page.fixture.transport->held = true;
        page.vm->onContinue();
        QCOMPARE(page.fixture.transport->waiting, 1);
        page.vm.reset();
        page.fixture.transport->held = false;
        QTRY_COMPARE(page.fixture.transport->waiting, 0);
        QVERIFY(page.fixture.navigations.isEmpty());
        QVERIFY(page.fixture.snacks.isEmpty());
    }
};

VESK_TEST_MAIN(TstGoalsBeat)
#include "tst_goals_beat.moc"
