#include "buses/menu_counts_bus.h"
#include "fake_wait.h"
#include "features/planning/checkins_view_model.h"
#include "features/planning/follow_up_plans_view_model.h"
#include "features/planning/planning_libraries.h"
#include "features/planning/projects_view_model.h"
#include "features/planning/work_list_page.h"
#include "features/planning/work_row_card.h"
#include "feed_recorder.h"
#include "planning_fixture.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/setup_list_page.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <any>

namespace {

Json routine(const char* id, const char* name, const char* status, const Json& extra = Json::object())
{
    Json r { { "id", id }, { "name", name }, { "status", status }, { "intervalMinutes", 120 } };
    for (const auto& [key, value] : extra.items())
        r[key] = value;
    return r;
}

Json plan(const char* id, const char* name, const char* status, int steps, const Json& extra = Json::object())
{
    Json list = Json::array();
    for (int i = 0; i < steps; ++i)
        list.push_back(Json { { "order", i }, { "offsetMinutes", i * 1440 }, { "brief", "Nudge" } });
    Json p { { "id", id }, { "name", name }, { "status", status }, { "steps", list } };
    for (const auto& [key, value] : extra.items())
        p[key] = value;
    return p;
}

Json rows(const QList<Json>& items)
{
    Json list = Json::array();
    for (const Json& item : items)
        list.push_back(item);
    return PlanningFixture::success(list);
}

} // namespace

// The check-ins and follow-up plans lists and the two libraries that add
// ready-made items, against a loopback host.
class TstPlanningLists : public QObject {
    Q_OBJECT

