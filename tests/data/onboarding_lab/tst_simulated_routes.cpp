#include "data/connections/oauth_connection_service.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding/plan_clients.h"
#include "data/onboarding/walker_client.h"
#include "data/onboarding_lab/lab_rehearsal.h"
#include "data/onboarding_lab/simulated_routes.h"
#include "data/onboarding_lab/simulated_session.h"
#include "lab_test_clock.h"
#include "lab_walk.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "shell/onboarding_flow.h"
#include "test_environment.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

using namespace onboarding_lab;

namespace {

// The value at `pointer` of a reply's body as compact JSON text; "(none)"
// for a reply without body.
QString valueAt(const SimulatedFixtureResponse& reply, const QString& pointer)
{
    if (!reply.body)
        return QStringLiteral("(none)");
    return jsonText(reply.body->at(Json::json_pointer(pointer.toStdString())));
}

QString failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const HttpError& error) {
        return error.detail();
    } catch (const std::exception& error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return QStringLiteral("ok");
}

struct RehearsalGuard {
    ~RehearsalGuard() { endRehearsal(); }
};

} // namespace

class TstSimulatedRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theTableHasItsRowsInOrder()
    {
        const auto routes = simulatedOnboardingRoutes();
        QCOMPARE(int(routes.size()), 35);
        QCOMPARE(routes.front().pattern.pattern(), QStringLiteral("^/onboarding/state$"));
        QCOMPARE(routes.back().pattern.pattern(), QStringLiteral("^/onboarding/decisions-plan/commit$"));
        for (const SimulatedOnboardingRoute& route : routes) {
            QVERIFY2(route.pattern.isValid(), qPrintable(route.pattern.pattern()));
            QCOMPARE(route.method, route.method.toUpper());
        }
    }

    // Every row of the table, and the ways an address reaches it.
    void everyRouteAnswers_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QString>("value");
        const QString now = QStringLiteral(R"("2026-03-01T09:30:00.000Z")");
        auto row = [](const char* name, const char* method, const char* address, const char* body, int status,
                       const char* pointer, const QString& value) {
            QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(address)
                                << QString::fromLatin1(body) << status << QString::fromLatin1(pointer)
                                << value;
        };
        row("1 state", "GET", "/onboarding/state", "{}", 200, "/personaSet", "true");
        row("2 commit", "POST", "/onboarding/substep/connect/connect/commit",
            R"({"editedOutputs": {"selectedProviders": ["x"]}})", 200, "/ok", "true");
        row("3 generate", "POST", "/onboarding/substep/research/audience/generate", "{}", 200, "/source",
            R"("preflight")");
        row("4 beat", "GET", "/onboarding/walker/beat/intro", "{}", 200, "/substep/moduleId", R"("intro")");
        row("4 beat not revisitable", "GET", "/onboarding/walker/beat/research", "{}", 404, "/error",
            R"("Beat not found or not revisitable")");
        row("5 walk back", "POST", "/onboarding/walker/back", "{}", 204, "", "(none)");
        row("6 complete", "POST", "/onboarding/complete", "{}", 200, "/mandatesCount", "6");
        row("7 introduction", "PUT", "/onboarding/step/introduction",
            R"({"introduction": {"data": {"professionType": "POLITICIAN"}}})", 200, "/ok", "true");
        row("8 persona connections", "GET", "/onboarding/persona-connections?professionType=NURSE", "{}", 200,
            "/connections/0/provider", R"("twitter")");
        row("9 assisted connect", "POST", "/onboarding/assisted-connect", R"({"category": "crm"})", 200,
            "/requested", "true");
        row("10 research substeps", "GET", "/onboarding/config/substeps/research?professionType=NURSE", "{}",
            200, "/substeps/3/id", R"("audience")");
        row("11 identity hint", "GET", "/onboarding/identity-hint", "{}", 200, "/data/roleLabel",
            R"("Founder")");
        row("12 identity context", "PATCH", "/onboarding/research-context/identity", "{}", 200, "/ok",
            "true");
        row("13 scrape", "POST", "/onboarding/scrape/trigger", "{}", 200, "/ok", "true");
        row("14 ingestion", "GET", "/onboarding/ingestion-status", "{}", 200, "/connectors/0/count", "64");
        row("15 linkedin companies", "GET", "/onboarding/linkedin/companies", "{}", 200, "/needsSelection",
            "false");
        row("16 linkedin select", "POST", "/onboarding/linkedin/select-company", R"({"slug": "acme"})", 200,
            "/target", R"("acme")");
        row("17 connection plan", "GET", "/onboarding/connection-plan", "{}", 200, "/status", R"("success")");
        row("18 connection ack", "POST", "/onboarding/connection-plan/ack", "{}", 200, "/data/ackedAt", now);
        row("19 watch plan", "GET", "/onboarding/watch-plan", "{}", 200, "/data/status", R"("ready")");
        row("20 watch commit", "POST", "/onboarding/watch-plan/commit", "{}", 200, "/data/activatedAt",
            "null");
        row("21 plan sheets", "GET", "/onboarding/plan-sheets", "{}", 200, "/data/sheets/1/template",
            R"("content-plan")");
        row("22 sheet approve", "POST", "/onboarding/plan-sheets/content-plan/approve", "{}", 200,
            "/data/approved", "true");
        row("23 rules plan", "GET", "/onboarding/rules-plan", "{}", 200, "/data/floorLabels/0",
            R"("Never miss a critical mention")");
        row("24 rules commit", "POST", "/onboarding/rules-plan/commit", R"({"judge": {"text": ""}})", 200,
            "/data/judgeMinted", "false");
        row("25 review plan", "GET", "/onboarding/review-plan", "{}", 200, "/data/activated", "false");
        row("26 review update", "POST", "/onboarding/review-plan/update", R"({"goalId": "goal-watch-1"})",
            200, "/ok", "true");
        row("27 activate", "POST", "/onboarding/activate", "{}", 200, "/data/activatedAt", now);
        row("28 brand kit", "POST", "/onboarding/brand-kit/ack", R"({"skipped": true, "brandKitId": 4})", 200,
            "/data/skipped", "true");
        row("29 team invites", "POST", "/onboarding/team-invites", R"({"invites": [{"email": "a@b.c"}]})",
            200, "/dispatch/sent", "1");
        row("30 oauth connections", "GET", "/oauth/connections", "{}", 200, "/data/0/connected", "true");
        row("31 product connections", "GET", "/oauth/product-connections", "{}", 200, "/data/0/accountCount",
            "1");
        row("32 tracking plan", "GET", "/onboarding/tracking-plan", "{}", 200, "/data/timezone/iana",
            R"("Asia/Kolkata")");
        row("33 tracking commit", "POST", "/onboarding/tracking-plan/commit", "{}", 200,
            "/data/watchRowsCommitted", "0");
        row("34 decisions plan", "GET", "/onboarding/decisions-plan", "{}", 200, "/data/floor/label",
            R"("I will always")");
        row("35 decisions commit", "POST", "/onboarding/decisions-plan/commit", "{}", 200, "/data/minted",
            "0");
        row("query dropped", "GET", "/onboarding/state?force=1", "{}", 200, "/researchOutcome", R"("ok")");
        row("full address", "GET", "https://auth.example.test:8443/oauth/connections?x=1", "{}", 200,
            "/data/1/provider", R"("linkedin")");
        row("lower-case method", "post", "/onboarding/activate", "{}", 200, "/data/activated", "true");
        row("encoded sheet id", "POST", "/onboarding/plan-sheets/goal%3Agoal-machinery-1/approve", "{}", 200,
            "/data/sheetId", R"("goal:goal-machinery-1")");
        row("body not a map", "POST", "/onboarding/watch-plan/commit", "[1]", 200, "/data/committedAt", now);
    }
    void everyRouteAnswers()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, address);
        QFETCH(QString, body);
        QFETCH(QString, pointer);
        LabTestClock clock;
        SimulatedOnboardingSession session(QStringLiteral("FOUNDER"), 0, true, clock.clock());
        const SimulatedFixtureResponse reply
            = answerSimulated(session, method, address, {}, Json::parse(body.toStdString()));
        QTEST(reply.status, "status");
        QTEST(valueAt(reply, pointer), "value");
    }

    void pathSegmentsReachTheSession()
    {
        SimulatedOnboardingSession session(QStringLiteral("FOUNDER"), 2, true);
        answerSimulated(session, "POST",
            QStringLiteral("/onboarding/substep/research/recent_activity/commit"), {},
            Json::parse(R"({"status": "SKIPPED"})"));
        QCOMPARE(session.researchStatuses().at(1).second, QStringLiteral("SKIPPED"));
        answerSimulated(session, "PUT", QStringLiteral("/onboarding/step/introduction"), {},
            Json::parse(R"({"introduction": {"data": {"professionType": ""}}})"));
        QCOMPARE(session.professionType(), QStringLiteral("FOUNDER"));

        SimulatedOnboardingSession picked(std::nullopt, 0, false);
        answerSimulated(picked, "PUT", QStringLiteral("/onboarding/step/introduction"), {},
            Json::parse(R"({"introduction": {"data": {"professionType": "POLITICIAN"}}})"));
        QCOMPARE(picked.professionType(), QStringLiteral("POLITICIAN"));
        QCOMPARE(picked.phaseIndex(), 1);
    }

    void unansweredRequestsFail_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        QTest::newRow("user profile") << QByteArray("PUT") << "/user/profile"
                                      << "/user/profile";
        QTest::newRow("wrong method") << QByteArray("DELETE") << "/onboarding/state"
                                      << "/onboarding/state";
        QTest::newRow("extra segment") << QByteArray("GET") << "/onboarding/state/x?y=1"
                                       << "/onboarding/state/x";
        QTest::newRow("case differs") << QByteArray("GET") << "/Onboarding/state"
                                      << "/Onboarding/state";
    }
    void unansweredRequestsFail()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, address);
        QFETCH(QString, path);
        SimulatedOnboardingSession session(QStringLiteral("FOUNDER"), 0, true);
        const QString expected
            = QStringLiteral("[SimulatedOnboardingDio] unhandled route in simulated mode: ")
            + QString::fromLatin1(method) + QLatin1Char(' ') + path
            + QStringLiteral(
                " \u2014 fixture table is missing an entry, NOT falling through to the real network.");
        QCOMPARE(failureOf([&] { answerSimulated(session, method, address, {}, Json::object()); }), expected);
    }

    // Through a DioClient: nothing is sent, an unknown route and a handler's
    // failure fail the request, a 404 reaches the client as its status.
    void theAdapterSendsNothing()
    {
        FakeHost host;
        QVERIFY(host.start());
        host.onJson("*", "/*", 200, Json::object());
        RehearsalGuard guard;
        startRehearsal(QStringLiteral("FOUNDER"), true);
        DioOnboardingTransport transport(onboarding::clientOverride());
        const QString profile = host.url(QStringLiteral("/user/profile")).toString();
        QCOMPARE(failureOf([&] { runTask(transport.put(profile, Json::object())); }),
            unhandledRouteMessage("PUT", QStringLiteral("/user/profile")));
        QCOMPARE(failureOf([&] {
            runTask(transport.post(QStringLiteral("/onboarding/plan-sheets/nope/approve"), Json::object()));
        }),
            QStringLiteral("[SimulatedOnboardingSession] unknown plan sheet: nope"));
        const OnboardingAnswer state
            = runTask(transport.get(host.url(QStringLiteral("/onboarding/state")).toString()));
        QCOMPARE(state.status, 200);
        QVERIFY(state.hasObjectBody());
        const OnboardingWalkerApi walker(onboarding::transportFor(onboarding::ClientKind::walker, nullptr));
        QVERIFY(!runTask(walker.getBeatSubstep(QStringLiteral("research"))));
        QVERIFY(runTask(walker.getBeatSubstep(QStringLiteral("goal-proposal"))));
        QCOMPARE(host.count(), 0);
        QCOMPARE(host.connectionCount(), 0);
    }

    // The new flow from the persona pick to completion through the real
    // clients, as the pages call them: nothing reaches the hosts.
    void aWholeRehearsalStaysInProcess()
    {
        NetFixture net;
        QVERIFY(net.start());
        net.api.onJson("*", "/*", 200, Json::object());
        net.auth.onJson("*", "/*", 200, Json::object());
        OAuthConnectionService::setClient(net.client.get());
        RehearsalGuard guard;
        startRehearsal(std::nullopt, true);
        DioClient* shared = net.client.get();
        QStringList walked;
        walkNewFlowAsPolitician(shared, walked);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(runTask(OAuthConnectionService::fetchConnections()).size(), 4);
        QCOMPARE(runTask(OAuthConnectionService::fetchProductConnections()).size(), 4);
        QCOMPARE(net.api.count(), 0);
        QCOMPARE(net.auth.count(), 0);

        // Once the rehearsal ends the lists and the clients talk to the server.
        endRehearsal();
        runTask(OAuthConnectionService::fetchConnections());
        QCOMPARE(net.auth.count("GET", "/oauth/connections"), 1);
        OAuthConnectionService::setClient(nullptr);
    }

    // A client made during a rehearsal keeps answering from it after the
    // rehearsal ends; the rehearsal's client lives as long as such a client
    // and is freed after the last one (nothing is kept for the process).
    void aClientKeepsTheTransportItWasMadeWith()
    {
        RehearsalGuard guard;
        startRehearsal(QStringLiteral("FOUNDER"), true);
        const QPointer<DioClient> rehearsal(onboarding::clientOverride());
        DioClient shared;
        auto during = std::make_unique<OnboardingWalkerApi>(&shared);
        std::shared_ptr<DioClient> held = onboarding::clientFor(onboarding::ClientKind::goalList, &shared);
        QCOMPARE(held.get(), rehearsal.data());
        endRehearsal();
        QVERIFY(!onboarding::clientOverride());
        QCOMPARE(runTask(during->getState()).progress.total, qint64(12));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(rehearsal);
        during.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(rehearsal);
        held.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!rehearsal);

        // A rehearsal replaced by the next one goes the same way.
        startRehearsal(QStringLiteral("FOUNDER"), true);
        const QPointer<DioClient> first(onboarding::clientOverride());
        startRehearsal(QStringLiteral("POLITICIAN"), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(onboarding::clientOverride());
    }

    // Where a rehearsal ends: both slots are cleared together.
    void theRehearsalEndsAtEveryExit_data()
    {
        QTest::addColumn<QString>("exit");
        QTest::newRow("end") << "end";
        QTest::newRow("onboarding flow") << "flow";
        QTest::newRow("next start replaces") << "restart";
    }
    void theRehearsalEndsAtEveryExit()
    {
        QFETCH(QString, exit);
        RehearsalGuard guard;
        const auto first = startRehearsal(QStringLiteral("FOUNDER"), true);
        DioClient* installed = onboarding::clientOverride();
        QVERIFY(installed);
        QCOMPARE(currentRehearsalSession(), first);
        if (exit == QLatin1String("end"))
            endRehearsal();
        else if (exit == QLatin1String("flow"))
            WalkerOnboardingFlow().endRehearsal();
        if (exit == QLatin1String("restart")) {
            const auto second = startRehearsal(QStringLiteral("POLITICIAN"), false);
            QVERIFY(onboarding::clientOverride() != installed);
            QCOMPARE(currentRehearsalSession(), second);
            return;
        }
        QVERIFY(!onboarding::clientOverride());
        QVERIFY(!rehearsalRunning());
        QVERIFY(!currentRehearsalSession());
        // The OAuth lists went back to the shared client as well.
        NetFixture net;
        QVERIFY(net.start());
        net.auth.onJson("GET", "/oauth/connections", 200, Json::array());
        OAuthConnectionService::setClient(net.client.get());
        runTask(OAuthConnectionService::fetchConnections());
        QCOMPARE(net.auth.count("GET", "/oauth/connections"), 1);
        OAuthConnectionService::setClient(nullptr);
    }

    // Completing onboarding during a rehearsal completes the rehearsal's, not
    // the account's, and ends the rehearsal.
    void completingDuringARehearsalStaysInIt()
    {
        auto shared = std::make_shared<FakeOnboardingCompletionTransport>();
        WalkerOnboardingFlow::Seams seams;
        seams.sharedTransport = [shared] { return shared; };
        int refreshes = 0;
        seams.refreshSession = [&refreshes]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        };
        WalkerOnboardingFlow flow(seams);
        startRehearsal(QStringLiteral("FOUNDER"), true, 9);
        runTask(flow.completeOnboarding(QStringLiteral("user_skipped")));
        QCOMPARE(shared->sent, 0);
        QCOMPARE(refreshes, 0);
        QVERIFY(!onboarding::clientOverride());
        runTask(flow.completeOnboarding(QStringLiteral("user_skipped")));
        QCOMPARE(shared->sent, 1);
        QCOMPARE(refreshes, 1);
    }

private:
    // Answers the account's completion and counts it.
    struct FakeOnboardingCompletionTransport : OnboardingTransport {
        int sent = 0;
        QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
        {
            Q_UNUSED(request);
            ++sent;
            OnboardingAnswer answer;
            answer.status = 200;
            answer.isJson = true;
            answer.body = Json::object();
            co_return answer;
        }
    };
};

VESK_TEST_MAIN(TstSimulatedRoutes)
#include "tst_simulated_routes.moc"
