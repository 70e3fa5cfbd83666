#include "data/connections/connection_settings_service.h"
#include "data/connections/tracking_surfaces.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

namespace {

Json settingsRow(const char* id, const char* connectionId)
{
    return Json { { "id", id }, { "connectionId", connectionId }, { "kind", "POLL" },
        { "provider", "zoho" } };
}

Json rowsPage(int count, const char* connectionId, std::optional<int> total, bool nested = true)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(settingsRow("s", connectionId));
    Json data = Json::object();
    if (nested)
        data["items"] = items;
    if (total)
        data["total"] = *total;
    Json body { { "data", data } };
    if (!nested)
        body["items"] = items;
    return body;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<int>)

class TstConnectionSettingsService : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    bool logged(const QString& fragment) const
    {
        for (const QString& line : _f->debugLines)
            if (line.contains(fragment))
                return true;
        return false;
    }

    ConnectionSettingsService service() const { return ConnectionSettingsService(_f->client.get()); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void settingsLookupsSendTheirQuery_data()
    {
        QTest::addColumn<bool>("byProduct");
        QTest::addColumn<QString>("extra"); // schema tag or product; empty: none
        QTest::addColumn<QString>("query");
        QTest::newRow("connection with a schema tag") << false << "invoice_event"
                                                      << "connectionId=c%201&schemaTag=invoice_event";
        QTest::newRow("connection, empty schema tag") << false << ""
                                                      << "connectionId=c%201";
        QTest::newRow("product of a provider") << true << "zoho_books"
                                               << "provider=zoho&product=zoho_books";
        QTest::newRow("provider alone") << true << ""
                                        << "provider=zoho";
    }
    void settingsLookupsSendTheirQuery()
    {
        QFETCH(bool, byProduct);
        QFETCH(QString, extra);
        QFETCH(QString, query);
        const char* path = byProduct ? "/bios/input-streams/by-product" : "/bios/input-streams/by-connection";
        _f->api.onJson("GET", path, 200, Json { { "id", "s1" }, { "cadenceMinutes", 15 } });
        const std::optional<QString> given = extra.isEmpty() ? std::optional<QString>(QString()) : extra;
        const std::optional<ConnectionStreamSettings> settings = byProduct
            ? runTask(service().fetchByProduct(given, QStringLiteral("zoho")))
            : runTask(service().fetchByConnectionId(QStringLiteral("c 1"), given));
        QVERIFY(settings);
        QCOMPARE(settings->cadenceMinutes, 15);
        QCOMPARE(_f->api.lastRequest().rawTarget.section('?', 1), query);
    }

    // "Not found" comes from the reply's status, never from a "404" inside
    // the error's text; other failures are logged and raised again.
    void notFoundIsReadFromTheStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("none");
        QTest::newRow("404") << 404 << "missing" << true;
        QTest::newRow("500 naming 404 in its body") << 500 << "stream 404 is broken" << false;
        QTest::newRow("409") << 409 << "conflict" << false;
    }
    void notFoundIsReadFromTheStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, none);
        _f->api.onJson("GET", "/bios/input-streams/by-connection", status,
            Json { { "message", json::toStd(message) }, { "id", "404" } });
        bool threw = false;
        std::optional<ConnectionStreamSettings> found;
        try {
            found = runTask(service().fetchByConnectionId(QStringLiteral("404"), std::nullopt));
        } catch (const HttpError& error) {
            threw = true;
            QCOMPARE(error.status(), status);
        }
        QCOMPARE(threw, !none);
        QVERIFY(!found);
        QCOMPARE(logged(QStringLiteral("[ConnectionSettingsService] fetchByConnectionId error: ")), !none);
        // "No stream" is an ordinary answer: the client shows no error toast
        // (the page shows its own state for the other failures).
        QVERIFY(_f->ui->events.filter(QStringLiteral("toast:")).isEmpty());
    }

    // A failure without an answer is a failure, whatever its text holds: a
    // refused connection names the address, whose port may read "404".
    void failureWithoutAnAnswerIsNeverNotFound()
    {
        const HttpError refused(HttpErrorKind::connectionError, "GET", QStringLiteral("/bios/input-streams"),
            QUrl(QStringLiteral("http://127.0.0.1:4040/bios/input-streams")),
            QStringLiteral("Connection refused"));
        QVERIFY(QString::fromUtf8(refused.what()).contains(QLatin1String("404")));
        QVERIFY(!ConnectionSettingsService::isNotFound(std::make_exception_ptr(refused)));
        QVERIFY(!ConnectionSettingsService::isNotFound(
            std::make_exception_ptr(std::runtime_error("status code of 404"))));

        // The service against a host that refuses: the lookup fails, it does
        // not read as "no stream".
        _f->api.stop();
        bool threw = false;
        try {
            runTask(service().fetchByConnectionId(QStringLiteral("404"), std::nullopt));
        } catch (const HttpError& error) {
            threw = true;
            QVERIFY(!error.status());
        }
        QVERIFY(threw);
    }

    void streamPagesStopWhereTheyShould_data()
    {
        QTest::addColumn<QList<int>>("pageSizes");
        QTest::addColumn<std::optional<int>>("total");
        QTest::addColumn<QStringList>("offsets");
        QTest::newRow("total of 450")
            << QList<int> { 200, 200, 50 } << std::optional<int>(450) << QStringList { "0", "200", "400" };
        QTest::newRow("short page") << QList<int> { 137 } << std::optional<int>() << QStringList { "0" };
        QTest::newRow("full pages, no total, up to 2,000")
            << QList<int>(11, 200) << std::optional<int>()
            << QStringList { "0", "200", "400", "600", "800", "1000", "1200", "1400", "1600", "1800" };
        QTest::newRow("empty page") << QList<int> { 0 } << std::optional<int>() << QStringList { "0" };
    }
    void streamPagesStopWhereTheyShould()
    {
        QFETCH(QList<int>, pageSizes);
        QFETCH(std::optional<int>, total);
        QFETCH(QStringList, offsets);
        QList<FakeReply> replies;
        for (int size : pageSizes)
            replies << FakeReply::json(200, rowsPage(size, "c1", total));
        _f->api.onSequence("GET", "/bios/input-streams", replies);
        const QList<Json> rows = runTask(service().fetchStreamsForConnection(QStringLiteral("c1")));
        QStringList sent;
        for (const FakeRequest& r : _f->api.requests("GET", "/bios/input-streams")) {
            sent << r.queryValue(QStringLiteral("offset"));
            QCOMPARE(r.queryValue(QStringLiteral("limit")), QStringLiteral("200"));
            QCOMPARE(r.queryValue(QStringLiteral("connectionId")), QStringLiteral("c1"));
            QCOMPARE(r.queryValue(QStringLiteral("status")), QStringLiteral("ACTIVE,PAUSED,FAILED"));
        }
        QCOMPARE(sent, offsets);
        int expectedRows = 0;
        for (int i = 0; i < offsets.size(); ++i)
            expectedRows += pageSizes[i];
        QCOMPARE(rows.size(), expectedRows);
    }

    void streamRowsOfOtherConnectionsAndNonObjectsAreDropped()
    {
        Json body { { "data", Json { { "total", 3 } } },
            { "items", Json::array({ settingsRow("a", "c1"), 7, settingsRow("b", "c2") }) } };
        _f->api.onJson("GET", "/bios/input-streams", 200, body);
        const QList<Json> rows = runTask(service().fetchStreamsForConnection(QStringLiteral("c1")));
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first()["id"] == Json("a"));
    }

    // The location-scoped read: the provider-filtered pages decide alone
    // unless they hold no row at all; only then are all streams read, kept by
    // product or provider (a node-bound stream is not asked for its shape).
    void locationScopedStreamsTakeTheirRoad_data()
    {
        QTest::addColumn<QString>("filtered"); // items of the filtered read
        QTest::addColumn<QString>("unfiltered"); // items of the read without a filter
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("reads");
        QTest::newRow("filtered rows, none of them scoped: no second read")
            << R"([{"id":"f1","provider":"mailchimp"}])"
            << R"([{"id":"u1","provider":"stripe"}])" << QStringList {} << 1;
        QTest::newRow("filtered rows are asked their node's shape")
            << R"([{"id":"f1","provider":"stripe","node":"n","placeShaped":false},)"
               R"({"id":"f2","provider":"mailchimp","node":"n","placeShaped":true},)"
               R"({"id":"f3","provider":"shopify"}])"
            << R"([])" << QStringList { "f2", "f3" } << 1;
        QTest::newRow("no filtered row: all streams, kept by product alone")
            << R"([])"
            << R"([{"id":"u1","provider":"stripe","node":"n","placeShaped":false},)"
               R"({"id":"u2","provider":"mailchimp","node":"n","placeShaped":true},)"
               R"({"id":"u3","provider":"zoho","schemaTag":"zoho_books_event"}])"
            << QStringList { "u1", "u3" } << 2;
    }
    void locationScopedStreamsTakeTheirRoad()
    {
        QFETCH(QString, filtered);
        QFETCH(QString, unfiltered);
        QFETCH(QStringList, kept);
        QFETCH(int, reads);
        const Json filteredItems = Json::parse(filtered.toStdString());
        const Json unfilteredItems = Json::parse(unfiltered.toStdString());
        _f->api.on("GET", "/bios/input-streams", [=](const FakeRequest& request, FakeResponder& r) {
            const Json& items = request.hasQueryItem("provider") ? filteredItems : unfilteredItems;
            r.reply(200, { { "Content-Type", "application/json" } },
                QByteArray::fromStdString(
                    Json { { "data", { { "items", items }, { "total", items.size() } } } }.dump()));
        });
        QStringList ids;
        for (const LocationScopedStream& stream : runTask(service().fetchLocationScopedStreams()))
            ids << stream.id;
        QCOMPARE(ids, kept);
        const QList<FakeRequest> sent = _f->api.requests("GET", "/bios/input-streams");
        QCOMPARE(sent.size(), reads);
        QCOMPARE(sent[0].queryValue(QStringLiteral("provider")), locationScopedProviders().join(','));
        QCOMPARE(sent[0].queryValue(QStringLiteral("status")), QStringLiteral("ACTIVE,PAUSED,FAILED"));
    }

    // Both location reads page as the connection's rows do: a total written
    // as a real number still ends the read once that many rows are in.
    void locationScopedPagesStopAtARealTotal()
    {
        QList<FakeReply> replies;
        Json items = Json::array();
        for (int i = 0; i < 200; ++i)
            items.push_back(Json { { "id", "s" }, { "provider", "stripe" } });
        replies << FakeReply::json(200, Json { { "data", { { "items", items }, { "total", 200.0 } } } });
        replies << FakeReply::json(200, Json { { "data", { { "items", Json::array() } } } });
        _f->api.onSequence("GET", "/bios/input-streams", replies);
        QCOMPARE(runTask(service().fetchLocationScopedStreams()).size(), 200);
        QCOMPARE(_f->api.requests("GET", "/bios/input-streams").size(), 1);
    }

    // The reads that never fail still let the client tell of a failure (its
    // toast), beside their log line and empty answer.
    void neverFailingReadsKeepTheClientsToast()
    {
        _f->api.onJson("GET", "/bios/input-streams", 500, Json { { "message", "down" } });
        _f->api.onJson("GET", "/bios/input-streams/places", 500, Json { { "message", "down" } });
        QVERIFY(runTask(service().fetchLocationScopedStreams()).isEmpty());
        QVERIFY(runTask(service().fetchOperatorPlaces()).isEmpty());
        QVERIFY(logged(QStringLiteral("[ConnectionSettingsService] fetchLocationScopedStreams error: ")));
        QVERIFY(logged(QStringLiteral("[ConnectionSettingsService] fetchOperatorPlaces error: ")));
        QCOMPARE(_f->ui->count(QStringLiteral("toast:error:Server error")), 2);
    }

    void patchSendsOnlyWhatIsGiven_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("body");
        QTest::newRow("empty place list") << 0 << R"({"placeSubjectIds":[]})";
        QTest::newRow("nothing") << 1 << R"({})";
        QTest::newRow("cadence and surfaces")
            << 2 << R"({"webhookMode":"REALTIME","cadenceMinutes":30,"watchedSurfaces":["invoices"]})";
    }
    void patchSendsOnlyWhatIsGiven()
    {
        QFETCH(int, which);
        QFETCH(QString, body);
        ConnectionStreamPatch changes;
        if (which == 0)
            changes.placeSubjectIds = QStringList {};
        if (which == 2) {
            changes.cadenceMinutes = 30;
            changes.watchedSurfaces = QStringList { QStringLiteral("invoices") };
            changes.webhookMode = QStringLiteral("REALTIME");
        }
        _f->api.onJson("PATCH", "/bios/input-streams/:id", 200,
            Json { { "id", "s/1" }, { "cadenceMinutes", 60 },
                { "cadenceAdjustment",
                    Json {
                        { "requested", 30 }, { "applied", 60 }, { "message", "Hourly is the fastest" } } } });
        const ConnectionStreamPatchResult result = runTask(service().patch(QStringLiteral("s/1"), changes));
        const FakeRequest sent = _f->api.lastRequest();
        QCOMPARE(sent.rawPath, QStringLiteral("/bios/input-streams/s%2F1"));
        QVERIFY(sent.json() == Json::parse(body.toStdString()));
        QCOMPARE(result.settings.cadenceMinutes, 60);
        QVERIFY(result.cadenceAdjustment);
        QCOMPARE(result.cadenceAdjustment->message, QStringLiteral("Hourly is the fastest"));
    }

    // The branch form counts these two apart: a transport failure is a failed
    // write, a reply it cannot read a write that went through.
    void patchKeepsTransportAndShapeFailuresApart()
    {
        _f->api.onJson("PATCH", "/bios/input-streams/:id", 200, Json::array());
        QVERIFY_THROWS_EXCEPTION(ConnectionSettingsService::UnexpectedReply,
            runTask(service().patch(QStringLiteral("s1"), ConnectionStreamPatch {})));
        _f->api.onJson("PATCH", "/bios/input-streams/:id", 502, Json { { "message", "down" } });
        QVERIFY_THROWS_EXCEPTION(
            HttpError, runTask(service().patch(QStringLiteral("s1"), ConnectionStreamPatch {})));
    }

    void attachWidgetReadsItsOutcome_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("fails");
        QTest::newRow("no outcome") << R"({"subjectId":"x"})" << true << false;
        QTest::newRow("cloned") << R"({"outcome":"cloned"})" << true << false;
        QTest::newRow("reused") << R"({"outcome":"reused"})" << false << false;
        QTest::newRow("subjectCreated as text") << R"({"subjectCreated":"yes"})" << false << true;
        QTest::newRow("not an object") << R"([1])" << false << true;
    }
    void attachWidgetReadsItsOutcome()
    {
        QFETCH(QString, reply);
        QFETCH(bool, isNew);
        QFETCH(bool, fails);
        _f->api.onJson(
            "POST", "/bios/input-streams/:id/attach-widget", 200, Json::parse(reply.toStdString()));
        try {
            const AttachedWidget widget
                = runTask(service().attachWidget(QStringLiteral("s1"), QStringLiteral("North shop")));
            QVERIFY(!fails);
            QCOMPARE(widget.isNew(), isNew);
        } catch (const std::exception&) {
            QVERIFY(fails);
        }
        QVERIFY(_f->api.lastRequest().json() == (Json { { "subjectName", "North shop" } }));
    }
};

VESK_TEST_MAIN(TstConnectionSettingsService)
#include "tst_connection_settings_service.moc"
