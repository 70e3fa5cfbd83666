#include "auth/auth_exceptions.h"
#include "auth/session_context_cache.h"
#include "auth/user_service.h"
#include "auth_fixture.h"
#include "fake_wait.h"
#include "net/http_error.h"
#include "platform/fallback_secure_store.h"
#include "platform/settings_preferences_store.h"
#include "test_environment.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

const Json ownerSession = Json { { "userId", "u1" }, { "hasOwnWorkspace", true },
    { "ownWorkspace", { { "onboardingComplete", true } } }, { "teamMemberships", Json::array() } };

template<typename T> std::exception_ptr failureOf(QCoro::Task<T> task)
{
    try {
        run(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

std::optional<int> statusOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& e) {
        return e.status().value_or(0);
    } catch (...) { }
    return std::nullopt;
}

} // namespace

class TstAuthService : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthFixture> _f;

    void assertSignedOutAndStoredNothing()
    {
        QVERIFY(!_f->service->currentUser());
        QVERIFY(!_f->secure->contains(TokenStore::accessTokenKey));
        QVERIFY(!_f->secure->contains(TokenStore::refreshTokenKey));
        QVERIFY(!_f->secure->contains(AuthService::userIdKey));
        QVERIFY(!_f->prefs->contains(AuthService::userDataKey));
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<AuthFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    // --- E-mail and password ---------------------------------------------

    void emailSignInStoresUserAndTokens_data()
    {
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<bool>("refreshStored");
        QTest::addColumn<qint64>("lifetime"); // 0: no expiry written
        QTest::newRow("full pair") << R"({"access_token":"at","refresh_token":"rt","expires_in":600})" << true
                                   << qint64(600);
        QTest::newRow("no expires_in: one day")
            << R"({"access_token":"at","refresh_token":"rt"})" << true << qint64(86400);
        QTest::newRow("access token alone") << R"({"access_token":"at"})" << false << qint64(0);
    }
    void emailSignInStoresUserAndTokens()
    {
        QFETCH(QString, tokens);
        QFETCH(bool, refreshStored);
        QFETCH(qint64, lifetime);
        _f->markResetDone();
        run(_f->secure->write(TokenStore::expiresAtKey, QStringLiteral("42")));
        _f->prefs->setString(TeamContextViewModel::lastLeaderIdKey, QStringLiteral("old-leader"));
        Json body = *json::parse(tokens);
        body["user"] = AuthFixture::user();
        _f->serveLogin(body);

        const User user
            = run(_f->service->signInWithEmail(QStringLiteral("u1@x.test"), QStringLiteral("pa55")));

        QCOMPARE(user.id, QStringLiteral("u1"));
        QCOMPARE(_f->service->currentUser()->email, QStringLiteral("u1@x.test"));
        const FakeRequest sent = _f->auth.lastRequest("POST", "/auth/login");
        QCOMPARE(
            sent.json(), (Json { { "email", "u1@x.test" }, { "password", "pa55" }, { "origin", "mobile" } }));
        QCOMPARE(sent.header("x-brand"), QByteArray("tarvenix"));
        QCOMPARE(_f->stored(TokenStore::accessTokenKey), std::optional<QString>(QStringLiteral("at")));
        QCOMPARE(_f->stored(TokenStore::refreshTokenKey).has_value(), refreshStored);
        const QString expiry = _f->stored(TokenStore::expiresAtKey).value_or(QString());
        QCOMPARE(expiry, lifetime ? QString::number(_f->now + lifetime * 1000) : QStringLiteral("42"));
        QCOMPARE(_f->stored(AuthService::userIdKey), std::optional<QString>(QStringLiteral("u1")));
        QCOMPARE(User::fromJson(*json::parse(*_f->prefs->getString(AuthService::userDataKey))), user);
        QVERIFY(!_f->prefs->contains(TeamContextViewModel::lastLeaderIdKey));
    }

    void emailSignInFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status"); // 0: no answer at all
        QTest::newRow("wrong password") << "reply" << 401;
        QTest::newRow("server error") << "reply" << 500;
        QTest::newRow("unreachable host") << "down" << 0;
        QTest::newRow("answer without a user") << "no-user" << -1;
        QTest::newRow("answer with a wrong expiry type") << "bad-expiry" << -1;
    }
    void emailSignInFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        _f->markResetDone();
        if (kind == QLatin1String("reply"))
            _f->auth.onJson(
                "POST", "/auth/login", status, Json { { "message", "Invalid email or password" } });
        if (kind == QLatin1String("down"))
            _f->auth.stop();
        if (kind == QLatin1String("no-user"))
            _f->serveLogin(Json { { "access_token", "at" }, { "refresh_token", "rt" } });
        if (kind == QLatin1String("bad-expiry"))
            _f->serveLogin(
                Json { { "user", AuthFixture::user() }, { "access_token", "at" }, { "expires_in", "soon" } });

        const std::exception_ptr error
            = failureOf(_f->service->signInWithEmail(QStringLiteral("u1@x.test"), QStringLiteral("nope")));
        QVERIFY(error);
        if (status > 0)
            QCOMPARE(statusOf(error), std::optional<int>(status));
        if (status == 0)
            QCOMPARE(statusOf(error), std::optional<int>(0));
        QVERIFY(_f->debugLines.join(QLatin1Char('\n')).contains(QStringLiteral("Email sign in error: ")));
        assertSignedOutAndStoredNothing();
        // The sign-in page reports these failures itself.
        QVERIFY(!_f->ui->events.join(QLatin1Char(' ')).contains(QStringLiteral("toast:")));
    }

    void emailSignInOnTheOtherBrandShowsTheWrongAppDialog()
    {
        _f->auth.onJson("POST", "/auth/login", 403,
            Json { { "error", "brand_mismatch" }, { "registrationBrand", "nuvoro" },
                { "message", "Wrong app" } });
        const std::exception_ptr error
            = failureOf(_f->service->signInWithEmail(QStringLiteral("u1@x.test"), QStringLiteral("pw")));
        QCOMPARE(statusOf(error), std::optional<int>(403));
        QCOMPARE(_f->ui->events, QStringList { QStringLiteral("wrongApp:nuvoro") });
        assertSignedOutAndStoredNothing();
    }

    // --- Start-up ---------------------------------------------------------

    void initializeRestoresUserAndRefreshesAnExpiredToken()
    {
        _f->markResetDone();
        _f->prefs->setString(AuthService::userDataKey, QString::fromUtf8(json::dump(AuthFixture::user())));
        _f->storeTokens(QStringLiteral("at-old"), QStringLiteral("rt-old"), 5);
        _f->auth.onJson("POST", "/auth/refresh", 200,
            Json { { "access_token", "at-new" }, { "refresh_token", "rt-new" }, { "expires_in", 900 } });
        _f->serveSession(ownerSession);
        _f->prefs->setString(TeamContextViewModel::lastLeaderIdKey, QStringLiteral("stale-leader"));

        run(_f->service->initialize());

        QVERIFY(_f->service->isInitialized());
        QCOMPARE(_f->service->currentUser()->id, QStringLiteral("u1"));
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 1);
        QCOMPARE(
            _f->auth.lastRequest("POST", "/auth/refresh").json(), (Json { { "refresh_token", "rt-old" } }));
        QCOMPARE(_f->stored(TokenStore::accessTokenKey), std::optional<QString>(QStringLiteral("at-new")));
        QCOMPARE(_f->api.lastRequest("GET", "/auth/me").header("authorization"), QByteArray("Bearer at-new"));
        QCOMPARE(_f->service->sessionContext()->userId, QStringLiteral("u1"));
        QCOMPARE(_f->stored(AuthService::userIdKey), std::optional<QString>(QStringLiteral("u1")));
        QVERIFY(!_f->prefs->contains(TeamContextViewModel::lastLeaderIdKey));
        QVERIFY(_f->debugLines.contains(QStringLiteral("[AuthService] Initialized - authenticated: true")));

        // The refresh also reads the session context again in the background.
        QTRY_COMPARE(_f->api.count("GET", "/auth/me"), 2);
        // Once per process.
        run(_f->service->initialize());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("GET", "/auth/me"), 2);
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), 1);
    }

    void initializeKeepsTheUserWhenRefreshAndContextFail()
    {
        _f->markResetDone();
        _f->prefs->setString(AuthService::userDataKey, QString::fromUtf8(json::dump(AuthFixture::user())));
        _f->storeTokens(QStringLiteral("at-old"), QStringLiteral("rt-old"), -60);
        _f->auth.onJson("POST", "/auth/refresh", 500, Json::object());
        _f->api.onJson("GET", "/auth/me", 503, Json::object());

        run(_f->service->initialize());

        QVERIFY(_f->service->currentUser());
        QVERIFY(!_f->service->sessionContext());
        QCOMPARE(_f->api.count("GET", "/auth/me"), 3);
        QVERIFY(_f->prefs->contains(AuthService::userDataKey));
    }

    void initializeClearsStorageForAnUnreadableStoredUser()
    {
        _f->markResetDone();
        _f->prefs->setString(AuthService::userDataKey, QStringLiteral(R"({"id":"u1"})"));
        _f->prefs->setString(TeamContextViewModel::lastLeaderIdKey, QStringLiteral("L1"));
        _f->prefs->setString(QStringLiteral("scope.L1"), QStringLiteral("subject-1"));
        run(_f->service->initialize());
        QVERIFY(!_f->service->currentUser());
        QVERIFY(!_f->prefs->contains(AuthService::userDataKey));
        QVERIFY(!_f->prefs->contains(TeamContextViewModel::lastLeaderIdKey));
        QVERIFY(!_f->prefs->contains(QStringLiteral("scope.L1")));
        QVERIFY(_f->service->isInitialized());
    }

    void initializeWithoutStoredUserSignsInWithTheStoredToken()
    {
        _f->markResetDone();
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->serveProfile(AuthFixture::user(QStringLiteral("u7"), QStringLiteral("u7@x.test")));
        run(_f->service->initialize());
        QCOMPARE(_f->service->currentUser()->id, QStringLiteral("u7"));
        QCOMPARE(_f->stored(AuthService::userIdKey), std::optional<QString>(QStringLiteral("u7")));
    }

    void autoLoginWithAnUnreadableProfileClearsTheTokens()
    {
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->api.onJson("GET", "/user/profile", 200, Json { { "user", { { "id", "u1" } } } });
        QVERIFY(!run(_f->service->tryAutoLogin()));
        QVERIFY(!_f->secure->contains(TokenStore::accessTokenKey));
        QVERIFY(!_f->secure->contains(TokenStore::refreshTokenKey));
        QVERIFY(!_f->service->currentUser());
    }

    void oneTimeResetRemovesOnlyThisApplicationsEntries()
    {
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        run(_f->secure->write(AuthService::userIdKey, QStringLiteral("u1")));
        run(_f->secure->write(QStringLiteral("other-app-password"), QStringLiteral("keep me")));

        run(_f->service->initialize());

        QVERIFY(!_f->secure->contains(TokenStore::accessTokenKey));
        QVERIFY(!_f->secure->contains(TokenStore::refreshTokenKey));
        QVERIFY(!_f->secure->contains(TokenStore::expiresAtKey));
        QVERIFY(!_f->secure->contains(AuthService::userIdKey));
        QCOMPARE(_f->stored(QStringLiteral("other-app-password")),
            std::optional<QString>(QStringLiteral("keep me")));
        QCOMPARE(_f->prefs->getBool(AuthService::resetMarkerKey), std::optional<bool>(true));
        QCOMPARE(_f->api.count("GET", "/user/profile"), 0);

        // The next start keeps what the user signed in with.
        AuthService next(*_f->client);
        _f->storeTokens(QStringLiteral("at2"), QStringLiteral("rt2"));
        _f->serveProfile();
        run(next.initialize());
        QCOMPARE(_f->stored(TokenStore::accessTokenKey), std::optional<QString>(QStringLiteral("at2")));
        QVERIFY(next.currentUser());
    }

    // Once the reset has emptied the store, there is no token to sign in
    // with: the start goes on without asking the keyring for one.
    void aStoreJustResetIsNotAskedForAToken()
    {
        class CountingReads : public MemorySecureStore {
        public:
            int reads = 0;
            QCoro::Task<std::optional<QString>> read(QString key) override
            {
                ++reads;
                return MemorySecureStore::read(std::move(key));
            }
        };
        auto store = std::make_shared<CountingReads>();
        SecureStore::setInstance(store);
        run(store->write(TokenStore::accessTokenKey, QStringLiteral("at")));
        _f->serveProfile();

        run(_f->service->initialize());

        QCOMPARE(store->reads, 0);
        QVERIFY(!store->contains(TokenStore::accessTokenKey));
        QVERIFY(!_f->service->currentUser());
        QVERIFY(_f->service->isInitialized());
        QCOMPARE(_f->api.count("GET", "/user/profile"), 0);
        SecureStore::setInstance(_f->secure);
    }

    // A preferences file that cannot be read (or whose marker cannot be
    // kept) would run the reset at every start and sign the user out each
    // time: then it does not run at all, also when the start-up asks for it
    // ahead.
    void oneTimeResetNeedsReliablePreferences_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("askedAhead");
        QTest::newRow("unreadable file") << false << false;
        QTest::newRow("marker cannot be written") << true << false;
        QTest::newRow("unreadable file, asked ahead") << false << true;
        QTest::newRow("marker cannot be written, asked ahead") << true << true;
    }
    void oneTimeResetNeedsReliablePreferences()
    {
        QFETCH(bool, readable);
        QFETCH(bool, askedAhead);
        class UnreliablePreferences : public MemoryPreferencesStore {
        public:
            bool readable = false;
            bool wrote = false;
            bool isReliable() const override { return readable && !wrote; }

        protected:
            void changed(const QString&, const QVariant*) override { wrote = true; }
        };
        auto prefs = std::make_shared<UnreliablePreferences>();
        prefs->readable = readable;
        PreferencesStore::setInstance(prefs);
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        run(_f->secure->write(AuthService::userIdKey, QStringLiteral("u1")));
        _f->serveProfile();
        if (askedAhead) {
            AuthService::beginSecureStoreResetAhead();
            AuthService::beginSecureStoreRemovalsAhead();
        }

        run(_f->service->initialize());

        QCOMPARE(_f->stored(TokenStore::accessTokenKey), std::optional<QString>(QStringLiteral("at")));
        QCOMPARE(_f->stored(TokenStore::refreshTokenKey), std::optional<QString>(QStringLiteral("rt")));
        QVERIFY(_f->debugLines.filter(QStringLiteral("One-time keychain reset skipped")).size() == 1);
        PreferencesStore::setInstance(_f->prefs);
    }

    // The marker says "done" only once every entry the reset removes is
    // gone, so a start that stops in between runs the reset again; one that
    // found the reset begun (false) finishes it.
    // Begun ahead at the start of the start-up, the reset writes its
    // "under way" marker once; its removals, asked for ahead, run before
    // initialize() when that marker was written ahead, and are waited for.
    void oneTimeResetIsMarkedDoneOnlyAfterTheRemoval_data()
    {
        QTest::addColumn<bool>("begunBefore");
        QTest::addColumn<bool>("begunAhead");
        QTest::addColumn<bool>("removalsAskedAhead");
        QTest::addColumn<bool>("removedAhead");
        QTest::addColumn<int>("underWayWrites");
        QTest::newRow("first start") << false << false << false << false << 1;
        QTest::newRow("first start, begun ahead") << false << true << false << false << 1;
        QTest::newRow("first start, removals ahead") << false << true << true << true << 1;
        QTest::newRow("removals asked ahead without the marker") << false << false << true << false << 1;
        QTest::newRow("previous start stopped during the reset") << true << false << false << false << 2;
        QTest::newRow("previous start stopped, begun ahead") << true << true << false << false << 2;
        QTest::newRow("previous start stopped, removals asked ahead") << true << true << true << false << 2;
    }
    void oneTimeResetIsMarkedDoneOnlyAfterTheRemoval()
    {
        QFETCH(bool, begunBefore);
        QFETCH(bool, begunAhead);
        QFETCH(bool, removalsAskedAhead);
        QFETCH(bool, removedAhead);
        QFETCH(int, underWayWrites);
        class WatchingPreferences : public MemoryPreferencesStore {
        public:
            std::shared_ptr<MemorySecureStore> secure;
            QStringList entriesLeftWhenDone;
            int underWayWrites = 0;

        protected:
            void changed(const QString& key, const QVariant* value) override
            {
                if (key == AuthService::resetMarkerKey && value && !value->toBool())
                    ++underWayWrites;
                if (key != AuthService::resetMarkerKey || !value || !value->toBool())
                    return;
                for (const QString& entry :
                    { TokenStore::accessTokenKey, TokenStore::refreshTokenKey, AuthService::userIdKey })
                    if (secure->contains(entry))
                        entriesLeftWhenDone.append(entry);
            }
        };
        auto prefs = std::make_shared<WatchingPreferences>();
        prefs->secure = _f->secure;
        if (begunBefore)
            prefs->setBool(AuthService::resetMarkerKey, false);
        PreferencesStore::setInstance(prefs);
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        run(_f->secure->write(AuthService::userIdKey, QStringLiteral("u1")));
        if (begunAhead) {
            AuthService::beginSecureStoreResetAhead();
            QCOMPARE(prefs->getBool(AuthService::resetMarkerKey), std::optional<bool>(false));
            QVERIFY(_f->secure->contains(TokenStore::accessTokenKey));
        }
        if (removalsAskedAhead) {
            AuthService::beginSecureStoreRemovalsAhead();
            QCoreApplication::processEvents();
            QCOMPARE(_f->secure->contains(TokenStore::accessTokenKey), !removedAhead);
            QCOMPARE(_f->secure->contains(AuthService::userIdKey), !removedAhead);
            QCOMPARE(prefs->entriesLeftWhenDone, QStringList());
        }

        run(_f->service->initialize());

        QCOMPARE(prefs->getBool(AuthService::resetMarkerKey), std::optional<bool>(true));
        QCOMPARE(prefs->entriesLeftWhenDone, QStringList());
        QCOMPARE(prefs->underWayWrites, underWayWrites);
        QVERIFY(!_f->secure->contains(TokenStore::accessTokenKey));
        PreferencesStore::setInstance(_f->prefs);
    }

    void oneTimeResetMarkerIsKeptOnDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("preferences.ini"));
        PreferencesStore::setInstance(std::make_shared<SettingsPreferencesStore>(file));
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));

        run(_f->service->initialize());
        PreferencesStore::setInstance(_f->prefs);

        QVERIFY(!_f->secure->contains(TokenStore::accessTokenKey));
        QCOMPARE(
            SettingsPreferencesStore(file).getBool(AuthService::resetMarkerKey), std::optional<bool>(true));
    }

    // A keyring that refuses to store the tokens (its prompt cancelled)
    // does not stop the sign-in: the tokens live in memory, and the user is
    // told once that the sign-in will not be remembered.
    void refusingKeyringStillSignsIn()
    {
        class RefusingKeyring : public MemorySecureStore {
        public:
            QCoro::Task<> write(QString, QString) override
            {
                throw SecureStoreError("the keyring prompt was dismissed");
                co_return;
            }
        };
        auto store = std::make_shared<FallbackSecureStore>(std::make_shared<RefusingKeyring>());
        SecureStore::setInstance(store);
        _f->markResetDone();
        Json body = { { "access_token", "at" }, { "refresh_token", "rt" }, { "expires_in", 600 },
            { "user", AuthFixture::user() } };
        _f->serveLogin(body);

        const User user
            = run(_f->service->signInWithEmail(QStringLiteral("u1@x.test"), QStringLiteral("pa55")));
        QCOMPARE(user.id, QStringLiteral("u1"));
        QCOMPARE(run(SecureStore::instance().read(TokenStore::accessTokenKey)),
            std::optional<QString>(QStringLiteral("at")));
        QVERIFY(store->keepsValuesInMemoryOnly());
        run(_f->service->signInWithEmail(QStringLiteral("u1@x.test"), QStringLiteral("pa55")));
        QCOMPARE(_f->ui->events.filter(QStringLiteral("keyring")).size(), 1);
        SecureStore::setInstance(_f->secure);
    }

    void oneTimeResetIsMarkedEvenWhenTheStoreFails_data()
    {
        QTest::addColumn<bool>("removalsAhead");
        QTest::newRow("removals in initialize()") << false;
        QTest::newRow("removals ahead") << true;
    }
    void oneTimeResetIsMarkedEvenWhenTheStoreFails()
    {
        QFETCH(bool, removalsAhead);
        _f->secure->setFailure(QStringLiteral("keyring locked"));
        if (removalsAhead) {
            AuthService::beginSecureStoreResetAhead();
            AuthService::beginSecureStoreRemovalsAhead();
            QCOMPARE(_f->prefs->getBool(AuthService::resetMarkerKey), std::optional<bool>(false));
        }
        run(_f->service->initialize());
        QCOMPARE(_f->prefs->getBool(AuthService::resetMarkerKey), std::optional<bool>(true));
        QVERIFY(_f->debugLines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("[AuthService] Keychain migration failed: ")));
        QVERIFY(!_f->service->currentUser());
    }

    void tokenExpiry_data()
    {
        QTest::addColumn<QString>("stored"); // "-": missing; "{n}": now + n ms
        QTest::addColumn<bool>("expired");
        QTest::newRow("missing") << "-" << true;
        QTest::newRow("not a number") << "tomorrow" << true;
        QTest::newRow("9.999 s ahead") << "{9999}" << true;
        QTest::newRow("exactly 10 s ahead") << "{10000}" << false;
        QTest::newRow("an hour ahead") << "{3600000}" << false;
        QTest::newRow("in the past") << "{-1}" << true;
    }
    void tokenExpiry()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expired);
        if (stored.startsWith(QLatin1Char('{')))
            stored = QString::number(_f->now + stored.mid(1, stored.size() - 2).toLongLong());
        if (stored != QLatin1String("-"))
            run(_f->secure->write(TokenStore::expiresAtKey, stored));
        QCOMPARE(run(_f->service->isAccessTokenExpired()), expired);
    }

    void storeFailuresNeverEndTheApplication()
    {
        _f->secure->setFailure(QStringLiteral("keyring locked"));
        QVERIFY(run(_f->service->isAccessTokenExpired()));
        QVERIFY(!run(_f->service->getAccessToken()));
        run(_f->service->clearTokens());
        QVERIFY(failureOf(_f->service->storeTokenPair(QStringLiteral("a"), 60, QStringLiteral("r"))));
    }

    // --- Session context --------------------------------------------------

    void sessionContextReads_data()
    {
        QTest::addColumn<QList<FakeReply>>("replies");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("storageCleared");
        const FakeReply ok = FakeReply::json(200, Json { { "status", "success" }, { "data", ownerSession } });
        QTest::newRow("first attempt") << QList<FakeReply> { ok } << 1 << true << false;
        QTest::newRow("not success, then success")
            << QList<FakeReply> { FakeReply::json(200, Json { { "status", "pending" } }), ok } << 2 << true
            << false;
        QTest::newRow("unreadable data counts as a failed attempt") << QList<FakeReply> {
            FakeReply::json(200, Json { { "status", "success" }, { "data", { { "userId", 5 } } } }), ok
        } << 2 << true << false;
        QTest::newRow("three failures")
            << QList<FakeReply> { FakeReply::json(502, Json::object()) } << 3 << false << false;
        QTest::newRow("HTML error page")
            << QList<FakeReply> { FakeReply::html(200, "<html>oops</html>") } << 3 << false << false;
        QTest::newRow("403 stops at once")
            << QList<FakeReply> { FakeReply::json(403, Json { { "error", "forbidden" } }) } << 1 << false
            << true;
    }
    void sessionContextReads()
    {
        QFETCH(QList<FakeReply>, replies);
        QFETCH(int, attempts);
        QFETCH(bool, read);
        QFETCH(bool, storageCleared);
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->prefs->setString(AuthService::userDataKey, QStringLiteral("{}"));
        _f->api.onSequence("GET", "/auth/me", replies);

        const std::optional<SessionContext> context = run(_f->service->fetchSessionContextWithRetry());

        QCOMPARE(context.has_value(), read);
        QCOMPARE(_f->service->sessionContext().has_value(), read);
        QCOMPARE(_f->api.count("GET", "/auth/me"), attempts);
        QCOMPARE(!_f->prefs->contains(AuthService::userDataKey), storageCleared);
        QVERIFY(_f->secure->contains(TokenStore::accessTokenKey));
    }

    void unauthorizedSessionReadStopsAtOnce()
    {
        // The client's own 401 rules run first: with no refresh token they
        // end the session, and the read stops without another attempt.
        _f->storeTokens(QStringLiteral("at"), QString());
        _f->prefs->setString(AuthService::userDataKey, QStringLiteral("{}"));
        _f->api.onJson("GET", "/auth/me", 401, Json { { "error", "unauthorized" } });
        QVERIFY(!run(_f->service->fetchSessionContextWithRetry(3)));
        QCOMPARE(_f->api.count("GET", "/auth/me"), 1);
        QVERIFY(!_f->prefs->contains(AuthService::userDataKey));
    }

    void noSessionReadWithoutAToken()
    {
        _f->serveSession(ownerSession);
        QVERIFY(!run(_f->service->fetchSessionContextWithRetry()));
        QCOMPARE(_f->api.count(), 0);
    }

    void consentIsAppliedOnlyToAHeldContext()
    {
        AiConsentStatus consent;
        consent.granted = true;
        _f->service->applyAiConsent(consent);
        QVERIFY(!_f->service->sessionContext());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->serveSession(ownerSession);
        QVERIFY(run(_f->service->fetchSessionContext()));
        _f->service->applyAiConsent(consent);
        QVERIFY(_f->service->sessionContext()->aiConsent->granted);
        QCOMPARE(_f->service->sessionContext()->userId, QStringLiteral("u1"));
    }

    void sessionCacheKeepsAContextFor300Seconds_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<int>("reads");
        QTest::newRow("299.9 s") << qint64(299'900) << 1;
        QTest::newRow("300 s") << qint64(300'000) << 2;
    }
    void sessionCacheKeepsAContextFor300Seconds()
    {
        QFETCH(qint64, ageMs);
        QFETCH(int, reads);
        qint64 clock = 5'000'000;
        SessionContextCache::setClockForTesting([&clock] { return clock; });
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->serveSession(ownerSession);
        QVERIFY(run(SessionContextCache::getSessionContext(*_f->service)));
        clock += ageMs;
        QVERIFY(run(SessionContextCache::getSessionContext(*_f->service)));
        QCOMPARE(_f->api.count("GET", "/auth/me"), reads);

        // A failed read after expiry answers nothing, not the stale entry.
        clock += 400'000;
        _f->api.onJson("GET", "/auth/me", 500, Json::object());
        QVERIFY(!run(SessionContextCache::getSessionContext(*_f->service)));
    }

    // --- Sign-out ---------------------------------------------------------

    void signOutOrderOfEffects()
    {
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        run(_f->secure->write(AuthService::userIdKey, QStringLiteral("u1")));
        _f->prefs->setString(AuthService::userDataKey, QString::fromUtf8(json::dump(AuthFixture::user())));
        _f->prefs->setString(TeamContextViewModel::lastLeaderIdKey, QStringLiteral("L1"));
        _f->prefs->setString(QStringLiteral("scope.L1"), QStringLiteral("s1"));
        _f->prefs->setString(QStringLiteral("profile_data"), QStringLiteral("{}"));
        _f->prefs->setInt(QStringLiteral("profile_data_time"), 1);
        _f->serveSession(ownerSession);
        QVERIFY(run(_f->service->fetchSessionContext()));
        _f->serveProfile();
        QVERIFY(run(_f->service->tryAutoLogin()));
        authState().setAuthenticated(true);

        QStringList seenByServer;
        _f->auth.on("POST", "/auth/logout", [this, &seenByServer](const FakeRequest&, FakeResponder& r) {
            // What has already happened when the server is told.
            seenByServer << (_f->service->currentUser() ? "user" : "no user")
                         << (_f->service->sessionContext() ? "context" : "no context")
                         << (authState().isAuthenticated() ? "signed in" : "signed out")
                         << (_f->secure->contains(TokenStore::accessTokenKey) ? "tokens" : "no tokens")
                         << (_f->prefs->contains(AuthService::userDataKey) ? "stored user"
                                                                           : "no stored user");
            r.json(500, Json { { "error", "boom" } });
        });

        run(_f->service->signOut(QStringLiteral("user_manual_drawer")));

        QCOMPARE(
            seenByServer, (QStringList { "no user", "no context", "signed out", "tokens", "stored user" }));
        const FakeRequest logout = _f->auth.lastRequest("POST", "/auth/logout");
        QCOMPARE(logout.json(), (Json { { "refresh_token", "rt" }, { "logout_all", false } }));
        QCOMPARE(logout.header("authorization"), QByteArray("Bearer at"));
        for (const QString& key :
            { TokenStore::accessTokenKey, TokenStore::refreshTokenKey, TokenStore::expiresAtKey })
            QVERIFY2(!_f->secure->contains(key), qPrintable(key));
        for (const QString& key :
            { AuthService::userDataKey, TeamContextViewModel::lastLeaderIdKey, QStringLiteral("scope.L1"),
                QStringLiteral("profile_data"), QStringLiteral("profile_data_time") })
            QVERIFY2(!_f->prefs->contains(key), qPrintable(key));
        // Kept for the diagnostics of the next start; the next sign-in overwrites it.
        QVERIFY(_f->secure->contains(AuthService::userIdKey));
        QVERIFY(_f->debugLines.contains(QStringLiteral("[AuthService] Signing out...")));
    }

    void signOutWithNothingStoredStillTellsTheServer()
    {
        _f->auth.onJson("POST", "/auth/logout", 200, Json::object());
        run(_f->service->signOut(QStringLiteral("account_deletion")));
        const FakeRequest logout = _f->auth.lastRequest("POST", "/auth/logout");
        QCOMPARE(logout.json(), (Json { { "logout_all", false } }));
        QVERIFY(!logout.hasHeader("authorization"));
    }

    void signOutWithTheServerUnreachable()
    {
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->auth.stop();
        run(_f->service->signOut(QStringLiteral("user_manual_drawer")));
        QVERIFY(!_f->secure->contains(TokenStore::accessTokenKey));
    }

    void expiredSessionEndsThroughTheService()
    {
        _f->markResetDone();
        run(_f->service->initialize());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->serveProfile();
        QVERIFY(run(_f->service->tryAutoLogin()));
        _f->api.onJson("GET", "/tasks", 401, Json { { "error", "invalid_token_type" } });
        _f->auth.onJson("POST", "/auth/logout", 200, Json::object());
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/tasks"))));
        QVERIFY(!_f->service->currentUser());
        QVERIFY(!_f->secure->contains(TokenStore::accessTokenKey));
        QCOMPARE(_f->auth.count("POST", "/auth/logout"), 1);
        QVERIFY(_f->ui->events.contains(QStringLiteral("navigate:/login")));
    }

    // --- Web sign-in --------------------------------------------------------

    void webSignInAcceptsOnlyTheStateItSent_data()
    {
        QTest::addColumn<QString>("callback"); // {state}: the state that was sent
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("pending");
        QTest::newRow("right state") << "tarvenix-auth://?access_token=at&refresh_token=rt&state={state}"
                                     << true << true << false;
        QTest::newRow("right state, access token only")
            << "tarvenix-auth://?access_token=at&state={state}" << true << true << false;
        QTest::newRow("wrong state") << "tarvenix-auth://?access_token=at&refresh_token=rt&state=forged"
                                     << false << false << false;
        QTest::newRow("no state") << "tarvenix-auth://?access_token=at&refresh_token=rt" << false << false
                                  << false;
        QTest::newRow("empty state") << "tarvenix-auth://?access_token=at&state=" << false << false << false;
        QTest::newRow("temporary account, right state")
            << "tarvenix-auth://?isTemporary=true&state={state}" << true << false << true;
        QTest::newRow("temporary account, wrong state")
            << "tarvenix-auth://?isTemporary=true&state=forged&access_token=at" << false << false << false;
        QTest::newRow("temporary account without state")
            << "tarvenix-auth://?isTemporary=true" << false << false << false;
        QTest::newRow("right state, no token") << "tarvenix-auth://?state={state}" << false << false << false;
    }
    void webSignInAcceptsOnlyTheStateItSent()
    {
        QFETCH(QString, callback);
        QFETCH(bool, result);
        QFETCH(bool, signedIn);
        QFETCH(bool, pending);
        _f->serveProfile();
        QList<QUrl> opened;
        _f->useWebAuthenticator(
            [callback](const QUrl& address) {
                QString text = callback;
                return QUrl(
                    text.replace(QStringLiteral("{state}"), ScriptedAuthenticator::sentState(address)));
            },
            &opened);

        QCOMPARE(run(_f->service->signInWithProvider(QStringLiteral("microsoft-signin"))), result);

        QCOMPARE(opened.size(), 1);
        QCOMPARE(_f->service->currentUser().has_value(), signedIn);
        QCOMPARE(_f->secure->contains(TokenStore::accessTokenKey), signedIn);
        QCOMPARE(_f->prefs->contains(AuthService::userDataKey), signedIn);
        QCOMPARE(_f->service->pendingSignInState().has_value(), pending);
        if (pending)
            QCOMPARE(*_f->service->pendingSignInState(), ScriptedAuthenticator::sentState(opened.first()));
        QCOMPARE(_f->api.count("GET", "/user/profile"), signedIn ? 1 : 0);
    }

    void webSignInOpensTheProviderPage()
    {
        QList<QUrl> opened;
        _f->useWebAuthenticator([](const QUrl&) -> QUrl { throw WebAuthCancelled(); }, &opened);
        QVERIFY(!run(_f->service->signInWithProvider(QStringLiteral("twitter"))));
        const QUrl address = opened.value(0);
        QCOMPARE(address.toString(QUrl::RemoveQuery),
            _f->auth.url().toString() + QStringLiteral("/oauth/twitter"));
        const QString query = address.query(QUrl::FullyEncoded);
        const QString state = ScriptedAuthenticator::sentState(address);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{32}$")).match(state).hasMatch());
        QCOMPARE(query,
            QStringLiteral("origin=mobile&state=") + state
                + QStringLiteral("&brand=tarvenix&successPath=tarvenix-auth%3A%2F%2F"
                                 "&failPath=tarvenix-auth%3A%2F%2F"));
        QVERIFY(_f->debugLines.contains(
            QStringLiteral("[AuthService] twitter sign in error: The sign-in window was closed")));
        QVERIFY(AuthService::makeState() != AuthService::makeState());
    }

    void webSignInProviderErrors()
    {
        _f->useWebAuthenticator(
            [](const QUrl&) { return QUrl(QStringLiteral("tarvenix-auth://?error=account_not_found")); });
        try {
            run(_f->service->signInWithProvider(QStringLiteral("microsoft-signin")));
            QFAIL("expected AccountNotProvisionedException");
        } catch (const AccountNotProvisionedException& e) {
            QCOMPARE(e.description(), AccountNotProvisionedException::defaultDescription);
        }
        _f->useWebAuthenticator([](const QUrl&) {
            return QUrl(QStringLiteral(
                "tarvenix-auth://?error=account_not_found&error_description=Ask%20your%20admin"));
        });
        try {
            run(_f->service->signInWithProvider(QStringLiteral("microsoft-signin")));
            QFAIL("expected AccountNotProvisionedException");
        } catch (const AccountNotProvisionedException& e) {
            QCOMPARE(e.toString(), QStringLiteral("AccountNotProvisionedException: Ask your admin"));
        }
        _f->useWebAuthenticator(
            [](const QUrl&) { return QUrl(QStringLiteral("tarvenix-auth://?error=access_denied")); });
        QVERIFY_THROWS_EXCEPTION(
            UserCanceledSignInException, run(_f->service->signInWithProvider(QStringLiteral("twitter"))));
        // Only X's refusal counts as a cancel.
        QVERIFY(!run(_f->service->signInWithProvider(QStringLiteral("microsoft-signin"))));
        _f->useWebAuthenticator([](const QUrl&) -> QUrl { throw WebAuthTimedOut(); });
        QVERIFY(!run(_f->service->signInWithProvider(QStringLiteral("twitter"))));
        assertSignedOutAndStoredNothing();
    }

    void webSignInWithoutAWindowAnswersFalse()
    {
        QVERIFY(!run(_f->service->signInWithProvider(QStringLiteral("twitter"))));
    }

    // --- Temporary accounts, passwords, deletion -------------------------------

    void verifyOtpSignsTheTemporaryAccountIn()
    {
        _f->serveProfile();
        _f->useWebAuthenticator([](const QUrl& address) {
            return QUrl(QStringLiteral("tarvenix-auth://?isTemporary=true&state=")
                + ScriptedAuthenticator::sentState(address));
        });
        QVERIFY(run(_f->service->signInWithProvider(QStringLiteral("twitter"))));
        const QString stateKey = *_f->service->pendingSignInState();

        _f->auth.onJson("POST", "/oauth/verify-email", 200,
            Json { { "verificationKey", "vk" }, { "message", "sent" }, { "x", 1 } });
        const AuthOutcome sent
            = run(_f->service->initiateEmailVerification(QStringLiteral("n@x.test"), stateKey));
        QVERIFY(sent.success);
        QCOMPARE(*sent.data, (Json { { "verificationKey", "vk" }, { "message", "sent" } }));
        QCOMPARE(_f->auth.lastRequest().json(),
            (Json {
                { "stateKey", json::toStd(stateKey) }, { "email", "n@x.test" }, { "origin", "mobile" } }));

        _f->auth.onJson("POST", "/oauth/verify-otp", 200,
            Json { { "access_token", "at" },
                { "user", AuthFixture::user(QStringLiteral("n1"), QStringLiteral("n@x.test")) } });
        QVERIFY(run(_f->service->verifyOTPAndCreateAccount(
            QStringLiteral("123456"), stateKey, QStringLiteral("vk"))));
        QCOMPARE(_f->auth.lastRequest().json(),
            (Json { { "otp", "123456" }, { "verificationKey", "vk" }, { "stateKey", json::toStd(stateKey) },
                { "origin", "mobile" } }));
        QVERIFY(!_f->service->pendingSignInState());
        QCOMPARE(_f->stored(TokenStore::accessTokenKey), std::optional<QString>(QStringLiteral("at")));
        QCOMPARE(_f->service->currentUser()->id, QStringLiteral("n1"));
    }

    void verifyOtpFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("tokenStored");
        QTest::newRow("wrong code") << 400 << R"({"message":"invalid"})" << false;
        QTest::newRow("no token") << 200 << R"({"message":"ok"})" << false;
        QTest::newRow("minimal user payload still succeeds")
            << 200 << R"({"access_token":"at","user":{"email":"e"}})" << true;
    }
    void verifyOtpFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, tokenStored);
        _f->auth.onJson("POST", "/oauth/verify-otp", status, *json::parse(body));
        QCOMPARE(run(_f->service->verifyOTPAndCreateAccount(
                     QStringLiteral("1"), QStringLiteral("s"), QStringLiteral("vk"))),
            tokenStored);
        QCOMPARE(_f->secure->contains(TokenStore::accessTokenKey), tokenStored);
        QVERIFY(!_f->service->currentUser());
    }

    void passwordResetOutcomes_data()
    {
        QTest::addColumn<QString>("kind"); // reply or down
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << "reply" << 200 << true << false << "";
        QTest::newRow("accepted with 202") << "reply" << 202 << true << false << "";
        QTest::newRow("refused with message") << "reply" << 400 << false << false << "Code expired";
        QTest::newRow("no answer") << "down" << 0 << false << true << "";
    }
    void passwordResetOutcomes()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, success);
        QFETCH(bool, network);
        QFETCH(QString, message);
        if (kind == QLatin1String("down"))
            _f->auth.stop();
        else
            _f->auth.onJson("POST", "/auth/reset-password/verify", status,
                success ? Json { { "ok", true } } : Json { { "message", json::toStd(message) } });
        const AuthOutcome outcome = run(_f->service->resetPassword(
            QStringLiteral("a@b.c"), QStringLiteral("n3w"), QStringLiteral("123")));
        QCOMPARE(outcome.success, success);
        QCOMPARE(outcome.isNetworkFailure, network);
        QCOMPARE(outcome.message.value_or(QString()), message);
        if (success) {
            QCOMPARE(outcome.statusCode, std::optional<int>(200));
            QCOMPARE(*outcome.data, (Json { { "ok", true } }));
            QCOMPARE(_f->auth.lastRequest().json(),
                (Json { { "email", "a@b.c" }, { "token", "123" }, { "newPassword", "n3w" } }));
        }
    }

    void changePasswordAndAccountDeletion()
    {
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->auth.onJson("POST", "/auth/update-password", 200, Json::object());
        QVERIFY(run(_f->service->changePassword(QStringLiteral("old"), QStringLiteral("new"))));
        QCOMPARE(_f->auth.lastRequest().header("authorization"), QByteArray("Bearer at"));
        _f->auth.onJson("POST", "/auth/update-password", 400, Json::object());
        QVERIFY(!run(_f->service->changePassword(QStringLiteral("old"), QStringLiteral("new"))));

        _f->auth.onJson("POST", "/auth/delete-account/confirm", 400, Json { { "message", "bad code" } });
        QCOMPARE(statusOf(failureOf(_f->service->confirmAccountDeletion(QStringLiteral("999")))),
            std::optional<int>(400));
        QCOMPARE(_f->auth.lastRequest().json(), (Json { { "token", "999" } }));
        _f->auth.onJson("POST", "/oauth/apple/revoke", 500, Json::object());
        QVERIFY(!failureOf(_f->service->revokeAppleToken()));
    }

    void profileIsCachedForTwoHours()
    {
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _f->api.onJson(
            "GET", "/user/profile", 200, Json { { "user", AuthFixture::user() }, { "bio", "hi" } });
        const Json first = run(UserService::fetchUserProfile(*_f->client));
        QCOMPARE(first["bio"], Json("hi"));
        _f->api.onReply("GET", "/user/profile", FakeReply::hang());
        // Answered from the cache without waiting for the (hanging) network.
        const Json second = run(UserService::fetchUserProfile(*_f->client));
        QCOMPARE(second, first);
    }
};

VESK_TEST_MAIN(TstAuthService)
#include "tst_auth_service.moc"
