#include "auth/post_auth_navigation.h"
#include "auth/role_based_navigation.h"
#include "auth_fixture.h"
#include "net/http_error.h"
#include "stand_in_backend.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace {

// Plays the user of the stand-in's sign-in page: picks `account` and hands
// back where the page sends the browser.
class StandInBrowser : public WebAuthenticator {
public:
    explicit StandInBrowser(QString account)
        : _account(std::move(account))
    { }

    QCoro::Task<QUrl> authenticate(QUrl address, QString, std::chrono::seconds) override
    {
        QUrl pick = address;
        pick.setPath(address.path() + QStringLiteral("/complete"));
        QUrlQuery query(address);
        query.addQueryItem(QStringLiteral("account"), _account);
        pick.setQuery(query);
        QNetworkAccessManager network;
        QNetworkRequest request(pick);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        co_await reply.get();
        co_return QUrl(QString::fromUtf8(reply->rawHeader("Location")));
    }

private:
    QString _account;
};

} // namespace

class TstStandInSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInBackend> _backend;
    std::unique_ptr<AuthFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<AuthFixture>();
        QVERIFY(_f->start());
        _f->markResetDone();
        _backend = std::make_unique<StandInBackend>();
        QVERIFY(_backend->start(0));
        using Host = StandInBackend::Host;
        EnvConfig::overrideBaseUrlsForTesting(_backend->baseUrl(Host::api).toString(),
            _backend->baseUrl(Host::auth).toString(), _backend->baseUrl(Host::sm).toString(),
            _backend->baseUrl(Host::ai).toString());
        // The client takes its base address when it is initialised.
        _f->service.reset();
        _f->client = std::make_unique<DioClient>();
        _f->client->setUi(_f->ui);
        run(_f->client->init());
        _f->service = std::make_unique<AuthService>(*_f->client);
        run(_f->service->initialize());
    }
    void cleanup()
    {
        _f.reset();
        _backend.reset();
    }

    void seededUsersLandWhereHomeRoutingSays_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("home");
        QTest::newRow("owner, wide window") << "owner@vesk.local" << 1280 << "/dashboard"
                                            << "/dashboard";
        QTest::newRow("owner, narrow window") << "owner@vesk.local" << 839 << "/unified-home"
                                              << "/unified-home";
        // A member of two teams picks one first; home is the dashboard.
        QTest::newRow("member of two teams") << "member@vesk.local" << 1280 << "/team-selector"
                                             << "/dashboard";
        QTest::newRow("supporter") << "supporter@vesk.local" << 1280 << "/supporter-home"
                                   << "/supporter-home";
    }
    void seededUsersLandWhereHomeRoutingSays()
    {
        QFETCH(QString, email);
        QFETCH(int, width);
        QFETCH(QString, landing);
        QFETCH(QString, home);
        _f->page.width = width;

        const User user = run(_f->service->signInWithEmail(email, StandInAccounts::defaultPassword));
        QCOMPARE(user.email, email);
        const std::optional<SessionContext> session = run(_f->service->fetchSessionContext());
        QVERIFY(session);
        QCOMPARE(session->userId, user.id);
        PostAuthNavigation::handlePostAuth(_f->page.context(), *session);

        QCOMPARE(_f->page.navigations, QStringList { landing });
        QCOMPARE(
            RoleBasedNavigation::getHomeRouteSync(_f->page.context(), _f->service->sessionContext()), home);
        QCOMPARE(run(RoleBasedNavigation::getHomeRoute(_f->page.context(), *_f->service)), home);
    }

    void refreshAndSignOutAgainstTheStandIn()
    {
        run(_f->service->signInWithEmail(
            QStringLiteral("member@vesk.local"), StandInAccounts::defaultPassword));
        const QString firstRefresh = *_f->stored(TokenStore::refreshTokenKey);
        QVERIFY(run(_f->service->refreshTokens()));
        QVERIFY(*_f->stored(TokenStore::refreshTokenKey) != firstRefresh);
        QVERIFY(run(_f->service->fetchSessionContext()));

        const QString lastRefresh = *_f->stored(TokenStore::refreshTokenKey);
        run(_f->service->signOut(QStringLiteral("user_manual_drawer")));
        QVERIFY(!_f->service->currentUser());
        // The server forgot the session: its refresh token no longer works.
        run(_f->service->storeTokenPair(QStringLiteral("x"), -60, lastRefresh));
        QVERIFY(!run(_f->service->refreshTokens()));
    }

    void wrongPasswordAndOtherBrand()
    {
        const auto refused = [this](const QString& email, const QString& password) -> int {
            try {
                run(_f->service->signInWithEmail(email, password));
            } catch (const HttpError& e) {
                return e.status().value_or(0);
            }
            return 200;
        };
        QCOMPARE(refused(QStringLiteral("owner@vesk.local"), QStringLiteral("guess")), 401);
        QCOMPARE(refused(QStringLiteral("nuvoro-owner@vesk.local"), StandInAccounts::defaultPassword), 403);
        QCOMPARE(_f->ui->events, QStringList { QStringLiteral("wrongApp:nuvoro") });
        QVERIFY(!_f->service->currentUser());
    }

    void webSignInThroughTheStandInPages()
    {
        _f->service->setWebAuthenticatorFactory([] {
            return std::unique_ptr<WebAuthenticator>(new StandInBrowser(QStringLiteral("user-owner")));
        });
        QVERIFY(run(_f->service->signInWithProvider(QStringLiteral("microsoft-signin"))));
        QCOMPARE(_f->service->currentUser()->email, QStringLiteral("owner@vesk.local"));

        _f->service->setWebAuthenticatorFactory([] {
            return std::unique_ptr<WebAuthenticator>(new StandInBrowser(QStringLiteral("temporary")));
        });
        QVERIFY(run(_f->service->signInWithProvider(QStringLiteral("twitter"))));
        QVERIFY(_f->service->pendingSignInState());
    }
};

VESK_TEST_MAIN(TstStandInSignIn)
#include "tst_stand_in_sign_in.moc"
