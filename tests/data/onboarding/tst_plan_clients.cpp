#include "base/debug_print.h"
#include "data/onboarding/onboarding_errors.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding/plan_clients.h"
#include "fake_onboarding_transport.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

#include <functional>

using Reply = FakeOnboardingTransport::Reply;
Q_DECLARE_METATYPE(Reply)

namespace {

// How a call ended: its result as the test's summary gives it, or the kind
// of its failure ("refusal: <text>", "general: <text>", "state: <text>",
// "format: <key>", "http <status>", "http none").
QString outcomeText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const OnboardingRefusal& e) {
        return QStringLiteral("refusal: ") + QString::fromUtf8(e.what());
    } catch (const OnboardingStateError& e) {
        return QStringLiteral("state: ") + QString::fromUtf8(e.what());
    } catch (const OnboardingError& e) {
        return QStringLiteral("general: ") + QString::fromUtf8(e.what());
    } catch (const json::TypeError& e) {
        return QStringLiteral("format: ") + QString::fromStdString(e.key());
    } catch (const HttpError& e) {
        return e.status() ? QStringLiteral("http ") + QString::number(*e.status())
                          : QStringLiteral("http none");
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
}

template<typename T, typename Show> QString outcome(QCoro::Task<T> task, Show show)
{
    try {
        if constexpr (std::is_void_v<T>) {
            runTask(std::move(task));
            return show();
        } else {
            return show(runTask(std::move(task)));
        }
    } catch (...) {
        return outcomeText(std::current_exception());
    }
}

Reply answer(int status, const char* body)
{
    return FakeOnboardingTransport::text(status, QByteArray(body));
}
Reply text(int status, const char* body)
{
    return FakeOnboardingTransport::text(status, QByteArray(body));
}
const Reply htmlPage = FakeOnboardingTransport::text(502, "<html><body>Bad gateway</body></html>");
const Reply noConnection = FakeOnboardingTransport::failConnection();

// The table every call shares: columns "reply" and "expected".
void replyColumns()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("expected");
}

// Collects the debug output while it lives.
struct DebugLines {
    QStringList lines;
    DebugLines()
    {
        setDebugPrint([this](const QString& line) { lines << line; });
    }
    ~DebugLines() { setDebugPrint({}); }
    bool has(const QString& prefix) const
    {
        for (const QString& line : lines) {
            if (line.startsWith(prefix))
                return true;
        }
        return false;
    }
};

QString sentBody(const FakeOnboardingTransport& transport, const QByteArray& method, const QString& path)
{
    const OnboardingRequest* request = transport.last(method, path);
    return request ? QString::fromUtf8(json::dump(request->body)) : QStringLiteral("(not sent)");
}

} // namespace

class TstPlanClients : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeOnboardingTransport> _fake;

    template<typename Api> Api api() { return Api(_fake); }
    void serve(const QByteArray& method, const QString& path)
    {
        QFETCH(Reply, reply);
        _fake->on(method, path, reply);
    }

