#include "data/planning/schedule_wording.h"
#include "features/planning/strategy_detail_page.h"
#include "features/planning/strategy_detail_view_model.h"
#include "planning_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"

#include <QTest>

// The strategy detail: its wording, what it offers by status and
// permission, and its changes one at a time showing the server's answer.
class TstStrategyDetail : public QObject {
    Q_OBJECT

    PlanningFixture f;

    static Json hydrated(const QStringList& goals)
    {
        Json list = Json::array();
        for (int i = 0; i < goals.size(); ++i)
            list.push_back(Json {
                { "id", QStringLiteral("g%1").arg(i).toStdString() }, { "name", goals[i].toStdString() } });
        return Json { { "goals", list } };
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void wording()
    {
        const struct {
            qint64 minutes;
            const char* text;
        } spans[]
            = { { 59, "59m" }, { 60, "1h" }, { 90, "2h" }, { 1439, "24h" }, { 1440, "1d" }, { 2160, "2d" } };
        for (const auto& s : spans)
            QCOMPARE(StrategyDetailViewModel::minutesToHuman(s.minutes), QString::fromUtf8(s.text));
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
        const struct {
            qint64 secondsAgo;
            const char* text;
        } ages[] = { { 30, "Just now" }, { -600, "Just now" }, { 59 * 60, "59m ago" },
            { 23 * 3600 + 59 * 60, "23h ago" }, { 6 * 86400 + 23 * 3600, "6d ago" },
            { 7 * 86400, "3/3/2026" } };
        for (const auto& a : ages)
            QCOMPARE(StrategyDetailViewModel::formatDate(now.addSecs(-a.secondsAgo), now),
                QString::fromUtf8(a.text));

        const Strategy s = Strategy::fromJson(
            PlanningFixture::strategy("s1", "Upsell", "ACTIVE", { { "narrative", "   " } }));
        const Json envelope = StrategyDetailViewModel::serialize(s);
        QVERIFY(envelope == Json({ { "id", "s1" }, { "name", "Upsell" }, { "status", "active" } }));
    }

    void whatEachStatusOffers()
    {
        const struct {
            const char* status;
            QStringList menu;
            const char* control;
        } cases[] = { { "PENDING", { "Delete" }, "Accept and run this" },
            { "ACTIVE", { "Pause", "Mark reached", "Stop", "Delete" }, "Pause" },
            { "PAUSED", { "Resume", "Mark reached", "Stop", "Delete" }, "Resume" },
            { "ACHIEVED", { "Delete" }, "" }, { "ABANDONED", { "Delete" }, "" },
            { "SUPERSEDED", { "Delete" }, "" } };
        for (const auto& c : cases) {
            f.host.onJson("GET", "/strategies/:id", 200,
                PlanningFixture::success(PlanningFixture::strategy("s1", "x", c.status)));
            StrategyDetailViewModel vm(f.services(), QStringLiteral("s1"));
            runTask(vm.loadNow());
            QCOMPARE(vm.menu(), c.menu);
            QCOMPARE(vm.showsControls(), *c.control != 0);
            if (*c.control)
                QCOMPARE(vm.control()->label, QString::fromUtf8(c.control));
        }
        // A pending strategy never started: the proposal view, no controls.
        f.host.onJson("GET", "/strategies/:id", 200,
            PlanningFixture::success(PlanningFixture::strategy(
                "s1", "x", "ACTIVE", { { "proposedAt", "2026-03-01T10:00:00Z" } })));
        StrategyDetailViewModel proposal(f.services(), QStringLiteral("s1"));
        runTask(proposal.loadNow());
        QVERIFY(proposal.showsProposal());
        QVERIFY(!proposal.showsControls());
        // Without the key: read-only.
        f.refused.insert(QStringLiteral("strategies_management"));
        f.host.onJson("GET", "/strategies/:id", 200,
            PlanningFixture::success(PlanningFixture::strategy("s1", "x", "ACTIVE")));
        StrategyDetailViewModel readOnly(f.services(), QStringLiteral("s1"));
        runTask(readOnly.loadNow());
        QVERIFY(!readOnly.showsControls());
        // No strategy: the not-found view.
        f.host.onJson("GET", "/strategies/:id", 404, Json { { "status", "error" } });
        StrategyDetailViewModel gone(f.services(), QStringLiteral("s9"));
        runTask(gone.loadNow());
        QVERIFY(!gone.strategy() && !gone.error());
        QCOMPARE(gone.title(), QStringLiteral("Strategy"));
    }

    void scopeAndSharedGoals()
    {
        f.host.onJson("GET", "/strategies/:id", 200,
            PlanningFixture::success(PlanningFixture::strategy("s1", "x", "ACTIVE",
                { { "goalIds", { "g0", "g1" } }, { "subjectIds", { "a" } },
                    { "hydrated", hydrated({ "A", "" }) } })));
        StrategyDetailViewModel vm(f.services(), QStringLiteral("s1"));
        runTask(vm.loadNow());
        QVERIFY(vm.sharedGoalsNote().isEmpty()); // one non-empty name
        const QList<StrategyDetailViewModel::Accordion> a = vm.accordions();
        QCOMPARE(a.at(0).summary, QStringLiteral("2 goals"));
        QVERIFY(a.at(0).canOpen);
        QCOMPARE(a.at(1).summary, QStringLiteral("1 subject"));
        QVERIFY(!a.at(1).canOpen); // ids without a hydrated block
        QCOMPARE(
            a.at(2).summary, QStringLiteral("No playbooks yet — proposal is anchored on your profile alone"));
        StrategyReference ref { QStringLiteral("g 1&2"), QStringLiteral("A") };
        QCOMPARE(StrategyDetailViewModel::rowLocation(a.at(0), ref), QStringLiteral("/goals?id=g+1%262"));
        QCOMPARE(StrategyDetailViewModel::rowLocation(a.at(2), ref), QStringLiteral("/notes/g%201%262"));

        f.host.onJson("GET", "/strategies/:id", 200,
            PlanningFixture::success(PlanningFixture::strategy("s1", "x", "ACTIVE",
                { { "goalIds", { "g0", "g1", "g2" } }, { "hydrated", hydrated({ "A", "B", "C" }) } })));
        runTask(vm.loadNow());
        QCOMPARE(vm.sharedGoalsNote(), QStringLiteral("A, B, C"));
        // Pause asks only with a note.
        QVERIFY(!runTask(vm.runNow(PlanningAction::pause)));
        QCOMPARE(f.dialogs, QStringList { QStringLiteral("Pause this strategy?") });
        QCOMPARE(f.host.count("POST", "/strategies/:id/:action"), 0);
    }

    void changesRunOneAtATimeAndShowTheServersAnswer()
    {
        f.host.onJson("GET", "/strategies/:id", 200,
            PlanningFixture::success(PlanningFixture::strategy("s1", "x", "ACTIVE")));
        StrategyDetailViewModel vm(f.services(), QStringLiteral("s1"));
        runTask(vm.loadNow());

        // An answer without a strategy: the failure title alone, nothing changes.
        f.host.onJson("POST", "/strategies/:id/:action", 200, Json { { "status", "success" } });
        QVERIFY(!runTask(vm.runNow(PlanningAction::pause)));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("error|Could not pause this strategy|"));
        QCOMPARE(vm.strategy()->status, StrategyStatus::active);
        QVERIFY(!vm.isBusy());

        f.host.on("POST", "/strategies/:id/:action", [](const FakeRequest&, FakeResponder& r) {
            QTimer::singleShot(30, [held = r]() mutable {
                held.json(200, PlanningFixture::success(PlanningFixture::strategy("s1", "x", "PAUSED")));
            });
        });
        vm.run(PlanningAction::pause);
        QTRY_VERIFY(vm.isBusy());
        QVERIFY(!runTask(vm.runNow(PlanningAction::pause))); // a second tap sends nothing
        QTRY_VERIFY(!vm.isBusy());
        QCOMPARE(vm.strategy()->status, StrategyStatus::paused);
        QCOMPARE(f.toasts, QStringList { QStringLiteral("success|Paused|") });
        QCOMPARE(f.host.count("POST", "/strategies/:id/:action"), 2);
        QCOMPARE(vm.menu(), QStringList({ "Resume", "Mark reached", "Stop", "Delete" }));

        // Delete asks, then leaves the page.
        std::optional<std::any> closed;
        PlanningServices services = f.services();
        services.close = [&closed](std::any result) { closed = std::move(result); };
        StrategyDetailViewModel deleting(services, QStringLiteral("s1"));
        runTask(deleting.loadNow());
        f.host.onJson("DELETE", "/strategies/:id", 200, Json { { "status", "success" } });
        f.confirmAnswers.push_back(true);
        f.toasts.clear();
        QVERIFY(runTask(deleting.runNow(PlanningAction::deleteItem)));
        QCOMPARE(f.toasts, QStringList { QStringLiteral("success|Deleted|") });
        QVERIFY(closed.has_value());
    }

