#include "base/async.h"
#include "data/connections/calendar_selection_service.h"
#include "data/connections/connection_proposal_api.h"
#include "data/connections/connection_settings_service.h"
#include "data/connections/vendor_location_service.h"
#include "features/connections/connection_settings_services.h"
#include "features/connections/connections_services.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// The connection settings page's calls against the local stand-in: the
// stream of a connection (and of one schema tag), of a product, a 404 read
// as no stream, a stream write kept for the next read (with an unknown stream
// refused as not found), the proposed rules, the business profile's
// locations, the calendars, the dashboard widget, the sync of a connection and
// the pending proposals as the accounts and settings pages read them.
class TstConnectionSettingsStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    void streamsByConnectionAndProduct()
    {
        const ConnectionSettingsService service(&DioClient::instance());
        const auto books = runTask(service.fetchByConnectionId(QStringLiteral("conn-1")));
        QVERIFY(books);
        QCOMPARE(*books->id, QStringLiteral("str-cs-books"));
        QCOMPARE(books->aggregationWindowMinutes, qint64(45));
        QCOMPARE(books->boundDecisions.size(), 1);

        const auto crm = runTask(
            service.fetchByConnectionId(QStringLiteral("conn-1"), QStringLiteral("zoho_crm_event")));
        QVERIFY(crm);
        QCOMPARE(*crm->id, QStringLiteral("str-cs-crm"));
        QVERIFY(crm->isPollKind());

        const auto byProduct
            = runTask(service.fetchByProduct(QStringLiteral("zoho_crm"), QStringLiteral("zoho")));
        QVERIFY(byProduct);
        QCOMPARE(*byProduct->id, QStringLiteral("str-cs-crm"));

        QVERIFY(!runTask(service.fetchByConnectionId(QStringLiteral("conn-nobody"))));
        QVERIFY(!runTask(service.fetchByProduct(QStringLiteral("stripe"), QStringLiteral("stripe"))));
    }

    void writeIsKeptAndUnknownStreamIsNotFound()
    {
        const ConnectionSettingsService service(&DioClient::instance());
        ConnectionStreamPatch changes;
        changes.aggregationWindowMinutes = 90;
        changes.watchedSurfaces = QStringList { QStringLiteral("invoices"), QStringLiteral("bills") };
        const auto saved = runTask(service.patch(QStringLiteral("str-cs-books"), changes));
        QCOMPARE(saved.settings.aggregationWindowMinutes, qint64(90));

        const auto reread = runTask(service.fetchByConnectionId(QStringLiteral("conn-1")));
        QVERIFY(reread);
        QCOMPARE(reread->aggregationWindowMinutes, qint64(90));
        QCOMPARE(
            reread->watchedSurfaces, (QStringList { QStringLiteral("invoices"), QStringLiteral("bills") }));

        ConnectionStreamPatch pause;
        pause.status = QStringLiteral("PAUSED");
        std::exception_ptr failure;
        try {
            runTask(service.patch(QStringLiteral("str-nobody-has"), pause));
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        QVERIFY(ConnectionSettingsService::isNotFound(failure));
    }

    void proposalCommitsOnceAndUnknownIsNotFound()
    {
        const ConnectionProposalApi api(&DioClient::instance());
        ConnectionProposalResponse proposal = runTask(api.getProposal(QStringLiteral("conn-1")));
        QCOMPARE(proposal.groups.size(), 2);
        QVERIFY(!proposal.committedAt);
        const ConnectionProposalCommitResult result
            = runTask(api.commitProposal(QStringLiteral("conn-1"), proposal.groups));
        QCOMPARE(result.minted, qint64(proposal.tickedRowCount()));
        QVERIFY(runTask(api.getProposal(QStringLiteral("conn-1"))).committedAt);
        QVERIFY_THROWS_EXCEPTION(ConnectionProposalConflictException,
            runTask(api.commitProposal(QStringLiteral("conn-1"), proposal.groups)));
        QVERIFY_THROWS_EXCEPTION(
            ConnectionProposalNotFoundException, runTask(api.getProposal(QStringLiteral("conn-missing"))));
    }

    void bothPagesReadThePendingProposals()
    {
        QWidget page;
        const QSet<QString> waiting { QStringLiteral("conn-1"), QStringLiteral("conn-gws-2"),
            QStringLiteral("4102") };
        QCOMPARE(
            runTask(ConnectionSettingsServices {}.orDefaultsFor(&page).fetchPendingProposalConnectionIds()),
            waiting);
        QCOMPARE(runTask(ConnectionsServices {}.orDefaultsFor(&page).fetchPendingReviewIds()), waiting);
    }

    void vendorLocationsRefuseTheClosedBranch()
    {
        const VendorLocationService service(&DioClient::instance());
        const VendorLocationProposalsResult result
            = runTask(service.fetchProposals(QStringLiteral("conn-gbp")));
        QCOMPARE(result.proposals.size(), 4);
        QCOMPARE(result.places.size(), 3);
        VendorLocationMappingInput closed { QStringLiteral("gbp-1"), QStringLiteral("place-closed"),
            QStringLiteral("branch"), QStringLiteral("Harbour") };
        try {
            runTask(service.confirmMappings(QStringLiteral("conn-gbp"), { closed }));
            QFAIL("the closed branch was accepted");
        } catch (const VendorLocationPlaceNotOwnedException& refusal) {
            QCOMPARE(refusal.offending, QStringList { QStringLiteral("place-closed") });
        }
        closed.subjectId = QStringLiteral("place-harbour");
        runTask(service.confirmMappings(QStringLiteral("conn-gbp"), { closed }));
        QVERIFY_THROWS_EXCEPTION(VendorLocationUnsupportedProviderException,
            runTask(service.fetchProposals(QStringLiteral("conn-slack"))));
    }

    void calendarSelectionIsKept()
    {
        const CalendarSelectionService service(&DioClient::instance());
        QCOMPARE(runTask(service.list(QStringLiteral("conn-gcal"))).size(), 3);
        const QList<SelectableCalendar> after = runTask(service.setSelection(
            QStringLiteral("conn-gcal"), { QStringLiteral("cal-team"), QStringLiteral("cal-holidays") }));
        QStringList selected;
        for (const SelectableCalendar& c : runTask(service.list(QStringLiteral("conn-gcal"))))
            if (c.selected)
                selected << c.vendorCalendarId;
        QCOMPARE(selected, QStringList { QStringLiteral("cal-team") }); // the server leaves holidays off
        QCOMPARE(after.size(), 3);
    }

    void attachWidgetAndSyncNow()
    {
        const ConnectionSettingsService service(&DioClient::instance());
        QVERIFY(
            runTask(service.attachWidget(QStringLiteral("str-cs-crm"), QStringLiteral("Zoho CRM"))).isNew());
        QVERIFY(!runTask(service.attachWidget(QStringLiteral("str-cs-books"), QStringLiteral("Zoho Books")))
                     .isNew());

        runTask(connectionSyncNow(&DioClient::instance(), QStringLiteral("conn-gws")));
        bool failed = false;
        try {
            runTask(connectionSyncNow(&DioClient::instance(), QStringLiteral("conn-slack")));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
    }
};

VESK_TEST_MAIN(TstConnectionSettingsStandIn)
#include "tst_connection_settings_stand_in.moc"
