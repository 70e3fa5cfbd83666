#include "features/planning/plan_detail_view_model.h"
#include "features/planning/work_list_pages.h"
#include "planning_fixture.h"
#include "test_environment.h"

#include <QTest>

namespace {

Json planJson(int steps, std::optional<int> maxSteps, const char* status = "ACTIVE")
{
    Json list = Json::array();
    for (int i = 0; i < steps; ++i)
        list.push_back(Json { { "order", i + 1 }, { "offsetMinutes", i * 1440 }, { "brief", "Nudge" } });
    Json p { { "id", "p1" }, { "name", "Prospects" }, { "status", status }, { "steps", list } };
    if (maxSteps)
        p["maxSteps"] = *maxSteps;
    return p;
}

Json people(int count, const char* status = "ACTIVE", int currentStep = 0)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json { { "id", QStringLiteral("e%1").arg(i).toStdString() }, { "status", status },
            { "currentStep", currentStep },
            { "contact", { { "name", QStringLiteral("Person %1").arg(i).toStdString() } } } });
    return PlanningFixture::success(list);
}

} // namespace

// The follow-up plan detail: figures, the person strip, the people's menus
// and changes, each followed by a reload.
class TstPlanDetail : public QObject {
    Q_OBJECT

    PlanningFixture f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void figuresStripAndFocus()
    {
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(planJson(6, 4)));
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(9, "ACTIVE", 5));
        PlanDetailViewModel vm(f.services(), QStringLiteral("p1"));
        runTask(vm.loadNow());
        QCOMPARE(vm.figures().first(), (PlanDetailViewModel::Figure { 4, "steps", false }));
        QCOMPARE(vm.figures().at(1), (PlanDetailViewModel::Figure { 9, "people", false }));
        QCOMPARE(vm.manageLine(vm.enrollments().first()), QStringLiteral("Step 4 of 4"));
        QCOMPARE(vm.cells().size(), 6); // every step drawn, counts stop at the cap

        QList<PlanDetailViewModel::Chip> strip = vm.strip();
        QCOMPARE(strip.size(), 9); // everyone, seven people, +2
        QCOMPARE(strip.last().label, QStringLiteral("+2"));
        QVERIFY(strip.first().selected);
        vm.focusOn(QStringLiteral("e8"));
        strip = vm.strip();
        QVERIFY(strip.last().selected);
        for (int i = 0; i < 8; ++i)
            QVERIFY(!strip.at(i).selected);

        // The focused person gone after a reload: everyone again.
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(7));
        runTask(vm.loadNow());
        QVERIFY(!vm.focusedIndex());
        QCOMPARE(vm.strip().size(), 8); // no "+" chip for seven
    }

    void menusAndChanges()
    {
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(planJson(3, std::nullopt)));
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(1, "WAITING", 1));
        PlanDetailViewModel vm(f.services(), QStringLiteral("p1"));
        runTask(vm.loadNow());
        const SequenceEnrollment waiting = vm.enrollments().first();
        QCOMPARE(PlanDetailViewModel::enrollmentMenu(waiting), QStringList({ "Start over", "Stop" }));
        SequenceEnrollment done = waiting;
        done.status = EnrollmentStatus::completed;
        QVERIFY(PlanDetailViewModel::enrollmentMenu(done).isEmpty());
        QCOMPARE(PlanDetailViewModel::statusWords(waiting), QStringLiteral("Waiting on you"));

        f.host.onJson(
            "PATCH", "/sequences/:id/enrollments/:enrollment", 200, PlanningFixture::success(Json::object()));
        f.host.clearRecord();
        QVERIFY(runTask(vm.setEnrollment(waiting, EnrollmentStatus::active, QStringLiteral("resumed"))));
        const FakeRequest patch = f.host.lastRequest("PATCH", "/sequences/:id/enrollments/:enrollment");
        QVERIFY(patch.body.contains("ACTIVE"));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("success|resumed|Person 0 resumed."));
        QCOMPARE(f.host.count("GET", "/sequences/:id"), 1); // reloaded

        f.host.onJson(
            "GET", "/sequences/:id", 200, PlanningFixture::success(planJson(3, std::nullopt, "ARCHIVED")));
        runTask(vm.loadNow());
        QVERIFY(vm.planMenu().isEmpty());

        f.host.onJson("GET", "/sequences/:id", 500, Json { { "status", "error" } });
        runTask(vm.loadNow());
        QVERIFY(vm.error());
    }

    void pageBuildsFromTheViewModel()
    {
        f.host.onJson("GET", "/sequences/:id", 200, PlanningFixture::success(planJson(5, 2)));
        f.host.onJson("GET", "/sequences/:id/enrollments", 200, people(2));
        PlanDetailPage page(QStringLiteral("p1"), f.services());
        page.resize(1000, 800);
        QTRY_VERIFY(page.viewModel()->plan().has_value());
        QCOMPARE(page.viewModel()->cells().size(), 5);
        page.viewModel()->focusOn(QStringLiteral("e1"));
        QVERIFY(page.viewModel()->focusedIndex() == 1);
    }
};

VESK_TEST_MAIN(TstPlanDetail)
#include "tst_plan_detail.moc"
