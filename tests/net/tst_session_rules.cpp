#include "net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace std::chrono_literals;

namespace {

// A sign-out that fails, as when the authentication service breaks.
class FailingTerminator : public SessionTerminator {
public:
    QCoro::Task<> signOut(QString) override
    {
        throw std::runtime_error("sign-out broke");
        co_return;
    }
    std::optional<QString> sessionUserId() const override { return std::nullopt; }
    QCoro::Task<> refreshSessionContext() override { co_return; }
};

// Answers every call a little later, with varying delays, as a keyring does,
// so that concurrent requests interleave at every store access. The delays
// cycle through 0 to 3 ms, or are drawn from 0 to `maxLagMs` with `seed`.
class LaggingSecureStore : public SecureStore {
public:
    explicit LaggingSecureStore(std::shared_ptr<MemorySecureStore> inner)
        : _inner(std::move(inner))
    { }
    LaggingSecureStore(std::shared_ptr<MemorySecureStore> inner, int maxLagMs, quint32 seed)
        : _inner(std::move(inner))
        , _random(seed)
        , _maxLagMs(maxLagMs)
    { }
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await lag();
        co_return co_await _inner->read(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        co_await lag();
        co_await _inner->write(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        co_await lag();
        co_await _inner->remove(key);
    }

private:
    QCoro::Task<> lag()
    {
        const int ms = _maxLagMs < 0 ? _calls++ % 4 : int(_random.bounded(_maxLagMs + 1));
        co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    }

    std::shared_ptr<MemorySecureStore> _inner;
    int _calls = 0;
    QRandomGenerator _random;
    int _maxLagMs = -1;
};

} // namespace

class TstSessionRules : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

    // Starts `n` GETs of `path` together and gives how many failed with 401
    // and how many succeeded.
    std::pair<int, int> getTogether(const QString& path, int n)
    {
        std::vector<QCoro::Task<HttpResponse>> tasks;
        for (int i = 0; i < n; ++i)
            tasks.push_back(_f->client->get(path));
        int refused = 0;
        int succeeded = 0;
        for (auto& task : tasks) {
            try {
                runTask(std::move(task));
                ++succeeded;
            } catch (const HttpError& e) {
                refused += e.status() == 401 ? 1 : 0;
            }
        }
        return { refused, succeeded };
    }

    bool tokensCleared()
    {
        return !_f->stored(TokenStore::accessTokenKey) && !_f->stored(TokenStore::refreshTokenKey)
            && !_f->stored(TokenStore::expiresAtKey);
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void expiredTokenIsRefreshedFirst_data()
    {
        QTest::addColumn<QString>("storedExpiry"); // seconds from now, or a literal text
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("9 s left") << "+9" << true;
        QTest::newRow("exactly 10 s left") << "+10" << false;
        QTest::newRow("11 s left") << "+11" << false;
        QTest::newRow("already past") << "-60" << true;
        QTest::newRow("not a number") << "soon" << true;
        QTest::newRow("missing") << "" << true;
    }
    void expiredTokenIsRefreshedFirst()
    {
        QFETCH(QString, storedExpiry);
        QFETCH(bool, refreshed);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        if (storedExpiry.isEmpty())
            runTask(_f->secure->remove(TokenStore::expiresAtKey));
        else if (storedExpiry.startsWith(QLatin1Char('+')) || storedExpiry.startsWith(QLatin1Char('-')))
            _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), storedExpiry.toLongLong());
        else
            runTask(_f->secure->write(TokenStore::expiresAtKey, storedExpiry));
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->api.onJson("GET", "/tasks", 200, Json::object());