    // A review schedule no wording names reads as a custom check-in, its
    // own schedule in the row's tooltip; the other rows carry none.
    void theCheckInRowsAndTheScheduleTooltip()
    {
        f.host.onJson("GET", "/strategies/:id", 200,
            PlanningFixture::success(PlanningFixture::strategy("s1", "Upsell", "ACTIVE",
                { { "expectedTimeToFirstSignalMin", 90 }, { "reviewCronSchedule", "17 3 * * 2" } })));
        StrategyDetailPage page(QStringLiteral("s1"), f.services());
        page.resize(1000, 900);
        page.show();
        QTRY_VERIFY(page.viewModel()->strategy().has_value());
        QMap<QString, QString> tips;
        QTRY_VERIFY(!page.findChildren<KitLabel*>().isEmpty());
        for (const KitLabel* label : page.findChildren<KitLabel*>()) {
            if (label->text().startsWith(QStringLiteral("• ")))
                tips.insert(label->text(), label->toolTip());
        }
        const QString schedule = QStringLiteral("• Review schedule: ")
            + schedule_wording::cronToLabel(QStringLiteral("17 3 * * 2"));
        QCOMPARE(tips.value(QStringLiteral("• First signal expected in 2h"), QStringLiteral("missing")),
            QString());
        QCOMPARE(tips.value(schedule, QStringLiteral("missing")), QStringLiteral("17 3 * * 2"));
    }

