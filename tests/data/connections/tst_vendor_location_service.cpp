#include "data/connections/vendor_location_service.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

// The vendor location calls: reading, the typed refusals by status and
// reason, the confirm body and the vendor's display name.
class TstVendorLocationService : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    VendorLocationService service() const { return VendorLocationService(_f->client.get()); }

    QString failureOf(bool confirm)
    {
        try {
            if (confirm)
                runTask(service().confirmMappings(QStringLiteral("c1"), {}));
            else
                runTask(service().fetchProposals(QStringLiteral("c1")));
        } catch (const VendorLocationConnectionNotFoundException&) {
            return QStringLiteral("not found");
        } catch (const VendorLocationUnsupportedProviderException&) {
            return QStringLiteral("unsupported");
        } catch (const VendorLocationPlaceNotOwnedException& e) {
            return QStringLiteral("not owned:") + e.offending.join(QLatin1Char(','));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what()).left(36);
        }
        return QStringLiteral("none");
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void proposalsAreReadAndPlacesFiltered()
    {
        _f->api.onJson("GET", "/bios/vendor-locations/:id/proposals", 200,
            Json::parse(R"({"provider":"google_business_profile","connectionId":"g/1",
                "places":[{"subjectId":"p1","name":"Harbour St"},{"subjectId":"","name":"Nameless"},
                          {"subjectId":"p3"},"junk"],
                "proposals":[{"vendorLocationKey":"v1","vendorDisplayName":"Harbour","proposedSubjectId":"p1",
                              "confidence":1,"currentlyConfirmedBy":"auto"},7]})"));
        const VendorLocationProposalsResult result = runTask(service().fetchProposals(QStringLiteral("g/1")));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/bios/vendor-locations/g%2F1/proposals"));
        QCOMPARE(result.provider, QStringLiteral("google_business_profile"));
        QCOMPARE(result.places.size(), 1);
        QCOMPARE(result.proposals.size(), 1);
        QCOMPARE(result.proposals.first().confidence, 1.0);
        QVERIFY(result.proposals.first().isAutoMatched());
    }

    void refusalsAreTyped_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("proposals 404") << false << 404 << "{}"
                                       << "not found";
        QTest::newRow("proposals 400") << false << 400 << "{}"
                                       << "unsupported";
        QTest::newRow("proposals not an object") << false << 200 << "[1]"
                                                 << "Unexpected proposals response shape";
        QTest::newRow("proposals number for text") << false << 200 << R"({"provider":5})"
                                                   << "provider";
        QTest::newRow("confirm 404") << true << 404 << "{}"
                                     << "not found";
        QTest::newRow("confirm place not owned")
            << true << 400 << R"({"reason":"place-not-owned","offending":["p1",2,"p9"]})"
            << "not owned:p1,p9";
        QTest::newRow("confirm place not owned, no list") << true << 400 << R"({"reason":"place-not-owned"})"
                                                          << "not owned:";
        QTest::newRow("confirm other 400") << true << 400 << R"({"reason":"other"})"
                                           << "unsupported";
        QTest::newRow("confirm not an object") << true << 200 << "\"ok\""
                                               << "Unexpected confirm response shape";
    }
    void refusalsAreTyped()
    {
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        _f->api.onJson(confirm ? "POST" : "GET",
            confirm ? "/bios/vendor-locations/:id/confirm" : "/bios/vendor-locations/:id/proposals", status,
            Json::parse(body.toStdString()));
        const QString seen = failureOf(confirm);
        QVERIFY2(seen.startsWith(expected) || seen.contains(expected), qPrintable(seen));
    }

    void confirmSendsEveryMemberOfEveryMapping()
    {
        _f->api.onJson("POST", "/bios/vendor-locations/:id/confirm", 200, Json { { "confirmed", 2 } });
        VendorLocationMappingInput branch { QStringLiteral("v1"), QStringLiteral("p1"),
            QStringLiteral("branch"), QStringLiteral("Harbour") };
        VendorLocationMappingInput whole { QStringLiteral("v2"), std::nullopt,
            QStringLiteral("whole_business"), QStringLiteral("Online") };
        const VendorLocationConfirmResult result
            = runTask(service().confirmMappings(QStringLiteral("c1"), { branch, whole }));
        QCOMPARE(result.confirmed, std::optional<qint64>(2));
        QCOMPARE(json::dump(_f->api.lastRequest().json()), json::dump(Json::parse(R"({"mappings":[
                {"vendorLocationKey":"v1","subjectId":"p1","answer":"branch","vendorDisplayName":"Harbour"},
                {"vendorLocationKey":"v2","subjectId":null,"answer":"whole_business","vendorDisplayName":"Online"}]})")));
    }

    void vendorNames_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("name");
        QTest::newRow("business profile") << "google_business_profile"
                                          << "Google Business Profile";
        QTest::newRow("play") << "google_play_console"
                              << "Google Play";
        QTest::newRow("empty") << ""
                               << "this account";
        QTest::newRow("other, odd underscores") << "_etsy__shop_"
                                                << "Etsy Shop";
    }
    void vendorNames()
    {
        QFETCH(QString, provider);
        QFETCH(QString, name);
        QCOMPARE(vendorDisplayNameForProvider(provider), name);
    }
};

VESK_TEST_MAIN(TstVendorLocationService)
#include "tst_vendor_location_service.moc"
