#include "features/onboarding_plan/decisions_plan_page.h"
#include "features/onboarding_plan/decisions_plan_view_model.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "plan_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/decision_group_card.h"
#include "ui/onboarding/row_edit_affordance.h"

#include "fake_wait.h"
#include "ui/onboarding/plan_tap_line.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString planPath = QStringLiteral("/onboarding/decisions-plan");
const QString commitPath = QStringLiteral("/onboarding/decisions-plan/commit");
const QString patchPath = QStringLiteral("/onboarding/patch-row");

Json rows(const char* group, int count, int ticked)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "rowKey", std::string(group) + "-" + std::to_string(i) },
            { "condition", "Rule " + std::to_string(i) }, { "severity", i == 0 ? "critical" : "routine" },
            { "streams", { "gmail" } }, { "actions", { "Tell me" } }, { "ticked", i < ticked } });
    return list;
}

// Three groups with 2, 0 and 4 ticked rows; the last one has 12 rows.
Json plan(const Json& extra = Json::object())
{
    Json data { { "floor", { { "label", "" }, { "items", { "No spam", "No duplicates" } } } },
        { "groups",
            { { { "key", "money" }, { "title", "Money" }, { "rows", rows("m", 3, 2) } },
                { { "key", "stream:gmail" }, { "title", "Gmail" }, { "rows", rows("g", 2, 0) } },
                { { "key", "people" }, { "title", "People" }, { "rows", rows("p", 12, 4) } } } },
        { "judgeText", "Anything that costs money first." } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        data[it.key()] = it.value();
    return { { "data", data } };
}

} // namespace

class TestDecisionsPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The lines between the rows (and under a card's header) show on the
    // dark card as on the light one.
    void dividersShowOnTheDarkCard()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        OnboardingDecisionsPlanPage page(fixture.services());
        QVERIFY(showActive(page));
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(darkDividerFaults(page), QString());
    }
    void generatingPollsEvery4sAndAFailedPollChangesNothing()
    {
        PlanPageFixture fixture;
        fixture.transport->onSequence("GET", planPath,
            { ok({ { "data", { { "generating", true } } } }), FakeOnboardingTransport::empty(500),
                ok(plan()) });
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().generating);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::skeleton);
        QVERIFY(page.frame()->showsGeneratingLine());
        fixture.timers->advance(4s);
        QTRY_COMPARE(fixture.count("GET", planPath), 2);
        QVERIFY(page.viewModel()->state().generating); // the failed poll left it as it was
        QVERIFY(!page.viewModel()->state().loadError());
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::skeleton);
        fixture.timers->advance(4s);
        QTRY_VERIFY(page.viewModel()->state().plan);
        QCOMPARE(page.frame()->view(), PlanBeatFrame::View::body);
        QCOMPARE(fixture.timers->pending(), 0); // a ready plan stops the poll
        QCOMPARE(page.cards().size(), 3);
    }

    void failedFirstLoadOffersTryAgain()
    {
        PlanPageFixture fixture;
        fixture.transport->onSequence(
            "GET", planPath, { FakeOnboardingTransport::failConnection(), ok(plan()) });
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::loadError);
        QCOMPARE(fixture.timers->pending(), 0);
        QTest::mouseClick(page.frame()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page.frame()->view(), PlanBeatFrame::View::body);
    }

    void commitSendsEveryRowAndReturnsToTheWalker()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", commitPath,
            ok({ { "data", { { "committedAt", "2026-03-05T12:00:00Z" }, { "minted", 3 } } } }));
        OnboardingDecisionsPlanPage page(fixture.services());
        DecisionsPlanViewModel& model = *page.viewModel();
        QTRY_VERIFY(model.state().plan);
        QCOMPARE(model.commitLabel(), QStringLiteral("Lock in these rules (6)"));
        model.bulkRatify(1); // only that group's rows
        QCOMPARE(model.commitLabel(), QStringLiteral("Lock in these rules (8)"));
        QCOMPARE(page.cards().at(1)->countText(), QStringLiteral("2 of 2"));
        QCOMPARE(page.cards().at(2)->countText(), QStringLiteral("4 of 12"));
        model.toggleRow(0, 0);
        RowPatchResult rewrite;
        rewrite.patched = { { "condition", "Refunds over 100" }, { "severity", "important" },
            { "streams", { "stripe", 7 } }, { "actions", { "Tell me", "Draft it" } }, { "ticked", "yes" } };
        model.rowPatched(0, 1, rewrite);
        QCOMPARE(page.cards().at(0)->rowView(1)->importance(), QStringLiteral("Important"));
        QCOMPARE(page.frame()->commitButton()->text(), QStringLiteral("Lock in these rules (7)"));

        model.commit();
        model.commit(); // one commit at a time
        QTRY_VERIFY(model.state().committed);
        QCOMPARE(fixture.count("POST", commitPath), 1);
        const QString body = QString::fromStdString(fixture.transport->last("POST", commitPath)->body.dump());
        QCOMPARE(body,
            QStringLiteral(
                R"({"groups":[{"key":"money","rows":[{"rowKey":"m-0","ticked":false},)"
                R"({"rowKey":"m-1","ticked":true,"condition":"Refunds over 100","actions":["Tell me","Draft it"]},)"
                R"({"rowKey":"m-2","ticked":false}]},)"
                R"({"key":"stream:gmail","rows":[{"rowKey":"g-0","ticked":true},{"rowKey":"g-1","ticked":true}]},)"
                R"({"key":"people","rows":[)"
                R"({"rowKey":"p-0","ticked":true},{"rowKey":"p-1","ticked":true},{"rowKey":"p-2","ticked":true},)"
                R"({"rowKey":"p-3","ticked":true},{"rowKey":"p-4","ticked":false},{"rowKey":"p-5","ticked":false},)"
                R"({"rowKey":"p-6","ticked":false},{"rowKey":"p-7","ticked":false},{"rowKey":"p-8","ticked":false},)"
                R"({"rowKey":"p-9","ticked":false},{"rowKey":"p-10","ticked":false},{"rowKey":"p-11","ticked":false}]}],)"
                R"("judgeText":"Anything that costs money first."})"));
        const QDate local = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC).toLocalTime().date();
        QCOMPARE(page.frame()->doneLine(),
            QStringLiteral("Locked in on ") + QString::number(local.day())
                + QStringLiteral(" Mar. I'll follow these rules from here."));
        QVERIFY(!page.frame()->showsCommit());
        QVERIFY(page.cards().at(0)->rowAffordance(0)->isDisabled());
        QVERIFY(page.judgeAffordance()->isDisabled());
        fixture.timers->advance(599ms);
        QVERIFY(fixture.navigations.isEmpty());
        fixture.timers->advance(1ms);
        QCOMPARE(fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void commitOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QString>("line");
        QTest::newRow("earlier pass")
            << 409 << QByteArray("{}") << true << QString("Already locked in from an earlier pass.");
        QTest::newRow("no commit time") << 200 << QByteArray(R"({"data":{}})") << true
                                        << QString("Locked in. I'll follow these rules from here.");
        QTest::newRow("unreadable time") << 200 << QByteArray(R"({"data":{"committedAt":"soon"}})") << true
                                         << QString("Locked in. I'll follow these rules from here.");
        QTest::newRow("server error") << 500 << QByteArray("{}") << false << QString();
    }
    void commitOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, committed);
        QFETCH(QString, line);
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", commitPath, FakeOnboardingTransport::text(status, reply));
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().plan);
        page.viewModel()->toggleRow(2, 5);
        page.viewModel()->commit();
        QTRY_VERIFY(!page.viewModel()->state().committing);
        QCOMPARE(page.viewModel()->state().committed, committed);
        QCOMPARE(page.frame()->doneLine(), line);
        fixture.timers->advance(600ms);
        QCOMPARE(fixture.navigations.size(), committed ? 1 : 0);
        if (!committed) {
            QCOMPARE(page.frame()->commitError(), QStringLiteral("Something went wrong. Please try again."));
            QVERIFY(page.frame()->showsCommit());
            QVERIFY(page.viewModel()->state().plan->groups.at(2).rows.at(5).ticked); // edits stay
        }
    }

    void noReturnOutsideOnboarding()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", commitPath, ok({ { "data", Json::object() } }));
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().plan);
        page.viewModel()->commit();
        QTRY_VERIFY(page.viewModel()->state().committed);
        fixture.path = QStringLiteral("/dashboard"); // the leader left meanwhile
        fixture.timers->advance(600ms);
        QVERIFY(fixture.navigations.isEmpty());
    }

    void planLockedInEarlierIsReadOnly()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan({ { "committedAt", "2026-11-09" } })));
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().plan);
        QCOMPARE(page.frame()->doneLine(),
            QStringLiteral("Locked in on 9 Nov. I'll follow these rules from here."));
        QVERIFY(!page.frame()->showsCommit());
        QVERIFY(!page.cards().at(0)->offersBulkRatify());
        page.viewModel()->toggleRow(0, 0);
        QVERIFY(page.viewModel()->state().plan->groups.at(0).rows.at(0).ticked);
        QVERIFY(page.judgeAffordance()->isDisabled());
        fixture.timers->advance(1s);
        QVERIFY(fixture.navigations.isEmpty());
    }

    void floorDegradedAndEmptyPlans()
    {
        PlanPageFixture fixture;
        fixture.transport->onSequence("GET", planPath,
            { ok(plan({ { "degraded", true }, { "degradedReason", "" } })),
                ok({ { "data",
                    { { "floor", { { "label", "I keep junk away" }, { "items", { "Spam" } } } },
                        { "groups", Json::array() }, { "judgeText", "By value" } } } }),
                ok({ { "data", { { "floor", { { "label", "Always" } } } } } }) });
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().plan);
        QVERIFY(page.showsDegradedNote());
        QCOMPARE(page.degradedReasonShown(), QString());
        QCOMPARE(page.floorStrip()->labelText(), QStringLiteral("I will always"));
        QCOMPARE(page.floorStrip()->countText(), QStringLiteral("2 things"));
        QCOMPARE(page.floorStrip()->bulletsShown(), 0);
        page.floorStrip()->tap();
        QCOMPARE(page.floorStrip()->bulletsShown(), 2);
        // The strip's line is a Tab stop: Space folds the list as a tap does, Return opens it again.
        auto* floorLine = page.floorStrip()->findChild<PlanTapLine*>();
        QCOMPARE(floorLine->focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(floorLine, Qt::Key_Space);
        QTRY_COMPARE(page.floorStrip()->bulletsShown(), 0);
        QTest::keyClick(floorLine, Qt::Key_Return);
        QTRY_COMPARE(page.floorStrip()->bulletsShown(), 2);
        // A click on the line folds it too, under the pointing hand.
        QCOMPARE(floorLine->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(floorLine, Qt::LeftButton, Qt::NoModifier, floorLine->rect().center());
        QTRY_COMPARE(page.floorStrip()->bulletsShown(), 0);
        page.floorStrip()->tap();

        page.viewModel()->bootstrap();
        QTRY_COMPARE(page.cards().size(), 0);
        QCOMPARE(page.floorStrip()->countText(), QStringLiteral("1 thing"));
        QVERIFY(page.showsNoGroupsNote());
        QVERIFY(!page.frame()->showsCommit());
        QCOMPARE(page.judgeText(), QStringLiteral("By value"));

        page.viewModel()->bootstrap();
        QTRY_COMPARE(page.floorStrip()->labelText(), QStringLiteral("Always"));
        QVERIFY(!page.floorStrip()->isTappable());
        QCOMPARE(page.floorStrip()->findChild<PlanTapLine*>()->focusPolicy(), Qt::NoFocus);
        page.floorStrip()->tap();
        QVERIFY(!page.viewModel()->state().floorExpanded || page.floorStrip()->bulletsShown() == 0);
    }

    void cardsAndOpenRewritesSurviveAReload()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_COMPARE(page.cards().size(), 3);
        DecisionGroupCard* people = page.cards().at(2);
        people->expand();
        RowEditAffordance* row = people->rowAffordance(11);
        row->openPanel();
        row->field()->setText(QStringLiteral("only weekdays"));
        page.viewModel()->bootstrap();
        QTRY_VERIFY(!page.viewModel()->state().loading());
        QCOMPARE(page.cards().at(2), people);
        QVERIFY(people->isExpanded());
        QCOMPARE(people->rowAffordance(11), row);
        QVERIFY(row->isOpen());
        QCOMPARE(row->field()->text(), QStringLiteral("only weekdays"));
    }

    void storedRewriteIsCommittedWhileItsDiffIsOpen()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", patchPath,
            ok({ { "data",
                { { "previous", { { "condition", "Rule 0" } } },
                    { "patched",
                        { { "condition", "Rule zero, reworded" }, { "actions", { "Call me" } } } } } } }));
        fixture.transport->on("POST", commitPath, ok({ { "data", Json::object() } }));
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_COMPARE(page.cards().size(), 3);
        RowEditAffordance* row = page.cards().at(0)->rowAffordance(0);
        row->openPanel();
        row->field()->setText(QStringLiteral("reword it"));
        row->submit();
        QTRY_VERIFY(row->result());
        QVERIFY(row->isOpen()); // the diff is still on screen
        page.viewModel()->commit();
        QTRY_VERIFY(page.viewModel()->state().committed);
        const Json body = fixture.transport->last("POST", commitPath)->body;
        QCOMPARE(QString::fromStdString(body["groups"][0]["rows"][0].dump()),
            QStringLiteral(
                R"({"rowKey":"m-0","ticked":true,"condition":"Rule zero, reworded","actions":["Call me"]})"));
        const Json request = fixture.transport->last("POST", patchPath)->body;
        QCOMPARE(QString::fromStdString(request.dump()),
            QStringLiteral(R"({"surface":"decision-rule","instruction":"reword it","rowKey":"m-0",)"
                           R"("rulesRowType":"decision-row"})"));
    }

    void judgeRewriteTakesTheText()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", patchPath,
            ok({ { "data",
                { { "previous", { { "text", "old" } } },
                    { "patched", { { "text", "Judge by time" } } } } } }));
        OnboardingDecisionsPlanPage page(fixture.services());
        QTRY_VERIFY(page.viewModel()->state().plan);
        page.judgeAffordance()->openPanel();
        page.judgeAffordance()->field()->setText(QStringLiteral("time matters more"));
        page.judgeAffordance()->submit();
        QTRY_COMPARE(page.judgeText(), QStringLiteral("Judge by time"));
        const Json request = fixture.transport->last("POST", patchPath)->body;
        QCOMPARE(QString::fromStdString(request.dump()),
            QStringLiteral(R"({"surface":"decision-rule","instruction":"time matters more",)"
                           R"("rulesRowType":"judge","beat":"decisions-plan"})"));
    }

    void pageDeletedWhileLoadingDropsTheAnswer()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->held = true;
        auto* page = new OnboardingDecisionsPlanPage(fixture.services());
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        fixture.timers->advance(10s);
        QVERIFY(fixture.navigations.isEmpty());
    }

    void pageDeletedWhileCommittingDropsTheAnswer()
    {
        PlanPageFixture fixture;
        fixture.transport->on("GET", planPath, ok(plan()));
        fixture.transport->on("POST", commitPath, ok({ { "data", Json::object() } }));
        auto* page = new OnboardingDecisionsPlanPage(fixture.services());
        QTRY_VERIFY(page->viewModel()->state().plan);
        fixture.transport->held = true;
        page->viewModel()->commit();
        QTRY_VERIFY(fixture.transport->waiting >= 1);
        delete page;
        fixture.transport->held = false;
        QTRY_COMPARE(fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        fixture.timers->advance(1s);
        QVERIFY(fixture.navigations.isEmpty());
    }
};

VESK_TEST_MAIN(TestDecisionsPlan)
#include "tst_decisions_plan.moc"
