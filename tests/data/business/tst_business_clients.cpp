#include "data/business/business_records.h"
#include "data/business/pipeline.h"
#include "data/core/lead_service.h"
#include "data/insights/reviews_service.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

// The business clients against a fake host: what they ask for, how they
// read the answers and how failures reach the caller.
class TstBusinessClients : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    DioClient* client() { return _f->client.get(); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void pipelineLoadsAndLogs()
    {
        _f->api.onJson("GET", "/dashboard/pipeline/resolved", 200,
            Json::parse(
                R"({"stores": [{"label": "CRM"}], "rows": [{}, {}], "counts": {"totalInFunnel": 9}})"));
        PipelineService service(client());
        const PipelineData d = runTask(service.loadPipeline());
        QCOMPARE(d.rows.size(), 2);
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("limit")), QStringLiteral("100"));
        QVERIFY(_f->debugLines.contains(
            QStringLiteral("[PipelineService] 2 lead(s) across 1 store(s), total=9")));

        _f->api.onJson("GET", "/dashboard/pipeline/resolved", 200, Json::array());
        QVERIFY(!runTask(service.loadPipeline()).hasSource());
        _f->api.onJson("GET", "/dashboard/pipeline/resolved", 200, Json { { "outOfFunnelCount", "2" } });
        QVERIFY_THROWS_EXCEPTION(json::TypeError, runTask(service.loadPipeline()));
        _f->api.onJson("GET", "/dashboard/pipeline/resolved", 503, Json::object());
        QVERIFY(failureOf(service.loadPipeline()));
    }

    void stageOptionsNeverFail()
    {
        PipelineRowService service(client());
        QVERIFY(runTask(service.loadStageOptions(QStringLiteral("lead"), std::nullopt)).isEmpty());
        QCOMPARE(_f->api.count(), 0);

        _f->api.onJson("GET", "/dashboard/pipeline/stage-options/:store", 200,
            Json::parse(R"({"options": [{"value": "Qualified", "label": "Qualified"}, 4]})"));
        const QList<PipelineStageOption> options
            = runTask(service.loadStageOptions(QStringLiteral("deal"), QStringLiteral("zoho/main")));
        QCOMPARE(options.size(), 1);
        const FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.rawPath, QStringLiteral("/dashboard/pipeline/stage-options/zoho%2Fmain"));
        QCOMPARE(request.queryValue(QStringLiteral("kind")), QStringLiteral("deal"));

        for (const FakeReply& reply : { FakeReply::json(500, Json::object()),
                 FakeReply::json(200, Json::object()), FakeReply::json(200, Json { { "options", "x" } }) }) {
            _f->api.onReply("GET", "/dashboard/pipeline/stage-options/:store", reply);
            QVERIFY(
                runTask(service.loadStageOptions(QStringLiteral("lead"), QStringLiteral("s1"))).isEmpty());
        }
        QVERIFY(_f->debugLines.last().startsWith(
            QStringLiteral("[PipelineRowService] stage options unavailable: ")));
    }

    void detailPaths()
    {
        _f->api.onJson(
            "GET", "/dashboard/pipeline/row/:store/:record", 200, Json::parse(R"({"name": "Asha"})"));
        PipelineRowService service(client());
        runTask(service.loadDetail(
            QStringLiteral("lead"), QStringLiteral("Asha"), std::nullopt, std::nullopt, std::nullopt));
        FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.rawPath, QStringLiteral("/dashboard/pipeline/row/chase-only/chase-only"));
        QVERIFY(!request.hasQueryItem(QStringLiteral("contactId")));
        QCOMPARE(request.queryValue(QStringLiteral("name")), QStringLiteral("Asha"));

        runTask(service.loadDetail(QStringLiteral("deal"), QStringLiteral("Asha"), QStringLiteral("c1"),
            QStringLiteral("s1"), QStringLiteral("rec/9")));
        request = _f->api.lastRequest();
        QCOMPARE(request.rawPath, QStringLiteral("/dashboard/pipeline/row/s1/rec%2F9"));
        QCOMPARE(request.queryValue(QStringLiteral("contactId")), QStringLiteral("c1"));

        _f->api.onJson("GET", "/dashboard/pipeline/row/:store/:record", 200, Json::array());
        const PipelineRowDetail bare = runTask(service.loadDetail(QStringLiteral("lead"),
            QStringLiteral("Given"), std::nullopt, QStringLiteral("s"), QStringLiteral("r")));
        QCOMPARE(bare.name, QStringLiteral("Given"));
        QVERIFY(!bare.storeId && bare.fields.isEmpty() && bare.vesk.isEmpty());

        _f->api.onJson("GET", "/dashboard/pipeline/row/:store/:record", 500, Json::object());
        QVERIFY(failureOf(service.loadDetail(QStringLiteral("lead"), QStringLiteral("x"), std::nullopt,
            QStringLiteral("s"), QStringLiteral("r"))));
    }

    void stageWrite()
    {
        _f->api.onJson("PATCH", "/dashboard/pipeline/row/:store/:record", 200, Json { { "ok", true } });
        PipelineRowService service(client());
        const QMap<QString, QString> changes { { QStringLiteral("Stage"), QStringLiteral("Won") } };
        QVERIFY(runTask(
            service.write(QStringLiteral("s 1"), QStringLiteral("r/1"), QStringLiteral("deal"), changes))
                    .ok);
        const FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.rawPath, QStringLiteral("/dashboard/pipeline/row/s%201/r%2F1"));
        QVERIFY(request.json() == Json::parse(R"({"kind": "deal", "changes": {"Stage": "Won"}})"));

        _f->api.onReply("PATCH", "/dashboard/pipeline/row/:store/:record", FakeReply::empty(200));
        const PipelineWriteResult refused = runTask(
            service.write(QStringLiteral("s"), QStringLiteral("r"), QStringLiteral("lead"), changes));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.failure, PipelineWriteFailure::unreachable);
        QCOMPARE(refused.message(), QStringLiteral("I couldn't reach Zoho just now. Try again in a moment."));
    }

    void pageQueries()
    {
        _f->api.onJson("GET", "/dashboard/customers", 200, Json::object());
        _f->api.onJson("GET", "/dashboard/invoices", 200, Json::object());
        _f->api.onJson("GET", "/dashboard/bookings", 200, Json { { "source", "live" } });
        _f->api.onJson("GET", "/dashboard/cash-position", 200, Json::array());
        CustomersService customers(client());
        runTask(customers.loadCustomers(CustomerBucket::atRisk));
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("bucket")), QStringLiteral("at-risk"));
        runTask(customers.loadCustomers(std::nullopt));
        QVERIFY(_f->api.lastRequest().rawTarget.endsWith(QStringLiteral("/dashboard/customers")));
        InvoicesService invoices(client());
        runTask(invoices.loadInvoices(InvoiceState::upcoming));
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("state")), QStringLiteral("upcoming"));
        runTask(invoices.loadInvoices(std::nullopt));
        QVERIFY(!_f->api.lastRequest().hasQueryItem(QStringLiteral("state")));
        BookingsService bookings(client());
        QCOMPARE(runTask(bookings.loadBookings()).source, BookingsSource::live);
        QVERIFY(_f->debugLines.contains(QStringLiteral("[BookingsService] source=live days=0 stats=0")));
        CashPositionService cash(client());
        QCOMPARE(runTask(cash.loadCashPosition()).currency, QStringLiteral("INR"));
    }

    void reviewsQuery()
    {
        _f->api.onJson("GET", "/reviews", 200,
            Json::parse(
                R"({"items": [{"reviewId": "r1"}, 3, {"reviewId": "r2"}], "nextCursor": 42, "totalApprox": "12"})"));
        ReviewsService service(client());
        ReviewsQuery query;
        query.provider = QString();
        query.subjectId = QStringLiteral("sub 1");
        query.rating = 0;
        query.cursor = QString();
        const ReviewsListPage page = runTask(service.listReviews(query));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.nextCursor, QStringLiteral("42"));
        QCOMPARE(page.totalApprox, 12);
        const FakeRequest request = _f->api.lastRequest();
        QCOMPARE(request.query.toString(QUrl::FullyDecoded),
            QStringLiteral("state=drafted&limit=20&rating=0&subjectId=sub 1"));
    }

    void reviewsPageReading_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("hasCursor");
        QTest::addColumn<int>("total");
        QTest::newRow("list body") << QByteArray("[1]") << 0 << false << 0;
        QTest::newRow("empty cursor, no total")
            << QByteArray(R"({"items": [{}, {}, {}], "nextCursor": ""})") << 3 << false << 3;
        QTest::newRow("total without digits")
            << QByteArray(R"({"items": [{}], "totalApprox": "many"})") << 1 << false << 1;
        QTest::newRow("items not a list")
            << QByteArray(R"({"items": {}, "totalApprox": 7})") << 0 << false << 7;
    }
    void reviewsPageReading()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(bool, hasCursor);
        QFETCH(int, total);
        const ReviewsListPage page = ReviewsListPage::fromJson(Json::parse(body.toStdString()));
        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.nextCursor.has_value(), hasCursor);
        QCOMPARE(page.totalApprox, total);
    }

    void reviewsFailureIsNoEmptyPage()
    {
        _f->api.onJson("GET", "/reviews", 500, Json::object());
        ReviewsService service(client());
        QVERIFY(failureOf(service.listReviews(ReviewsQuery {})));
        QVERIFY(_f->debugLines.last().startsWith(QStringLiteral("[ReviewsService] listReviews failed: ")));
    }

    void singleReview()
    {
        _f->api.onJson("GET", "/reviews/:provider/:id", 200, Json { { "reviewId", "a/b c" } });
        ReviewsService service(client());
        const std::optional<Review> review
            = runTask(service.getReview(QStringLiteral("google_play_console"), QStringLiteral("a/b c")));
        QVERIFY(review);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/reviews/google_play_console/a%2Fb%20c"));

        for (const FakeReply& reply : { FakeReply::json(200, Json::array()),
                 FakeReply::text(200, "null", "application/json"), FakeReply::json(404, Json::object()) }) {
            _f->api.onReply("GET", "/reviews/:provider/:id", reply);
            QVERIFY(!runTask(service.getReview(QStringLiteral("p"), QStringLiteral("r"))));
        }
        _f->api.onJson("GET", "/reviews/:provider/:id", 502, Json::object());
        QVERIFY(failureOf(service.getReview(QStringLiteral("p"), QStringLiteral("r"))));
    }

    void leadNameRule_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("signedIn"); // "-": nobody signed in
        QTest::addColumn<QString>("sent"); // "-": no name member
        QTest::newRow("given wins, trimmed") << " Bo "
                                             << "Ann"
                                             << "Bo";
        QTest::newRow("empty takes the profile") << ""
                                                 << "Ann "
                                                 << "Ann ";
        QTest::newRow("blank takes the profile") << "   "
                                                 << "Ann"
                                                 << "Ann";
        QTest::newRow("signed out") << ""
                                    << "-"
                                    << "-";
        QTest::newRow("blank profile") << ""
                                       << "  "
                                       << "-";
    }
    void leadNameRule()
    {
        QFETCH(QString, given);
        QFETCH(QString, signedIn);
        QFETCH(QString, sent);
        _f->api.onJson("POST", "/lead/submit", 200, Json::object());
        LeadService leads(client(), [signedIn]() -> std::optional<QString> {
            return signedIn == QLatin1String("-") ? std::nullopt : std::optional(signedIn);
        });
        runTask(leads.submitContact(QStringLiteral(" a@b.co "), QStringLiteral(" "), given, QString()));
        const Json body = _f->api.lastRequest("POST", "/lead/submit").json();
        Json payload { { "email", "a@b.co" } };
        if (sent != QLatin1String("-"))
            payload["name"] = json::toStd(sent);
        QCOMPARE(QString::fromUtf8(json::dump(body)),
            QString::fromUtf8(json::dump(Json { { "kind", "CONTACT" }, { "payload", payload } })));
    }

    void leadFailurePassesThrough()
    {
        _f->api.onJson("POST", "/lead/submit", 429, Json { { "message", "Slow down" } });
        LeadService leads(client());
        const std::optional<HttpError> error = failureOf(leads.submitContact(
            QStringLiteral("a@b.co"), QStringLiteral("hi"), QStringLiteral("Bo"), QString()));
        QVERIFY(error);
        QCOMPARE(error->status(), 429);
        QVERIFY(_f->debugLines.last().startsWith(QStringLiteral("[LeadService] submit (CONTACT) failed: ")));
    }
};

VESK_TEST_MAIN(TstBusinessClients)
#include "tst_business_clients.moc"