private Q_SLOTS:
    void init() { _fake = std::make_shared<FakeOnboardingTransport>(); }

    void watchPlanRead_data()
    {
        replyColumns();
        QTest::newRow("ready") << answer(
            200, R"({"data": {"status": "ready", "sections": [{"rows": [{}]}]}})")
                               << u"ready, 1 sections"_qs;
        QTest::newRow("warming keeps failures")
            << answer(200, R"({"data": {"status": "soon", "sections": 3, "failures": [{"kind": "x"}]}})")
            << u"warming, 0 sections, 1 failures"_qs;
        QTest::newRow("object without data")
            << answer(200, R"({"status": "ready"})") << u"warming, 0 sections"_qs;
        QTest::newRow("plain text") << text(200, "ok") << u"warming, 0 sections"_qs;
        QTest::newRow("accepted") << answer(202, R"({"data": {"status": "ready"}})")
                                  << u"ready, 0 sections"_qs;
        QTest::newRow("wrong kind") << answer(200, R"({"data": {"status": 5}})") << u"format: status"_qs;
        QTest::newRow("html page") << htmlPage << u"http 502"_qs;
        QTest::newRow("conflict is not mapped") << answer(409, "{}") << u"http 409"_qs;
        QTest::newRow("no connection") << noConnection << u"http none"_qs;
    }
    void watchPlanRead()
    {
        QFETCH(QString, expected);
        serve("GET", u"/onboarding/watch-plan"_qs);
        const QString got = outcome(
            api<OnboardingWatchPlanApi>().getWatchPlan(), [](const WatchPlanResponse& p) -> QString {
                QString out = p.status + u", "_qs + QString::number(p.sections.size()) + u" sections"_qs;
                if (!p.failures.isEmpty())
                    out += u", "_qs + QString::number(p.failures.size()) + u" failures"_qs;
                return out;
            });
        QCOMPARE(got, expected);
    }

    // Only a body that is not an object is logged, redacted.
    void readsOfAnUnexpectedShapeAreLogged()
    {
        DebugLines debug;
        _fake->on("GET", u"/onboarding/watch-plan"_qs, answer(200, R"([{"apiKey": "sk-live-secret"}])"));
        runTask(api<OnboardingWatchPlanApi>().getWatchPlan());
        QVERIFY(debug.has(u"[WatchPlanApi] unexpected GET shape: "_qs));
        QVERIFY(!debug.lines.join(u'\n').contains(u"sk-live-secret"_qs));

        debug.lines.clear();
        _fake->on("GET", u"/onboarding/watch-plan"_qs, answer(200, R"({"status": "ready"})"));
        runTask(api<OnboardingWatchPlanApi>().getWatchPlan());
        QVERIFY(debug.lines.isEmpty());

        const QList<std::pair<QString, std::function<void()>>> reads = {
            { u"[ConnectionPlanApi] unexpected GET shape: "_qs,
                [this] { runTask(api<OnboardingConnectionPlanApi>().getConnectionPlan()); } },
            { u"[PlanSheetApi] unexpected GET shape: "_qs,
                [this] { runTask(api<OnboardingPlanSheetApi>().getPlanSheets()); } },
            { u"[ReviewPlanApi] unexpected GET shape: "_qs,
                [this] { runTask(api<OnboardingReviewPlanApi>().getReviewPlan()); } },
        };
        for (const QString& path : { u"/onboarding/connection-plan"_qs, u"/onboarding/plan-sheets"_qs,
                 u"/onboarding/review-plan"_qs })
            _fake->on("GET", path, text(200, "<html>maintenance</html>"));
        for (const auto& [line, read] : reads) {
            debug.lines.clear();
            read();
            QVERIFY2(debug.has(line), qPrintable(line));
        }
    }

    void watchPlanCommit_data()
    {
        replyColumns();
        QTest::newRow("committed") << answer(200, R"({"data": {"committedAt": "t1", "activatedAt": "t2"}})")
                                   << u"t1 t2"_qs;
        QTest::newRow("no data") << answer(200, R"({"committedAt": "t1"})") << u" -"_qs;
        QTest::newRow("conflict") << answer(409, R"({"message": "x"})")
                                  << u"refusal: WatchPlanConflictException: already activated"_qs;
        QTest::newRow("validation message") << answer(400, R"({"message": "Pick a row"})")
                                            << u"refusal: WatchPlanValidationException: Pick a row"_qs;
        QTest::newRow("validation as text")
            << text(400, "bad") << u"refusal: WatchPlanValidationException: Validation error"_qs;
        QTest::newRow("validation without body") << FakeOnboardingTransport::empty(
            400) << u"refusal: WatchPlanValidationException: Validation error"_qs;
        QTest::newRow("message of another kind") << answer(
            400, R"({"message": 4})") << u"refusal: WatchPlanValidationException: Validation error"_qs;
        QTest::newRow("unlisted status") << answer(500, R"({"message": "x"})") << u"http 500"_qs;
    }
    void watchPlanCommit()
    {
        QFETCH(QString, expected);
        serve("POST", u"/onboarding/watch-plan/commit"_qs);
        WatchPlanCommitRow kept;
        kept.kind = u"rss"_qs;
        kept.identifier = u"feed"_qs;
        kept.candidateId = u"c1"_qs;
        const QList<WatchPlanCommitRow> keptRows { kept };
        const QString got = outcome(api<OnboardingWatchPlanApi>().commitWatchPlan(keptRows),
            [](const WatchPlanCommitResult& r) -> QString {
                return r.committedAt + u' ' + r.activatedAt.value_or(u"-"_qs);
            });
        QCOMPARE(got, expected);
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/watch-plan/commit"_qs),
            uR"({"rows":[{"kind":"rss","identifier":"feed","candidateId":"c1"}]})"_qs);
    }

    void trackingPlan_data()
    {
        replyColumns();
        QTest::newRow("data") << answer(200, R"({"data": {"warming": true, "sections": [{"key": "dates"}]}})")
                              << u"warming, 1 sections"_qs;
        QTest::newRow("body") << answer(200, R"({"sections": [{}, 2, {}]})") << u"ready, 2 sections"_qs;
        QTest::newRow("plain text") << text(200, "busy") << u"ready, 0 sections"_qs;
        QTest::newRow("wrong kind") << answer(200, R"({"data": {"sections": {}}})") << u"format: sections"_qs;
        QTest::newRow("html page") << htmlPage << u"http 502"_qs;
    }
    void trackingPlan()
    {
        QFETCH(QString, expected);
        serve("GET", u"/onboarding/tracking-plan"_qs);
        const QString got = outcome(
            api<OnboardingTrackingPlanApi>().getTrackingPlan(), [](const TrackingPlanResponse& p) -> QString {
                return (p.warming ? u"warming, "_qs : u"ready, "_qs) + QString::number(p.sections.size())
                    + u" sections"_qs;
            });
        QCOMPARE(got, expected);
    }

    void trackingPlanCommit_data()
    {
        replyColumns();
        QTest::newRow("data") << answer(200, R"({"data": {"watchRowsCommitted": 4, "committedAt": "t"}})")
                              << u"4 t"_qs;
        QTest::newRow("body") << answer(200, R"({"watchRowsCommitted": 2})") << u"2 "_qs;
        QTest::newRow("plain text") << text(200, "done") << u"0 "_qs;
        QTest::newRow("skipped list with a number")
            << answer(200, R"({"data": {"connectSkipped": ["x", 1], "committedAt": "t"}})") << u"0 t"_qs;
        QTest::newRow("warming") << answer(425, "{}")
                                 << u"refusal: TrackingPlanWarmingException: pool still warming"_qs;
        QTest::newRow("conflict") << FakeOnboardingTransport::empty(409)
                                  << u"refusal: TrackingPlanConflictException: already committed"_qs;
        QTest::newRow("unlisted status") << answer(422, "{}") << u"http 422"_qs;
    }
    void trackingPlanCommit()
    {
        QFETCH(QString, expected);
        serve("POST", u"/onboarding/tracking-plan/commit"_qs);
        const Json section = { { "key", "press" }, { "rows", Json::array() } };
        const QList<Json> sections { section };
        const QString got = outcome(api<OnboardingTrackingPlanApi>().commitTrackingPlan(sections),
            [](const TrackingPlanCommitResult& r) -> QString {
                return QString::number(r.watchRowsCommitted) + u' ' + r.committedAt;
            });
        QCOMPARE(got, expected);
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/tracking-plan/commit"_qs),
            uR"({"sections":[{"key":"press","rows":[]}]})"_qs);
    }

    void rulesPlanRead_data()
    {
        replyColumns();
        QTest::newRow("data") << answer(200, R"({"data": {"flag": [{"key": "f"}], "generating": true}})")
                              << u"1 flag, generating"_qs;
        QTest::newRow("no data") << answer(200, R"({"flag": []})")
                                 << u"general: Unexpected response from rules-plan."_qs;
        QTest::newRow("plain text") << text(200, "x") << u"general: Unexpected response from rules-plan."_qs;
        QTest::newRow("no goals") << answer(409, R"({"message": "Commit your goals first"})")
                                  << u"refusal: RulesPlanNoGoalsException: Commit your goals first"_qs;
        QTest::newRow("no goals, no body")
            << FakeOnboardingTransport::empty(409) << u"refusal: RulesPlanNoGoalsException: "_qs;
        QTest::newRow("html page") << htmlPage << u"http 502"_qs;
    }
    void rulesPlanRead()
    {
        QFETCH(QString, expected);
        serve("GET", u"/onboarding/rules-plan"_qs);
        const QString got
            = outcome(api<OnboardingRulesPlanApi>().getRulesPlan(), [](const RulesPlanData& p) -> QString {
                  return QString::number(p.flag.size()) + u" flag"_qs
                      + (p.generating ? u", generating"_qs : QString());
              });
        QCOMPARE(got, expected);
    }

    void rulesPlanCommit_data()
    {
        replyColumns();
        QTest::newRow("data") << answer(200, R"({"data": {"committedAt": "t", "decisionIds": 3}})")
                              << u"t"_qs;
        QTest::newRow("no data") << answer(200, "{}")
                                 << u"general: Unexpected response from rules-plan commit."_qs;
        QTest::newRow("conflict") << answer(409, "{}")
                                  << u"refusal: RulesPlanConflictException: already committed"_qs;
        QTest::newRow("validation") << answer(400, R"({"message": "Judge text is too long"})")
                                    << u"refusal: RulesPlanValidationException: Judge text is too long"_qs;
        QTest::newRow("validation as a list") << answer(
            400, R"([{"message": "x"}])") << u"refusal: RulesPlanValidationException: Validation error"_qs;
        QTest::newRow("unlisted status") << answer(404, "{}") << u"http 404"_qs;
    }
    void rulesPlanCommit()
    {
        QFETCH(QString, expected);
        serve("POST", u"/onboarding/rules-plan/commit"_qs);
        RulesPlanFlagRow flag;
        flag.key = u"f1"_qs;
        RulesPlanSkipRow skip;
        skip.key = u"s1"_qs;
        skip.selected = false;
        const QList<RulesPlanFlagRow> flags { flag };
        const QList<RulesPlanSkipRow> skips { skip };
        const QString judge = u"Ask me"_qs;
        const QString got = outcome(api<OnboardingRulesPlanApi>().commitRulesPlan(flags, judge, skips),
            [](const CommitRulesPlanResult& r) -> QString { return r.committedAt; });
        QCOMPARE(got, expected);
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/rules-plan/commit"_qs),
            uR"({"flag":[{"key":"f1","condition":"","matters":"routine","streams":[],"action":"","selected":true}],)"
            uR"("skip":[{"key":"s1","condition":"","streams":[],"selected":false}],"judge":{"text":"Ask me"}})"_qs);
    }

    void decisionsPlan()
    {
        _fake->on("GET", u"/onboarding/decisions-plan"_qs,
            answer(200,
                R"({"groups": [{"key": "g", "rows": [{"rowKey": "a"}, {"rowKey": "b", "ticked": false}]}]})"));
        const DecisionsPlanResponse plan = runTask(api<OnboardingDecisionsPlanApi>().getDecisionsPlan());
        QCOMPARE(plan.tickedRowCount(), 1);
        _fake->on("GET", u"/onboarding/decisions-plan"_qs, text(200, "x"));
        QVERIFY(runTask(api<OnboardingDecisionsPlanApi>().getDecisionsPlan()).groups.isEmpty());

        // The commit sends each group's rows as the planning rows commit
        // them; a second commit meets the conflict.
        QList<DecisionGroupDto> groups = plan.groups;
        groups[0].rows[1].condition = u"Edited"_qs;
        groups[0].rows[1].edited = true;
        _fake->onSequence("POST", u"/onboarding/decisions-plan/commit"_qs,
            { answer(200, R"({"committedAt": "t", "decisionIds": ["d1"], "minted": 1})"),
                answer(409, "{}") });
        const OnboardingDecisionsPlanApi decisions = api<OnboardingDecisionsPlanApi>();
        const QString judge = u"Else ask"_qs;
        const QList<Json> entries = OnboardingDecisionsPlanApi::commitGroups(groups);
        const DecisionsPlanCommitResult first = runTask(decisions.commitDecisionsPlan(entries, judge));
        QCOMPARE(first.decisionIds, QStringList { u"d1"_qs });
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/decisions-plan/commit"_qs),
            uR"({"groups":[{"key":"g","rows":[{"rowKey":"a","ticked":true},)"
            uR"({"rowKey":"b","ticked":false,"condition":"Edited","actions":[]}]}],"judgeText":"Else ask"})"_qs);
        QCOMPARE(outcome(decisions.commitDecisionsPlan(entries, judge),
                     [](const DecisionsPlanCommitResult&) -> QString { return u"ok"_qs; }),
            u"refusal: DecisionsPlanConflictException: already committed"_qs);
    }

    void connectionPlanRead_data()
    {
        replyColumns();
        QTest::newRow("data") << answer(200, R"({"data": {"buckets": {"needed": [{"provider": "x"}]}}})")
                              << u"1 needed"_qs;
        QTest::newRow("no data") << answer(200, R"({"buckets": {"needed": [{}]}})") << u"0 needed"_qs;
        QTest::newRow("no goals") << FakeOnboardingTransport::empty(409)
                                  << u"refusal: ConnectionPlanNoGoalsException: no committed goals"_qs;
        QTest::newRow("wrong kind") << answer(200, R"({"data": {"derivedAt": 1}})")
                                    << u"format: derivedAt"_qs;
        QTest::newRow("html page") << htmlPage << u"http 502"_qs;
    }
    void connectionPlanRead()
    {
        QFETCH(QString, expected);
        serve("GET", u"/onboarding/connection-plan"_qs);
        const QString got = outcome(api<OnboardingConnectionPlanApi>().getConnectionPlan(),
            [](const ConnectionPlanResponse& p) -> QString {
                return QString::number(p.needed.size()) + u" needed"_qs;
            });
        QCOMPARE(got, expected);
    }

    void connectionPlanAckAndAssistedConnect()
    {
        const ConnectionPlanAck nothing;
        const QString category = u"billing"_qs;
        _fake->on(
            "POST", u"/onboarding/connection-plan/ack"_qs, answer(200, R"({"data": {"ackedAt": "t"}})"));
        QCOMPARE(runTask(api<OnboardingConnectionPlanApi>().ackConnectionPlan(nothing)).ackedAt, u"t"_qs);
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/connection-plan/ack"_qs), u"{}"_qs);
        _fake->on("POST", u"/onboarding/connection-plan/ack"_qs, answer(200, R"({"ackedAt": "t"})"));
        QCOMPARE(runTask(api<OnboardingConnectionPlanApi>().ackConnectionPlan(nothing)).ackedAt, QString());

        const QList<std::pair<Reply, bool>> replies = {
            { answer(200, R"({"requested": true})"), true },
            { answer(200, R"({"data": {"requested": true}})"), false },
            { answer(200, R"({"requested": "true"})"), false },
            { text(200, "requested"), false },
        };
        for (const auto& [reply, requested] : replies) {
            _fake->on("POST", u"/onboarding/assisted-connect"_qs, reply);
            QCOMPARE(runTask(api<OnboardingConnectionPlanApi>().requestAssisted(category)), requested);
        }
        QCOMPARE(
            sentBody(*_fake, "POST", u"/onboarding/assisted-connect"_qs), uR"({"category":"billing"})"_qs);
    }

    void planSheetsRead_data()
    {
        replyColumns();
        QTest::newRow("sheets") << answer(
            200, R"({"data": {"sheets": [{"sheetId": "s1"}], "status": "generating"}})")
                                << u"1 sheets, generating"_qs;
        QTest::newRow("no goals, whatever the body")
            << answer(409, R"({"data": {"sheets": [{"sheetId": "s1"}]}})")
            << u"refusal: PlanSheetsNoGoalsException: no committed goals"_qs;
        QTest::newRow("not found reads as no sheets")
            << answer(404, R"({"error": "nope"})") << u"0 sheets"_qs;
        QTest::newRow("forbidden reads as no sheets")
            << answer(403, R"({"message": "no"})") << u"0 sheets"_qs;
        QTest::newRow("refused with sheets in data")
            << answer(400, R"({"data": {"sheets": [{}, {}]}})") << u"2 sheets"_qs;
        QTest::newRow("unauthorised is a failure") << answer(401, "{}") << u"http 401"_qs;
        QTest::newRow("server error") << answer(500, "{}") << u"http 500"_qs;
        QTest::newRow("html page") << htmlPage << u"http 502"_qs;
        QTest::newRow("no connection") << noConnection << u"http none"_qs;
    }
    void planSheetsRead()
    {
        QFETCH(QString, expected);
        serve("GET", u"/onboarding/plan-sheets"_qs);
        const QString got = outcome(
            api<OnboardingPlanSheetApi>().getPlanSheets(), [](const PlanSheetsResponse& r) -> QString {
                return QString::number(r.sheets.size()) + u" sheets"_qs
                    + (r.generating ? u", generating"_qs : QString());
            });
        QCOMPARE(got, expected);
    }

    // Over the shared client: a 401 goes through the token refresh and the
    // repeated read answers; when the refresh fails the read fails too
    // instead of showing no sheets.
    void planSheetsReadRefreshesAnExpiredToken()
    {
        NetFixture net;
        QVERIFY(net.start());
        net.storeTokens(u"at-old"_qs, u"rt-1"_qs);
        net.serveRefresh(u"at-new"_qs);
        net.api.on(
            "GET", u"/onboarding/plan-sheets"_qs, [](const FakeRequest& request, FakeResponder& responder) {
                if (request.header("Authorization") == "Bearer at-new")
                    responder.json(200, Json::parse(R"({"data": {"sheets": [{"sheetId": "s1"}]}})"));
                else
                    responder.json(401, Json { { "message", "expired" } });
            });
        const OnboardingPlanSheetApi sheets(std::make_shared<DioOnboardingTransport>(net.client.get()));
        const PlanSheetsResponse response = runTask(sheets.getPlanSheets());
        QCOMPARE(response.sheets.size(), 1);
        QCOMPARE(net.auth.count("POST", u"/auth/refresh"_qs), 1);

        net.auth.clearRoutes();
        net.auth.onJson("POST", u"/auth/refresh"_qs, 401, Json { { "message", "refresh token revoked" } });
        net.storeTokens(u"at-stale"_qs, u"rt-2"_qs);
        QCOMPARE(outcome(sheets.getPlanSheets(),
                     [](const PlanSheetsResponse&) -> QString { return u"answered"_qs; }),
            u"http 401"_qs);
    }

    void planSheetApproval_data()
    {
        replyColumns();
        QTest::newRow("approved") << answer(200, R"({"data": {"approvedAt": "t", "approved": true}})")
                                  << u"t"_qs;
        QTest::newRow("no data") << answer(200, R"({"approved": true})") << u"format: data"_qs;
        QTest::newRow("data of another kind") << answer(200, R"({"data": "ok"})") << u"format: data"_qs;
        QTest::newRow("plain text") << text(200, "ok") << u"format: data"_qs;
        QTest::newRow("already approved")
            << answer(409, R"({"message": "x"})") << u"refusal: PlanSheetAlreadyApprovedException"_qs;
        QTest::newRow("validation") << FakeOnboardingTransport::empty(
            400) << u"refusal: PlanSheetValidationException: That change did not go through."_qs;
        QTest::newRow("server error") << answer(503, "{}") << u"http 503"_qs;
    }
    void planSheetApproval()
    {
        QFETCH(QString, expected);
        // The id is one encoded segment of the path.
        serve("POST", u"/onboarding/plan-sheets/launch%2Fq1%20plan/approve"_qs);
        PlanSheetRow row;
        row.key = u"budget"_qs;
        row.value = Json(1200);
        PlanSheetQuestion question;
        question.key = u"tone"_qs;
        question.answer = u"warm"_qs;
        const QString sheetId = u"launch/q1 plan"_qs;
        const QList<PlanSheetRow> rows { row };
        const QList<PlanSheetQuestion> questions { question };
        const QString got = outcome(api<OnboardingPlanSheetApi>().approvePlanSheet(sheetId, rows, questions),
            [](const PlanSheetApproveResult& r) -> QString { return r.approvedAt; });
        QCOMPARE(got, expected);
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/plan-sheets/launch%2Fq1%20plan/approve"_qs),
            uR"({"rows":[{"key":"budget","type":"text","label":"","value":1200}],)"
            uR"("questions":[{"key":"tone","label":"","kind":"choice","answer":"warm"}]})"_qs);
    }

    void reviewPlanRead()
    {
        _fake->on(
            "GET", u"/onboarding/review-plan"_qs, answer(200, R"({"data": {"rows": [{"goalId": "g1"}]}})"));
        QCOMPARE(runTask(api<OnboardingReviewPlanApi>().getReviewPlan()).rows.size(), 1);
        _fake->on("GET", u"/onboarding/review-plan"_qs, answer(200, R"({"activated": true})"));
        QVERIFY(runTask(api<OnboardingReviewPlanApi>().getReviewPlan()).activated);
        _fake->on("GET", u"/onboarding/review-plan"_qs, text(200, "x"));
        const ReviewPlanResponse empty = runTask(api<OnboardingReviewPlanApi>().getReviewPlan());
        QVERIFY(empty.rows.isEmpty());
        QVERIFY(empty.moments.instantAlerts);
    }

    void reviewLineUpdate_data()
    {
        replyColumns();
        QTest::newRow("updated") << answer(200, "{}") << u"ok"_qs;
        QTest::newRow("bad cron") << answer(400, R"({"message": "Minutes run to 59"})")
                                  << u"refusal: ReviewPlanInvalidCronException / Minutes run to 59"_qs;
        QTest::newRow("bad cron, no body") << FakeOnboardingTransport::empty(
            400) << u"refusal: ReviewPlanInvalidCronException / Invalid cron expression."_qs;
        QTest::newRow("goal gone") << answer(404, "{}") << u"refusal: ReviewPlanGoalNotFoundException"_qs;
        QTest::newRow("unlisted status") << answer(409, "{}") << u"http 409"_qs;
    }
    void reviewLineUpdate()
    {
        QFETCH(QString, expected);
        serve("POST", u"/onboarding/review-plan/update"_qs);
        const QString goal = u"g/1"_qs;
        const QString cron = u"0 9 * * 1"_qs;
        QString got;
        try {
            runTask(api<OnboardingReviewPlanApi>().updateReviewLine(goal, cron));
            got = u"ok"_qs;
        } catch (const ReviewPlanInvalidCronException& e) {
            got = u"refusal: "_qs + QString::fromUtf8(e.what()) + u" / "_qs + e.message();
        } catch (...) {
            got = outcomeText(std::current_exception());
        }
        QCOMPARE(got, expected);
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/review-plan/update"_qs),
            uR"({"goalId":"g/1","cron":"0 9 * * 1"})"_qs);
    }

    void activation_data()
    {
        replyColumns();
        QTest::newRow("accepted, whatever the body")
            << answer(202, R"({"data": {"activated": true, "activatedAt": "t"}})") << u"running"_qs;
        QTest::newRow("still working")
            << answer(200, R"({"data": {"state": "working", "activated": true}})") << u"running"_qs;
        QTest::newRow("done in data")
            << answer(200, R"({"data": {"state": "done", "activated": true, "activatedAt": "t",
                         "results": {"failed": [{"id": "feeds/press", "reason": "404"}]}}})")
            << u"activated t, failed: press"_qs;
        QTest::newRow("done in the body")
            << answer(200, R"({"activated": true, "activatedAt": "t"})") << u"activated t, failed: "_qs;
        QTest::newRow("plain text") << text(200, "OK") << u"format: activate"_qs;
        QTest::newRow("empty") << FakeOnboardingTransport::empty(200) << u"format: activate"_qs;
        QTest::newRow("a list") << answer(200, "[]") << u"format: activate"_qs;
        QTest::newRow("already activated")
            << answer(409, "{}") << u"refusal: ReviewPlanAlreadyActivatedException: already activated"_qs;
        QTest::newRow("blocked") << answer(422, R"({"blockers": ["Connect mail", 3, "Pick a goal"]})")
                                 << u"refusal: ReviewPlanBlockersException: Connect mail; Pick a goal"_qs;
        QTest::newRow("blocked, no body")
            << FakeOnboardingTransport::empty(422) << u"refusal: ReviewPlanBlockersException: "_qs;
        QTest::newRow("html page") << htmlPage << u"http 502"_qs;
    }
    void activation()
    {
        QFETCH(QString, expected);
        serve("POST", u"/onboarding/activate"_qs);
        const QString got = outcome(
            api<OnboardingReviewPlanApi>().activate(), [](const std::optional<ActivateResult>& r) -> QString {
                if (!r)
                    return QStringLiteral("running");
                QStringList failed;
                for (const ActivateFailure& f : r->failed)
                    failed << f.displayName();
                return QString((r->activated ? u"activated "_qs : u"not activated "_qs) + r->activatedAt
                    + u", failed: "_qs + failed.join(u", "_qs));
            });
        QCOMPARE(got, expected);
        QVERIFY(_fake->last("POST", u"/onboarding/activate"_qs)->body.is_null());
        // The page words every outcome itself; the client shows no toast of its own.
        QVERIFY(_fake->last("POST", u"/onboarding/activate"_qs)->quiet);
    }

    void rowPatch_data()
    {
        replyColumns();
        QTest::newRow("patched") << answer(
            200, R"({"data": {"patched": {"condition": "New"}, "summary": "Softer"}})")
                                 << uR"({"condition":"New"} Softer)"_qs;
        QTest::newRow("no data") << answer(200, R"({"patched": {}})")
                                 << u"general: Unexpected data shape from patch-row."_qs;
        QTest::newRow("plain text") << text(200, "ok") << u"general: Unexpected response from patch-row."_qs;
        QTest::newRow("refused") << answer(400, R"({"message": "Say what to change"})")
                                 << u"general: Say what to change"_qs;
        QTest::newRow("row gone") << answer(404, R"({"message": "No such row"})")
                                  << u"general: No such row"_qs;
        QTest::newRow("row gone, no body")
            << FakeOnboardingTransport::empty(404) << u"general: That change did not go through."_qs;
        QTest::newRow("sheet approved") << answer(409, R"({"message": "whatever"})")
                                        << u"refusal: RowPatchConflictException: sheet already approved"_qs;
        QTest::newRow("message in data")
            << answer(422, R"({"data": {"message": "Too vague"}, "message": "top"})")
            << u"refusal: RowPatchUnprocessableException: Too vague"_qs;
        QTest::newRow("message at the top") << answer(422, R"({"message": "Too vague"})")
                                            << u"refusal: RowPatchUnprocessableException: Too vague"_qs;
        QTest::newRow("data without a message")
            << answer(422, R"({"data": {}, "message": "top"})")
            << u"refusal: RowPatchUnprocessableException: That change could "
               u"not be applied. Try rephrasing."_qs;
        QTest::newRow("unlisted status") << answer(500, "{}") << u"http 500"_qs;
    }
    void rowPatch()
    {
        QFETCH(QString, expected);
        serve("POST", u"/onboarding/patch-row"_qs);
        RowPatchRequest request;
        request.surface = u"plan-sheet"_qs;
        request.instruction = u"Make it softer"_qs;
        request.sheetId = u"s1"_qs;
        request.rowKey = Json("budget");
        const QString got
            = outcome(api<OnboardingRowPatchApi>().patchRow(request), [](const RowPatchResult& r) -> QString {
                  return QString::fromUtf8(json::dump(r.patched)) + u' ' + r.summary;
              });
        QCOMPARE(got, expected);
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/patch-row"_qs),
            uR"({"surface":"plan-sheet","instruction":"Make it softer","sheetId":"s1","rowKey":"budget"})"_qs);
    }

    void strategizeState_data()
    {
        replyColumns();
        QTest::newRow("goals") << answer(
            200, R"({"goals": [{"goalId": "g1", "sessionStatus": "ratified"}, 3, {}]})")
                               << u"g1:ratified, :not_started"_qs;
        QTest::newRow("no goals") << answer(200, R"({"goals": []})") << QString();
        QTest::newRow("without goals") << answer(200, "{}") << QString();
        QTest::newRow("a list") << answer(200, "[]")
                                << u"state: Unexpected GET /onboarding/strategize/state shape: a list"_qs;
        QTest::newRow("wrong kind") << answer(200, R"({"goals": [{"goalName": 1}]})")
                                    << u"format: goals.goalName"_qs;
        QTest::newRow("conflict is not mapped") << answer(409, "{}") << u"http 409"_qs;
    }
    void strategizeState()
    {
        QFETCH(QString, expected);
        serve("GET", u"/onboarding/strategize/state"_qs);
        const QString got = outcome(api<OnboardingStrategizeApi>().getState(),
            [](const QList<StrategizeGoalEntry>& goals) -> QString {
                QStringList out;
                for (const StrategizeGoalEntry& g : goals)
                    out << g.goalId + u':' + g.sessionStatus;
                return out.join(u", "_qs);
            });
        QCOMPARE(got, expected);
    }

    void strategizeGoalCalls()
    {
        const OnboardingStrategizeApi strategize = api<OnboardingStrategizeApi>();
        const QString goal = u"g/7"_qs;
        _fake->on("POST", u"/onboarding/strategize/g%2F7/start-session"_qs,
            answer(200, R"({"conversationId": "c1", "existing": true})"));
        QCOMPARE(runTask(strategize.startSession(goal)).conversationId, u"c1"_qs);
        _fake->on("POST", u"/onboarding/strategize/g%2F7/start-session"_qs, text(200, "started"));
        QCOMPARE(outcome(strategize.startSession(goal),
                     [](const StartSessionResult&) -> QString { return u"ok"_qs; }),
            u"state: Unexpected POST /onboarding/strategize/g/7/start-session shape: a text"_qs);

        _fake->on("POST", u"/onboarding/strategize/g%2F7/fallback-proposal"_qs, text(200, "none yet"));
        QVERIFY(runTask(strategize.fallbackProposal(goal)) == Json::object());
        _fake->on("POST", u"/onboarding/strategize/g%2F7/fallback-proposal"_qs,
            answer(200, R"({"proposal": {"a": 1}})"));
        QVERIFY(runTask(strategize.fallbackProposal(goal)) == Json({ { "proposal", { { "a", 1 } } } }));

        _fake->on("POST", u"/onboarding/strategize/g%2F7/skip"_qs, answer(200, "{}"));
        runTask(strategize.skipGoal(goal));
        _fake->on("POST", u"/onboarding/strategize/commit"_qs, answer(500, "{}"));
        QCOMPARE(outcome(strategize.commit(), [] { return u"ok"_qs; }), u"http 500"_qs);
        QCOMPARE(_fake->requests.size(), 6);
        for (const OnboardingRequest& request : _fake->requests)
            QVERIFY(request.body.is_null());
    }

    void brandKitAck_data()
    {
        replyColumns();
        QTest::newRow("acknowledged") << answer(200, R"({"data": {}})") << u"ok"_qs;
        QTest::newRow("no data") << answer(200, "{}")
                                 << u"general: Unexpected response from brand-kit ack."_qs;
        QTest::newRow("plain text") << text(200, "ok")
                                    << u"general: Unexpected response from brand-kit ack."_qs;
        QTest::newRow("refused") << answer(400, R"({"message": "Upload a logo first"})")
                                 << u"refusal: BrandKitAckValidationException: Upload a logo first"_qs;
        QTest::newRow("refused, no body") << FakeOnboardingTransport::empty(
            400) << u"refusal: BrandKitAckValidationException: That did not go through."_qs;
        QTest::newRow("unlisted status") << answer(409, "{}") << u"http 409"_qs;
    }
    void brandKitAck()
    {
        QFETCH(QString, expected);
        serve("POST", u"/onboarding/brand-kit/ack"_qs);
        QCOMPARE(outcome(api<OnboardingBrandKitAckApi>().ack(),
                     [](const BrandKitAckResult&) -> QString { return u"ok"_qs; }),
            expected);
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/brand-kit/ack"_qs), u"{}"_qs);
    }

    void brandKitAckSendsWhatItIsGiven()
    {
        _fake->on("POST", u"/onboarding/brand-kit/ack"_qs, answer(200, R"({"data": {}})"));
        const OnboardingBrandKitAckApi brandKit = api<OnboardingBrandKitAckApi>();
        runTask(brandKit.ack(true));
        const std::optional<QString> kit = u"kit-1"_qs;
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/brand-kit/ack"_qs), uR"({"skipped":true})"_qs);
        runTask(brandKit.ack(std::nullopt, kit));
        QCOMPARE(sentBody(*_fake, "POST", u"/onboarding/brand-kit/ack"_qs), uR"({"brandKitId":"kit-1"})"_qs);
    }
};

VESK_TEST_MAIN(TstPlanClients)
#include "tst_plan_clients.moc"
