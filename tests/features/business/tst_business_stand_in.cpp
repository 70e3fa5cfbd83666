#include "data/business/business_records.h"
#include "data/business/pipeline.h"
#include "data/core/lead_service.h"
#include "data/insights/reviews_service.h"
#include "data/pending_actions/pending_actions_client.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// The business clients against the local stand-in: what the pages of a
// local build read and write for the owner.
class TstBusinessStandIn : public QObject {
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

    void pipelineRowsDetailsAndWrites()
    {
        DioClient* const client = &DioClient::instance();
        const PipelineData pipeline = runTask(PipelineService(client).loadPipeline());
        QCOMPARE(pipeline.unavailableStores().size(), 1);
        QVERIFY(pipeline.outOfFunnelCount > 0);
        PipelineRowService rows(client);
        // A record id holding a slash stays one id on the way.
        const PipelineLead& first = pipeline.rows.first();
        QCOMPARE(first.sourceRecordId, QStringLiteral("rec/42"));
        const PipelineRowDetail detail = runTask(rows.loadDetail(
            first.entityKind, first.name, first.contactId, first.storeId, first.sourceRecordId));
        QCOMPARE(detail.recordId, QStringLiteral("rec/42"));
        QVERIFY(!detail.fields.isEmpty());
        const PipelineRowDetail chase = runTask(rows.loadDetail(
            QStringLiteral("lead"), QStringLiteral("Kabir Rao"), std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(chase.vendorGap, PipelineVendorGap::chaseOnly);
        QVERIFY(!runTask(rows.loadStageOptions(QStringLiteral("deal"), first.storeId)).isEmpty());
        for (const auto& [value, failure] : { std::pair { "Reconsent", PipelineWriteFailure::needsReconsent },
                 { "Locked", PipelineWriteFailure::vendorRejected },
                 { "Read only", PipelineWriteFailure::fieldNotWritable },
                 { "Gone", PipelineWriteFailure::noSuchStore },
                 { "Offline", PipelineWriteFailure::unreachable } }) {
            const QMap<QString, QString> changes { { QStringLiteral("Stage"), QLatin1String(value) } };
            const PipelineWriteResult result
                = runTask(rows.write(*first.storeId, *first.sourceRecordId, first.entityKind, changes));
            QVERIFY(!result.ok);
            QCOMPARE(result.failure, failure);
        }
        const QMap<QString, QString> won { { QStringLiteral("Stage"), QStringLiteral("Closed Won") } };
        QVERIFY(runTask(rows.write(*first.storeId, *first.sourceRecordId, first.entityKind, won)).ok);
    }

    void reviewsByCursorAndDecisions()
    {
        DioClient* const client = &DioClient::instance();
        ReviewsService service(client);
        ReviewsQuery query;
        query.state = QStringLiteral("all");
        QList<Review> all;
        for (int pages = 0; pages < 5; ++pages) {
            const ReviewsListPage page = runTask(service.listReviews(query));
            QVERIFY(page.items.size() <= ReviewsService::pageSize);
            all << page.items;
            if (!page.nextCursor)
                break;
            query.cursor = page.nextCursor;
        }
        QCOMPARE(all.size(), 45);
        QSet<QString> providers;
        QSet<qint64> ratings;
        for (const Review& review : all) {
            providers << review.provider;
            ratings << review.rating;
        }
        QCOMPARE(providers.size(), 3);
        QCOMPARE(ratings.size(), 6);

        ReviewsQuery drafted;
        const ReviewsListPage waiting = runTask(service.listReviews(drafted));
        QVERIFY(!waiting.items.isEmpty());
        const Review review = waiting.items.first();
        QVERIFY(review.draft);
        const std::optional<Review> fetched = runTask(service.getReview(review.provider, review.reviewId));
        QVERIFY(fetched && fetched->draft);
        const Json body { { "draftText", "Thank you!" } };
        runTask(PendingActionsClient(client).approve(review.draft->pendingActionId, body));
        const std::optional<Review> replied = runTask(service.getReview(review.provider, review.reviewId));
        QVERIFY(replied && replied->hasVendorResponse() && !replied->draft);
    }

    void pagesData()
    {
        DioClient* const client = &DioClient::instance();
        QCOMPARE(runTask(BookingsService(client).loadBookings()).source, BookingsSource::live);
        const CustomersData customers = runTask(CustomersService(client).loadCustomers(std::nullopt));
        // Every customer of the owner's book is scanned and listed.
        QCOMPARE(customers.trueCount, customers.scanned);
        QCOMPARE(qint64(customers.rows.size()), customers.trueCount);
        const InvoicesData invoices = runTask(InvoicesService(client).loadInvoices(InvoiceState::overdue));
        QVERIFY(!invoices.rows.isEmpty());
        for (const InvoiceRow& row : invoices.rows)
            QCOMPARE(row.state, InvoiceState::overdue);
        const CashPositionData cash = runTask(CashPositionService(client).loadCashPosition());
        QCOMPARE(cash.currency, QStringLiteral("INR"));
        QVERIFY(cash.anyKnown && cash.hasHistory());
        LeadService leads(client);
        runTask(leads.submitContact(
            QStringLiteral("a@b.co"), QStringLiteral("Hello"), QStringLiteral("Ann"), QString()));
        std::optional<int> status;
        try {
            runTask(leads.submitContact(QStringLiteral("a@b.co"), QStringLiteral("please slow down"),
                QStringLiteral("Ann"), QString()));
        } catch (const HttpError& e) {
            status = e.status();
        }
        QCOMPARE(status, 429);
    }
};

VESK_TEST_MAIN(TstBusinessStandIn)
#include "tst_business_stand_in.moc"
