#include "features/reports/audit_view_models.h"
#include "features/reports/day_report_view_model.h"
#include "features/reports/mentions_view_models.h"
#include "features/reports/reports_hub_view_model.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// The reports view models against the local stand-in, as a local build
// shows them.
class TstReportsStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

    static ReportsServices services()
    {
        ReportsServices s;
        s.client = &DioClient::instance();
        s.routeKnown = [](const QString& location) {
            return location.startsWith(u"/mentions/reports/") || location.startsWith(u"/audit/");
        };
        s.push = [](const QString&, RouteExtra) {};
        s.auditPollMs = 20;
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn(QStringLiteral("admin@vesk.local")));
    }
    void cleanupTestCase() { _session.reset(); }
    void init() { QVERIFY(_session->signIn(QStringLiteral("admin@vesk.local"))); }

    // The owner's days: her coffee bar and its rival have chapters of their own.
    void daysPageWithGapsAndOlderDays()
    {
        QVERIFY(_session->signIn(QStringLiteral("owner@vesk.local")));
        ReportsHubViewModel hub(ReportsKind::subjects, services());
        hub.fetch();
        QTRY_VERIFY(hub.state().load.isSettled());
        QCOMPARE(hub.state().days->days.size(), 5);
        QVERIFY(hub.olderDaysText());
        bool gap = false;
        for (const DayListEntry& entry : hub.dayEntries())
            gap = gap || entry.kind == DayListEntry::Kind::quietGap;
        QVERIFY(gap);
        hub.loadOlderDays();
        QTRY_VERIFY(!hub.state().loadingOlder());
        QCOMPARE(hub.state().days->days.size(), 10);

        // The day opens by its summary and reads its chapters.
        DayReportViewModel day(
            hub.state().days->days.first().date, hub.state().days->days.first(), services());
        day.load();
        QTRY_VERIFY(day.state().report.isLoaded() && day.report());
        QCOMPARE(day.report()->chapters.size(), 6);
        QCOMPARE(DayReportViewModel::fullNoteId(day.report()->chapters[1]), std::optional<QString>("rep-1"));
    }

    void specialRowsAndDossiers()
    {
        ReportsHubViewModel hub(ReportsKind::mentions, services());
        hub.fetch();
        QTRY_VERIFY(hub.state().load.isSettled());
        QCOMPARE(hub.state().rows.size(), 3);
        QVERIFY(hub.openSpecial(hub.state().rows[0]));
        QVERIFY(!hub.openSpecial(hub.state().rows[2])); // a route the table does not know

        DossierReportViewModel done(QStringLiteral("dos-1"), services());
        done.fetch();
        QTRY_COMPARE(done.body(), DossierReportViewModel::Body::report);
        QVERIFY(done.canDownloadPdf());
        QCOMPARE(done.viewModel().rows.size(), 3);
        DossierReportViewModel pending(QStringLiteral("dos-2"), services());
        pending.fetch();
        QTRY_COMPARE(pending.body(), DossierReportViewModel::Body::pending);

        MentionsCurrentViewModel current(services());
        current.fetch();
        QTRY_VERIFY(current.state().data.isLoaded());
        QCOMPARE(current.viewModel().pendingHint, std::optional<QString>("Summary is being prepared."));
        QCOMPARE(current.viewModel().platformCounts.size(), 3);
    }

    void auditPendingThenTabs()
    {
        AuditReportViewModel audit(QStringLiteral("au-pending"), services());
        audit.fetchReport();
        QTRY_COMPARE(audit.body(), AuditReportViewModel::Body::waiting);
        QTRY_COMPARE(audit.body(), AuditReportViewModel::Body::shown);
        // The admin's consultancy is audited beside its own rival.
        QCOMPARE(audit.tabLabels(), QStringList({ "Overview", "You", "Harbour Strategy", "Competitor 2" }));
        AuditReportViewModel failed(QStringLiteral("au-failed"), services());
        failed.fetchReport();
        QTRY_COMPARE(failed.body(), AuditReportViewModel::Body::failed);
    }
};

VESK_TEST_MAIN(TstReportsStandIn)
#include "tst_reports_stand_in.moc"
