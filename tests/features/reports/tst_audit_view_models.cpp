#include "fake_wait.h"
#include "features/reports/audit_view_models.h"
#include "reports_fixture.h"
#include "test_environment.h"

#include <QTest>

// Runs under TZ=Europe/Berlin.
class TstAuditViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    ReportsRecorder _r;

    static Json account(const char* id, const char* platform)
    {
        return Json { { "id", id }, { "platform", platform }, { "platformHandle", "h" } };
    }
    // Ann with two accounts, Bo with one.
    void serveCompetitors()
    {
        const Json items = Json::array({
            Json { { "competitorUserId", "ann" }, { "name", "Ann" },
                { "accounts", Json::array({ account("a1", "INSTAGRAM"), account("a2", "YOUTUBE") }) } },
            Json { { "competitorUserId", "bo" }, { "name", "Bo" },
                { "accounts", Json::array({ account("b1", "X") }) } },
        });
        _f->api.onJson("GET", QStringLiteral("/competitors"), 200,
            Json { { "status", "success" }, { "data", { { "items", items } } } });
    }
    void serveReports(const Json& list)
    {
        _f->api.onJson("GET", QStringLiteral("/sm-audit/reports"), 200,
            Json { { "status", "success" }, { "data", list } });
    }
    static Json report(const char* status, Json extra = Json::object())
    {
        Json r = { { "id", "a1" }, { "status", status }, { "startDate", "2025-03-01T00:00:00Z" },
            { "endDate", "2025-03-31T00:00:00Z" } };
        r.update(extra);
        return r;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startSignedIn(_f));
        _r = {};
    }
    void cleanup() { _f.reset(); }

    void loadSelectsEveryPerson()
    {
        serveCompetitors();
        serveReports(Json::array({ report("PENDING") }));
        AuditViewModel vm(reportsServices(*_f, _r, QDateTime(QDate(2025, 3, 15), QTime(10, 0))));
        vm.fetchData();
        QTRY_VERIFY(vm.state().lists.isSettled());
        QCOMPARE(vm.competitors().size(), 3);
        QCOMPARE(vm.personCount(), 2);
        QCOMPARE(vm.state().selected.size(), 2);
        // All persons selected: the link reads "Deselect all" though there
        // are three rows.
        QCOMPARE(vm.selectAllLabel(), QStringLiteral("Deselect all"));
        QCOMPARE(vm.screenSnapshot()->modules.first().summary,
            std::optional<QString>("Range 30d · 2/2 competitors selected"));
        // Ann's two chips toggle together.
        vm.toggleCompetitor(QStringLiteral("ann"));
        QCOMPARE(vm.state().selected, QSet<QString> { QStringLiteral("bo") });
        QCOMPARE(vm.selectAllLabel(), QStringLiteral("Select all"));
        vm.toggleSelectAll();
        QCOMPARE(vm.state().selected.size(), 2);
        vm.toggleSelectAll();
        QVERIFY(vm.state().selected.isEmpty());

        const AuditReport& pending = vm.reports().first();
        QCOMPARE(AuditViewModel::statusLook(pending.status).word, QStringLiteral("Processing"));
        QCOMPARE(AuditViewModel::periodText(pending), QStringLiteral("Mar 1 — Mar 31, 2025"));
        vm.openReport(pending);
        QCOMPARE(_r.pushed.last(), QStringLiteral("/audit/a1"));
    }

    void presetsAndCustomDates()
    {
        QDateTime now(QDate(2025, 3, 15), QTime(10, 0));
        ReportsServices services = reportsServices(*_f, _r);
        services.now = [&now] { return now; };
        AuditViewModel vm(services);
        QCOMPARE(vm.state().start, now.addSecs(-30 * 86400));
        vm.selectPreset(QStringLiteral("14d"));
        vm.chooseCustom();
        QVERIFY(vm.state().customShown);
        QCOMPARE(vm.state().start.date(), QDate(2025, 3, 1)); // the 14-day period stays
        vm.selectPreset(QStringLiteral("7d"));
        QVERIFY(!vm.state().customShown);
        QCOMPARE(vm.state().start.date(), QDate(2025, 3, 8));
        QCOMPARE(vm.state().end.date(), QDate(2025, 3, 15));

        const AuditViewModel::PickerBounds start = vm.startBounds();
        QCOMPARE(start.earliest, QDate(2024, 3, 15));
        QCOMPARE(start.latest, QDate(2025, 3, 15));
        vm.setCustomEnd(QDate(2025, 3, 12));
        vm.setCustomStart(QDate(2025, 3, 2));
        QCOMPARE(vm.state().start, QDateTime(QDate(2025, 3, 2), QTime(0, 0)));
        QCOMPARE(vm.endBounds().earliest, QDate(2025, 3, 2));
        QCOMPARE(vm.endBounds().latest, QDate(2025, 3, 15));
    }

    void triggerSendsDatesAndPersons_data()
    {
        QTest::addColumn<bool>("competitors");
        QTest::addColumn<bool>("include");
        QTest::addColumn<bool>("deselect");
        QTest::addColumn<QVariant>("sent"); // the competitor ids, or none when the key is left out
        QTest::newRow("all persons once") << true << true << false << QVariant(QStringList { "ann", "bo" });
        QTest::newRow("none selected") << true << true << true << QVariant(QStringList {});
        QTest::newRow("not included") << true << false << false << QVariant();
        QTest::newRow("no competitors") << false << true << false << QVariant();
    }
    void triggerSendsDatesAndPersons()
    {
        QFETCH(bool, competitors);
        QFETCH(bool, include);
        QFETCH(bool, deselect);
        QFETCH(QVariant, sent);
        if (competitors)
            serveCompetitors();
        serveReports(Json::array());
        _f->api.onJson("POST", QStringLiteral("/sm-audit"), 200, Json { { "status", "success" } });
        ReportsServices services = reportsServices(*_f, _r, QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
        QString leader;
        services.actingLeaderId = [&leader]() -> std::optional<QString> {
            return leader.isEmpty() ? std::nullopt : std::optional(leader);
        };
        services.signedInUserId = [] { return std::optional<QString>("me"); };
        AuditViewModel vm(services);
        vm.fetchData();
        QTRY_VERIFY(vm.state().lists.isSettled());
        vm.selectPreset(QStringLiteral("7d"));
        if (!include)
            vm.toggleIncludeCompetitors();
        if (deselect)
            vm.toggleSelectAll();
        leader = QStringLiteral("leader-1"); // read at the tap
        vm.triggerAudit();
        QTRY_COMPARE(_f->api.count("POST", QStringLiteral("/sm-audit")), 1);
        const Json body = _f->api.lastRequest("POST", QStringLiteral("/sm-audit")).json();
        QVERIFY(body.at("userIds") == Json::array({ "leader-1" }));
        QVERIFY(body.at("startDate") == Json("2025-03-08"));
        QVERIFY(body.at("endDate") == Json("2025-03-15"));
        QVERIFY(body.at("includeCompetitors") == Json(include));
        if (sent.isValid()) {
            Json ids = Json::array();
            for (const QString& id : sent.toStringList())
                ids.push_back(json::toStd(id));
            QVERIFY(body.at("competitorUserIds") == ids);
        } else {
            QVERIFY(!body.contains("competitorUserIds"));
        }
        QTRY_VERIFY(!_r.toasts.isEmpty());
        QCOMPARE(
            _r.toasts.first(), QStringLiteral("success|Audit started|You'll be notified when it's ready."));
        QTRY_COMPARE(_f->api.count("GET", QStringLiteral("/sm-audit/reports")), 2); // listed again
    }

    void triggerRefusalAndNoUser()
    {
        serveReports(Json::array());
        _f->api.onJson(
            "POST", QStringLiteral("/sm-audit"), 400, Json { { "message", "Connect an account first" } });
        ReportsServices services = reportsServices(*_f, _r);
        services.actingLeaderId = [] { return std::optional<QString>(); };
        std::optional<QString> user;
        services.signedInUserId = [&user] { return user; };
        AuditViewModel vm(services);
        vm.triggerAudit(); // nobody to audit: nothing at all
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("POST", QStringLiteral("/sm-audit")), 0);
        QVERIFY(!vm.state().starting);
        user = QStringLiteral("me");
        vm.triggerAudit();
        QTRY_VERIFY(!_r.toasts.isEmpty());
        QCOMPARE(_r.toasts.last(), QStringLiteral("error|Connect an account first|"));
        QVERIFY(!vm.state().starting);
    }

    void reportPollsUntilDone()
    {
        const Json users = { { "u1", "Me" }, { "u2", "Rival Co" } };
        const Json done = report("COMPLETED",
            { { "auditedUserIds", Json::array({ "u1", "u2", "u3" }) }, { "auditedUsers", users },
                { "aiAnalysis", Json::object() }, { "userCount", 3 },
                { "platforms", Json::array({ "instagram" }) } });
        _f->api.onSequence("GET", QStringLiteral("/sm-audit/reports/:id"),
            { FakeReply::json(200, Json { { "status", "success" }, { "data", report("PENDING") } }),
                FakeReply::json(500, Json::object()), // a failed re-read keeps waiting
                FakeReply::json(200, Json { { "status", "success" }, { "data", report("PROCESSING") } }),
                FakeReply::json(200, Json { { "status", "success" }, { "data", done } }) });
        ReportsServices services = reportsServices(*_f, _r);
        services.auditPollMs = 20;
        AuditReportViewModel vm(QStringLiteral("a1"), services);
        QCOMPARE(vm.body(), AuditReportViewModel::Body::loading);
        vm.fetchReport();
        QTRY_COMPARE(vm.body(), AuditReportViewModel::Body::waiting);
        QTRY_COMPARE(vm.body(), AuditReportViewModel::Body::shown);
        QCOMPARE(_f->api.count("GET", QStringLiteral("/sm-audit/reports/:id")), 4);
        QVERIFY(!vm.isPolling());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("GET", QStringLiteral("/sm-audit/reports/:id")), 4); // no further reads
        QCOMPARE(vm.tabLabels(), QStringList({ "Overview", "You", "Rival Co", "Competitor 2" }));
        QVERIFY(vm.canDownloadPdf());
        QCOMPARE(vm.usersText(), QStringLiteral("3 users"));
        const Json map = AuditReportViewModel::serialize(*vm.state().report);
        QVERIFY(map.at("dateRange") == Json("3/1/2025 - 3/31/2025"));
        QVERIFY(map.at("platforms") == Json::array({ "instagram" }));
    }

    void reportStates()
    {
        ReportsServices services = reportsServices(*_f, _r);
        services.auditPollMs = 20;
        // Never found: not found, no polling.
        _f->api.onJson("GET", QStringLiteral("/sm-audit/reports/:id"), 404, Json::object());
        AuditReportViewModel missing(QStringLiteral("x"), services);
        missing.fetchReport();
        QTRY_COMPARE(missing.body(), AuditReportViewModel::Body::notFound);
        QVERIFY(!missing.isPolling());

        // Completed without analysis: no tabs even with several users; an
        // unknown status shows like a completed one without the PDF.
        _f->api.onJson("GET", QStringLiteral("/sm-audit/reports/:id"), 200,
            Json { { "status", "success" },
                { "data", report("COMPLETED", { { "auditedUserIds", Json::array({ "a", "b" }) } }) } });
        AuditReportViewModel plain(QStringLiteral("a1"), services);
        plain.fetchReport();
        QTRY_COMPARE(plain.body(), AuditReportViewModel::Body::shown);
        QVERIFY(plain.tabLabels().isEmpty());
        QCOMPARE(plain.perUserIds(), QStringList { "a" });
        QVERIFY(!AuditReportViewModel::serialize(*plain.state().report).contains("platforms"));

        _f->api.onJson("GET", QStringLiteral("/sm-audit/reports/:id"), 200,
            Json { { "status", "success" }, { "data", report("ARCHIVED") } });
        AuditReportViewModel odd(QStringLiteral("a1"), services);
        odd.fetchReport();
        QTRY_COMPARE(odd.body(), AuditReportViewModel::Body::shown);
        QVERIFY(!odd.canDownloadPdf());

        _f->api.onJson("GET", QStringLiteral("/sm-audit/reports/:id"), 200,
            Json { { "status", "success" },
                { "data", report("FAILED", { { "errorMessage", "No accounts" } }) } });
        AuditReportViewModel failed(QStringLiteral("a1"), services);
        failed.fetchReport();
        QTRY_COMPARE(failed.body(), AuditReportViewModel::Body::failed);

        _f->api.onJson("GET", QStringLiteral("/sm-audit/reports/:id/pdf"), 200,
            Json { { "status", "success" }, { "data", Json::object() } });
        failed.downloadPdf();
        QTRY_VERIFY(!_r.toasts.isEmpty());
        QCOMPARE(_r.toasts.last(), QStringLiteral("error|PDF not available|"));
    }

    void pollingStopsWithThePage()
    {
        _f->api.onJson("GET", QStringLiteral("/sm-audit/reports/:id"), 200,
            Json { { "status", "success" }, { "data", report("PENDING") } });
        ReportsServices services = reportsServices(*_f, _r);
        services.auditPollMs = 20;
        auto* vm = new AuditReportViewModel(QStringLiteral("a1"), services);
        vm->fetchReport();
        QTRY_VERIFY(_f->api.count("GET", QStringLiteral("/sm-audit/reports/:id")) >= 2);
        delete vm;
        const int reads = _f->api.count("GET", QStringLiteral("/sm-audit/reports/:id"));
        QTest::qWait(80);
        QVERIFY(_f->api.count("GET", QStringLiteral("/sm-audit/reports/:id"))
            <= reads + 1); // at most the one in flight
    }
};

VESK_TEST_MAIN(TstAuditViewModels)
#include "tst_audit_view_models.moc"
