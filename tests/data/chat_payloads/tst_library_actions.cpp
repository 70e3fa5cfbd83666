#include "data/chat_payloads/decision_draft_action_api.h"
#include "data/chat_payloads/document_service.h"
#include "data/chat_payloads/memory_review_api.h"
#include "service_test_util.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>
#include <QTimeZone>

namespace {

Json libraryItem(const char* id)
{
    return Json { { "id", id }, { "fileName", "plan.pdf" }, { "createdAt", "2026-02-01T08:00:00Z" } };
}

} // namespace

class TstLibraryActions : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    // --- Decision drafts ---------------------------------------------------

    void decisionDraftRequests()
    {
        _f->api.onJson("POST", "*", 200, Json { { "status", "success" } });
        const DecisionDraftActionApi api(_f->client.get());

        // 09:00 in a zone two hours east of UTC is 07:00 UTC.
        runTask(api.hold(QStringLiteral("pa/1"), QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone(7200))));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/pending-actions/pa%2F1/hold"));
        QCOMPARE(bodyOf(_f->api.lastRequest()), QByteArray(R"({"until":"2026-03-01T07:00:00.000Z"})"));

        runTask(api.approve(QStringLiteral("pa1"), QStringLiteral("email"), QStringLiteral("   ")));
        QCOMPARE(bodyOf(_f->api.lastRequest()), QByteArray(R"({"chosenChannel":"email"})"));
        runTask(
            api.approve(QStringLiteral("pa1"), QStringLiteral("sms"), QStringLiteral("  See you at 5  ")));
        QCOMPARE(bodyOf(_f->api.lastRequest()),
            QByteArray(R"({"chosenChannel":"sms","draftText":"See you at 5"})"));

        runTask(api.reopen(QStringLiteral("pa1")));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/pending-actions/pa1/reopen"));
        QVERIFY(_f->api.lastRequest().body.isEmpty());
    }

    void decisionDraftFailures_data()
    {
        QTest::addColumn<int>("call"); // 0 reopen, 1 hold, 2 approve
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("operatorMessage"); // "-" for absent
        QTest::newRow("reopen with a server message")
            << 0 << 409 << QByteArray(R"({"message":"Already sent"})") << "Already sent"
            << "-";
        QTest::newRow("reopen without a body")
            << 0 << 500 << QByteArray(R"("oops")") << "Could not bring this back. Please try again."
            << "-";
        QTest::newRow("hold with an empty message")
            << 1 << 400 << QByteArray(R"({"message":""})") << "Could not put this off. Please try again."
            << "-";
        QTest::newRow("approve with operator message, trimmed")
            << 2 << 422
            << QByteArray(
                   R"({"message":"Send failed","operatorMessage":"  Mailbox full  ","outcome":"bounced"})")
            << "Send failed"
            << "Mailbox full";
        QTest::newRow("approve with a blank operator message and no message")
            << 2 << 422 << QByteArray(R"({"operatorMessage":"   "})") << "Could not send — please try again."
            << "-";
    }
    void decisionDraftFailures()
    {
        QFETCH(int, call);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, operatorMessage);
        _f->api.onJson("POST", "*", status, *json::parse(reply));
        const DecisionDraftActionApi api(_f->client.get());
        QCoro::Task<> task = call == 0 ? api.reopen(QStringLiteral("p"))
            : call == 1                ? api.hold(QStringLiteral("p"), QDateTime::currentDateTime())
                        : api.approve(QStringLiteral("p"), QStringLiteral("email"), std::nullopt);
        const auto error = thrownBy<DecisionApproveError>(std::move(task));
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->operatorMessage().value_or(QStringLiteral("-")), operatorMessage);
        QCOMPARE(error->toString(), QStringLiteral("DecisionApproveError(") + message + QLatin1Char(')'));
    }

    void approveOutcomeOfTheWrongTypePassesUnchanged()
    {
        _f->api.onJson("POST", "*", 422, Json { { "message", "m" }, { "outcome", 3 } });
        const DecisionDraftActionApi api(_f->client.get());
        QVERIFY(thrownBy<json::TypeError>(
            api.approve(QStringLiteral("p"), QStringLiteral("email"), std::nullopt)));
    }

    void compose_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error"); // empty: success
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("fallback"); // "-" for absent
        QTest::newRow("composed")
            << 200 << QByteArray(R"({"status":"success","data":{"payload":{"subject":"Hi","body":"Text"}}})")
            << QString() << QString() << "-";
        QTest::newRow("success without payload")
            << 200 << QByteArray(R"({"status":"success","data":{}})") << "unexpected_response"
            << "Compose endpoint returned an unexpected body shape"
            << "-";
        QTest::newRow("no success status")
            << 200 << QByteArray(R"({"data":{"payload":{}}})") << "unexpected_response"
            << "Compose endpoint returned an unexpected body shape"
            << "-";
        QTest::newRow("server code without reason")
            << 409 << QByteArray(R"({"error":"invalid_phase"})") << "invalid_phase"
            << ""
            << "-";
        QTest::newRow("server code with fallback channel")
            << 409
            << QByteArray(R"({"error":"whatsapp_unavailable","reason":"No number","fallbackChannel":"sms"})")
            << "whatsapp_unavailable"
            << "No number"
            << "sms";
    }
    void compose()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        QFETCH(QString, fallback);
        _f->api.onJson("POST", "/pending-actions/:id/compose", status, *json::parse(reply));
        const DecisionDraftActionApi api(_f->client.get());
        if (error.isEmpty()) {
            const Json payload = runTask(api.compose(QStringLiteral("p1"), QStringLiteral("email")));
            QCOMPARE(json::dump(payload), QByteArray(R"({"subject":"Hi","body":"Text"})"));
            QCOMPARE(bodyOf(_f->api.lastRequest()), QByteArray(R"({"channel":"email"})"));
            return;
        }
        const auto thrown
            = thrownBy<DecisionComposeError>(api.compose(QStringLiteral("p1"), QStringLiteral("email")));
        QVERIFY(thrown);
        QCOMPARE(thrown->error(), error);
        QCOMPARE(thrown->reason(), reason);
        QCOMPARE(thrown->fallbackChannel().value_or(QStringLiteral("-")), fallback);
    }

    void composeWithoutAnswerIsANetworkError()
    {
        _f->api.stop();
        const DecisionDraftActionApi api(_f->client.get());
        const auto thrown
            = thrownBy<DecisionComposeError>(api.compose(QStringLiteral("p1"), QStringLiteral("email")));
        QVERIFY(thrown);
        QCOMPARE(thrown->error(), QStringLiteral("network_error"));
        QVERIFY(!thrown->reason().isEmpty());
    }

    // --- Memory review -----------------------------------------------------

    void memoryReview()
    {
        _f->api.onJson("POST", "*", 200, Json { { "status", "success" } });
        const MemoryReviewApi api(_f->client.get());
        runTask(api.approve(QStringLiteral("m/1")));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/pending-actions/m%2F1/approve"));
        QCOMPARE(bodyOf(_f->api.lastRequest()), QByteArray("{}"));
        runTask(api.approve(QStringLiteral("m1"), QStringLiteral("   ")));
        QCOMPARE(bodyOf(_f->api.lastRequest()), QByteArray("{}"));
        runTask(api.approve(QStringLiteral("m1"), QStringLiteral("  Likes oat milk ")));
        QCOMPARE(bodyOf(_f->api.lastRequest()),
            QByteArray(R"({"editedPayload":{"captures":[{"content":"Likes oat milk"}]}})"));
        runTask(api.reject(QStringLiteral("m1")));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/pending-actions/m1/reject"));

        _f->api.onJson("POST", "*", 500, Json { { "message", "down" } });
        const auto error = thrownBy<HttpError>(api.reject(QStringLiteral("m1")));
        QVERIFY(error);
        QCOMPARE(error->status(), std::optional<int>(500));
    }

    // --- Document library --------------------------------------------------

    void documentById_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("id"); // empty: none
        QTest::addColumn<int>("serviceLogLines");
        QTest::newRow("status success")
            << 200
            << QByteArray(R"({"status":"success","data":{"id":"d1","createdAt":"2026-02-01T08:00:00Z"}})")
            << "d1" << 0;
        QTest::newRow("success flag")
            << 200
            << QByteArray(R"({"success":true,"data":{"documentId":"d2","createdAt":"2026-02-01T08:00:00Z"}})")
            << "d2" << 0;
        QTest::newRow("not a success")
            << 200 << QByteArray(R"({"status":"error","data":{"id":"d1"}})") << QString() << 0;
        QTest::newRow("data that is no map")
            << 200 << QByteArray(R"({"status":"success","data":[1]})") << QString() << 0;
        QTest::newRow("unknown id") << 404 << QByteArray(R"({"message":"Not found"})") << QString() << 1;
        QTest::newRow("unreadable record")
            << 200 << QByteArray(R"({"status":"success","data":{"id":"d1"}})") << QString() << 1;
    }
    void documentById()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, id);
        QFETCH(int, serviceLogLines);
        _f->api.onJson("GET", "/documents/:id", status, *json::parse(reply));
        const DocumentService service { DocumentRepository(_f->client.get()) };
        const std::optional<Document> document = runTask(service.getDocumentById(QStringLiteral("doc 1")));
        QCOMPARE(document ? document->id : QString(), id);
        QCOMPARE(document.has_value(), !id.isEmpty());
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/documents/doc%201"));
        QCOMPARE(_f->debugLines.filter(QStringLiteral("[DocumentService] Failed to fetch document doc 1: "))
                     .size(),
            serviceLogLines);
    }

    // A look-up in the background says nothing of its 404; one that decides
    // what shows keeps the client's toast.
    void aQuietLookUpNeverToasts()
    {
        _f->api.onJson("GET", "/documents/:id", 404, Json { { "message", "Not found" } });
        const DocumentService service { DocumentRepository(_f->client.get()) };
        QVERIFY(!runTask(service.getDocumentById(QStringLiteral("d1"), true)));
        QVERIFY(_f->ui->events.filter(QStringLiteral("toast:")).isEmpty());
        QVERIFY(!runTask(service.getDocumentById(QStringLiteral("d1"))));
        QCOMPARE(_f->ui->events.filter(QStringLiteral("toast:")).size(), 1);
    }

    void libraryPageQuery_data()
    {
        QTest::addColumn<bool>("withFilters");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("target");
        QTest::newRow("every filter, search trimmed")
            << true << "  q3 plan "
            << "/documents/"
               "available?page=2&limit=25&status=READY&search=q3%20plan&formats=pdf,docx&origin=agent";
        QTest::newRow("blank search sends no search key")
            << true << "   "
            << "/documents/available?page=2&limit=25&status=READY&formats=pdf,docx&origin=agent";
        QTest::newRow("no filters") << false << QString() << "/documents/available?page=2&limit=25";
    }
    void libraryPageQuery()
    {
        QFETCH(bool, withFilters);
        QFETCH(QString, search);
        QFETCH(QString, target);
        _f->api.onJson(
            "GET", "/documents/available", 200, Json { { "status", "success" }, { "data", Json::object() } });
        const DocumentService service { DocumentRepository(_f->client.get()) };
        const auto formats = withFilters
            ? std::optional<QStringList>(QStringList { QStringLiteral("pdf"), QStringLiteral("docx") })
            : std::optional<QStringList>(QStringList {});
        runTask(service.getAvailableDocumentsPage(formats,
            withFilters ? std::optional<QString>(QStringLiteral("agent")) : std::nullopt,
            PaginationParams { 2, 25 }, withFilters ? std::optional<QString>(search) : std::nullopt,
            withFilters ? std::optional<DocumentStatus>(DocumentStatus::ready) : std::nullopt));
        QCOMPARE(_f->api.lastRequest().rawTarget, target);
    }

    void libraryPages()
    {
        const DocumentService service { DocumentRepository(_f->client.get()) };

        _f->api.onJson("GET", "/documents/available", 200,
            Json { { "status", "success" },
                { "data",
                    Json {
                        { "items", Json::array({ libraryItem("a"), 4, libraryItem("b"), libraryItem("c") }) },
                        { "counts", Json { { "total", 3 } } } } } });
        PaginatedResponse<Document> page = runTask(service.getAvailableDocumentsPage(
            std::nullopt, std::nullopt, PaginationParams { 2, 10 }, std::nullopt, std::nullopt));
        QCOMPARE(page.items.size(), 3);
        QCOMPARE(page.pagination.page, 2);
        QCOMPARE(page.pagination.total, 3);
        QCOMPARE(page.pagination.totalPages, 1);
        QVERIFY(!page.pagination.hasNext);
        QVERIFY(page.pagination.hasPrevious);
        QVERIFY(page.metadata);
        QCOMPARE(json::dump(*page.metadata), QByteArray(R"({"counts":{"total":3}})"));

        _f->api.onJson("GET", "/documents/available", 200,
            Json {
                { "status", "error" }, { "data", Json { { "items", Json::array({ libraryItem("a") }) } } } });
        page = runTask(service.getAvailableDocumentsPage(
            std::nullopt, std::nullopt, PaginationParams { 3, 10 }, std::nullopt, std::nullopt));
        QVERIFY(page.items.isEmpty());
        QCOMPARE(page.pagination.page, 3);
        QCOMPARE(page.pagination.limit, 10);
        QCOMPARE(page.pagination.total, 0);
        QVERIFY(!page.metadata);

        _f->api.onJson("GET", "/documents/available", 200,
            Json { { "status", "success" },
                { "data", Json { { "items", Json::array({ libraryItem("a") }) } } } });
        const QList<Document> shortList = runTask(service.getAvailableDocuments({}));
        QCOMPARE(shortList.size(), 1);
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/documents/available?page=1&limit=100"));

        _f->api.onJson("GET", "/documents/available", 500, Json { { "message", "down" } });
        QVERIFY(thrownBy<HttpError>(service.getAvailableDocuments({ QStringLiteral("csv") })));
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[DocumentRepository] Failed to fetch documents: ")).size(),
            1);
    }

    void deleteAndReprocess()
    {
        const DocumentService service { DocumentRepository(_f->client.get()) };
        _f->api.onJson("DELETE", "/documents/:id", 200, Json { { "status", "success" } });
        _f->api.onJson("POST", "/documents/:id/reprocess", 200, Json { { "status", "success" } });
        runTask(service.deleteDocument(QStringLiteral("d/1")));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/documents/d%2F1"));
        runTask(service.reprocessDocument(QStringLiteral("d1")));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/documents/d1/reprocess"));

        _f->api.onJson("DELETE", "/documents/:id", 403, Json { { "message", "no" } });
        QVERIFY(thrownBy<HttpError>(service.deleteDocument(QStringLiteral("d1"))));
        QCOMPARE(_f->debugLines.filter(QStringLiteral("[DocumentRepository] Failed to delete document d1: "))
                     .size(),
            1);
    }

    void documentRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("summary"); // id|url|status|origin|hasJob|canSave, or an error name
        QTest::newRow("alternate keys")
            << QByteArray(R"({"documentId":"d","url":"u","status":"failed","error":"e",
                                             "createdAt":"2026-02-01T08:00:00Z","origin":"agent"})")
            << "d|u|3|agent|0|0";
        QTest::newRow("first keys win")
            << QByteArray(R"({"id":"a","documentId":"b","documentUrl":"x","url":"y",
                                             "processingStatus":"ready","status":"FAILED","hasProcessingJob":true,
                                             "canSave":"true","createdAt":"2026-02-01T08:00:00Z"})")
            << "a|x|2|upload|1|0";
        QTest::newRow("unknown status, no id")
            << QByteArray(R"({"status":"archived","createdAt":"2026-02-01T08:00:00Z"})") << "||-|upload|0|0";
        QTest::newRow("no creation time") << QByteArray(R"({"id":"a"})") << "DocumentFormatError";
        QTest::newRow("a date that does not parse")
            << QByteArray(R"({"id":"a","createdAt":"2026-02-01T08:00:00Z","updatedAt":"soon"})")
            << "DocumentFormatError";
        QTest::newRow("file name as a number")
            << QByteArray(R"({"fileName":3,"createdAt":"2026-02-01T08:00:00Z"})") << "TypeError";
    }
    void documentRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, summary);
        QString actual;
        try {
            const Document d = Document::fromJson(*json::parse(record));
            actual = d.id + QLatin1Char('|') + d.documentUrl.value_or(QString()) + QLatin1Char('|')
                + (d.status ? QString::number(int(*d.status)) : QStringLiteral("-")) + QLatin1Char('|')
                + (d.origin == DocumentOrigin::agent ? QStringLiteral("agent") : QStringLiteral("upload"))
                + QLatin1Char('|') + QString::number(d.hasProcessingJob) + QLatin1Char('|')
                + QString::number(d.canSave);
        } catch (const DocumentFormatError&) {
            actual = QStringLiteral("DocumentFormatError");
        } catch (const json::TypeError&) {
            actual = QStringLiteral("TypeError");
        }
        QCOMPARE(actual, summary);
    }
};

VESK_TEST_MAIN(TstLibraryActions)
#include "tst_library_actions.moc"
