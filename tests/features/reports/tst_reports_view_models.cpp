#include "fake_wait.h"
#include "features/reports/report_detail_view_model.h"
#include "features/reports/reports_hub_view_model.h"
#include "reports_fixture.h"
#include "test_environment.h"

#include <QTest>

// Runs under TZ=Europe/Berlin.
class TstReportsViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    ReportsRecorder _r;

    void serve(const QString& path, const Json& body, int status = 200)
    {
        _f->api.onJson("GET", path, status, body);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startSignedIn(_f));
        _r = {};
    }
    void cleanup() { _f.reset(); }

    void reportDetailLoadsAndNames()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        serve(QStringLiteral("/reports/:id"),
            Json { { "id", "r1" }, { "title", "" }, { "kind", "GOAL" }, { "period", "weekly" },
                { "periodLabel", "  " }, { "generatedAt", "2026-03-10T09:30:00Z" } });
        ReportDetailViewModel vm(QStringLiteral("r/1"), reportsServices(*_f, _r, now));
        QVERIFY(!vm.state().report.isSettled());
        QCOMPARE(vm.title(), QStringLiteral("Report"));
        vm.load();
        QTRY_VERIFY(vm.state().report.isLoaded() && vm.report());
        QCOMPARE(
            _f->api.lastRequest().path, QStringLiteral("/reports/r/1")); // decoded: one segment on the wire
        QCOMPARE(vm.title(), QStringLiteral("Report")); // an empty title
        QVERIFY(!vm.report()->report); // no body: the content-missing card
        QCOMPARE(vm.generatedText(), QStringLiteral("Generated 1 hour ago")); // 10:30 local
        // Exactly the keys of a weekly goal report without label and anchor.
        const Json map = ReportDetailViewModel::serialize(*vm.report());
        QCOMPARE(map.size(), std::size_t(5));
        QVERIFY(map.at("kind") == Json("goal"));
        QVERIFY(map.at("period") == Json("weekly"));
        QVERIFY(map.at("generatedAt") == Json("2026-03-10T09:30:00.000Z"));
    }

    void reportDetailFailuresAndRetry()
    {
        serve(QStringLiteral("/reports/:id"), Json { { "message", "gone" } }, 404);
        ReportDetailViewModel vm(QStringLiteral("missing"), reportsServices(*_f, _r));
        vm.load();
        QTRY_VERIFY(vm.state().report.hasFailed());
        // A type error in the record is a failure too.
        serve(QStringLiteral("/reports/:id"), Json { { "id", "r" }, { "kind", 3 } });
        vm.load();
        QVERIFY(!vm.state().report.isSettled()); // the skeleton at once
        QTRY_VERIFY(vm.state().report.hasFailed());
        serve(QStringLiteral("/reports/:id"), Json { { "id", "r" }, { "title", "Weekly" } });
        vm.load();
        QTRY_VERIFY(vm.state().report.isLoaded() && vm.report());
        QCOMPARE(vm.title(), QStringLiteral("Weekly"));
    }

    void overtakenAnswerIsDropped()
    {
        QList<FakeResponder> held;
        _f->api.on("GET", QStringLiteral("/reports/:id"),
            [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        ReportDetailViewModel vm(QStringLiteral("r"), reportsServices(*_f, _r));
        vm.load();
        QTRY_COMPARE(held.size(), 1);
        vm.load(true); // silent: the first answer is overtaken
        QTRY_COMPARE(held.size(), 2);
        held[1].json(200, Json { { "id", "r" }, { "title", "New" } });
        QTRY_COMPARE(vm.title(), QStringLiteral("New"));
        held[0].json(200, Json { { "id", "r" }, { "title", "Old" } });
        QVERIFY(fakeSettle()); // let the late answer arrive; it must change nothing
        QCOMPARE(vm.title(), QStringLiteral("New"));
    }

    void pageGoneDropsAnswer()
    {
        QList<FakeResponder> held;
        _f->api.on("GET", QStringLiteral("/reports/:id"),
            [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        auto* vm = new ReportDetailViewModel(QStringLiteral("r"), reportsServices(*_f, _r));
        vm->load();
        QTRY_COMPARE(held.size(), 1);
        delete vm;
        held[0].json(200, Json { { "id", "r" } });
        QVERIFY(fakeSettle()); // nothing to crash into
    }

    void hubDaysAndQuietLines()
    {
        serve(QStringLiteral("/reports"),
            Json { { "days",
                       Json::array({ Json { { "date", "2025-03-10" }, { "reportId", "d10" } },
                           Json { { "date", "2025-03-07" }, { "reportId", "d7" } },
                           Json { { "date", "bad" }, { "reportId", "dx" } } }) },
                { "older", { { "count", 2 } } } });
        ReportsHubViewModel vm(ReportsKind::subjects, reportsServices(*_f, _r));
        vm.fetch();
        QTRY_VERIFY(vm.state().load.isSettled());
        QVERIFY(!_f->api.lastRequest().hasQueryItem(QStringLiteral("before")));
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("view")), QStringLiteral("days"));
        const QList<DayListEntry> entries = vm.dayEntries();
        QCOMPARE(entries.size(), 4); // day, quiet line, day, day (no line next to an unreadable date)
        QCOMPARE(entries[1].quietText, QStringLiteral("Quiet — nothing to report Mar 8–9"));
        QCOMPARE(vm.olderDaysText(), std::optional<QString>("Older reports · 2"));

        // Older days: only new dates are added, the new count replaces the old.
        serve(QStringLiteral("/reports"),
            Json { { "days", Json::array({ Json { { "date", "bad" } }, Json { { "date", "2025-03-01" } } }) },
                { "older", { { "count", 0 } } } });
        vm.loadOlderDays();
        vm.loadOlderDays(); // ignored while one runs
        QTRY_VERIFY(!vm.state().loadingOlder());
        QCOMPARE(_f->api.count("GET", QStringLiteral("/reports")), 2);
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("before")), QStringLiteral("bad"));
        QCOMPARE(vm.state().days->days.size(), 4);
        QVERIFY(!vm.olderDaysText());

        vm.openDay(vm.state().days->days.first());
        QCOMPARE(_r.pushed.last(), QStringLiteral("/reports/day/2025-03-10"));
        QCOMPARE(_r.extras.last().get<ReportDayViewArgs>()->summary.reportId, QStringLiteral("d10"));

        const ScreenSnapshot snapshot = *vm.screenSnapshot();
        QCOMPARE(snapshot.source, QStringLiteral("reports.subjects"));
        QCOMPARE(snapshot.modules.first().itemCount, 4);
        QCOMPARE(snapshot.modules.first().summary, std::optional<QString>("4 daily reports"));
        QVERIFY(!snapshot.modules.first().envelope.at("days").at(0).contains("generatedAt"));

        // A failed older-days request keeps the days and says so.
        serve(QStringLiteral("/reports"), Json { { "message", "down" } }, 500);
        _f->ui->events.clear();
        vm.loadOlderDays();
        QTRY_VERIFY(!_r.toasts.isEmpty());
        QVERIFY(_r.toasts.last().startsWith(QStringLiteral("error|I couldn't load more|")));
        QCOMPARE(vm.state().days->days.size(), 4);
    }

    void hubGoalsAndStrips()
    {
        serve(QStringLiteral("/reports"),
            Json { { "data",
                { { "subjects", Json::array({ Json::object() }) },
                    { "goals",
                        Json::array({ Json { { "goalId", "g1" }, { "goalName", "Hire" },
                            { "lastWeek", { { "id", "w1" }, { "summary", "On track" } } },
                            { "olderCount", 1 } } }) } } } });
        ReportsHubViewModel vm(ReportsKind::goals, reportsServices(*_f, _r));
        vm.fetch();
        QTRY_VERIFY(vm.state().load.isSettled());
        const QList<GoalStripRow> rows = ReportsHubViewModel::goalStrips(vm.state().list.goals.first());
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].text, QStringLiteral("—"));
        QVERIFY(!rows[0].active);
        QCOMPARE(rows[1].reportId, std::optional<QString>("w1"));
        QVERIFY(rows[1].active);
        QCOMPARE(rows[3].text, QStringLiteral("1 older report in the archive"));
        QVERIFY(rows[3].active && !rows[3].reportId); // active, but it opens nothing
        GoalReportRow bare;
        bare.olderCount = 4;
        QCOMPARE(
            ReportsHubViewModel::goalStrips(bare)[3].text, QStringLiteral("4 older reports in the archive"));
        bare.olderCount = 0;
        QCOMPARE(ReportsHubViewModel::goalStrips(bare)[3].text, QStringLiteral("None yet"));
        QVERIFY(!ReportsHubViewModel::goalStrips(bare)[3].active);

        const ScreenSnapshotModule module = vm.screenSnapshot()->modules.first();
        QCOMPARE(module.summary, std::optional<QString>("1 goals tracked"));
        QVERIFY(module.envelope.at("goals").at(0).at("hasLastWeek") == Json(true));
        QVERIFY(module.envelope.at("goals").at(0).at("hasYesterday") == Json(false));
    }

    void hubSpecialRowsAndRoutes()
    {
        serve(QStringLiteral("/reports/special"),
            Json { { "rows",
                Json::array({ Json { { "id", "d1" }, { "title", "Dossier" }, { "status", "Running" },
                                  { "detailRoute", "/mentions/reports/d1" } },
                    Json { { "id", "x" }, { "detailRoute", "https://evil.example/x" } },
                    Json { { "id", "y" }, { "detailRoute", "/unknown/y" } }, Json { { "id", "z" } } }) } });
        ReportsHubViewModel vm(ReportsKind::mentions, reportsServices(*_f, _r));
        vm.fetch();
        QTRY_VERIFY(vm.state().load.isSettled());
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("capability")),
            QStringLiteral("mentions_dossier"));
        const QList<SpecialReportItem> rows = vm.state().rows;
        QVERIFY(vm.openSpecial(rows[0]));
        QVERIFY(!vm.openSpecial(rows[1]));
        QVERIFY(!vm.openSpecial(rows[2]));
        QVERIFY(!vm.openSpecial(rows[3]));
        QCOMPARE(_r.pushed, QStringList { QStringLiteral("/mentions/reports/d1") });
        const ScreenSnapshotModule module = vm.screenSnapshot()->modules.first();
        QCOMPARE(module.summary, std::optional<QString>("4 reports"));
        QVERIFY(module.envelope.at("reports").at(0).at("status") == Json("processing"));
        QVERIFY(!module.envelope.at("reports").at(0).contains("subtitle"));

        // A special reply that does not parse is a failure of the load.
        serve(QStringLiteral("/reports/special"),
            Json { { "rows", Json::array({ Json { { "title", 7 } } }) } });
        vm.fetch();
        QTRY_VERIFY(vm.state().load.isSettled());
        QVERIFY(vm.state().load.hasFailed());
    }

    void compileSelfDossier()
    {
        serve(QStringLiteral("/reports/special"), Json { { "rows", Json::array() } });
        QList<FakeResponder> held;
        _f->api.on("POST", QStringLiteral("/dossier/mentions/self"),
            [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        ReportsHubViewModel vm(ReportsKind::mentions, reportsServices(*_f, _r));
        vm.fetch();
        QTRY_VERIFY(vm.state().load.isSettled());
        vm.compileSelfDossier(QStringLiteral("7d"));
        QVERIFY(vm.state().compiling());
        vm.compileSelfDossier(QStringLiteral("1d")); // ignored while one runs
        QTRY_COMPARE(held.size(), 1);
        QVERIFY(held[0].request().json() == Json({ { "period", "7d" } }));
        held[0].json(200, Json { { "status", "success" }, { "data", { { "dispatched", true } } } });
        QTRY_VERIFY(!vm.state().compiling());
        QCOMPARE(_r.toasts.first(), QStringLiteral("success|On it|I'm on it."));
        QCOMPARE(_f->api.count("GET", QStringLiteral("/reports/special")), 2); // listed again

        _f->api.onJson("POST", QStringLiteral("/dossier/mentions/self"), 200,
            Json { { "status", "error" }, { "message", "Daily limit reached" } });
        vm.compileSelfDossier(QStringLiteral("1d"));
        QTRY_VERIFY(!vm.state().compiling());
        QCOMPARE(_r.toasts.last(), QStringLiteral("error|I couldn't start your dossier|Daily limit reached"));
    }
};

VESK_TEST_MAIN(TstReportsViewModels)
#include "tst_reports_view_models.moc"
