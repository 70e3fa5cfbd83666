#include "connect_beat_fixture.h"
#include "fake_wait.h"
#include "features/onboarding_goals/area_cards_page.h"
#include "features/onboarding_goals/area_cards_view.h"
#include "features/onboarding_goals/area_cards_view_model.h"
#include "focus_ring_probe.h"
#include "test_environment.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_test_helpers.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString cardsPath = QStringLiteral("/onboarding/cards");
const QString donePath = QStringLiteral("/onboarding/cards/done");
const QString retryPath = QStringLiteral("/onboarding/cards/retry-research");

Json rowOf(const char* id, const char* section, Json extra = Json::object())
{
    Json row { { "rowId", id }, { "label", id }, { "state", "watching" }, { "detail", "Daily" },
        { "sectionKey", section }, { "ticked", true } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// Sales: two web rows (one with a cadence), a failed link, a row the server
// sent unticked, a gap and a looking row; two rules, one sent unticked.
// Reviews: one row and a rule without an id. One shared rule.
Json envelopeOf(Json extra = Json::object())
{
    Json sales { { "key", "sales/web" }, { "title", "Sales" },
        { "rows",
            Json::array({ rowOf("r1", "web", { { "sectionLabel", "Web" }, { "cadenceMinutes", 60 } }),
                rowOf("r2", "web"), rowOf("r3", "web", { { "verification", { { "state", "failed" } } } }),
                rowOf("r4", "social", { { "sectionLabel", "Social" }, { "ticked", false } }),
                rowOf("g:pricing", "social", { { "state", "needs_you" } }),
                rowOf("r5", "web", { { "state", "looking" } }) }) },
        { "decisions",
            Json::array({ { { "id", "rule-a" }, { "description", "Flag refunds" } },
                { { "id", "rule-b" }, { "description", "Chase invoices" }, { "ticked", false } } }) } };
    Json reviews { { "key", "reviews" }, { "title", "Reviews" },
        { "rows", Json::array({ rowOf("v1", "all") }) },
        { "decisions", Json::array({ { { "description", "Reply politely" }, { "ticked", false } } }) } };
    Json body { { "areas", Json::array({ sales, reviews }) },
        { "sharedRules", Json::array({ { { "id", "shared-1" }, { "description", "Weekly digest" } } }) } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body[it.key()] = it.value();
    return body;
}

struct CardsRig {
    ConnectBeatFixture fixture;
    std::unique_ptr<AreaCardsViewModel> model;
    QList<RouteExtra> extras;

    explicit CardsRig(Json envelope = envelopeOf())
    {
        fixture.transport->on("GET", cardsPath, FakeOnboardingTransport::json(200, envelope));
        fixture.transport->on("POST", donePath, FakeOnboardingTransport::json(200, Json::object()));
        fixture.transport->on("POST", retryPath, FakeOnboardingTransport::json(200, Json::object()));
        for (const char* key : { "sales%2Fweb", "reviews" })
            fixture.transport->on("POST",
                QStringLiteral("/onboarding/cards/%1/commit").arg(QString::fromLatin1(key)),
                FakeOnboardingTransport::json(200, Json::object()));
    }
    ConnectBeatServices services()
    {
        ConnectBeatServices s = fixture.services();
        auto fake = fixture.transport;
        s.cardsTransport = [fake] { return std::static_pointer_cast<OnboardingTransport>(fake); };
        s.navigation = [this](QWidget*) {
            NavigationContext c;
            c.mounted = [] { return true; };
            c.go = [this](const QString& location, const RouteExtra& extra) {
                fixture.navigations << location;
                extras << extra;
            };
            return c;
        };
        return s;
    }
    void start(const Json* restore = nullptr)
    {
        model = std::make_unique<AreaCardsViewModel>(services(), restore);
        model->load();
        QTRY_VERIFY(model->state().load.isSettled());
    }
    const AreaCard& sales() const { return model->state().envelope->areas.at(0); }
    QByteArray commitBody(const char* key) const
    {
        const OnboardingRequest* r = fixture.transport->last(
            "POST", QStringLiteral("/onboarding/cards/%1/commit").arg(QString::fromLatin1(key)));
        return r ? QByteArray::fromStdString(r->body.dump()) : QByteArray();
    }
};

CardRow groupRow(const char* key, std::optional<QString> label)
{
    CardRow row;
    row.rowId = QString::fromLatin1(key);
    row.sectionKey = QString::fromLatin1(key);
    row.sectionLabel = std::move(label);
    return row;
}
} // namespace

class TestAreaCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void grouping_data()
    {
        QTest::addColumn<QList<CardRow>>("rows");
        QTest::addColumn<QStringList>("groups"); // label:count
        QTest::newRow("two sections") << QList<CardRow> { groupRow("a", QStringLiteral("A")),
            groupRow("a", std::nullopt), groupRow("b", QStringLiteral("B")) }
                                      << QStringList { "A:2", "B:1" };
        QTest::newRow("one section") << QList<CardRow> { groupRow("a", QStringLiteral("A")),
            groupRow("a", std::nullopt) }
                                     << QStringList { "-:2" };
        QTest::newRow("split section") << QList<CardRow> { groupRow("a", QStringLiteral("A")),
            groupRow("b", QStringLiteral("B")), groupRow("a", QStringLiteral("A")) }
                                       << QStringList { "A:1", "B:1", "A:1" };
        QTest::newRow("no labels") << QList<CardRow> { groupRow("a", std::nullopt),
            groupRow("b", std::nullopt) }
                                   << QStringList { "-:2" };
        QTest::newRow("no rows") << QList<CardRow>() << QStringList { "-:0" };
    }
    void grouping()
    {
        QFETCH(QList<CardRow>, rows);
        QFETCH(QStringList, groups);
        QStringList got;
        for (const AreaCardRowGroup& group : area_cards::groupRows(rows))
            got << group.label.value_or(QStringLiteral("-")) + QLatin1Char(':')
                    + QString::number(group.rows.size());
        QCOMPARE(got, groups);
    }

    void ticksCadencesAndTheCommitBodies()
    {
        CardsRig rig;
        rig.start();
        const AreaCard& sales = rig.sales();
        // The rule the server sent unticked starts unticked.
        QVERIFY(!area_cards::isRuleTicked(sales.decisions.at(1), rig.model->state().untickedRuleIds));
        // A row the server sent unticked, or whose link failed, stays unticked.
        rig.model->toggleRow(sales.rows.at(2));
        QVERIFY(!rig.model->state().untickedRowIds.contains(QStringLiteral("r3")));
        rig.model->toggleRow(sales.rows.at(3));
        QVERIFY(!area_cards::isRowTicked(sales.rows.at(3), rig.model->state().untickedRowIds));
        rig.model->toggleRow(sales.rows.at(3)); // back
        rig.model->toggleRow(sales.rows.at(1)); // r2 off
        rig.model->changeCadence(sales.rows.at(0), CardCadenceChoice { QStringLiteral("Weekly"), 10080 });
        const AreaCard local = area_cards::withLocalState(sales, rig.model->state());
        QCOMPARE(local.rows.at(0).detail, QStringLiteral("Weekly"));
        QCOMPARE(local.rows.at(0).sectionLabel, std::optional<QString>(QStringLiteral("Web")));
        QVERIFY(!local.rows.at(1).ticked);
        rig.model->toggleRule(sales.decisions.at(1)); // ticked by the leader
        rig.model->toggleRule(rig.model->state().envelope->sharedRules.at(0)); // unticked
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QCOMPARE(rig.commitBody("sales%2Fweb"),
            QByteArray(
                R"({"sections":[{"key":"web","rows":[{"rowId":"r1","ticked":true,"cadenceMinutes":10080},)"
                R"({"rowId":"r2","ticked":false},{"rowId":"r3","ticked":false}]},)"
                R"({"key":"social","rows":[{"rowId":"r4","ticked":false}]}]})"));
        QCOMPARE(QByteArray::fromStdString(rig.fixture.transport->last("POST", donePath)->body.dump()),
            QByteArray(R"({"selectedGoalIds":[],"selectionLoaded":false,"untickedRuleIds":["shared-1"]})"));
    }

    void noRuleIdsMeansNoUntickedList()
    {
        Json envelope = envelopeOf();
        envelope["areas"].erase(0);
        envelope["sharedRules"] = Json::array();
        CardsRig rig(envelope);
        rig.start();
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations.size(), 1);
        QCOMPARE(QByteArray::fromStdString(rig.fixture.transport->last("POST", donePath)->body.dump()),
            QByteArray(R"({"selectedGoalIds":[],"selectionLoaded":false})"));
    }

    // The leader's ticks survive the interview both ways: an untick of a
    // ticked rule, and a tick of a rule the server sent unticked.
    void gapInterviewRoundTripKeepsTicks()
    {
        CardsRig rig;
        rig.start();
        const AreaCard& sales = rig.sales();
        rig.model->toggleRow(sales.rows.at(0));
        rig.model->toggleRule(sales.decisions.at(0)); // rule-a off
        rig.model->toggleRule(sales.decisions.at(1)); // rule-b on
        rig.model->answerGap(sales.rows.at(4));
        QCOMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/research/interview") });
        const Json* payload = rig.extras.first().get<Json>();
        QVERIFY(payload);
        QCOMPARE(QByteArray::fromStdString(payload->dump()),
            QByteArray(R"({"stepId":"research","substepId":"pricing","returnTo":"/onboarding/area-cards",)"
                       R"("gapEntry":true,"gapTitle":"g:pricing","returnState":{"untickedRowIds":["r1"],)"
                       R"("untickedRuleIds":["rule-a"],"tickedRuleIds":["rule-b"]}})"));

        CardsRig back;
        const Json restore = (*payload)["returnState"];
        back.start(&restore);
        QVERIFY(back.model->state().untickedRowIds.contains(QStringLiteral("r1")));
        const AreaCard& again = back.sales();
        QVERIFY(!area_cards::isRuleTicked(again.decisions.at(0), back.model->state().untickedRuleIds));
        QVERIFY(area_cards::isRuleTicked(again.decisions.at(1), back.model->state().untickedRuleIds));
    }

    void restoreSkipsWhatIsNoText()
    {
        const Json restore { { "untickedRowIds", Json::array({ "r1", 7, nullptr }) },
            { "untickedRuleIds", "x" } };
        const AreaCardsState state = area_cards::restoredState(&restore);
        QCOMPARE(state.untickedRowIds, QSet<QString> { QStringLiteral("r1") });
        QVERIFY(state.untickedRuleIds.isEmpty());
    }

    void continueOutcomes_data()
    {
        QTest::addColumn<int>("salesStatus");
        QTest::addColumn<int>("reviewsStatus");
        QTest::addColumn<int>("doneStatus");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("all saved") << 200 << 200 << 200 << "" << true;
        QTest::newRow("conflict counts as saved") << 409 << 200 << 200 << "" << true;
        QTest::newRow("one failed")
            << 500 << 200 << 200
            << "I couldn't save Sales. Everything else is saved — tap Continue to try again." << false;
        QTest::newRow("two failed")
            << 500 << 500 << 200
            << "I couldn't save Sales or Reviews. Everything else is saved — tap Continue to try again."
            << false;
        QTest::newRow("two researching")
            << 423 << 423 << 200
            << "Still finding sources for Sales and Reviews. Everything else is saved — I "
               "will open Continue the moment they land."
            << false;
        QTest::newRow("done still researching") << 200 << 200 << 423 << "" << false;
        QTest::newRow("done already done") << 200 << 200 << 409 << "" << true;
        // A failed done stays and says so, so the rule unticks are not lost.
        QTest::newRow("done failed") << 200 << 200 << 500
                                     << "I couldn't finish saving just now. Tap Continue to try again."
                                     << false;
    }
    void continueOutcomes()
    {
        QFETCH(int, salesStatus);
        QFETCH(int, reviewsStatus);
        QFETCH(int, doneStatus);
        QFETCH(QString, snack);
        QFETCH(bool, leaves);
        CardsRig rig;
        const auto reply = [](int status) {
            return status == 423 ? FakeOnboardingTransport::json(423, { { "code", "STILL_RESEARCHING" } })
                                 : FakeOnboardingTransport::json(status, Json::object());
        };
        rig.fixture.transport->on(
            "POST", QStringLiteral("/onboarding/cards/sales%2Fweb/commit"), reply(salesStatus));
        rig.fixture.transport->on(
            "POST", QStringLiteral("/onboarding/cards/reviews/commit"), reply(reviewsStatus));
        rig.fixture.transport->on("POST", donePath, reply(doneStatus));
        rig.start();
        const int reads = rig.fixture.count("GET", cardsPath);
        rig.model->continueOn();
        QTRY_VERIFY(!rig.model->state().saving());
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.snacks, snack.isEmpty() ? QStringList() : QStringList { snack });
        QCOMPARE(!rig.fixture.navigations.isEmpty(), leaves);
        QCOMPARE(rig.fixture.count("POST", QStringLiteral("/onboarding/cards/sales%2Fweb/commit")), 1);
        const bool refreshed = salesStatus == 423 || doneStatus == 423;
        QCOMPARE(rig.fixture.count("GET", cardsPath) > reads, refreshed);
    }

    void warmPoll_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<int>("polls"); // reads after the first load, over 60 s
        QTest::newRow("settled") << R"({"warming":false,"researchPending":false})" << 0;
        QTest::newRow("failed research") << R"({"warming":true,"researching":{"health":"failed"}})" << 0;
        // Restarted once by the page; the envelope after the restart and two
        // polled ones make three not-started envelopes, then it stops.
        QTest::newRow("not started") << R"({"researching":{"health":"not-started"}})" << 2;
    }
    void warmPoll()
    {
        QFETCH(QString, extra);
        QFETCH(int, polls);
        CardsRig rig(envelopeOf(Json::parse(extra.toStdString())));
        rig.start();
        const bool notStarted = extra.contains(QLatin1String("not-started"));
        if (notStarted) // the page's own restart and the read after it
            QTRY_COMPARE(rig.fixture.count("GET", cardsPath), 2);
        const int first = rig.fixture.count("GET", cardsPath);
        for (int i = 0; i < 10; ++i) {
            rig.fixture.timers->advance(6000ms);
            QVERIFY(fakeSettle());
        }
        QCOMPARE(rig.fixture.count("GET", cardsPath) - first, polls);
        QCOMPARE(rig.fixture.count("POST", retryPath), notStarted ? 1 : 0);
        QVERIFY(!rig.model->pollScheduled());
    }

    void warmingPollsUntilReadyAndLocksContinue()
    {
        CardsRig rig(envelopeOf({ { "warming", true } }));
        rig.fixture.transport->onSequence("GET", cardsPath,
            { FakeOnboardingTransport::json(200, envelopeOf({ { "warming", true } })),
                FakeOnboardingTransport::json(200, envelopeOf({ { "warming", true } })),
                FakeOnboardingTransport::json(200, envelopeOf()) });
        rig.start();
        QVERIFY(!rig.model->canContinue());
        QVERIFY(rig.model->pollScheduled());
        rig.fixture.timers->advance(6000ms);
        QTRY_COMPARE(rig.fixture.count("GET", cardsPath), 2);
        rig.fixture.timers->advance(6000ms);
        QTRY_VERIFY(rig.model->canContinue());
        QVERIFY(!rig.model->pollScheduled());
        rig.model.reset(); // nothing left behind
        QCOMPARE(rig.fixture.timers->pending(), 0);
    }

    void leaderRestartFailure()
    {
        CardsRig rig;
        rig.fixture.transport->on("POST", retryPath, FakeOnboardingTransport::json(500, Json::object()));
        rig.start();
        rig.model->retryResearch();
        QTRY_VERIFY(!rig.model->state().retrying);
        QCOMPARE(rig.fixture.snacks,
            QStringList { QStringLiteral("I couldn't restart that just now. I'll keep trying.") });
    }

    void researchSentences_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("none") << QStringList() << "Still looking for more sources…";
        QTest::newRow("one") << QStringList { "youtube" } << "Still looking for YouTube sources…";
        QTest::newRow("repeated") << QStringList { "twitter", "twitter", "news" }
                                  << "Still looking for X and news sources…";
        QTest::newRow("three") << QStringList { "keyword", "reddit", "podcasts" }
                               << "Still looking for keywords, Reddit and podcasts sources…";
        QTest::newRow("five") << QStringList { "news", "twitter", "youtube", "linkedin", "calendar" }
                              << "Still looking for news, X, YouTube and 2 more…";
    }
    void researchSentences()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, sentence);
        QCOMPARE(area_cards_view::researchSentence(kinds), sentence);
    }

    void cardPieces()
    {
        QCOMPARE(area_cards_view::sourcesLabel(0), QStringLiteral("0 sources"));
        QCOMPARE(area_cards_view::sourcesLabel(1), QStringLiteral("1 source"));
        QCOMPARE(area_cards_view::goalsLine(1), QStringLiteral("Kept for one of your goals"));
        QCOMPARE(area_cards_view::goalsLine(3), QStringLiteral("Kept for 3 of your goals"));
        CardDecision rule;
        rule.description = QStringLiteral("Refund over 50");
        rule.requiresApproval = true;
        QCOMPARE(
            area_cards_view::ruleHeaderLine(rule), QStringLiteral("Refund over 50 — I will ask you first"));
        rule.actions = { { QStringLiteral("Email"), std::nullopt }, { QStringLiteral("Call"), std::nullopt },
            { QStringLiteral("Text"), std::nullopt } };
        QCOMPARE(area_cards_view::actionChipText(rule.actions), QStringLiteral("Email +2"));
        QCOMPARE(area_cards_view::actionChipText(rule.actions.mid(0, 1)), QStringLiteral("Email"));

        using L = area_cards_view::ResearchLine;
        ResearchingStatus status;
        status.areas = { { QStringLiteral("sales"), { QStringLiteral("news") } } };
        status.health = ResearchHealth::failed;
        QCOMPARE(area_cards_view::researchLineFor(status, QStringLiteral("reviews"), false, false), L::none);
        QCOMPARE(area_cards_view::researchLineFor(status, QStringLiteral("sales"), false, false), L::failed);
        status.health = ResearchHealth::notStarted;
        QCOMPARE(area_cards_view::researchLineFor(status, QStringLiteral("sales"), false, false),
            L::gettingStarted);
        QCOMPARE(
            area_cards_view::researchLineFor(status, QStringLiteral("sales"), true, true), L::stillStarting);
        QCOMPARE(
            area_cards_view::researchLineFor(status, QStringLiteral("sales"), true, false), L::researching);
        QCOMPARE(
            area_cards_view::researchLineFor(std::nullopt, QStringLiteral("sales"), false, false), L::none);
    }

    // A tap on a row's cadence chip opens the menu of its choices under the
    // chip; picking one reports it, a row without choices has no menu.
    void cadenceChipOpensItsMenu()
    {
        QWidget window;
        window.resize(900, 700);
        OverlayHost* host = OverlayHost::install(&window);
        AreaCardView::Inputs inputs;
        inputs.card.key = QStringLiteral("sales/web");
        inputs.card.title = QStringLiteral("Sales");
        CardRow row;
        row.rowId = QStringLiteral("r1");
        row.label = QStringLiteral("Shop site");
        row.state = CardRowState::watching;
        row.detail = QStringLiteral("Daily");
        row.ticked = true;
        row.cadenceMinutes = 1440;
        row.cadenceOptions = { { QStringLiteral("Hourly"), 60 }, { QStringLiteral("Daily"), 1440 } };
        CardRow plain = row;
        plain.rowId = QStringLiteral("r2");
        plain.cadenceOptions.clear();
        inputs.card.rows = { row, plain };
        QList<qint64> chosen;
        int toggles = 0;
        inputs.onCadenceChanged = [&](const CardRow&, const CardCadenceChoice& c) { chosen << c.value; };
        inputs.onToggleRow = [&](const CardRow&) { ++toggles; };
        auto* view = new AreaCardView(inputs, &window);
        view->setGeometry(20, 20, 700, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("area-cadence-r2")));
        auto* chip = window.findChild<QWidget*>(QStringLiteral("area-cadence-r1"));
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, chip->rect().center());
        QTRY_VERIFY(qobject_cast<PopupEntry*>(host->topEntry()));
        auto* popup = static_cast<PopupEntry*>(host->topEntry());
        // Hung from the chip, not from the window's corner.
        const QPoint chipAt = chip->mapTo(&window, QPoint(0, chip->height()));
        QVERIFY(std::abs(popup->cardGeometry().top() - chipAt.y()) < 40);
        const QList<PopupMenuRow*> rows = qobject_cast<ElegantPopupMenu*>(popup->card())->rows();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(1)->isSelected());
        QTest::mouseClick(rows.at(0), Qt::LeftButton, Qt::NoModifier, rows.at(0)->rect().center());
        QTRY_COMPARE(chosen, QList<qint64> { 60 });
        // The chip's tap is its own, not the row's.
        QCOMPARE(toggles, 0);
        QTRY_VERIFY(!host->topEntry());

        // From the keyboard: Tab reaches the chip from the row's check box,
        // the chip shows its ring, Return opens the menu and the arrows walk it.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* tick = window.findChild<QWidget*>(QStringLiteral("area-row-r1"))->findChild<PlanCheckBox*>();
        QVERIFY(tick);
        tick->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tick, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chip);
        QVERIFY(drawsFocusRing(chip));
        // The ring, drawn on the chip's edge, stands clear of the label.
        auto* label = chip->findChild<KitLabel*>();
        QVERIFY(label);
        const QRect inside = chip->rect().marginsRemoved(QMargins(4, 1, 4, 1));
        QVERIFY2(inside.contains(label->geometry()),
            qPrintable(QStringLiteral("label %1,%2 %3x%4 in %5x%6")
                           .arg(label->x())
                           .arg(label->y())
                           .arg(label->width())
                           .arg(label->height())
                           .arg(chip->width())
                           .arg(chip->height())));
        QTest::keyClick(chip, Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<PopupEntry*>(host->topEntry()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(chosen.size(), 2);
        QCOMPARE(toggles, 0);
    }

    // A gap to answer has no check box: its row is the Tab stop, and Enter
    // or Space opens the question as a tap does.
    void aGapRowIsReachedAndAnsweredFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void aGapRowIsReachedAndAnsweredFromTheKeyboard()
    {
        QFETCH(int, key);
        QWidget window;
        window.resize(900, 500);
        AreaCardView::Inputs inputs;
        inputs.card.key = QStringLiteral("sales/web");
        inputs.card.title = QStringLiteral("Sales");
        CardRow gap;
        gap.rowId = QStringLiteral("g1");
        gap.label = QStringLiteral("Your till");
        gap.state = CardRowState::needsYou;
        gap.detail = QStringLiteral("Needs you");
        CardRow plain;
        plain.rowId = QStringLiteral("p1");
        plain.label = QStringLiteral("Shop site");
        plain.state = CardRowState::watching;
        inputs.card.rows = { plain, gap };
        QStringList answered;
        inputs.onAnswerGap = [&](const CardRow& row) { answered << row.rowId; };
        auto* view = new AreaCardView(inputs, &window);
        view->setGeometry(20, 20, 700, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* row = window.findChild<QWidget*>(QStringLiteral("area-row-g1"));
        QVERIFY(row && (row->focusPolicy() & Qt::TabFocus));
        // A ticking row keeps its check box as its one stop.
        QVERIFY(!(window.findChild<QWidget*>(QStringLiteral("area-row-p1"))->focusPolicy() & Qt::TabFocus));
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key(key));
        QTRY_COMPARE(answered, QStringList { QStringLiteral("g1") });
    }

    // A chip without choices is only words: a tap on them is the row's
    // (a tick, or answering the gap).
    void aTapOnAChipWithoutChoicesReachesItsRow()
    {
        QWidget window;
        window.resize(900, 700);
        OverlayHost::install(&window);
        AreaCardView::Inputs inputs;
        inputs.card.key = QStringLiteral("sales/web");
        inputs.card.title = QStringLiteral("Sales");
        CardRow plain;
        plain.rowId = QStringLiteral("r1");
        plain.label = QStringLiteral("Shop site");
        plain.state = CardRowState::watching;
        plain.detail = QStringLiteral("As it comes");
        plain.ticked = true;
        CardRow gap;
        gap.rowId = QStringLiteral("r2");
        gap.label = QStringLiteral("Which shop?");
        gap.state = CardRowState::needsYou;
        gap.detail = QStringLiteral("Tell me");
        inputs.card.rows = { plain, gap };
        QStringList toggled;
        QStringList answered;
        inputs.onToggleRow = [&](const CardRow& row) { toggled << row.rowId; };
        inputs.onAnswerGap = [&](const CardRow& row) { answered << row.rowId; };
        auto* view = new AreaCardView(inputs, &window);
        view->setGeometry(20, 20, 700, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto wordsOf = [&](const QString& text) -> KitLabel* {
            for (KitLabel* label : view->findChildren<KitLabel*>()) {
                if (label->text() == text && label->isVisible())
                    return label;
            }
            return nullptr;
        };
        KitLabel* plainWords = wordsOf(plain.detail);
        KitLabel* gapWords = wordsOf(gap.detail);
        QVERIFY(plainWords && gapWords);
        QTest::mouseClick(plainWords, Qt::LeftButton, Qt::NoModifier, plainWords->rect().center());
        QTRY_COMPARE(toggled, QStringList { QStringLiteral("r1") });
        QTest::mouseClick(gapWords, Qt::LeftButton, Qt::NoModifier, gapWords->rect().center());
        QTRY_COMPARE(answered, QStringList { QStringLiteral("r2") });
        QCOMPARE(toggled.size(), 1);
    }

    // A rule with a condition or actions opens as an accordion (shut at
    // first, held open by the page across redraws); a plain rule is a flat
    // card that does not open, even when it asks first.
    void rulesWithDetailsOpen()
    {
        AreaCardView::Inputs inputs;
        inputs.card.key = QStringLiteral("sales");
        inputs.card.title = QStringLiteral("Sales");
        CardDecision detailed;
        detailed.id = QStringLiteral("r-detail");
        detailed.description = QStringLiteral("Refund over 50");
        detailed.conditionDetail = QStringLiteral("Only for orders this month");
        CardDecision acting;
        acting.id = QStringLiteral("r-acts");
        acting.description = QStringLiteral("Chase late invoices");
        acting.actions = { { QStringLiteral("Email"), std::nullopt } };
        CardDecision plain;
        plain.id = QStringLiteral("r-plain");
        plain.description = QStringLiteral("Never post at night");
        plain.requiresApproval = true;
        plain.conditionDetail = QStringLiteral("   ");
        inputs.card.decisions = { detailed, acting, plain };
        QSet<QString> open;
        QStringList changes;
        inputs.ruleExpansion.isOpen = [&open](const QString& key) { return open.contains(key); };
        inputs.ruleExpansion.setOpen = [&open, &changes](const QString& key, bool now) {
            changes << key + (now ? QStringLiteral("+") : QStringLiteral("-"));
            if (now)
                open.insert(key);
            else
                open.remove(key);
        };
        {
            AreaCardView view(inputs);
            auto* first = view.findChild<ElegantAccordion*>(QStringLiteral("area-rule-r-detail"));
            QVERIFY(first && !first->isExpanded());
            QVERIFY(view.findChild<ElegantAccordion*>(QStringLiteral("area-rule-r-acts")));
            QVERIFY(!view.findChild<ElegantAccordion*>(QStringLiteral("area-rule-r-plain")));
            QVERIFY(view.findChild<ElegantCard*>(QStringLiteral("area-rule-r-plain")));
            first->toggle();
            QVERIFY(first->isExpanded());
            QCOMPARE(changes, QStringList { QStringLiteral("sales:r-detail+") });
        }
        AreaCardView redrawn(inputs);
        QVERIFY(redrawn.findChild<ElegantAccordion*>(QStringLiteral("area-rule-r-detail"))->isExpanded());
        QVERIFY(!redrawn.findChild<ElegantAccordion*>(QStringLiteral("area-rule-r-acts"))->isExpanded());
        // A later read that lists the rules in another order opens the same rule.
        inputs.card.decisions = { acting, plain, detailed };
        AreaCardView reordered(inputs);
        QVERIFY(reordered.findChild<ElegantAccordion*>(QStringLiteral("area-rule-r-detail"))->isExpanded());
        QVERIFY(!reordered.findChild<ElegantAccordion*>(QStringLiteral("area-rule-r-acts"))->isExpanded());
    }

    // A link's check mark shows its tip after 300 ms of rest, not after the
    // platform's longer wait; the platform's own tip event is swallowed and
    // leaving before the delay shows nothing.
    void verificationTipsShowAfterAShortRest()
    {
        AreaCardView::Inputs inputs;
        inputs.card.key = QStringLiteral("sales");
        inputs.card.title = QStringLiteral("Sales");
        const std::pair<const char*, CardVerificationState> marks[] = {
            { "r-ok", CardVerificationState::verified },
            { "r-bad", CardVerificationState::failed },
            { "r-wait", CardVerificationState::pending },
        };
        for (const auto& [id, state] : marks) {
            CardRow row = groupRow(id, QStringLiteral("Web"));
            row.label = QString::fromLatin1(id);
            row.verification = CardVerification {};
            row.verification->state = state;
            inputs.card.rows << row;
        }
        AreaCardView view(inputs);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QMap<QString, QWidget*> byTip;
        for (QWidget* w : view.findChildren<QWidget*>())
            if (!w->toolTip().isEmpty())
                byTip.insert(w->toolTip(), w);
        QCOMPARE(byTip.keys(),
            (QStringList { QStringLiteral("I checked this link and it works"),
                QStringLiteral("I couldn't reach this one"),
                QStringLiteral("I'm checking this link works") }));
        QWidget* mark = byTip.value(QStringLiteral("I checked this link and it works"));
        QVERIFY(!mark->testAttribute(Qt::WA_TransparentForMouseEvents));

        // The toolkit's own request shows nothing: the mark keeps its own wait.
        QHelpEvent platformTip(QEvent::ToolTip, QPoint(2, 2), mark->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(mark, &platformTip);
        QVERIFY(!KitTooltip::shownToolTipBubble());

        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(mark, &enter);
        QTest::qWait(100);
        QApplication::sendEvent(mark, &leave);
        QTest::qWait(area_cards_view::verificationTipMs + 100);
        QVERIFY(!KitTooltip::shownToolTipBubble());

        QElapsedTimer rested;
        rested.start();
        QApplication::sendEvent(mark, &enter);
        QTRY_VERIFY_WITH_TIMEOUT(KitTooltip::shownToolTipBubble(), 3000);
        QVERIFY(rested.elapsed() >= area_cards_view::verificationTipMs - 20);
        QCOMPARE(
            KitTooltip::shownToolTipBubble()->text(), QStringLiteral("I checked this link and it works"));
        QApplication::sendEvent(mark, &leave);
        QTRY_VERIFY(!KitTooltip::shownToolTipBubble());
    }

    // The "still being checked" dot stays in sight on its row through a whole
    // sweep, at its faintest too, in both themes: the theme's shimmer
    // colours alone all but vanished on a dark card.
    void aDotBeingCheckedStaysInSightBetweenSweeps_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aDotBeingCheckedStaysInSightBetweenSweeps()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        AreaCardView::Inputs inputs;
        inputs.card.key = QStringLiteral("sales");
        inputs.card.title = QStringLiteral("Sales");
        for (const char* id : { "r-first", "r-wait" }) {
            CardRow row = groupRow(id, QStringLiteral("Web"));
            row.label = QString::fromLatin1(id);
            row.verification = CardVerification {};
            row.verification->state = CardVerificationState::pending;
            inputs.card.rows << row;
        }
        AreaCardView view(inputs);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<ShimmerLoader*> dots;
        for (auto* dot : view.findChildren<ShimmerLoader*>())
            if (dot->toolTip() == QStringLiteral("I'm checking this link works"))
                dots << dot;
        QCOMPARE(dots.size(), 2); // a plain row and a shaded one
        int faintest = 255 * 3;
        for (int sample = 0; sample < 12; ++sample) {
            const QImage shot = view.grab().toImage();
            for (ShimmerLoader* dot : std::as_const(dots)) {
                const QPoint centre = dot->mapTo(&view, dot->rect().center());
                const QPoint beside = dot->mapTo(&view, QPoint(-3, dot->height() / 2));
                const QColor a = shot.pixelColor(centre);
                const QColor b = shot.pixelColor(beside);
                faintest = qMin(faintest,
                    qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()));
            }
            QTest::qWait(130); // twelve samples cover one 1.5 s sweep
        }
        useTheme(false);
        QVERIFY2(faintest >= 60, qPrintable(QString::number(faintest)));
    }

    // A check box focused from the keyboard shows it, ticked (an accent box,
    // on which the accent ring would vanish: the ring there is in the fill's
    // ink) as unticked, in both themes.
    void aFocusedCheckBoxShowsItsRing_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("ticked");
        for (const bool dark : { false, true }) {
            for (const bool ticked : { false, true })
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(dark ? "dark" : "light", ticked ? "ticked" : "unticked")))
                    << dark << ticked;
        }
    }
    void aFocusedCheckBoxShowsItsRing()
    {
        QFETCH(bool, dark);
        QFETCH(bool, ticked);
        useTheme(dark);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* other = new PlanCheckBox(&window);
        auto* box = new PlanCheckBox(&window);
        box->setFixedSize(20, 20);
        row->addWidget(other);
        row->addWidget(box);
        box->setState(ticked, false);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // On a ticked box the ring is in the check's ink (the card's colour,
        // which the dark theme's lightened fill needs: the light ink of fills
        // hardly showed on it); on an empty one any clear change of the
        // drawing will do (the accent ring on the card).
        const QColor ink = AppTheme::bgCard(box);
        const auto changed = [&](const QImage& before, const QImage& after) {
            int n = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    const QColor now = after.pixelColor(x, y);
                    n += (ticked ? near(now, ink, 40) && !near(before.pixelColor(x, y), ink, 40)
                                 : !near(now, before.pixelColor(x, y), 40))
                        ? 1
                        : 0;
                }
            }
            return n;
        };
        other->setFocus(Qt::TabFocusReason);
        QTest::keyClick(other, Qt::Key_Shift); // the last input was the keyboard
        const QImage resting = box->grab().toImage();
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        const int ring = changed(resting, box->grab().toImage());
        QVERIFY2(ring > 30, qPrintable(QString::number(ring)));
        useTheme(false);
    }

    // Tab goes from control to control in the page's body; the scrolled
    // body itself, which cannot show the focus, is no stop of its own.
    void theScrolledBodyIsNoTabStop()
    {
        CardsRig rig;
        OnboardingAreaCardsPage page(rig.services());
        page.resize(800, 700);
        page.show();
        QTRY_VERIFY(page.model()->state().load.isSettled());
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("area-card-sales/web")));
        auto* body = page.findChild<QScrollArea*>();
        QVERIFY(body);
        QStringList stops;
        for (QWidget* w = page.nextInFocusChain(); w && w != &page; w = w->nextInFocusChain()) {
            if ((w == body || body->isAncestorOf(w)) && w->isVisibleTo(&page) && w->isEnabled()
                && (w->focusPolicy() & Qt::TabFocus))
                stops << QString::fromLatin1(w->metaObject()->className());
        }
        QVERIFY2(!stops.contains(QStringLiteral("CenteredScrollView")), qPrintable(stops.join(u' ')));
        QVERIFY2(stops.contains(QStringLiteral("PlanCheckBox")), qPrintable(stops.join(u' ')));
    }

    void pageShowsCardsAndLocksContinueWhileWarming()
    {
        CardsRig rig(envelopeOf(
            { { "warming", true }, { "planNote", { { "summary", "  " }, { "weakness", "Thin" } } } }));
        OnboardingAreaCardsPage page(rig.services());
        QTRY_VERIFY(page.model()->state().load.isSettled());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("area-card-sales/web")));
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("area-shared-rules")));
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("area-plan-note"))); // a blank summary hides it
        auto* next = page.findChild<QWidget*>(QStringLiteral("area-continue"));
        QVERIFY(next && !next->isEnabled());
    }

    void researchSentencesAndMessages()
    {
        QCOMPARE(area_cards::gapSubstepId(QStringLiteral("g:g:x")), QStringLiteral("g:x"));
        QCOMPARE(area_cards::gapSubstepId(QStringLiteral("plain")), QStringLiteral("plain"));
        QCOMPARE(area_cards::stillResearchingMessage({ QStringLiteral("Sales") }),
            QStringLiteral(
                "Still finding sources for Sales. Everything else is saved — I will open Continue the "
                "moment it lands."));
    }
};

VESK_TEST_MAIN(TestAreaCards)
#include "tst_area_cards.moc"