    PlanningFixture f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }
    void cleanup() { ChangeFeed::current().flush(); }

    void checkinRowsStatusesMenusAndSchedule()
    {
        const struct {
            RoutineStatus status;
            const char* label;
            CheckinsViewModel::Tone tone;
            QStringList menu;
        } cases[] = {
            { RoutineStatus::scheduled, "Active", CheckinsViewModel::Tone::success,
                { "Pause", "Run now", "Remove" } },
            { RoutineStatus::paused, "Paused", CheckinsViewModel::Tone::warning,
                { "Resume", "Run now", "Remove" } },
            { RoutineStatus::completed, "Done", CheckinsViewModel::Tone::neutral, { "Run now", "Remove" } },
            { RoutineStatus::cancelled, "Stopped", CheckinsViewModel::Tone::critical,
                { "Run now", "Remove" } },
            { RoutineStatus::unknown, "Unknown", CheckinsViewModel::Tone::neutral, { "Run now", "Remove" } },
        };
        PlanningServices services = f.services();
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
        services.clock = [now] { return now; };
        CheckinsViewModel vm(services);
        for (const auto& c : cases) {
            Routine r;
            r.status = c.status;
            QCOMPARE(CheckinsViewModel::statusLabel(c.status), QString::fromUtf8(c.label));
            QCOMPARE(CheckinsViewModel::statusTone(c.status), c.tone);
            QCOMPARE(vm.list().menuFor(r), c.menu);
        }
        Routine ran = Routine::fromJson(routine("r1", "Morning numbers", "SCHEDULED",
            { { "lastFiredAt", now.addSecs(-90).toString(Qt::ISODate).toStdString() } }));
        QVERIFY(vm.scheduleLine(ran).endsWith(QStringLiteral(" · Last run 1m ago")));
        Routine never = Routine::fromJson(routine("r2", "Weekly", "PAUSED"));
        QVERIFY(vm.scheduleLine(never).endsWith(QStringLiteral(" · Not run yet")));
        QVERIFY(!CheckinsViewModel::showsFailureNote(never));
        never.lastErrorMessage = QStringLiteral(" boom ");
        QVERIFY(CheckinsViewModel::showsFailureNote(never));
    }

    void checkinsLoadSearchFailAndAct()
    {
        f.host.onJson("GET", "/routines", 200,
            rows(
                { routine("r1", "Morning numbers", "SCHEDULED"), routine("r2", "Weekly review", "PAUSED") }));
        CheckinsViewModel vm(f.services());
        runTask(vm.list().reloadNow());
        QVERIFY(vm.controlsShown());
        vm.list().setSearchText(QStringLiteral("  MORNING "));
        QCOMPARE(vm.list().shown().size(), 1);
        vm.list().setSearchText(QStringLiteral("zzz"));
        QVERIFY(vm.list().isNoMatch());
        QVERIFY(vm.controlsShown()); // the bar stays while nothing matches

        // A failed load after a good one: the error, not the old list.
        f.host.onJson("GET", "/routines", 500, Json { { "status", "error" }, { "message", "Down" } });
        runTask(vm.list().reloadNow());
        QVERIFY(vm.list().error());
        QVERIFY(!vm.controlsShown());

        f.host.onJson("GET", "/routines", 200, rows({ routine("r1", "Morning numbers", "SCHEDULED") }));
        const Routine first = Routine::fromJson(routine("r1", "Morning numbers", "SCHEDULED"));

        // A failed run: its toast and no reload.
        f.host.clearRecord();
        f.host.onJson("POST", "/routines/:id/trigger", 500, Json { { "status", "error" } });
        QVERIFY(!runTask(vm.runAction(first, PlanningAction::runNow)));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("error|I couldn't run that|Please try again."));
        QCOMPARE(f.host.count("GET", "/routines"), 0);

        // A pause: its toast, then the list again.
        f.host.onJson("PATCH", "/routines/:id", 200,
            PlanningFixture::success(routine("r1", "Morning numbers", "PAUSED")));
        QVERIFY(runTask(vm.runAction(first, PlanningAction::pause)));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("success|Paused|I paused \"Morning numbers\"."));
        QCOMPARE(f.host.count("GET", "/routines"), 1);
        QCOMPARE(f.host.lastRequest("PATCH", "/routines/:id").param("id"), QStringLiteral("r1"));

        // Remove asks first; cancelling sends nothing.
        f.host.clearRecord();
        QVERIFY(!runTask(vm.runAction(first, PlanningAction::remove)));
        QCOMPARE(f.dialogs, QStringList { QStringLiteral("Remove \"Morning numbers\"?") });
        QCOMPARE(f.host.count(), 0);
        QVERIFY(f.toasts.isEmpty());
    }

    void planSummariesAndMenus()
    {
        const Sequence capped
            = Sequence::fromJson(plan("p1", "Prospects", "ACTIVE", 4, { { "maxSteps", 2 } }));
        QCOMPARE(FollowUpPlansViewModel::touchesText(capped), QStringLiteral("2 touches"));
        const Sequence one = Sequence::fromJson(plan("p2", "One", "PAUSED", 1));
        QCOMPARE(FollowUpPlansViewModel::summaryLine(one), QStringLiteral("1 touch"));
        const Sequence people = Sequence::fromJson(plan("p3", "People", "ACTIVE", 3,
            { { "_count", { { "enrollments", 5 } } },
                { "laneCounts",
                    { { "running", 0 }, { "waitingOnYou", 0 }, { "stalled", 0 }, { "paused", 0 },
                        { "replied", 0 }, { "completed", 0 }, { "stopped", 0 } } } }));
        QCOMPARE(FollowUpPlansViewModel::summaryLine(people), QStringLiteral("3 touches · 5 people"));
        const Sequence lanes = Sequence::fromJson(plan("p4", "Lanes", "ACTIVE", 3,
            { { "_count", { { "enrollments", 3 } } },
                { "laneCounts", { { "running", 2 }, { "completed", 1 }, { "stalled", 0 } } } }));
        const QList<FollowUpPlansViewModel::LaneChip> chips { { "2 running",
                                                                  FollowUpPlansViewModel::Tone::info },
            { "1 done", FollowUpPlansViewModel::Tone::neutral } };
        QCOMPARE(FollowUpPlansViewModel::laneChips(lanes), chips);
        QCOMPARE(FollowUpPlansViewModel::summaryLine(lanes), QStringLiteral("3 touches")); // no people count

        FollowUpPlansViewModel vm(f.services());
        const struct {
            const char* status;
            QStringList menu;
        } menus[] = { { "ACTIVE", { "Pause", "Archive" } }, { "PAUSED", { "Resume", "Archive" } },
            { "ARCHIVED", {} }, { "WHATEVER", { "Archive" } } };
        for (const auto& m : menus)
            QCOMPARE(vm.list().menuFor(Sequence::fromJson(plan("x", "x", m.status, 0))), m.menu);
        vm.openPlan(Sequence::fromJson(plan("a/b", "x", "ACTIVE", 0)));
        QCOMPARE(f.opened, QStringList { QStringLiteral("/sequences/a%2Fb") });
    }

    void planActions()
    {
        f.host.onJson("GET", "/sequences", 200, rows({ plan("p1", "Prospects", "ACTIVE", 3) }));
        FollowUpPlansViewModel vm(f.services());
        runTask(vm.list().reloadNow());
        const Sequence p = vm.list().items().first();

        QVERIFY(!runTask(vm.runAction(p, PlanningAction::archive)));
        QCOMPARE(f.dialogs, QStringList { QStringLiteral("Archive \"Prospects\"?") });
        QCOMPARE(f.host.count("PATCH", "/sequences/:id"), 0);

        f.host.onJson(
            "PATCH", "/sequences/:id", 200, PlanningFixture::success(plan("p1", "Prospects", "ARCHIVED", 3)));
        f.confirmAnswers.push_back(true);
        QVERIFY(runTask(vm.runAction(p, PlanningAction::archive)));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("success|Archived|I archived \"Prospects\"."));
        QCOMPARE(f.host.count("GET", "/sequences"), 2);

        f.host.onJson("PATCH", "/sequences/:id", 500, Json { { "status", "error" } });
        QVERIFY(!runTask(vm.runAction(p, PlanningAction::pause)));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("error|I couldn't pause that|Please try again."));
    }

    void librariesAddOneAtATime()
    {
        f.host.onJson("GET", "/routines/library", 200,
            PlanningFixture::success({ { "items",
                Json::array(
                    { { { "tag", "morning" }, { "title", "Morning" }, { "cadenceLabel", "Every day" } },
                        { { "tag", "weekly" }, { "title", "Weekly" } },
                        { { "tag", "done" }, { "title", "Done" }, { "imported", true } } }) } }));
        f.host.on("POST", "/routines/library/:tag/import",
            [](const FakeRequest& request, FakeResponder& responder) {
                if (request.param("tag") == u"weekly")
                    responder.json(500, Json { { "status", "error" } });
                else
                    responder.json(
                        200, PlanningFixture::success({ { "routineId", "r9" }, { "created", true } }));
            });
        CheckinLibraryViewModel checkins(f.services());
        runTask(checkins.library().loadNow());
        QCOMPARE(checkins.library().entries().size(), 3);
        QVERIFY(checkins.library().isAdded(checkins.library().entries().at(2)));
        checkins.add(checkins.library().entries().at(0));
        QVERIFY(checkins.library().isImporting(QStringLiteral("morning")));
        checkins.add(checkins.library().entries().at(1)); // refused while one runs
        QTRY_VERIFY(!checkins.library().importing());
        QCOMPARE(f.toasts,
            QStringList { QStringLiteral(
                "success|Added, paused for now. Turn it on from your check-ins list when you're ready.|") });
        QCOMPARE(f.host.count("POST", "/routines/library/:tag/import"), 1);
        QVERIFY(checkins.library().isAdded(checkins.library().entries().at(0)));
        f.toasts.clear();
        QVERIFY(!runTask(checkins.library().import(QStringLiteral("weekly"))));
        QCOMPARE(
            f.toasts, QStringList { QStringLiteral("error|Couldn't add this check-in. Please try again.|") });
        QVERIFY(!runTask(checkins.library().import(QStringLiteral("done"))));
        QCOMPARE(f.host.count("POST", "/routines/library/:tag/import"), 2);

        FollowUpPlanLibraryEntry entry;
        const struct {
            qint64 steps;
            const char* line;
        } metas[] = { { 0, "0 emails" }, { 1, "1 email" }, { 3, "3 emails" } };
        for (const auto& m : metas) {
            entry.stepCount = m.steps;
            QCOMPARE(PlanLibraryViewModel::metaLine(entry), QString::fromUtf8(m.line));
        }
    }

    void planReadView()
    {
        const Json detail { { "tag", "win-back" }, { "title", "  " }, { "summary", "Bring them back" },
            { "category", "real-estate_LEADS" },
            { "steps",
                Json::array({ { { "order", 3 }, { "offsetMinutes", 4320 }, { "brief", "Last call" } },
                    { { "order", 1 }, { "offsetMinutes", 0 }, { "brief", "   " } },
                    { { "order", 2 }, { "offsetMinutes", 2880 } } }) } };
        f.host.onJson("GET", "/sequences/library/:tag", 200, PlanningFixture::success(detail));
        f.host.onJson("GET", "/sequences/library", 200,
            PlanningFixture::success({ { "items",
                Json::array(
                    { { { "tag", "win-back" }, { "title", "Win-back" }, { "imported", true } } }) } }));

        // Opened by its path alone: the library's imported flag keeps a
        // second import from being offered.
        PlanReadViewModel byPath(f.services(), QStringLiteral("win-back"), std::nullopt);
        runTask(byPath.loadNow());
        QVERIFY(byPath.isAdded());
        QCOMPARE(byPath.title(), QStringLiteral("Follow-up plan"));
        QCOMPARE(byPath.categoryLabel(), QStringLiteral("Real Estate Leads"));
        QVERIFY(!runTask(byPath.addNow()));
        QCOMPARE(f.host.count("POST", "/sequences/library/:tag/import"), 0);
        const QList<FollowUpPlanLibraryStep>& steps = byPath.detail()->steps;
        QCOMPARE(steps.size(), 3);
        QCOMPARE(PlanReadViewModel::dayLabel(steps.at(0).offsetMinutes), QStringLiteral("Day 0"));
        QCOMPARE(PlanReadViewModel::dayLabel(steps.at(1).offsetMinutes), QStringLiteral("Day 2"));
        QCOMPARE(PlanReadViewModel::dayLabel(steps.at(2).offsetMinutes), QStringLiteral("Day 3"));
        QCOMPARE(PlanReadViewModel::stepBrief(steps.at(0)), QStringLiteral("A gentle nudge."));
        QCOMPARE(PlanReadViewModel::stepBrief(steps.at(1)), QStringLiteral("A gentle nudge."));
        QCOMPARE(byPath.stopLine(), QStringLiteral("Stops automatically for anyone who replies."));

        // Opened from its card: the card's title and category, one add at a
        // time, told to the change feed; the back control carries nothing.
        FollowUpPlanLibraryEntry entry;
        entry.tag = QStringLiteral("win-back");
        entry.title = QStringLiteral("Win-back");
        std::optional<std::any> closedWith;
        PlanningServices services = f.services();
        services.close = [&closedWith](std::any result) { closedWith = std::move(result); };
        PlanReadViewModel fromCard(services, entry.tag, entry);
        runTask(fromCard.loadNow());
        QVERIFY(!fromCard.isAdded());
        QCOMPARE(fromCard.title(), QStringLiteral("Win-back"));
        QCOMPARE(fromCard.categoryLabel(), QStringLiteral("Other"));
        QCOMPARE(f.host.count("GET", "/sequences/library"), 1); // only the path-alone view asked
        f.host.onJson(
            "POST", "/sequences/library/:tag/import", 200, PlanningFixture::success({ { "created", true } }));
        FeedRecorder feed({ ChangeKind::followUpPlan });
        fromCard.add();
        QVERIFY(fromCard.isBusy());
        QVERIFY(!runTask(fromCard.addNow()));
        QTRY_VERIFY(fromCard.isAdded());
        QCOMPARE(f.host.count("POST", "/sequences/library/:tag/import"), 1);
        QCOMPARE(f.toasts, QStringList { QStringLiteral("success|Added to your follow-up plans.|") });
        QTRY_COMPARE(feed.changes,
            QList<Change>({ Change { ChangeKind::followUpPlan, entry.tag, ChangeWhat::created } }));
        fromCard.back();
        QVERIFY(closedWith && !closedWith->has_value());

        // A plan that cannot be read.
        f.host.onJson("GET", "/sequences/library/:tag", 404, Json { { "status", "error" } });
        PlanReadViewModel missing(f.services(), QStringLiteral("gone"), entry);
        runTask(missing.loadNow());
        QCOMPARE(missing.error(), QStringLiteral("Couldn't load this plan. Try again."));
    }

    // One follow-up plan write: each other open page that shows plans (the
    // plans page, the library above it) and the menu's counts read again
    // once; the page that wrote does not read again from the feed.
    void aPlanWriteReachesTheOpenPagesOnce_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("planReads"); // GET /sequences after the write
        QTest::addColumn<int>("libraryReads"); // GET /sequences/library after the write
        QTest::newRow("added on its read page") << "read" << 1 << 1;
        QTest::newRow("added from the library") << "library" << 1 << 0;
        QTest::newRow("paused on the plans page") << "pause" << 1 << 1; // its own reload
    }
    void aPlanWriteReachesTheOpenPagesOnce()
    {
        QFETCH(QString, writer);
        QFETCH(int, planReads);
        QFETCH(int, libraryReads);
        f.host.onJson("GET", "/sequences", 200, rows({ plan("p1", "Prospects", "ACTIVE", 3) }));
        f.host.onJson("GET", "/sequences/library", 200,
            PlanningFixture::success({ { "items", Json::array({ { { "tag", "w" }, { "title", "W" } } }) } }));
        f.host.onJson(
            "POST", "/sequences/library/:tag/import", 200, PlanningFixture::success({ { "created", true } }));
        f.host.onJson(
            "PATCH", "/sequences/:id", 200, PlanningFixture::success(plan("p1", "Prospects", "PAUSED", 3)));
        int menuFetches = 0;
        MenuCountsBus::instance().setFetchForTesting([&menuFetches]() -> QCoro::Task<Json> {
            ++menuFetches;
            co_return Json { { "status", "ok" }, { "data", Json::object() } };
        });
        FollowUpPlansViewModel plans(f.services());
        runTask(plans.list().reloadNow());
        PlanLibraryViewModel library(f.services());
        runTask(library.library().loadNow());
        QVERIFY(fakeSettle());
        const int plansBefore = f.host.count("GET", "/sequences");
        const int libraryBefore = f.host.count("GET", "/sequences/library");
        const int menuBefore = menuFetches;

        std::unique_ptr<PlanReadViewModel> read;
        const FollowUpPlanLibraryEntry entry = library.library().entries().first();
        if (writer == u"read") {
            read = std::make_unique<PlanReadViewModel>(f.services(), entry.tag, entry);
            QVERIFY(runTask(read->addNow()));
        } else if (writer == u"library") {
            QVERIFY(runTask(library.library().import(entry.tag)));
        } else {
            QVERIFY(runTask(plans.runAction(plans.list().items().first(), PlanningAction::pause)));
        }
        QTRY_COMPARE(menuFetches, menuBefore + 1);
        QTRY_COMPARE(f.host.count("GET", "/sequences"), plansBefore + planReads);
        QTRY_COMPARE(f.host.count("GET", "/sequences/library"), libraryBefore + libraryReads);
        QVERIFY(fakeSettle());
        QCOMPARE(menuFetches, menuBefore + 1);
        QCOMPARE(f.host.count("GET", "/sequences"), plansBefore + planReads);
        QCOMPARE(f.host.count("GET", "/sequences/library"), libraryBefore + libraryReads);
        MenuCountsBus::instance().setFetchForTesting({});
    }

    // The read view's add reaches the open library once, through the change
    // feed; leaving the read view adds nothing.
    void planLibraryReloadsWhenTheReadViewAdded()
    {
        f.host.onJson("GET", "/sequences/library", 200,
            PlanningFixture::success(
                { { "items", Json::array({ { { "tag", "a/b" }, { "title", "A" } } }) } }));
        f.host.onJson(
            "POST", "/sequences/library/:tag/import", 200, PlanningFixture::success({ { "created", true } }));
        QStringList pushed;
        PlanningServices services = f.services();
        services.pushForResult = [&](QString location, RouteExtra) -> QCoro::Task<std::any> {
            pushed << location;
            co_return std::any {};
        };
        PlanLibraryViewModel vm(services);
        runTask(vm.library().loadNow());
        f.host.clearRecord();
        const FollowUpPlanLibraryEntry entry = vm.library().entries().first();
        runTask(vm.openNow(entry));
        QVERIFY(fakeSettle());
        QCOMPARE(f.host.count(), 0); // back without adding: no reload
        PlanReadViewModel read(f.services(), entry.tag, entry);
        QVERIFY(runTask(read.addNow()));
        QTRY_COMPARE(f.host.count("GET", "/sequences/library"), 1);
        QVERIFY(fakeSettle());
        QCOMPARE(f.host.count("GET", "/sequences/library"), 1);
        QCOMPARE(pushed, QStringList({ "/sequences/library/a%2Fb" }));
    }

    void projectWordingAndActions()
    {
        const struct {
            const char* text;
            const char* shown;
        } dates[] = { { "2025-08-31", "31 Aug 2025" }, { "2026-03-05T23:30:00-05:00", "5 Mar 2026" },
            { "2026-01-09T10:00:00Z", "9 Jan 2026" }, { "next spring", "next spring" } };
        for (const auto& d : dates)
            QCOMPARE(ProjectsViewModel::formatDate(QString::fromUtf8(d.text)), QString::fromUtf8(d.shown));

        const Project counted = Project::fromJson(Json { { "id", "p1" }, { "name", "Launch" },
            { "status", "active" }, { "targetDate", "2025-08-31" },
            { "memberCounts",
                { { "note", 2 }, { "routine", 1 }, { "sequence", 0 }, { "subject", 0 }, { "task", 3 } } } });
        QCOMPARE(ProjectsViewModel::metaLine(counted), QStringLiteral("Due 31 Aug 2025 · 6 items"));
        const Project one = Project::fromJson(Json { { "id", "p2" }, { "name", "Brochure" },
            { "status", "done" }, { "memberCounts", { { "task", 1 } } } });
        QCOMPARE(ProjectsViewModel::metaLine(one), QStringLiteral("1 item"));
        QCOMPARE(ProjectsViewModel::statusLabel(ProjectStatus::abandoned), QStringLiteral("Set aside"));

        f.host.onJson("GET", "/projects", 200,
            rows({ Json { { "id", "p1" }, { "name", "Launch" }, { "status", "active" } } }));
        ProjectsViewModel vm(f.services());
        QCOMPARE(vm.list().menuFor(counted), QStringList({ "Mark done", "Set aside", "Remove" }));
        QCOMPARE(vm.list().menuFor(one), QStringList { "Remove" });

        f.host.onJson("PATCH", "/projects/:id", 200,
            PlanningFixture::success(Json { { "id", "p1" }, { "name", "Launch" }, { "status", "done" } }));
        QVERIFY(runTask(vm.runAction(counted, PlanningAction::markDone)));
        QCOMPARE(f.toasts.takeFirst(), QStringLiteral("success|Marked done|\"Launch\" is done."));
        QCOMPARE(f.host.count("GET", "/projects"), 1);

        QVERIFY(!runTask(vm.runAction(counted, PlanningAction::remove)));
        QCOMPARE(f.dialogs, QStringList { QStringLiteral("Remove \"Launch\"?") });
        QCOMPARE(f.host.count("DELETE", "/projects/:id"), 0);

        const Project manuscript = Project::fromJson(Json { { "id", "p 3" }, { "name", "Book" },
            { "status", "active" }, { "hasManuscript", true }, { "manuscriptFileUploadId", "file/77" } });
        QStringList pushed;
        PlanningServices services = f.services();
        services.pushForResult = [&pushed](QString location, RouteExtra) -> QCoro::Task<std::any> {
            pushed << location;
            co_return std::any {};
        };
        ProjectsViewModel studio(services);
        studio.openStudio(manuscript);
        QTRY_COMPARE(pushed, QStringList { QStringLiteral("/documents/manuscript/file%2F77/editor") });
        studio.openProject(manuscript);
        QCOMPARE(f.opened, QStringList { QStringLiteral("/projects/p%203") });
    }

    void projectDetailLoadsItsPartsApart()
    {
        QList<ProjectMember> members;
        for (const char* kind : { "task", "note", "poll", "task" }) {
            ProjectMember m;
            m.memberKind = QString::fromLatin1(kind);
            members << m;
        }
        const QList<ProjectDetailViewModel::Group> groups = ProjectDetailViewModel::groupMembers(members);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).caption, QStringLiteral("Notes"));
        QCOMPARE(groups.at(1).caption, QStringLiteral("Tasks"));
        QCOMPARE(groups.at(1).members.size(), 2);
        QCOMPARE(groups.at(2).caption, QStringLiteral("poll"));

        // No project in the answer: the items and files still show.
        f.host.onJson("GET", "/projects/:id", 404, Json { { "status", "error" } });
        f.host.onJson("GET", "/projects/:id/members", 200,
            PlanningFixture::success(
                Json::array({ { { "memberKind", "note" }, { "memberName", "Brief" } } })));
        f.host.onJson(
            "GET", "/projects/:id/context", 200, PlanningFixture::success({ { "files", Json::array() } }));
        ProjectDetailViewModel vm(f.services(), QStringLiteral("p1"));
        vm.load();
        QTRY_VERIFY(!vm.loadingProject() && !vm.loadingMembers() && !vm.loadingContext());
        QCOMPARE(vm.title(), QStringLiteral("Project"));
        QCOMPARE(vm.groups().size(), 1);
        QVERIFY(vm.context() && vm.context()->files.isEmpty());
        // A failed members load keeps the items held before.
        f.host.onJson("GET", "/projects/:id/members", 500, Json { { "status", "error" } });
        vm.load();
        QTRY_VERIFY(!vm.loadingMembers());
        QCOMPARE(vm.groups().size(), 1);
    }

    void checkinsPageShowsTheControllerState()
    {
        f.host.onJson("GET", "/routines", 200, rows({}));
        WorkListPage page(WorkListKind::checkins, f.services());
        page.resize(900, 700);
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::content);
        QVERIFY(!page.listPage()->controlsShown()); // no check-ins: no bar
        f.host.onJson("GET", "/routines", 200, rows({ routine("r1", "Morning numbers", "SCHEDULED") }));
        Q_EMIT page.listPage()->refreshRequested();
        QTRY_VERIFY(page.listPage()->controlsShown());
        f.host.onJson("GET", "/routines", 500, Json { { "status", "error" } });
        Q_EMIT page.listPage()->refreshRequested();
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::failed);
        QVERIFY(!page.listPage()->controlsShown());
    }

    // A reload keeps the widget of every row that looks the same, and with it
    // the focus and the scroll position; a row whose text changed shows it.
    void listReloadKeepsRowsFocusAndScroll()
    {
        const auto answer = [](const QString& renamed) {
            QList<Json> items;
            for (int i = 0; i < 30; ++i) {
                const std::string id = QStringLiteral("r%1").arg(i).toStdString();
                const std::string name = i == 12 && !renamed.isEmpty()
                    ? renamed.toStdString()
                    : QStringLiteral("Check-in %1").arg(i).toStdString();
                items << routine(id.c_str(), name.c_str(), "SCHEDULED");
            }
            return rows(items);
        };
        f.host.onJson("GET", "/routines", 200, answer({}));
        WorkListPage page(WorkListKind::checkins, f.services());
        page.resize(900, 700);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        CenteredListView* view = page.listPage()->list();
        QTRY_VERIFY(view->itemCount() == 30 && view->rowWidget(0));
        view->scrollToRow(12);
        QTRY_VERIFY(view->rowWidget(12) && view->rowWidget(13));
        const int scrolled = view->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        auto* card = qobject_cast<WorkRowCard*>(view->rowWidget(13));
        QVERIFY(card);
        const QPointer<QWidget> focused(card->manageButton());
        focused->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(focused->hasFocus());
        const QPointer<QWidget> twelve(view->rowWidget(12));
        const QPointer<QWidget> thirteen(view->rowWidget(13));

        const auto reload = [&](int answers) {
            Q_EMIT page.listPage()->refreshRequested();
            QTRY_VERIFY(
                f.host.count("GET", "/routines") == answers && !page.source()->controller().isLoading());
        };
        reload(2);
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::content);
        QVERIFY(twelve && thirteen);
        QCOMPARE(view->rowWidget(12), twelve.data());
        QCOMPARE(view->rowWidget(13), thirteen.data());
        QVERIFY(focused && focused->hasFocus());
        QCOMPARE(view->verticalScrollBar()->value(), scrolled);

        f.host.onJson("GET", "/routines", 200, answer(QStringLiteral("Renamed check-in")));
        reload(3);
        QTRY_VERIFY(view->rowWidget(12) && view->rowWidget(12) != twelve.data());
        bool renamed = false;
        for (const KitLabel* label : view->rowWidget(12)->findChildren<KitLabel*>())
            renamed = renamed || label->text() == QStringLiteral("Renamed check-in");
        QVERIFY(renamed);
        QCOMPARE(view->rowWidget(13), thirteen.data());
        QVERIFY(focused && focused->hasFocus());
        QCOMPARE(view->verticalScrollBar()->value(), scrolled);
    }
};

VESK_TEST_MAIN(TstPlanningLists)
#include "tst_planning_lists.moc"