    void anAccordionOpenedByKeyKeepsTheFocus()
    {
        f.host.onJson("GET", "/strategies/:id", 200,
            PlanningFixture::success(PlanningFixture::strategy("s1", "x", "ACTIVE",
                { { "goalIds", { "g0" } }, { "hydrated", hydrated({ "Grow orders" }) } })));
        StrategyDetailPage page(QStringLiteral("s1"), f.services());
        page.resize(1000, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const auto goalsHeader = [&page]() -> ElegantCard* {
            for (ElegantCard* card : page.findChildren<ElegantCard*>())
                if (card->property("accordionTitle").toString() == QStringLiteral("Goals"))
                    return card;
            return nullptr;
        };
        QTRY_VERIFY(goalsHeader());
        goalsHeader()->setFocus();
        QTest::keyClick(goalsHeader(), Qt::Key_Space);
        QTRY_VERIFY(page.viewModel()->isOpen(QStringLiteral("Goals")));
        QTRY_VERIFY(goalsHeader() && goalsHeader()->hasFocus());
        // Closing it again from the keyboard works on the rebuilt header.
        QTest::keyClick(goalsHeader(), Qt::Key_Return);
        QTRY_VERIFY(!page.viewModel()->isOpen(QStringLiteral("Goals")));
        QTRY_VERIFY(goalsHeader() && goalsHeader()->hasFocus());
    }

    void theAssistantHearsThisStrategy()
    {
        f.host.onJson("GET", "/strategies/:id", 200,
            PlanningFixture::success(PlanningFixture::strategy("s1", "Upsell", "ACTIVE")));
        StrategyDetailPage page(QStringLiteral("s1"), f.services());
        QTRY_VERIFY(page.viewModel()->strategy().has_value());
        struct Peek : StrategyDetailPage {
            using StrategyDetailPage::currentScreenSnapshot;
        };
        const std::optional<ScreenSnapshot> snapshot = static_cast<Peek&>(page).currentScreenSnapshot();
        QVERIFY(snapshot);
        QCOMPARE(snapshot->modules.first().title, QStringLiteral("This strategy"));
        QCOMPARE(snapshot->modules.first().moduleId, QStringLiteral("strategies.detail"));
        QCOMPARE(snapshot->targetEntityId, QStringLiteral("s1"));
    }
};

VESK_TEST_MAIN(TstStrategyDetail)
#include "tst_strategy_detail.moc"
