#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/rules_plan_page.h"
#include "features/onboarding_plan/rules_plan_view_model.h"
#include "plan_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/onboarding/decision_group_card.h"
#include "ui/onboarding/row_edit_affordance.h"

#include "fake_wait.h"
#include "ui/onboarding/plan_tap_line.h"

#include <QApplication>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString planPath = QStringLiteral("/onboarding/rules-plan");
const QString commitPath = QStringLiteral("/onboarding/rules-plan/commit");

Json rulesPlan(const Json& extra = Json::object())
{
    Json data { { "floorLabels", { "Spam", "Newsletters" } },
        { "flag",
            { { { "key", "f1" }, { "condition", "A refund request" }, { "matters", "Critical" },
                  { "streams", { "gmail", "linkedin" } }, { "action", "Draft a reply" },
                  { "selected", true } },
                { { "key", "f2" }, { "condition", "A press mention" }, { "matters", "" },
                    { "streams", Json::array() }, { "action", "" }, { "selected", true } } } },
        { "skip",
            { { { "key", "s1" }, { "condition", "Promotions" }, { "streams", { "gmail" } },
                { "selected", true } } } },
        { "judge", { { "text", "Money first." } } } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        data[it.key()] = it.value();
    return { { "data", data } };
}

} // namespace

class TestRulesPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The lines between the rows (and under a card's header) show on the
    // dark card as on the light one.
    void dividersShowOnTheDarkCard()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(rulesPlan()));
        OnboardingRulesPlanPage page(fixture.services());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(darkDividerFaults(page), QString());
    }
    void noGoalsDuringThePollEndsIt()
    {
        PlanPageFixture fixture;
        fixture.path = planPath;
        fixture.transport->onSequence("GET", planPath,
            { ok({ { "data", { { "generating", true } } } }), FakeOnboardingTransport::empty(500),
                FakeOnboardingTransport::json(409, { { "message", "No goals" } }) });
        OnboardingRulesPlanPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().generating);
        QVERIFY(page.frame()->showsGeneratingLine());
        fixture.timers->advance(4s); // a failed poll: nothing changes
        QTRY_COMPARE(fixture.count("GET", planPath), 2);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::skeleton);
        fixture.timers->advance(4s);
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::noGoals);
        QCOMPARE(fixture.timers->pending(), 0);
        fixture.timers->advance(20s);
        QCOMPARE(fixture.count("GET", planPath), 3);
    }

    void commitSendsTheRulesAsTheyStand()
    {
        PlanPageFixture fixture;
        fixture.path = planPath;
        fixture.transport->on("GET", planPath, ok(rulesPlan()));
        fixture.transport->on(
            "POST", commitPath, ok({ { "data", { { "committedAt", "2026-11-09T10:00:00" } } } }));
        OnboardingRulesPlanPage page(fixture.services());
        RulesPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(!model.state().loading());
        QCOMPARE(page.flagSection()->rowView(0)->importance(), QStringLiteral("Critical"));
        QCOMPARE(page.flagSection()->rowView(1)->importance(), QStringLiteral("Routine"));
        QCOMPARE(page.flagSection()->rowView(0)->streamChips(),
            (QStringList { QStringLiteral("Gmail"), QStringLiteral("LinkedIn") }));
        QCOMPARE(page.skipSection()->rowView(0)->importance(), QString()); // no chip on skip rules
        model.toggleFlag(1);
        RowPatchResult conditionOnly;
        conditionOnly.patched = { { "condition", "A refund over 100" }, { "selected", "no" } };
        model.flagPatched(0, conditionOnly);
        RowPatchResult skipRewrite;
        skipRewrite.patched = { { "streams", { 3, "news" } }, { "selected", false } };
        model.skipPatched(0, skipRewrite);
        model.commit();
        model.commit();
        QTRY_VERIFY(model.state().committed);
        QCOMPARE(fixture.count("POST", commitPath), 1);
        QCOMPARE(QString::fromStdString(fixture.transport->last("POST", commitPath)->body.dump()),
            QStringLiteral(
                R"({"flag":[{"key":"f1","condition":"A refund over 100","matters":"Critical",)"
                R"("streams":["gmail","linkedin"],"action":"Draft a reply","selected":true},)"
                R"({"key":"f2","condition":"A press mention","matters":"","streams":[],"action":"",)"
                R"("selected":false}],)"
                R"("skip":[{"key":"s1","condition":"Promotions","streams":["news"],"selected":false}],)"
                R"("judge":{"text":"Money first."}})"));
        QCOMPARE(
            page.frame()->doneLine(), QStringLiteral("Locked in on 9 Nov. I'll follow these from here."));
        QVERIFY(!page.frame()->showsCommit());
        QVERIFY(page.flagSection()->rowAffordance(0)->isDisabled());
        model.toggleSkip(0);
        QVERIFY(!model.state().skip.at(0).selected);
        fixture.timers->advance(600ms);
        QCOMPARE(fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void commitOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QString>("text");
        QTest::newRow("earlier pass")
            << 409 << QByteArray("{}") << true << QString("Already locked in from an earlier pass.");
        QTest::newRow("refused") << 400 << QByteArray(R"({"message":"A rule needs a condition."})") << false
                                 << QString("A rule needs a condition.");
        QTest::newRow("refused, no message")
            << 400 << QByteArray("{}") << false << QString("Validation error");
        QTest::newRow("server error")
            << 503 << QByteArray("{}") << false << QString("Something went wrong. Please try again.");
        QTest::newRow("no commit time") << 200 << QByteArray(R"({"data":{"committedAt":"later"}})") << true
                                        << QString("Locked in. I'll follow these from here.");
    }
    void commitOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, committed);
        QFETCH(QString, text);
        PlanPageFixture fixture;
        fixture.path = planPath;
        fixture.transport->on("GET", planPath, ok(rulesPlan()));
        fixture.transport->on("POST", commitPath, FakeOnboardingTransport::text(status, reply));
        OnboardingRulesPlanPage page(fixture.services());
        QTRY_VERIFY(!page.viewModel()->state().loading());
        page.viewModel()->commit();
        QTRY_VERIFY(!page.viewModel()->state().committing);
        QCOMPARE(page.viewModel()->state().committed, committed);
        QCOMPARE(committed ? page.frame()->doneLine() : page.frame()->commitError(), text);
        QCOMPARE(page.frame()->showsCommit(), !committed);
        fixture.timers->advance(600ms);
        QCOMPARE(fixture.navigations.size(), committed ? 1 : 0);
    }

    void lockedPlanAndBareSections()
    {
        PlanPageFixture fixture;
        fixture.path = QStringLiteral("/_dev/rules-plan");
        fixture.transport->on("GET", planPath,
            ok({ { "data",
                { { "floorLabels", Json::array() }, { "judge", { { "text", "By value" } } },
                    { "committedAt", "2026-03-05" }, { "degraded", true } } } }));
        OnboardingRulesPlanPage page(fixture.services(), fixture.path);
        QTRY_VERIFY(!page.viewModel()->state().loading());
        QVERIFY(!page.frame()->showsBack());
        QVERIFY(page.showsDegradedNote());
        QVERIFY(page.flagSection()->isHidden());
        QVERIFY(page.skipSection()->isHidden());
        QCOMPARE(page.judgeText(), QStringLiteral("By value"));
        QVERIFY(page.judgeAffordance()->isDisabled());
        QCOMPARE(
            page.frame()->doneLine(), QStringLiteral("Locked in on 5 Mar. I'll follow these from here."));
        QVERIFY(!page.floorTappable());
        QCOMPARE(page.findChild<PlanTapLine*>()->focusPolicy(), Qt::NoFocus); // nothing to list
        page.tapFloor();
        QCOMPARE(page.floorLabelsShown(), QString());
        fixture.timers->advance(1s);
        QVERIFY(fixture.navigations.isEmpty());
    }

    void floorListsItsLabels()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(rulesPlan()));
        OnboardingRulesPlanPage page(fixture.services());
        QTRY_VERIFY(!page.viewModel()->state().loading());
        QCOMPARE(page.floorLabelsShown(), QString());
        page.tapFloor();
        QCOMPARE(page.floorLabelsShown(), QStringLiteral("Spam, Newsletters"));
        page.tapFloor();
        QCOMPARE(page.floorLabelsShown(), QString());
        // The floor line is a Tab stop that Return opens.
        auto* line = page.findChild<PlanTapLine*>();
        QCOMPARE(line->focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(page.floorLabelsShown(), QStringLiteral("Spam, Newsletters"));
    }

    void rowsKeepTheirRewriteAcrossAReload()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(rulesPlan()));
        OnboardingRulesPlanPage page(fixture.services());
        QTRY_VERIFY(!page.viewModel()->state().loading());
        RowEditAffordance* skip = page.skipSection()->rowAffordance(0);
        skip->openPanel();
        skip->field()->setText(QStringLiteral("keep receipts"));
        page.viewModel()->bootstrap();
        QTRY_VERIFY(!page.viewModel()->state().loading());
        QCOMPARE(page.skipSection()->rowAffordance(0), skip);
        QVERIFY(skip->isOpen());
        QCOMPARE(skip->field()->text(), QStringLiteral("keep receipts"));
    }

    void pageDeletedWhileLoadingDropsTheAnswer()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(rulesPlan()));
        fixture.transport->held = true;
        auto* page = new OnboardingRulesPlanPage(fixture.services());
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        fixture.timers->advance(10s);
        QVERIFY(fixture.navigations.isEmpty());
    }
};

VESK_TEST_MAIN(TestRulesPlan)
#include "tst_rules_plan.moc"
