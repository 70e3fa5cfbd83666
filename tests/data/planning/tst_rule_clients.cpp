#include "client_test_util.h"
#include "data/planning/decision_repository.h"
#include "data/planning/goal_service.h"
#include "data/planning/input_stream_repository.h"
#include "data/planning/strategy_service.h"
#include "data/planning/subject_repository.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {
const char* const kRule = R"({"id":"d1","condition":"c","createdAt":"2026-01-01T00:00:00Z"})";
const char* const kGoal = R"({"id":"g1","name":"Grow"})";
} // namespace

// The rule, stream, subject, goal and strategy clients against a loopback
// host: each envelope, wrong types, missing keys and HTML error pages.
class TstRuleClients : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void idsTravelAsOneSegment()
    {
        QCOMPARE(RestPath(QStringLiteral("/sequences"))
                     .id(QStringLiteral("p/1"))
                     .add(QStringLiteral("enrollments"))
                     .id(QStringLiteral(".."))
                     .text(),
            QStringLiteral("/sequences/p%2F1/enrollments/%2E%2E"));
        _f->api.onJson(
            "GET", "/decisions/:id", 200, Json { { "status", "success" }, { "data", parsed(kRule) } });
        DecisionRepository repo(_f->client.get());
        QVERIFY(runTask(repo.getDecision(QStringLiteral("../admin?x=1"))));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/decisions/..%2Fadmin%3Fx%3D1"));
    }

    void rulePagesFollowTheSuccessEnvelope_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rules"); // -1: the call throws
        QTest::newRow("success page") << 200
                                      << QByteArray(R"({"status":"success","data":{"items":[)") + kRule
                + R"(,{"id":"d2"}],"pagination":{"page":2,"limit":2,"total":4,"totalPages":2}}})"
                                      << 2;
        QTest::newRow("error status") << 200 << QByteArray(R"({"status":"error","data":{"items":[1]}})") << 0;
        QTest::newRow("ok is not success")
            << 200 << QByteArray(R"({"status":"ok","data":{"items":[]}})") << 0;
        QTest::newRow("html page on 200") << 200 << htmlPage << 0;
        QTest::newRow("empty body") << 200 << QByteArray() << 0;
        QTest::newRow("html page on 502") << 502 << htmlPage << -1;
        QTest::newRow("data not an object") << 200 << QByteArray(R"({"status":"success","data":[]})") << -1;
        QTest::newRow("rule of wrong type")
            << 200 << QByteArray(R"({"status":"success","data":{"items":[{"boundTo":"x"}]}})") << -1;
    }
    void rulePagesFollowTheSuccessEnvelope()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, rules);
        serveRaw(_f->api, "GET", "/decisions", status, body);
        DecisionRepository repo(_f->client.get());
        const PaginationParams params { 2, 2 };
        if (rules < 0) {
            QVERIFY(throwsFrom(repo.getDecisions(params)));
            QVERIFY(loggedLine(
                _f->debugLines, QStringLiteral("[DecisionRepository] Failed to fetch decisions: ")));
            return;
        }
        const PaginatedResponse<Decision> page
            = runTask(repo.getDecisions(params, QStringLiteral("ARCHIVED")));
        QCOMPARE(page.items.size(), rules);
        QCOMPARE(page.pagination.page, 2);
        QCOMPARE(page.pagination.limit, 2);
        if (rules == 0) {
            QVERIFY(!page.pagination.hasNext && !page.pagination.hasPrevious);
            QVERIFY(!loggedLine(_f->debugLines, QStringLiteral("[DecisionRepository]")));
        }
        const FakeRequest request = _f->api.lastRequest("GET", "/decisions");
        QCOMPARE(request.rawTarget, QStringLiteral("/decisions?page=2&limit=2&status=ARCHIVED"));
    }

    void ruleChangesSendOnlyWhatChanged()
    {
        _f->api.onJson(
            "PUT", "/decisions/:id", 200, Json { { "status", "success" }, { "data", parsed(kRule) } });
        DecisionRepository repo(_f->client.get());
        QVERIFY(runTask(repo.updateDecision(QStringLiteral("d1"), { .relevanceScore = 7 })));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"relevanceScore":7})"));
        QVERIFY(runTask(repo.toggleDecisionStatus(QStringLiteral("d1"), DecisionStatus::PAUSED)));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"PAUSED"})"));
        QVERIFY(runTask(repo.updateDecision(QStringLiteral("d1"),
            { .condition = QStringLiteral("c"),
                .boundTo = QStringList { QStringLiteral("t") },
                .alertsOperator = false })));
        QCOMPARE(keysOf(_f->api.lastRequest().json()), words("condition boundTo alertsOperator"));
        DecisionAction a;
        a.prose = QStringLiteral("p");
        QVERIFY(runTask(repo.updateDecisionActions(QStringLiteral("d1"), { a })));
        QCOMPARE_JSON(_f->api.lastRequest().json(),
            parsed(R"({"actions":[{"prose":"p","relevanceScore":5,"sortOrder":0}]})"));
    }

    void ruleReadsGiveNoneOrFalseOnFailure()
    {
        serveRaw(_f->api, "GET", "/decisions/:id", 500, htmlPage, "text/html");
        serveRaw(
            _f->api, "PUT", "/decisions/:id", 200, R"({"status":"success","data":{"relevanceScore":"x"}})");
        serveRaw(_f->api, "DELETE", "/decisions/:id", 200, QByteArray());
        DecisionRepository repo(_f->client.get());
        QVERIFY(!runTask(repo.getDecision(QStringLiteral("d/1"))));
        QVERIFY(loggedLine(
            _f->debugLines, QStringLiteral("[DecisionRepository] Failed to fetch decision d/1: ")));
        QVERIFY(!runTask(repo.updateDecision(QStringLiteral("d1"), { .relevanceScore = 3 })));
        QVERIFY(loggedLine(
            _f->debugLines, QStringLiteral("[DecisionRepository] Failed to update decision d1: ")));
        QVERIFY(!runTask(repo.deleteDecision(QStringLiteral("d1"))));
        _f->api.onJson(
            "DELETE", "/decisions/:id", 200, Json { { "status", "success" }, { "data", nullptr } });
        QVERIFY(runTask(repo.deleteDecision(QStringLiteral("d1"))));
    }

    void executionsAreCappedAndUnreadableOnesDropped()
    {
        Json items = Json::array();
        items.push_back(Json { { "createdAt", 5 } });
        items.push_back("junk");
        for (int i = 0; i < 25; ++i)
            items.push_back(Json { { "summary", "run " + std::to_string(i) } });
        _f->api.onJson("GET", "/decisions/:id/executions", 200,
            Json { { "status", "success" }, { "data", { { "items", items } } } });
        DecisionRepository repo(_f->client.get());
        const QList<DecisionExecution> runs = runTask(repo.getDecisionExecutions(QStringLiteral("d1")));
        QCOMPARE(runs.size(), 20);
        QCOMPARE(runs.first().summary, QString());
        QCOMPARE(runs.at(1).summary, QStringLiteral("run 0"));
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("limit")), QStringLiteral("20"));
        _f->api.onJson("GET", "/decisions/:id/executions", 200,
            Json { { "status", "success" }, { "data", Json::array() } });
        QVERIFY(runTask(repo.getDecisionExecutions(QStringLiteral("d1"))).isEmpty());
    }

    void streamListsWantTheOkEnvelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows"); // -1: the call throws
        QTest::addColumn<int>("total");
        QTest::newRow("ok") << QByteArray(
            R"({"status":"ok","data":{"items":[{"id":"s1"},7,{"id":"s2"}],"total":9}})")
                            << 2 << 9;
        QTest::newRow("ok without total")
            << QByteArray(R"({"status":"ok","data":{"items":[{"id":"s1"}]}})") << 1 << 1;
        QTest::newRow("success is not ok")
            << QByteArray(R"({"status":"success","data":{"items":[{"id":"s"}]}})") << 0 << 0;
        QTest::newRow("data a list") << QByteArray(R"({"status":"ok","data":[{"id":"s"}]})") << 0 << 0;
        QTest::newRow("items missing") << QByteArray(R"({"status":"ok","data":{}})") << 0 << 0;
        QTest::newRow("html") << htmlPage << 0 << 0;
        QTest::newRow("row of wrong type")
            << QByteArray(R"({"status":"ok","data":{"items":[{"tags":"x"}]}})") << -1 << 0;
    }
    void streamListsWantTheOkEnvelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(int, total);
        serveRaw(_f->api, "GET", "/bios/input-streams", 200, body);
        InputStreamRepository repo(_f->client.get());
        if (rows < 0) {
            QVERIFY(throwsFrom(repo.listStreams(std::nullopt, QStringLiteral("ACTIVE"))));
            QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[InputStreamRepository] list failed: ")));
            return;
        }
        const InputStreamListResult result
            = runTask(repo.listStreams(QString(), QStringLiteral("ACTIVE,PAUSED")));
        QCOMPARE(result.items.size(), rows);
        QCOMPARE(result.total, total);
        QCOMPARE(_f->api.lastRequest().rawTarget,
            QStringLiteral("/bios/input-streams?status=ACTIVE,PAUSED&limit=100&offset=0"));
    }

    void streamPatchesCountOnlyA200()
    {
        InputStreamRepository repo(_f->client.get());
        QVERIFY(runTask(repo.patchStream(QStringLiteral("s1"))));
        QCOMPARE(_f->api.count(), 0);
        _f->api.onJson("PATCH", "/bios/input-streams/:id", 200, Json::object());
        QVERIFY(runTask(repo.pauseStream(QStringLiteral("s 1"))));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/bios/input-streams/s%201"));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"PAUSED"})"));
        QVERIFY(runTask(repo.patchStream(QStringLiteral("s1"), InputStreamRowStatus::active, 30)));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"ACTIVE","cadenceMinutes":30})"));
        serveRaw(_f->api, "PATCH", "/bios/input-streams/:id", 204, QByteArray());
        QVERIFY(!runTask(repo.archiveStream(QStringLiteral("s1"))));
        serveRaw(_f->api, "PATCH", "/bios/input-streams/:id", 503, htmlPage, "text/html");
        QVERIFY(!runTask(repo.resumeStream(QStringLiteral("s1"))));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[InputStreamRepository] patch s1 failed: ")));
    }

    void subjectsFallBackToThePlacesResource_data()
    {
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<QByteArray>("firstBody");
        QTest::addColumn<QByteArray>("fallbackBody");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("asksFallback");
        QTest::addColumn<QString>("logged");
        const QByteArray fallback = R"({"data":[{"id":9,"name":"Shop"}]})";
        QTest::newRow("empty list is an answer") << 200 << QByteArray(R"({"status":"error","data":[]})")
                                                 << fallback << QStringList() << false << QString();
        QTest::newRow("subjects key")
            << 200 << QByteArray(R"({"data":{"subjects":[{"id":"a","name":"A"},1]}})") << fallback
            << QStringList { QStringLiteral("A") } << false << QString();
        QTest::newRow("404 quietly") << 404 << QByteArray(R"({"message":"nope"})") << fallback
                                     << QStringList { QStringLiteral("Shop") } << true << QString();
        QTest::newRow("500 logged") << 500 << htmlPage << fallback << QStringList { QStringLiteral("Shop") }
                                    << true << QStringLiteral("[SubjectRepository] /subjects failed (500): ");
        QTest::newRow("items of wrong type") << 200 << QByteArray(R"({"data":{"items":{"id":"a"}}})")
                                             << fallback << QStringList { QStringLiteral("Shop") } << true
                                             << QStringLiteral("[SubjectRepository] /subjects unexpected: ");
        QTest::newRow("both malformed")
            << 200 << QByteArray(R"({"data":"x"})") << QByteArray(R"({"items":[]})") << QStringList() << true
            << QString();
        QTest::newRow("both fail") << 403 << QByteArray() << QByteArray("<html>") << QStringList() << true
                                   << QStringLiteral("[SubjectRepository] /subjects failed (403): ");
    }
    void subjectsFallBackToThePlacesResource()
    {
        QFETCH(int, firstStatus);
        QFETCH(QByteArray, firstBody);
        QFETCH(QByteArray, fallbackBody);
        QFETCH(QStringList, names);
        QFETCH(bool, asksFallback);
        QFETCH(QString, logged);
        serveRaw(_f->api, "GET", "/subjects", firstStatus, firstBody);
        serveRaw(_f->api, "GET", "/user/operates-subjects", 200, fallbackBody);
        SubjectRepository repo(_f->client.get());
        QStringList got;
        for (const Subject& s : runTask(repo.listSubjects()))
            got << s.name;
        QCOMPARE(got, names);
        QCOMPARE(_f->api.count("GET", "/user/operates-subjects"), asksFallback ? 1 : 0);
        QCOMPARE(_f->api.lastRequest("GET", "/subjects").queryValue(QStringLiteral("limit")),
            QStringLiteral("100"));
        if (logged.isEmpty())
            QVERIFY(!loggedLine(_f->debugLines, QStringLiteral("[SubjectRepository]")));
        else
            QVERIFY(loggedLine(_f->debugLines, logged));
    }

    void stoppingASubjectFallsBackQuietly()
    {
        SubjectRepository repo(_f->client.get());
        serveRaw(_f->api, "DELETE", "/subjects/:id", 204, QByteArray());
        QVERIFY(runTask(repo.stopWatching(QStringLiteral("a/b"))));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/subjects/a%2Fb"));
        QCOMPARE(_f->api.count("DELETE", "/user/operates-subjects/:id"), 0);
        serveRaw(_f->api, "DELETE", "/subjects/:id", 405, QByteArray());
        serveRaw(_f->api, "DELETE", "/user/operates-subjects/:id", 200, QByteArray());
        QVERIFY(runTask(repo.stopWatching(QStringLiteral("a"))));
        QVERIFY(!loggedLine(_f->debugLines, QStringLiteral("[SubjectRepository]")));
        serveRaw(_f->api, "DELETE", "/subjects/:id", 500, QByteArray());
        serveRaw(_f->api, "DELETE", "/user/operates-subjects/:id", 404, QByteArray());
        QVERIFY(!runTask(repo.stopWatching(QStringLiteral("a"))));
        QVERIFY(
            loggedLine(_f->debugLines, QStringLiteral("[SubjectRepository] DELETE /subjects/a failed: 500")));
        QVERIFY(loggedLine(
            _f->debugLines, QStringLiteral("[SubjectRepository] operates DELETE fallback failed: ")));
    }

    void goalListsReadEveryShape_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("goals"); // -1: the call throws
        const QByteArray g = kGoal;
        QTest::newRow("data list") << QByteArray(R"({"data":[)" + g + "," + g + "]}") << 2;
        QTest::newRow("items") << QByteArray(R"({"data":{"items":[)" + g + "]}}") << 1;
        QTest::newRow("goals") << QByteArray(R"({"data":{"goals":[)" + g + "]}}") << 1;
        QTest::newRow("items null, goals")
            << QByteArray(R"({"data":{"items":null,"goals":[)" + g + "]}}") << 1;
        QTest::newRow("data text") << QByteArray(R"({"data":"x"})") << 0;
        QTest::newRow("bare list") << QByteArray("[" + g + "]") << 0;
        QTest::newRow("html") << htmlPage << 0;
        QTest::newRow("items an object") << QByteArray(R"({"data":{"items":{}}})") << -1;
        QTest::newRow("goal of wrong type") << QByteArray(R"({"data":[{"name":42}]})") << -1;
    }
    void goalListsReadEveryShape()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, goals);
        serveRaw(_f->api, "GET", "/goals", 200, body);
        GoalService service(_f->client.get());
        if (goals < 0) {
            QVERIFY(throwsFrom(service.listGoals()));
            QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[GoalService] listGoals failed: ")));
            return;
        }
        QCOMPARE(runTask(service.listGoals(50)).size(), goals);
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/goals?take=50"));
    }

    void goalPagesCarryTheStatusCounts()
    {
        GoalService service(_f->client.get());
        _f->api.onJson("GET", "/goals", 200,
            parsed(
                R"({"data":{"items":[{"id":"g"}],"pagination":{"page":1,"limit":20,"total":1,"totalPages":1},
                "metadata":{"x":1},"statusCounts":{"active":2}}})"));
        const PaginatedResponse<Goal> page = runTask(service.listGoalsPaginated({ 1, 20 }));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE_JSON(*page.metadata, parsed(R"({"statusCounts":{"active":2}})"));
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/goals?page=1&limit=20"));
        _f->api.onJson(
            "GET", "/goals", 200, parsed(R"({"data":{"items":[{"id":"g"},{"id":"h"}],"statusCounts":{}}})"));
        const PaginatedResponse<Goal> computed = runTask(service.listGoalsPaginated({ 1, 20 }));
        QCOMPARE(computed.items.size(), 2);
        QCOMPARE(computed.pagination.total, 2);
        QVERIFY(!computed.metadata);
        _f->api.onJson("GET", "/goals", 200, parsed(R"({"data":{"items":["x"]}})"));
        QVERIFY(throwsFrom(service.listGoalsPaginated({ 1, 20 })));
    }

    void goalLibraryAndSingleGoals()
    {
        GoalService service(_f->client.get());
        _f->api.onJson(
            "GET", "/goals/library", 200, parsed(R"({"status":"success","data":{"items":[{"tag":"t"},3]}})"));
        QCOMPARE(runTask(service.listGoalLibrary()).size(), 1);
        _f->api.onJson(
            "GET", "/goals/library", 200, parsed(R"({"status":"ok","data":{"items":[{"tag":"t"}]}})"));
        QVERIFY(runTask(service.listGoalLibrary()).isEmpty());
        serveRaw(_f->api, "GET", "/goals/library", 500, htmlPage, "text/html");
        QVERIFY(throwsFrom(service.listGoalLibrary()));
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), 0);

        const int before = _f->api.count();
        QVERIFY(!runTask(service.getGoal(QStringLiteral("  "))));
        QCOMPARE(_f->api.count(), before);
        _f->api.onJson("GET", "/goals/:id", 200, Json { { "data", parsed(kGoal) } });
        QCOMPARE(runTask(service.getGoal(QStringLiteral("g1")))->name, QStringLiteral("Grow"));
        _f->api.onJson("GET", "/goals/:id", 200, Json { { "data", Json::array() } });
        QVERIFY(!runTask(service.getGoal(QStringLiteral("g1"))));

        _f->api.onJson("PATCH", "/goals/:id", 200, Json { { "data", parsed(kGoal) } });
        QVERIFY(runTask(service.updateGoal(QStringLiteral("g1"), parsed(R"({"category":"growth"})"))));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"category":"growth"})"));
        serveRaw(_f->api, "PATCH", "/goals/:id", 422, R"({"message":"bad"})");
        QVERIFY(throwsFrom(service.updateGoal(QStringLiteral("g1"), Json::object())));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[GoalService] updateGoal(g1) failed: ")));
    }

    void goalDeletesConfirmEitherWay_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("success true") << 200 << QByteArray(R"({"success":true})") << true;
        QTest::newRow("status success") << 200 << QByteArray(R"({"status":"success"})") << true;
        QTest::newRow("status ok") << 200 << QByteArray(R"({"status":"ok"})") << false;
        QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true"})") << false;
        QTest::newRow("empty") << 200 << QByteArray() << false;
        QTest::newRow("failure") << 500 << htmlPage << false;
    }
    void goalDeletesConfirmEitherWay()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, deleted);
        serveRaw(_f->api, "DELETE", "/goals/:id", status, body);
        GoalService service(_f->client.get());
        QCOMPARE(runTask(service.deleteGoal(QStringLiteral("g1"))), deleted);
    }

    void strategiesListReadAndMove()
    {
        StrategyService service(_f->client.get());
        _f->api.onJson("GET", "/strategies", 200,
            parsed(R"({"data":{"items":[{"id":"s1","status":"active"}],"metadata":{"m":1}}})"));
        const PaginatedResponse<Strategy> page = runTask(
            service.listStrategiesPaginated(QStringLiteral("g 1"), { 1, 10 }, QStringLiteral("ACTIVE")));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(_f->api.lastRequest().rawTarget,
            QStringLiteral("/strategies?page=1&limit=10&status=ACTIVE&goalId=g%201"));
        runTask(service.listStrategiesPaginated(std::nullopt, { 1, 10 }, QString()));
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/strategies?page=1&limit=10"));
        _f->api.onJson("GET", "/strategies", 200, parsed(R"({"data":{"items":[1]}})"));
        QVERIFY(throwsFrom(service.listStrategiesPaginated(std::nullopt, { 1, 10 })));

        const int before = _f->api.count();
        QVERIFY(!runTask(service.getStrategy(QStringLiteral(" "))));
        QCOMPARE(_f->api.count(), before);
        _f->api.onJson("GET", "/strategies/:id", 200, parsed(R"({"data":{"id":"s1"}})"));
        QVERIFY(runTask(service.getStrategy(QStringLiteral("s1"))));
        QCOMPARE(_f->api.lastRequest().rawTarget,
            QStringLiteral("/strategies/s1?expand=goals,subjects,playbooks"));
        serveRaw(_f->api, "GET", "/strategies/:id", 500, htmlPage, "text/html");
        QVERIFY(!runTask(service.getStrategy(QStringLiteral("s1"))));

        _f->api.onJson(
            "POST", "/strategies/:id/:action", 200, parsed(R"({"data":{"id":"s1","status":"ACHIEVED"}})"));
        QCOMPARE(runTask(service.markAchieved(QStringLiteral("s1")))->status, StrategyStatus::achieved);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/strategies/s1/mark-achieved"));
        QVERIFY(_f->api.lastRequest().body.isEmpty());
        _f->api.onJson("POST", "/strategies/:id/:action", 200, parsed(R"({"status":"success"})"));
        QVERIFY(!runTask(service.pauseStrategy(QStringLiteral("s1"))));
        serveRaw(_f->api, "POST", "/strategies/:id/:action", 409, R"({"message":"busy"})");
        QVERIFY(throwsFrom(service.abandonStrategy(QStringLiteral("s1"))));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[StrategyService] abandon(s1) failed: ")));

        serveRaw(_f->api, "DELETE", "/strategies/:id", 204, QByteArray());
        QVERIFY(runTask(service.deleteStrategy(QStringLiteral("s1"))));
        serveRaw(_f->api, "DELETE", "/strategies/:id", 500, QByteArray());
        QVERIFY(throwsFrom(service.deleteStrategy(QStringLiteral("s1"))));
    }
};

VESK_TEST_MAIN(TstRuleClients)
#include "tst_rule_clients.moc"