        QCOMPARE(runTask(TokenStore::isAccessTokenExpired()), refreshed);
        runTask(_f->client->get(QStringLiteral("/tasks")));
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), refreshed ? 1 : 0);
        QCOMPARE(_f->api.lastRequest().header("authorization"),
            refreshed ? QByteArray("Bearer at-2") : QByteArray("Bearer at-1"));
    }

    void refreshRequestShape()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), 5);
        _f->serveRefresh(QStringLiteral("at-2"));
        QVERIFY(runTask(_f->client->attemptTokenRefresh()));
        const FakeRequest seen = _f->auth.lastRequest("POST", "/auth/refresh");
        QVERIFY(seen.json() == (Json { { "refresh_token", "rt-1" } }));
        QCOMPARE(seen.header("x-brand"), QByteArray("tarvenix"));
        QCOMPARE(seen.header("content-type"), QByteArray("application/json"));
        QVERIFY(!seen.hasHeader("authorization"));
        // The session context is read again in the background.
        QVERIFY(fakeWaitFor([&] { return _f->terminator->contextRefreshes == 1; }));
        const QString log = NetFixture::fileLog();
        QVERIFY(log.contains(QStringLiteral("[TOKEN_REFRESH] SUCCESS (expires_in: 600s)")));
        QVERIFY(!log.contains(QStringLiteral("rt-1")));
        QVERIFY(!log.contains(QStringLiteral("at-2")));
    }

    void refreshAnswers_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("expiresAt"); // milliseconds after now; "kept" or "gone"
        QTest::newRow("full pair") << FakeReply::json(
            200, Json { { "access_token", "at-2" }, { "refresh_token", "rt-2" }, { "expires_in", 600 } })
                                   << true << "at-2"
                                   << "rt-2"
                                   << "600000";
        QTest::newRow("no lifetime: one day")
            << FakeReply::json(200, Json { { "access_token", "at-2" }, { "refresh_token", "rt-2" } }) << true
            << "at-2"
            << "rt-2"
            << "86400000";
        QTest::newRow("no new refresh token keeps the old")
            << FakeReply::json(200, Json { { "access_token", "at-2" }, { "expires_in", 60 } }) << true
            << "at-2"
            << "rt-1"
            << "60000";
        QTest::newRow("empty access token")
            << FakeReply::json(200, Json { { "access_token", "" } }) << false << "at-1"
            << "rt-1"
            << "kept";
        QTest::newRow("lifetime of the wrong type")
            << FakeReply::json(200, Json { { "access_token", "at-2" }, { "expires_in", "600" } }) << false
            << "at-1"
            << "rt-1"
            << "kept";
        QTest::newRow("token of the wrong type")
            << FakeReply::json(200, Json { { "access_token", 5 } }) << false << "at-1"
            << "rt-1"
            << "kept";
        QTest::newRow("html page") << FakeReply::html(200, "<html>hi</html>") << false << "at-1"
                                   << "rt-1"
                                   << "kept";
        QTest::newRow("empty 200") << FakeReply::empty(200) << false << "at-1"
                                   << "rt-1"
                                   << "kept";
        QTest::newRow("other success")
            << FakeReply::json(201, Json { { "access_token", "at-2" } }) << false << "at-1"
            << "rt-1"
            << "kept";
        QTest::newRow("server error keeps tokens") << FakeReply::json(500, Json::object()) << false << "at-1"
                                                   << "rt-1"
                                                   << "kept";
        QTest::newRow("refused clears tokens")
            << FakeReply::json(401, Json { { "error", "invalid_grant" } }) << false << ""
            << ""
            << "gone";
        QTest::newRow("no answer") << FakeReply::drop() << false << "at-1"
                                   << "rt-1"
                                   << "kept";
    }
    void refreshAnswers()
    {
        QFETCH(FakeReply, answer);
        QFETCH(bool, result);
        QFETCH(QString, access);
        QFETCH(QString, refresh);
        QFETCH(QString, expiresAt);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), 5);
        const std::optional<QString> before = _f->stored(TokenStore::expiresAtKey);
        _f->auth.onReply("POST", "/auth/refresh", answer);

        QCOMPARE(runTask(_f->client->attemptTokenRefresh()), result);
        QCOMPARE(_f->stored(TokenStore::accessTokenKey).value_or(QString()), access);
        QCOMPARE(_f->stored(TokenStore::refreshTokenKey).value_or(QString()), refresh);
        const std::optional<QString> after = _f->stored(TokenStore::expiresAtKey);
        if (expiresAt == QLatin1String("kept"))
            QCOMPARE(after, before);
        else if (expiresAt == QLatin1String("gone"))
            QVERIFY(!after);
        else
            QCOMPARE(after, QString::number(_f->now + expiresAt.toLongLong()));
    }

    void withoutRefreshTokenNothingIsSent()
    {
        runTask(_f->secure->write(TokenStore::accessTokenKey, QStringLiteral("at-1")));
        QVERIFY(!runTask(_f->client->attemptTokenRefresh()));
        QVERIFY(!runTask(_f->client->ensureValidToken()));
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 0);

        // A token-related 401 then ends the session.
        _f->api.onJson("GET", "/data", 401, Json { { "message", "jwt expired" } });
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/data"))));
        QCOMPARE(_f->terminator->reasons, QStringList { QStringLiteral("dio_refresh_failed_after_401") });
        QCOMPARE(_f->ui->count(QStringLiteral("navigate:/login")), 1);
        QCOMPARE(_f->ui->count(QStringLiteral("expired:Session expired|Please log in again.|3000")), 1);
        // A 401 on an ordinary path also shows the network toast.
        QCOMPARE(_f->ui->count(QStringLiteral("toast:warning:Request failed. Please try again.")), 1);
    }

    void validTokenNeedsNoRefresh()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), 3600);
        QVERIFY(runTask(_f->client->ensureValidToken()));
        QCOMPARE(_f->auth.count(), 0);
    }

    void concurrentRequestsShareOneRefresh()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), 5);
        _f->auth.onReply("POST", "/auth/refresh",
            FakeReply::json(200, Json { { "access_token", "at-2" }, { "expires_in", 600 } }).after(100));
        _f->api.onJson("GET", "/tasks", 200, Json::object());

        const auto [refused, succeeded] = getTogether(QStringLiteral("/tasks"), 10);
        QCOMPARE(succeeded, 10);
        QCOMPARE(refused, 0);
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 1);
        for (const FakeRequest& r : _f->api.requests("GET", "/tasks"))
            QCOMPARE(r.header("authorization"), QByteArray("Bearer at-2"));
    }

    // A request whose expiry read was answered late, after a refresh had
    // already stored the new token and ended, joins that refresh instead of
    // starting a second one.
    void lateExpiryReadsShareOneRefresh()
    {
        _f->auth.onReply("POST", "/auth/refresh",
            FakeReply::json(200, Json { { "access_token", "at-2" }, { "expires_in", 600 } }));
        _f->api.onJson("GET", "/tasks", 200, Json::object());
        int runsWithOneRefresh = 0;
        for (quint32 run = 1; run <= 50; ++run) {
            _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), 5);
            SecureStore::setInstance(std::make_shared<LaggingSecureStore>(_f->secure, 6, run));
            const int before = _f->auth.count("POST", "/auth/refresh");
            const auto [refused, succeeded] = getTogether(QStringLiteral("/tasks"), 100);
            QCOMPARE(succeeded, 100);
            if (_f->auth.count("POST", "/auth/refresh") - before == 1)
                ++runsWithOneRefresh;
        }
        QCOMPARE(runsWithOneRefresh, 50);
        QVERIFY(_f->terminator->reasons.isEmpty());
    }

    void unauthorizedIsRefreshedAndRepeated()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->api.onSequence("GET", "/data",
            { FakeReply::json(401, Json { { "message", "Token expired" } }),
                FakeReply::json(200, Json { { "ok", true } }) });

        const HttpResponse r = runTask(_f->client->get(QStringLiteral("/data")));
        QCOMPARE(r.statusCode(), 200);
        QVERIFY(r.jsonObject() == (Json { { "ok", true } }));
        const QList<FakeRequest> seen = _f->api.requests("GET", "/data");
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].header("authorization"), QByteArray("Bearer at-1"));
        QCOMPARE(seen[1].header("authorization"), QByteArray("Bearer at-2"));
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 1);
        QVERIFY(_f->terminator->reasons.isEmpty());
    }

    // The toast is decided after the 401 rules: a refusal they mend is no
    // failure the user hears of, however many arrive at once.
    void mendedRefusalShowsNoToast()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->api.on("GET", "/data", [](const FakeRequest& request, FakeResponder& r) {
            if (request.header("authorization") == "Bearer at-2")
                r.json(200, Json { { "ok", true } });
            else
                r.json(401, Json { { "message", "Token expired" } });
        });
        const auto [refused, succeeded] = getTogether(QStringLiteral("/data"), 2);
        QCOMPARE(succeeded, 2);
        QCOMPARE(refused, 0);
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), 0);
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 1);
    }

    // 401s that arrive after the refresh has finished, for requests sent with
    // the old token, are repeated with the new one: one refresh in all.
    void lateRefusalsOfAnOldTokenShareOneRefresh()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->auth.onReply("POST", "/auth/refresh",
            FakeReply::json(200, Json { { "access_token", "at-2" }, { "expires_in", 600 } }).after(20));
        _f->api.on("GET", "/data", [](const FakeRequest& request, FakeResponder& r) {
            if (request.header("authorization") == "Bearer at-2") {
                r.json(200, Json { { "ok", true } });
                return;
            }
            // The refusals are spread over half a second.
            const int i = request.queryValue(QStringLiteral("i")).toInt();
            r.send(FakeReply::json(401, Json { { "message", "Token expired" } }).after(i * 5));
        });
        std::vector<QCoro::Task<HttpResponse>> tasks;
        for (int i = 0; i < 100; ++i)
            tasks.push_back(_f->client->get(QStringLiteral("/data?i=") + QString::number(i)));
        int succeeded = 0;
        for (auto& task : tasks) {
            try {
                runTask(std::move(task));
                ++succeeded;
            } catch (const HttpError&) { }
        }
        QCOMPARE(succeeded, 100);
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 1);
        QVERIFY(_f->terminator->reasons.isEmpty());
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), 0);
    }

    // Out-of-range lifetimes are clamped: the stored expiry stays ahead of
    // the clock and never wraps.
    void refreshLifetimeIsClamped_data()
    {
        QTest::addColumn<QByteArray>("expiresIn");
        QTest::addColumn<qint64>("seconds");
        const qint64 most = TokenStore::maxLifetimeSeconds;
        QTest::newRow("9e18") << QByteArray("9e18") << most;
        QTest::newRow("1.9e19, beyond 64 bits") << QByteArray("19000000000000000000") << most;
        QTest::newRow("1e300") << QByteArray("1e300") << most;
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << most;
        QTest::newRow("negative") << QByteArray("-5") << qint64(0);
        QTest::newRow("ordinary") << QByteArray("600") << qint64(600);
    }
    void refreshLifetimeIsClamped()
    {
        QFETCH(QByteArray, expiresIn);
        QFETCH(qint64, seconds);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), -60);
        _f->auth.onReply("POST", "/auth/refresh",
            FakeReply::text(
                200, "{\"access_token\":\"at-2\",\"expires_in\":" + expiresIn + "}", "application/json"));
        QVERIFY(runTask(_f->client->attemptTokenRefresh()));
        QCOMPARE(_f->stored(TokenStore::expiresAtKey),
            std::optional<QString>(QString::number(_f->now + seconds * 1000)));
    }

    void repeatedRefusalEndsSessionOnce_data()
    {
        QTest::addColumn<bool>("laggingStore");
        QTest::newRow("store answering at once") << false;
        QTest::newRow("store answering later") << true;
    }
    void repeatedRefusalEndsSessionOnce()
    {
        QFETCH(bool, laggingStore);
        if (laggingStore)
            SecureStore::setInstance(std::make_shared<LaggingSecureStore>(_f->secure));
        // The server takes every refresh but keeps refusing the endpoint.
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->auth.onReply("POST", "/auth/refresh",
            FakeReply::json(200, Json { { "access_token", "at-2" }, { "expires_in", 600 } }).after(50));
        _f->auth.onJson("POST", "/auth/logout", 200, Json::object());
        _f->api.onJson("GET", "/data", 401, Json { { "message", "Token expired" } });

        const auto [refused, succeeded] = getTogether(QStringLiteral("/data"), 10);
        QCOMPARE(refused, 10);
        QCOMPARE(succeeded, 0);
        QCOMPARE(_f->api.count("GET", "/data"), 20);
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 1);
        QCOMPARE(_f->auth.count("POST", "/auth/logout"), 1);
        QCOMPARE(_f->terminator->reasons, QStringList { QStringLiteral("dio_unauthorized_after_refresh") });
        QCOMPARE(_f->ui->count(QStringLiteral("navigate:/login")), 1);
        QCOMPARE(_f->ui->count(QStringLiteral("expired:")), 1);
        QVERIFY(tokensCleared());
    }

    void sessionEndingRefusals_data()
    {
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("tokensGoneBeforeSignOut");
        QTest::newRow("token of the other brand")
            << QByteArray("TOKEN_BRAND_MISMATCH") << "dio_token_brand_mismatch" << false;
        QTest::newRow("invalid token type")
            << QByteArray("Invalid_Token_Type") << "dio_invalid_token_type" << false;
        QTest::newRow("invalid refresh token")
            << QByteArray("invalid_refresh_token") << "dio_invalid_refresh_token" << true;
    }
    void sessionEndingRefusals()
    {
        QFETCH(QByteArray, error);
        QFETCH(QString, reason);
        QFETCH(bool, tokensGoneBeforeSignOut);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->auth.onJson("POST", "/auth/logout", 200, Json::object());
        _f->api.onJson("GET", "/data", 401, Json { { "error", error.toStdString() } });

        const auto [refused, succeeded] = getTogether(QStringLiteral("/data"), 3);
        QCOMPARE(refused, 3);
        QCOMPARE(_f->api.count("GET", "/data"), 3);
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 0);
        QCOMPARE(_f->terminator->reasons, QStringList { reason });
        QCOMPARE(_f->auth.count("POST", "/auth/logout"), 1);
        const FakeRequest logout = _f->auth.lastRequest("POST", "/auth/logout");
        if (tokensGoneBeforeSignOut) {
            QVERIFY(logout.json() == (Json { { "logout_all", false } }));
            QVERIFY(!logout.hasHeader("authorization"));
        } else {
            QVERIFY(logout.json() == (Json { { "refresh_token", "rt-1" }, { "logout_all", false } }));
            QCOMPARE(logout.header("authorization"), QByteArray("Bearer at-1"));
        }
        QVERIFY(tokensCleared());
        QCOMPARE(_f->ui->count(QStringLiteral("navigate:/login")), 1);
        QCOMPARE(_f->ui->count(QStringLiteral("expired:Session expired|Please log in again.|3000")), 1);
        const bool brand = reason == QLatin1String("dio_token_brand_mismatch");
        QCOMPARE(
            _f->ui->count(QStringLiteral(
                "wrongSession:Wrong app session|Your session is for a different app. Please sign in again.")),
            brand ? 1 : 0);
        QVERIFY(NetFixture::fileLog().contains(
            QStringLiteral("[LOGOUT] reason=") + reason.mid(4) + QStringLiteral(" path=/data")));
    }

    void unguardedPathsNeverRefreshOrSignOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("login") << "/auth/login";
        QTest::newRow("refresh") << "/auth/refresh";
        QTest::newRow("logout") << "/auth/logout";
        QTest::newRow("device registration") << "/push-notification/device";
    }
    void unguardedPathsNeverRefreshOrSignOut()
    {
        QFETCH(QString, path);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->auth.onJson("*", "*", 401, Json { { "error", "invalid_token_type" } });
        QVERIFY(failureOf(_f->client->post(DioClient::url(MicroserviceHost::auth, path), Json::object())));
        QCOMPARE(_f->auth.count(), 1);
        QVERIFY(_f->terminator->reasons.isEmpty());
        QCOMPARE(_f->stored(TokenStore::accessTokenKey), QStringLiteral("at-1"));
    }

    void refusalFromElsewhereLeavesSessionAlone()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->foreign.onJson("GET", "/blob", 401, Json { { "message", "Token expired" } });
        QVERIFY(failureOf(_f->client->get(_f->foreign.url(QStringLiteral("/blob")).toString())));
        QCOMPARE(_f->foreign.count(), 1);
        QVERIFY(!_f->foreign.lastRequest().hasHeader("authorization"));
        QCOMPARE(_f->auth.count(), 0);
        QVERIFY(_f->terminator->reasons.isEmpty());
    }

    void permissionRefusalKeepsSession_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("suppress");
        QTest::addColumn<QString>("shown"); // empty: nothing
        const QString fallback
            = QStringLiteral("denied:Access denied. You don't have permission to access this resource.");
        QTest::newRow("message as sent")
            << QByteArray(R"({"message":"Insufficient permissions for Reports"})") << false
            << "denied:Insufficient permissions for Reports";
        QTest::newRow("silenced") << QByteArray(R"({"message":"Insufficient permissions"})") << true << "";
        QTest::newRow("error when no message")
            << QByteArray(R"({"error":"Access denied"})") << false << "denied:Access denied";
        QTest::newRow("empty message")
            << QByteArray(R"({"message":"","code":"ROLE_REQUIRED"})") << false << fallback;
        QTest::newRow("text body") << QByteArray("Forbidden for your role") << false << fallback;
    }
    void permissionRefusalKeepsSession()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, suppress);
        QFETCH(QString, shown);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->api.onReply("GET", "/reports", FakeReply::text(401, answer, "application/json"));
        RequestOptions options;
        options.suppressErrorToast = suppress;
        const std::optional<HttpError> e = failureOf(_f->client->get(QStringLiteral("/reports"), options));
        QVERIFY(e);
        QCOMPARE(e->status(), std::optional<int>(401));
        QCOMPARE(_f->ui->count(QStringLiteral("denied:")), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty())
            QVERIFY2(_f->ui->events.contains(shown), qPrintable(_f->ui->events.join(QLatin1Char('\n'))));
        QCOMPARE(_f->auth.count(), 0);
        QVERIFY(_f->terminator->reasons.isEmpty());
        QCOMPARE(_f->stored(TokenStore::accessTokenKey), QStringLiteral("at-1"));
    }

    void refusedRefreshClearsTokensAndEndsSession()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->auth.onJson("POST", "/auth/refresh", 401, Json { { "error", "expired" } });
        _f->api.onJson("GET", "/data", 401, Json { { "message", "unauthorized" } });
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/data"))));
        QCOMPARE(_f->terminator->reasons, QStringList { QStringLiteral("dio_refresh_failed_after_401") });
        QVERIFY(tokensCleared());

        // The next request goes out without a bearer token.
        _f->api.onJson("GET", "/public", 200, Json::object());
        runTask(_f->client->get(QStringLiteral("/public")));
        QVERIFY(!_f->api.lastRequest("GET", "/public").hasHeader("authorization"));
    }

    void lateRefusalOfAnEndedSessionIsIgnored()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->auth.onJson("POST", "/auth/logout", 200, Json::object());
        FakeResponder held;
        _f->api.on("GET", "/slow", [&](const FakeRequest&, FakeResponder& r) { held = r; });
        _f->api.onJson("GET", "/fast", 401, Json { { "error", "invalid_token_type" } });

        QCoro::Task<HttpResponse> slow = _f->client->get(QStringLiteral("/slow"));
        QVERIFY(_f->api.waitForRequests("GET", "/slow", 1));
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/fast"))));
        QCOMPARE(_f->terminator->reasons.size(), 1);

        // The request sent with the ended session's token is refused late.
        held.json(401, Json { { "message", "jwt expired" } });
        QVERIFY(failureOf(std::move(slow)));
        QCOMPARE(_f->terminator->reasons.size(), 1);
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 0);
        QCOMPARE(_f->ui->count(QStringLiteral("navigate:")), 1);
    }

    void failedSignOutStillRemovesAccessToken()
    {
        _f->client->setSessionTerminator(std::make_shared<FailingTerminator>());
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->api.onJson("GET", "/data", 401, Json { { "error", "invalid_token_type" } });
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/data"))));
        QVERIFY(!_f->stored(TokenStore::accessTokenKey));
        QCOMPARE(_f->ui->count(QStringLiteral("navigate:/login")), 1);

        // The session can be ended again later.
        _f->storeTokens(QStringLiteral("at-3"), QStringLiteral("rt-3"));
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/data"))));
        QCOMPARE(_f->ui->count(QStringLiteral("navigate:/login")), 2);
    }

    void storeFailureCountsAsNoToken()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->secure->setFailure(QStringLiteral("keyring locked"));
        _f->api.onJson("GET", "/tasks", 200, Json::object());
        runTask(_f->client->get(QStringLiteral("/tasks")));
        QVERIFY(!_f->api.lastRequest().hasHeader("authorization"));
        QCOMPARE(_f->auth.count(), 0);
    }
};

VESK_TEST_MAIN(TstSessionRules)
#include "tst_session_rules.moc"
