#include "connection_test_util.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

using Opened = ScriptedConsentWindow::Opened;

class TstOAuthConnectionService : public QObject {
    Q_OBJECT
    std::unique_ptr<ConnectionFixture> _f;

    QList<OAuthConnection> connectionsFor(const QByteArray& body)
    {
        _f->auth.on("GET", "/oauth/connections", [body](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } }, body);
        });
        return runTask(OAuthConnectionService::fetchConnections());
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<ConnectionFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void connectionListShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("providers");
        QTest::newRow("data") << QByteArray(R"({"data":[{"provider":"google"},{"provider":"slack"}]})")
                              << QStringList { "google", "slack" };
        QTest::newRow("connections") << QByteArray(R"({"connections":[{"provider":"reddit"}]})")
                                     << QStringList { "reddit" };
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << QStringList {};
        QTest::newRow("bare list") << QByteArray(R"([{"provider":"x"}])") << QStringList { "x" };
        QTest::newRow("element not object")
            << QByteArray(R"({"data":[{"provider":"x"},3]})") << QStringList {};
        QTest::newRow("html") << QByteArray("<html>oops</html>") << QStringList {};
    }
    void connectionListShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, providers);
        QStringList got;
        for (const OAuthConnection& c : connectionsFor(body))
            got << c.provider;
        QCOMPARE(got, providers);
        QCOMPARE(_f->auth.lastRequest("GET", "/oauth/connections").header("authorization"),
            QByteArray("Bearer at"));
    }

    void listFailuresAreLoggedAndEmpty()
    {
        _f->auth.onJson("GET", "/oauth/product-connections", 500, Json { { "error", "boom" } });
        QVERIFY(runTask(OAuthConnectionService::fetchProductConnections()).isEmpty());
        QVERIFY(_f->logged(QStringLiteral("[OAuthConnectionService] fetchProductConnections error: ")));

        _f->auth.onJson("GET", "/oauth/product-connections", 200,
            Json { { "data",
                Json::array({ Json { { "product", "google_youtube" }, { "connected", true } } }) } });
        const QList<ProductConnection> products = runTask(OAuthConnectionService::fetchProductConnections());
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first().status, QStringLiteral("connected"));
    }

    void listCallsUseTheRehearsalClientWhenInstalled()
    {
        FakeHost rehearsal;
        QVERIFY(rehearsal.start());
        rehearsal.onJson("GET", "/oauth/connections", 200,
            Json { { "data", Json::array({ Json { { "provider", "sim" } } }) } });
        EnvConfig::overrideBaseUrlsForTesting(_f->api.url().toString(), rehearsal.url().toString(),
            _f->api.url().toString(), _f->api.url().toString());
        DioClient simulated;
        runTask(simulated.init());
        OAuthConnectionService::setListClientOverride(&simulated);
        const QList<OAuthConnection> list = runTask(OAuthConnectionService::fetchConnections());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().provider, QStringLiteral("sim"));
        OAuthConnectionService::setListClientOverride(nullptr);
    }

    void connectSendsStateAndReadsTheCallback()
    {
        _f->serveInitiate(QStringLiteral("/oauth/consent/tok?flow=1"));
        _f->useWindow([](const QUrl& opened) {
            return ScriptedConsentWindow::callback(opened,
                { { "status", "success" }, { "connectionId", "c-9" }, { "pendingSelection", "true" },
                    { "extra", "kept" } });
        });
        const OAuthConnectResult result = runTask(
            OAuthConnectionService::connect(QStringLiteral("facebook"), QStringLiteral("meta_facebook")));

        const Json body = _f->auth.lastRequest("POST", "/oauth/initiate-connection").json();
        QVERIFY(body["provider"] == Json("facebook"));
        QVERIFY(body["product"] == Json("meta_facebook"));
        QVERIFY(body["origin"] == Json("APP"));
        QVERIFY(body["brand"] == Json(json::toStd(BrandConfig::brandKey())));
        QVERIFY(body["supportsPageSelection"] == Json(true));
        QCOMPARE(body["state"].get<std::string>().size(), size_t(32));

        QCOMPARE(_f->opened.size(), 1);
        const Opened& opened = _f->opened.first();
        QCOMPARE(opened.callbackScheme, BrandConfig::callbackUrlScheme());
        QCOMPARE(opened.timeout, std::chrono::seconds(300));
        QCOMPARE(opened.address.toString(QUrl::FullyEncoded),
            _f->auth.url().toString() + QStringLiteral("/oauth/consent/tok?flow=1&origin=APP&brand=")
                + BrandConfig::brandKey() + QStringLiteral("&state=")
                + json::toQString(body["state"].get<std::string>()));

        QCOMPARE(result.value("status"), QStringLiteral("success"));
        QCOMPARE(result.value("connectionId"), QStringLiteral("c-9"));
        QCOMPARE(result.value("pendingSelection"), QStringLiteral("true"));
        QCOMPARE(result.value("extra"), QStringLiteral("kept"));
        QCOMPARE(result.value("message"), QStringLiteral("Unknown result"));
        QCOMPARE(result.value("provider"), QStringLiteral("facebook"));
    }

    void connectWithoutProductAndBareCallback()
    {
        _f->serveInitiate(QStringLiteral("/oauth/consent/tok"));
        _f->useWindow([](const QUrl& opened) { return ScriptedConsentWindow::callback(opened, {}); });
        const OAuthConnectResult result
            = runTask(OAuthConnectionService::connect(QStringLiteral("linkedin")));
        QVERIFY(!_f->auth.lastRequest("POST", "/oauth/initiate-connection").json().contains("product"));
        QVERIFY(_f->opened.first().address.toString().contains(
            QStringLiteral("/oauth/consent/tok?origin=APP&brand=")));
        QCOMPARE(result.value("status"), QStringLiteral("error"));
        QCOMPARE(result.value("message"), QStringLiteral("Unknown result"));
        QCOMPARE(result.value("provider"), QStringLiteral("linkedin"));
    }

    void callbackWithoutOurStateIsRefused_data()
    {
        QTest::addColumn<bool>("withState");
        QTest::addColumn<QString>("forged"); // a state of its own, when not empty
        QTest::newRow("no state") << false << QString();
        QTest::newRow("other state") << false << QStringLiteral("forged-state");
        QTest::newRow("empty state") << false << QStringLiteral("");
    }
    void callbackWithoutOurStateIsRefused()
    {
        QFETCH(bool, withState);
        QFETCH(QString, forged);
        _f->serveInitiate();
        _f->useWindow([withState, forged](const QUrl& opened) {
            QList<QPair<QString, QString>> items { { "status", "success" }, { "connectionId", "c-evil" } };
            if (!forged.isNull())
                items.append({ "state", forged });
            return ScriptedConsentWindow::callback(opened, items, withState);
        });
        QVERIFY_THROWS_EXCEPTION(
            OAuthConnectRefused, runTask(OAuthConnectionService::connect(QStringLiteral("google"))));
        QVERIFY(_f->logged(QStringLiteral("does not carry this request's state")));
    }

    void eachRoundTripHasItsOwnState()
    {
        _f->serveInitiate();
        _f->useWindow([](const QUrl& opened) {
            return ScriptedConsentWindow::callback(opened, { { "status", "success" } });
        });
        runTask(OAuthConnectionService::connect(QStringLiteral("google")));
        runTask(OAuthConnectionService::connect(QStringLiteral("google")));
        QCOMPARE(_f->opened.size(), 2);
        QVERIFY(ScriptedConsentWindow::sentState(_f->opened.at(0).address)
            != ScriptedConsentWindow::sentState(_f->opened.at(1).address));
        // A callback replaying the first round trip's state answers no other.
        const QString first = ScriptedConsentWindow::sentState(_f->opened.at(0).address);
        _f->useWindow([first](const QUrl&) {
            QUrl url(BrandConfig::callbackUrlScheme()
                + QStringLiteral("://oauth-callback?status=success&state=") + first);
            return url;
        });
        QVERIFY_THROWS_EXCEPTION(
            OAuthConnectRefused, runTask(OAuthConnectionService::connect(QStringLiteral("google"))));
    }

    void onlyAddressesOnTheAuthHostAreOpened_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::newRow("user info trick") << QStringLiteral("@evil.example/consent");
        QTest::newRow("port trick") << QStringLiteral(":1/consent");
        QTest::newRow("host suffix") << QStringLiteral(".evil.example/consent");
        QTest::newRow("absolute") << QStringLiteral("https://evil.example/consent");
        QTest::newRow("garbage") << QStringLiteral("/consent path with spaces and % signs");
    }
    void onlyAddressesOnTheAuthHostAreOpened()
    {
        QFETCH(QString, redirect);
        _f->serveInitiate(redirect);
        _f->useWindow([](const QUrl& opened) {
            return ScriptedConsentWindow::callback(opened, { { "status", "success" } });
        });
        QVERIFY_THROWS_EXCEPTION(
            OAuthConnectRefused, runTask(OAuthConnectionService::connect(QStringLiteral("google"))));
        QVERIFY(_f->opened.isEmpty());
    }

    void allowedAddresses_data()
    {
        QTest::addColumn<QString>("authBase");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https same host") << "https://auth.example.com"
                                         << "https://auth.example.com/oauth/x" << true;
        QTest::newRow("http production host") << "http://auth.example.com"
                                              << "http://auth.example.com/oauth/x" << false;
        QTest::newRow("https other host") << "https://auth.example.com"
                                          << "https://auth.example.org/oauth/x" << false;
        QTest::newRow("https other port") << "https://auth.example.com"
                                          << "https://auth.example.com:8443/x" << false;
        QTest::newRow("http loopback") << "http://127.0.0.1:9998"
                                       << "http://127.0.0.1:9998/oauth/x" << true;
        QTest::newRow("http localhost") << "http://localhost:9998"
                                        << "http://localhost:9998/oauth/x" << true;
        QTest::newRow("scheme swap") << "https://auth.example.com"
                                     << "javascript://auth.example.com/x" << false;
    }
    void allowedAddresses()
    {
        QFETCH(QString, authBase);
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        EnvConfig::overrideBaseUrlsForTesting(
            _f->api.url().toString(), authBase, _f->api.url().toString(), _f->api.url().toString());
        QCOMPARE(OAuthConnectionService::isAllowedAuthorizationAddress(QUrl(address)), allowed);
    }

    void connectFailures()
    {
        // A reply without the token.
        _f->auth.onJson("POST", "/oauth/initiate-connection", 200, Json { { "redirectUrl", "/x" } });
        try {
            runTask(OAuthConnectionService::connect(QStringLiteral("google")));
            QFAIL("no failure");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to get connection token"));
        }
        // The initiate call fails: the client's error, and its toast.
        _f->auth.onJson("POST", "/oauth/initiate-connection", 500, Json { { "error", "down" } });
        QVERIFY(failureOf(OAuthConnectionService::connect(QStringLiteral("google"))));
        QVERIFY(_f->ui->count(QStringLiteral("toast:error:Server error")) == 1);
        QVERIFY(_f->opened.isEmpty());
    }

    void cancelAndTimeOut()
    {
        _f->serveInitiate();
        _f->useWindow([](const QUrl&) -> QUrl { throw WebAuthCancelled(); });
        try {
            runTask(OAuthConnectionService::connect(QStringLiteral("google")));
            QFAIL("no failure");
        } catch (const OAuthConnectCancelled& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("CANCELED")));
        }
        _f->useWindow([](const QUrl&) -> QUrl { throw WebAuthTimedOut(); });
        QVERIFY_THROWS_EXCEPTION(
            OAuthConnectTimedOut, runTask(OAuthConnectionService::connect(QStringLiteral("google"))));
    }

    void disconnectsAndEncodedSegments()
    {
        _f->auth.onJson("POST", "/oauth/disconnect-connection/:id", 200, Json { { "status", "success" } });
        QVERIFY(runTask(OAuthConnectionService::disconnectConnection(QStringLiteral("a/../b"))));
        const FakeRequest request = _f->auth.lastRequest("POST", "/oauth/disconnect-connection/:id");
        QCOMPARE(request.param(QStringLiteral("id")), QStringLiteral("a/../b"));
        QCOMPARE(request.rawPath.count(QLatin1Char('/')), 3); // the id stayed one segment

        _f->auth.onJson("POST", "/oauth/disconnect/:provider", 200, Json::object());
        QVERIFY(runTask(OAuthConnectionService::disconnectProvider(QStringLiteral("slack"))));
        _f->auth.onJson("POST", "/oauth/disconnect-product/:product", 404, Json::object());
        QVERIFY(!runTask(OAuthConnectionService::disconnectProduct(QStringLiteral("meta_ads"))));
        QVERIFY(_f->logged(QStringLiteral("[OAuthConnectionService] disconnectProduct error: ")));
    }

    void assetCalls()
    {
        _f->auth.onJson("GET", "/oauth/connections/:provider/available-assets", 200,
            Json { { "assets", Json::array({ Json { { "id", 7 }, { "name", "Shop" } } }) } });
        const OAuthAvailableAssetsResult assets
            = runTask(OAuthConnectionService::fetchAvailableAssets(QStringLiteral("facebook")));
        QCOMPARE(assets.assets.size(), 1);
        QCOMPARE(assets.assets.first().id, QStringLiteral("7"));

        _f->auth.onJson("POST", "/oauth/connections/:provider/attach-assets", 200, Json("not an object"));
        const OAuthAttachAssetsResult attached = runTask(OAuthConnectionService::attachAssets(
            QStringLiteral("facebook"), { QStringLiteral("7"), QStringLiteral("8") }));
        QCOMPARE(attached.attached, 0);
        QVERIFY(_f->auth.lastRequest("POST", "/oauth/connections/:provider/attach-assets").json()["assetIds"]
            == (Json::array({ "7", "8" })));

        _f->auth.onJson("GET", "/oauth/connections/:provider/available-assets", 404, Json::object());
        const std::optional<HttpError> error
            = failureOf(OAuthConnectionService::fetchAvailableAssets(QStringLiteral("facebook")));
        QVERIFY(error);
        QCOMPARE(error->status(), std::optional<int>(404));
    }
};

VESK_TEST_MAIN(TstOAuthConnectionService)
#include "tst_oauth_connection_service.moc"
