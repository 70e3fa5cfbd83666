#include "features/reports/day_report_view_model.h"
#include "features/reports/mentions_view_models.h"
#include "reports_fixture.h"
#include "test_environment.h"

#include <QTest>

// Runs under TZ=Europe/Berlin.
class TstDayAndMentions : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    ReportsRecorder _r;

    static Json day(const char* date, const char* id)
    {
        return Json { { "date", date }, { "reportId", id } };
    }
    static Json dayPage(const Json& days, int older)
    {
        return Json { { "days", days }, { "older", { { "count", older } } } };
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startSignedIn(_f));
        _r = {};
    }
    void cleanup() { _f.reset(); }

    void dayFromTheHubNeverPages()
    {
        _f->api.onJson("GET", QStringLiteral("/reports/:id"), 200,
            Json { { "id", "d1" },
                { "report",
                    { { "date", "2026-03-05" }, { "generatedAt", "2026-03-05T22:30:00Z" },
                        { "chapters",
                            Json::array({ Json { { "key", "subject:s1" }, { "subjectReportId", "r9" } },
                                Json { { "key", "subject:s2" } },
                                Json { { "key", "money" }, { "subjectReportId", "r8" } } }) } } } });
        DayReportSummary summary;
        summary.date = QStringLiteral("2026-03-05");
        summary.reportId = QStringLiteral("d1");
        DayReportViewModel vm(summary.date, summary, reportsServices(*_f, _r));
        QCOMPARE(vm.title(), QStringLiteral("Thursday, 5 March")); // from the route while loading
        vm.load();
        QTRY_VERIFY(vm.state().report.isLoaded() && vm.report());
        QCOMPARE(_f->api.count("GET", QStringLiteral("/reports")), 0);
        QCOMPARE(vm.generatedLine(), std::optional<QString>("Generated at 5 March, 11:30 PM"));
        const QList<DayReportChapter>& chapters = vm.report()->chapters;
        QCOMPARE(DayReportViewModel::fullNoteId(chapters[0]), std::optional<QString>("r9"));
        QVERIFY(!DayReportViewModel::fullNoteId(chapters[1]));
        QVERIFY(!DayReportViewModel::fullNoteId(chapters[2]));
        QVERIFY(!vm.setActiveChapter(3));
        QVERIFY(vm.setActiveChapter(2));
        QCOMPARE(vm.state().activeChapter, 2);
    }

    void dayByRouteAlonePagesAtMostSixTimes()
    {
        int pages = 0;
        _f->api.on("GET", QStringLiteral("/reports"), [&pages](const FakeRequest&, FakeResponder& r) {
            ++pages;
            const QString date = QStringLiteral("2026-02-%1").arg(28 - pages, 2, 10, QLatin1Char('0'));
            r.json(200, dayPage(Json::array({ day(json::toStd(date).c_str(), "x") }), 50));
        });
        DayReportViewModel vm(QStringLiteral("2025-01-01"), std::nullopt, reportsServices(*_f, _r));
        vm.load();
        QTRY_VERIFY(vm.state().report.isLoaded());
        QVERIFY(!vm.report());
        QCOMPARE(pages, DayReportViewModel::maxPages);
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("before")), QStringLiteral("2026-02-23"));
    }

    void dayByRouteFindsItsDay()
    {
        _f->api.onSequence("GET", QStringLiteral("/reports"),
            { FakeReply::json(200, dayPage(Json::array({ day("2026-03-09", "a") }), 3)),
                FakeReply::json(200, dayPage(Json::array({ day("2026-03-05", "b") }), 0)) });
        _f->api.onJson("GET", QStringLiteral("/reports/:id"), 200,
            Json { { "id", "b" }, { "chapters", Json::array() } });
        DayReportViewModel vm(QStringLiteral("2026-03-05"), std::nullopt, reportsServices(*_f, _r));
        vm.load();
        QTRY_VERIFY(vm.state().report.isLoaded() && vm.report());
        QCOMPARE(_f->api.lastRequest().path, QStringLiteral("/reports/b"));

        // A last page without the day ends the search (older count 0).
        _f->api.onJson(
            "GET", QStringLiteral("/reports"), 200, dayPage(Json::array({ day("2026-03-01", "z") }), 0));
        DayReportViewModel missing(QStringLiteral("2020-01-01"), std::nullopt, reportsServices(*_f, _r));
        missing.load();
        QTRY_VERIFY(missing.state().report.isLoaded());
        QVERIFY(!missing.report());
    }

    void dayFailureAndPdf()
    {
        _f->api.onJson("GET", QStringLiteral("/reports/:id"), 500, Json::object());
        DayReportSummary summary;
        summary.reportId = QStringLiteral("d1");
        DayReportViewModel vm(QStringLiteral("x"), summary, reportsServices(*_f, _r));
        QCOMPARE(vm.title(), QStringLiteral("Report"));
        vm.load();
        QTRY_VERIFY(vm.state().report.hasFailed());

        _f->api.onJson("GET", QStringLiteral("/reports/:id"), 200,
            Json { { "id", "d1" }, { "chapters", Json::array() } });
        vm.load();
        QTRY_VERIFY(vm.state().report.isLoaded() && vm.report());

        // No link: the toast, and the action is usable again.
        _f->api.onJson("GET", QStringLiteral("/reports/:id/pdf"), 200, Json { { "data", Json::object() } });
        vm.downloadPdf();
        QVERIFY(vm.state().pdfBusy);
        QTRY_VERIFY(!vm.state().pdfBusy);
        QCOMPARE(_r.toasts.last(), QStringLiteral("error|I couldn't create the PDF|Try again in a moment."));
        // A link the desktop may not open (no http address) is refused.
        _f->api.onJson(
            "GET", QStringLiteral("/reports/:id/pdf"), 200, Json { { "signedUrl", "file:///etc/passwd" } });
        vm.downloadPdf();
        QTRY_VERIFY(!vm.state().pdfBusy);
        QCOMPARE(_r.toasts.last(), QStringLiteral("error|I couldn't open the PDF|"));
        QVERIFY(_r.opened.isEmpty());
        _f->api.onJson("GET", QStringLiteral("/reports/:id/pdf"), 200,
            Json { { "signedUrl", "https://files.example/d1.pdf?sig=1" } });
        vm.downloadPdf();
        QTRY_COMPARE(_r.opened.size(), 1);
        QCOMPARE(_r.opened.first().host(), QStringLiteral("files.example"));
    }

    void activeChapterLookup_data()
    {
        QTest::addColumn<QList<std::optional<int>>>("tops");
        QTest::addColumn<int>("active");
        using T = QList<std::optional<int>>;
        QTest::newRow("third at the line") << T { -900, -400, 160, 161 } << 2;
        QTest::newRow("first still below") << T { 161, 900 } << 0;
        QTest::newRow("unlaid skipped") << T { -10, std::nullopt, 40, 500 } << 2;
        QTest::newRow("none") << T {} << 0;
        QTest::newRow("all above") << T { -3, -2, -1 } << 2;
    }
    void activeChapterLookup()
    {
        QFETCH(QList<std::optional<int>>, tops);
        QFETCH(int, active);
        QCOMPARE(DayReportViewModel::activeChapterFor(tops), active);
    }

    void currentMentions()
    {
        const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
        _f->api.onJson("GET", QStringLiteral("/dossier/mentions/current"), 200,
            Json { { "success", true },
                { "data",
                    { { "mentions", Json::array({ Json { { "title", "A" } } }) },
                        { "windowStart", "2026-03-05T08:00:00Z" } } } });
        MentionsCurrentViewModel vm(reportsServices(*_f, _r, now));
        QVERIFY(!vm.state().data.isSettled());
        vm.fetch();
        QTRY_VERIFY(vm.state().data.isLoaded());
        const MentionsReportViewModel shown = vm.viewModel();
        QCOMPARE(shown.totalMentions, 1);
        QCOMPARE(shown.dateLabel, QStringLiteral("Today"));
        QCOMPARE(shown.pendingHint, std::optional<QString>("Summary is being prepared."));

        _f->api.onJson(
            "GET", QStringLiteral("/dossier/mentions/current"), 200, Json { { "success", false } });
        vm.fetch();
        QVERIFY(!vm.state().data.isSettled()); // every reload shows the skeleton
        QTRY_VERIFY(vm.state().data.hasFailed()); // not the earlier report
    }

    void dossierReport()
    {
        _f->api.onJson("GET", QStringLiteral("/dossier/mentions/reports/:id"), 200,
            Json { { "status", "success" },
                { "data", { { "status", "processing" }, { "subjectName", "Ann" } } } });
        DossierReportViewModel vm(QStringLiteral("d1"), reportsServices(*_f, _r));
        QCOMPARE(vm.title(), QStringLiteral("Mentions Dossier"));
        QVERIFY(!vm.canDownloadPdf());
        vm.fetch();
        QTRY_COMPARE(vm.body(), DossierReportViewModel::Body::pending);
        QCOMPARE(vm.pendingText(), QStringLiteral("Dossier PROCESSING"));
        QCOMPARE(vm.title(), QStringLiteral("Mentions of Ann"));

        _f->api.onJson("GET", QStringLiteral("/dossier/mentions/reports/:id"), 200,
            Json { { "status", "success" },
                { "data",
                    { { "status", "COMPLETED" }, { "subjectName", "Ann" }, { "pdfFileName", "d1.pdf" },
                        { "enrichedMentions", Json::array({ Json { { "author", "Bo" } } }) } } } });
        vm.fetch();
        QTRY_COMPARE(vm.body(), DossierReportViewModel::Body::report);
        QVERIFY(vm.canDownloadPdf());
        QCOMPARE(vm.viewModel().rows.size(), 1);

        // A failed reload keeps the title and the action of the earlier reply.
        _f->api.onJson("GET", QStringLiteral("/dossier/mentions/reports/:id"), 200,
            Json { { "status", "error" }, { "message", "Not yours" } });
        vm.fetch();
        QTRY_COMPARE(vm.body(), DossierReportViewModel::Body::error);
        QVERIFY(vm.errorText().contains(QStringLiteral("Not yours")));
        QCOMPARE(vm.title(), QStringLiteral("Mentions of Ann"));
        QVERIFY(vm.canDownloadPdf());

        _f->api.onJson("GET", QStringLiteral("/dossier/mentions/reports/:id/pdf"), 200,
            Json { { "status", "success" }, { "data", Json::object() } });
        vm.downloadPdf();
        QTRY_VERIFY(!_r.toasts.isEmpty());
        QCOMPARE(_r.toasts.last(), QStringLiteral("error|PDF not available yet|"));
    }

    void dossierRequestForm()
    {
        ReportsServices services = reportsServices(*_f, _r);
        services.signedInUserRole = [] { return std::optional<QString>("debug"); };
        services.dossierCopyAddress = [] { return QStringLiteral("cc@ops.example"); };
        DossierRequestViewModel vm(services);
        QVERIFY(vm.isAdmin());
        QVERIFY(vm.explanation().contains(QStringLiteral("(cc: cc@ops.example)")));

        // Validation.
        vm.setSubject(QStringLiteral(" A "));
        vm.setRecipient(QStringLiteral("a@bco"));
        QVERIFY(!vm.validate());
        QCOMPARE(vm.state().subjectError, std::optional<QString>("Enter at least 2 characters"));
        QCOMPARE(vm.state().recipientError, std::optional<QString>("Enter a valid email address"));
        vm.setRecipient(QStringLiteral("   "));
        vm.validate();
        QCOMPARE(vm.state().recipientError, std::optional<QString>("Enter a recipient email"));
        vm.setRecipient(QStringLiteral("a b@c.d"));
        vm.validate();
        QCOMPARE(vm.state().recipientError, std::optional<QString>("Enter a valid email address"));

        QCOMPARE(DossierRequestViewModel::splitCsv(QStringLiteral(", Ann ,, Bo , ")),
            QStringList({ "Ann", "Bo" }));

        // A request: trimmed values, emptied lists left out, handles as typed.
        QList<FakeResponder> held;
        _f->api.on("POST", QStringLiteral("/dossier/mentions"),
            [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        vm.setSubject(QStringLiteral(" Acme Corp "));
        vm.setRecipient(QStringLiteral(" ann@acme.example "));
        vm.setAliases(QStringLiteral(",  ,ACME,"));
        vm.setTwitter(QStringLiteral(" @acme "));
        vm.setRegions(QString());
        vm.submit();
        vm.submit(); // disabled while it runs
        QTRY_COMPARE(held.size(), 1);
        const Json body = held[0].request().json();
        QVERIFY(body.at("subjectName") == Json("Acme Corp"));
        QVERIFY(body.at("recipientEmail") == Json("ann@acme.example"));
        QVERIFY(body.at("aliases") == Json::array({ "ACME" }));
        QVERIFY(body.at("socialHandles") == Json({ { "twitter", "@acme" } }));
        QVERIFY(!body.contains("regions"));
        QVERIFY(body.at("period") == Json("7d"));
        const ScreenSnapshotModule module = vm.screenSnapshot()->modules.first();
        QCOMPARE(module.summary, std::optional<QString>("Drafting a dossier on Acme Corp"));
        QVERIFY(module.envelope.at("regions") == Json::array());
        QCOMPARE(QString::fromStdString(module.envelope.begin().key()), QStringLiteral("period"));
        held[0].json(200, Json { { "status", "success" } });
        QTRY_VERIFY(!vm.state().submitting());
        QCOMPARE(_r.toasts.last(),
            QStringLiteral(
                "success|Dossier requested|PDF will be emailed to ann@acme.example (cc: cc@ops.example)."));
        QVERIFY(
            vm.state().subject.isEmpty() && vm.state().recipient.isEmpty() && vm.state().twitter.isEmpty());
        QCOMPARE(vm.state().languages, QStringLiteral("en"));
        QCOMPARE(vm.state().period, QStringLiteral("7d"));

        // A refusal shows the general sentence, not the server's words.
        _f->api.onJson("POST", QStringLiteral("/dossier/mentions"), 200,
            Json { { "status", "error" }, { "message", "Keyword blocked" } });
        vm.setSubject(QStringLiteral("Blocked"));
        vm.setRecipient(QStringLiteral("a@b.co"));
        vm.submit();
        QTRY_VERIFY(_r.toasts.last().startsWith(QStringLiteral("error|")));
        QCOMPARE(_r.toasts.last(),
            QStringLiteral("error|Failed to dispatch dossier|Something went wrong on my end. "
                           "Give it another try in a moment."));
        QCOMPARE(vm.state().subject, QStringLiteral("Blocked"));
    }

    void dossierRequestRoles_data()
    {
        QTest::addColumn<QVariant>("role");
        QTest::addColumn<bool>("admin");
        QTest::newRow("admin lower") << QVariant("admin") << true;
        QTest::newRow("ADMIN") << QVariant("ADMIN") << true;
        QTest::newRow("DEBUG") << QVariant("DEBUG") << true;
        QTest::newRow("user") << QVariant("USER") << false;
        QTest::newRow("none") << QVariant() << false;
    }
    void dossierRequestRoles()
    {
        QFETCH(QVariant, role);
        QFETCH(bool, admin);
        ReportsServices services = reportsServices(*_f, _r);
        services.signedInUserRole = [role]() -> std::optional<QString> {
            return role.isValid() ? std::optional(role.toString()) : std::nullopt;
        };
        QCOMPARE(DossierRequestViewModel(services).isAdmin(), admin);
    }
};

VESK_TEST_MAIN(TstDayAndMentions)
#include "tst_day_and_mentions.moc"
