#include "base/debug_print.h"
#include "buses/area_freshness_bus.h"
#include "buses/menu_counts_bus.h"
#include "config/env_config.h"
#include "data/core/menu_counts.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/http_client_ui.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "signed_in_session.h"
#include "stand_in_backend.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QFloat16>
#include <QTest>

namespace {

// Every toast the client asks for, recorded.
class ToastRecorder : public HttpClientUi {
public:
    QStringList toasts;

    bool hasApplicationContext() const override { return true; }
    bool hasRootNavigator() const override { return true; }
    void showNetworkToast(Tone, const QString& title) override { toasts << title; }
    void showReconnectToast(const ReconnectPrompt& p) override { toasts << p.title; }
    void showAccessDenied(const QString& title) override { toasts << title; }
    void showWrongAppDialog(const WrongAppPrompt& p) override { toasts << p.title; }
    void showWrongAppSession(const QString& title, const QString&) override { toasts << title; }
    QCoro::Task<> navigateTo(QString) override { co_return; }
    void showSessionExpired(const QString& title, const QString&, std::chrono::milliseconds) override
    {
        toasts << title;
    }
};

} // namespace

// Fetches nobody asked for (the menu's counts, the areas' freshness) never
// raise a toast: a failure is logged once.
class TstBackgroundFetches : public QObject {
    Q_OBJECT

    FakeHost _host;
    std::shared_ptr<ToastRecorder> _ui = std::make_shared<ToastRecorder>();
    SignedInSession _session;
    QStringList& _debug = _session.debugLines;

    int logged(const QString& prefix) const { return int(_debug.filter(prefix).size()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        DioClient::instance().setUi(_ui);
        _session.install(ServiceHosts::allAt(_host.url()));
        _session.writeTokens(QStringLiteral("at"));
        SignedInSession::initClient();
    }
    void init()
    {
        _ui->toasts.clear();
        // Each case starts after a good answer, outside a run of failures.
        _host.clearRoutes();
        _host.onJson(
            "GET", "/dashboard/menu-counts", 200, Json { { "status", "ok" }, { "data", Json::object() } });
        runTask(MenuCountsBus::instance().refresh());
        _host.onJson(
            "GET", "/dashboard/freshness", 200, Json { { "data", { { "changedAt", { { "tasks", 1 } } } } } });
        AreaFreshnessBus::instance().setSourcesForTesting(
            {}, [] { return std::optional<QString>(QStringLiteral("u1")); });
        runTask(AreaFreshnessBus::instance().check());
        _host.clearRoutes();
        _host.clearRecord();
        _debug.clear();
    }

    void failingFetchesRaiseNoToast_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << 404;
        QTest::newRow("server error") << 500;
    }
    void failingFetchesRaiseNoToast()
    {
        QFETCH(int, status);
        _host.onJson("GET", "/dashboard/menu-counts", status, Json { { "message", "nope" } });
        _host.onJson("GET", "/dashboard/freshness", status, Json { { "message", "nope" } });
        AreaFreshnessBus::instance().setSourcesForTesting(
            {}, [] { return std::optional<QString>(QStringLiteral("u1")); });
        for (int i = 0; i < 3; ++i) {
            runTask(MenuCountsBus::instance().refresh());
            runTask(AreaFreshnessBus::instance().check());
        }
        QCOMPARE(_host.count("GET", "/dashboard/menu-counts"), 3);
        QCOMPARE(_host.count("GET", "/dashboard/freshness"), 3);
        QCOMPARE(_ui->toasts, QStringList());
        QCOMPARE(logged(QStringLiteral("[MenuCountsBus] fetch failed")), 1);
        QCOMPARE(logged(QStringLiteral("[DashboardService] Freshness: unexpected response shape")), 1);

        // A good answer ends the run of failures: the next one is logged again.
        _host.onJson(
            "GET", "/dashboard/menu-counts", 200, Json { { "status", "ok" }, { "data", Json::object() } });
        runTask(MenuCountsBus::instance().refresh());
        _host.onJson("GET", "/dashboard/menu-counts", status, Json::object());
        runTask(MenuCountsBus::instance().refresh());
        QCOMPARE(logged(QStringLiteral("[MenuCountsBus] fetch failed")), 2);
        QCOMPARE(_ui->toasts, QStringList());
    }

    // The stand-in answers both for a signed-in user, in the shape the buses read.
    void standInServesTheBackgroundEndpoints()
    {
        StandInBackend backend;
        QVERIFY(backend.start(0));
        const QString api = backend.baseUrl(StandInBackend::Host::api).toString();
        const QString auth = backend.baseUrl(StandInBackend::Host::auth).toString();
        DioClient client;
        RequestOptions plain;
        plain.skipAuthInterceptor = true;
        const HttpResponse login = runTask(client.post(auth + QStringLiteral("/auth/login"),
            Json { { "email", "owner@vesk.local" },
                { "password", json::toStd(StandInAccounts::defaultPassword) } },
            plain));
        RequestOptions signedIn = plain;
        const QByteArray bearer
            = "Bearer " + QByteArray::fromStdString(login.jsonObject()["access_token"].get<std::string>());
        signedIn.headers.append({ QByteArrayLiteral("Authorization"), bearer });

        const HttpResponse counts
            = runTask(client.get(api + QStringLiteral("/dashboard/menu-counts"), signedIn));
        QCOMPARE(counts.statusCode(), 200);
        QVERIFY(counts.jsonObject()["status"] == Json("ok"));
        // The owner's workspace holds contacts, tasks and goals: the badges count them.
        QVERIFY(!(MenuCounts::fromJson(counts.jsonObject()["data"]) == MenuCounts::empty()));

        const HttpResponse fresh
            = runTask(client.get(api + QStringLiteral("/dashboard/freshness"), signedIn));
        const std::optional<FreshnessBeacon> beacon
            = FreshnessBeacon::fromReply(fresh.statusCode(), fresh.json());
        QVERIFY(beacon);
        QVERIFY(!beacon->changedAt.empty());

        // Without a token both refuse, as the service does.
        QCOMPARE(failureStatus(client.get(api + QStringLiteral("/dashboard/menu-counts"), plain)), 401);
    }

private:
    static int failureStatus(QCoro::Task<HttpResponse> task)
    {
        try {
            runTask(std::move(task));
        } catch (const HttpError& e) {
            return e.status().value_or(0);
        }
        return 0;
    }
};

VESK_TEST_MAIN(TstBackgroundFetches)
#include "tst_background_fetches.moc"
