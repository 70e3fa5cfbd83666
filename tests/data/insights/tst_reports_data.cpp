#include "data/insights/reports_service.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QTest>

class TstReportsData : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    void serve(const QString& path, const QByteArray& body, int status = 200)
    {
        _f->api.on("GET", path, [body, status](const FakeRequest&, FakeResponder& r) {
            r.reply(status, { { "Content-Type", "application/json" } }, body);
        });
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void subjectReportIsLenient()
    {
        const ReportDetail d = ReportDetail::fromJson(*json::parse(QByteArray(R"({
            "id":"r1","kind":"GOAL","period":"Weekly","generatedAt":"2025-03-01",
            "report":{"whatImSeeing":[1],"whereYouStand":{"goals":[{"targetValue":"12.5","daysToHorizon":3.9},
                {"targetValue":"x","daysToHorizon":"3.5"}]},
              "whatMoved":{"notes":[],"mentions":[],"tasksCompleted":0},
              "whoElseMoved":{"touchedSubjects":[{}]},
              "whatTheNumbersSay":{"metrics":[3,{"places":[{"isUnattributed":"true"}]}]},
              "whatIdDoNextWeek":{"actions":[{"tone":"Critical"}]}}})")));
        QCOMPARE(d.kind, ReportKind::goal);
        QCOMPARE(d.period, ReportPeriod::weekly);
        QCOMPARE(d.generatedAt.time(), QTime(0, 0));
        const SubjectReport& r = *d.report;
        QVERIFY(!r.whatImSeeing);
        QCOMPARE(r.whereYouStand->goals[0].targetValue, std::optional<double>(12.5));
        QCOMPARE(r.whereYouStand->goals[0].daysToHorizon, std::optional<qint64>(3));
        QCOMPARE(r.whereYouStand->goals[0].status, QStringLiteral("active"));
        QVERIFY(!r.whereYouStand->goals[1].targetValue);
        QVERIFY(!r.whereYouStand->goals[1].daysToHorizon);
        QVERIFY(r.whatMoved->isEmpty());
        QCOMPARE(r.whoElseMoved->framing, WhoElseMovedFraming::whoElseMattered);
        QCOMPARE(r.whoElseMoved->touchedSubjects.first().relationship, QStringLiteral("UNKNOWN"));
        QCOMPARE(r.whatTheNumbersSay->metrics.size(), 1);
        QCOMPARE(r.whatTheNumbersSay->metrics.first().format, QStringLiteral("number"));
        QVERIFY(!r.whatTheNumbersSay->metrics.first().places.first().isUnattributed);
        QCOMPARE(r.whatIdDoNextWeek->actions.first().tone, NextWeekActionTone::unknown);

        QVERIFY(!ReportDetail::fromJson(Json { { "report", "text" } }).report);
        QCOMPARE(ReportDetail::fromJson(Json { { "period", 3 } }).period, ReportPeriod::unknown);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, ReportDetail::fromJson(Json { { "kind", 1 } }));
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            ReportDetail::fromJson(Json { { "report", { { "whatImSeeing", { { "headline", 5 } } } } } }));
    }

    void listRecords()
    {
        const ReportsListResponse list = ReportsListResponse::fromJson(*json::parse(QByteArray(
            R"({"subjectGroups":null,"groups":[{"subjectId":"s","reports":[{"id":"a"}]},{}],
                "goals":[{"olderCount":"2","lastWeek":{"generatedAt":"yesterday"}}]})")));
        QCOMPARE(list.groups().size(), 2);
        QCOMPARE(list.groups().first().reports.first().itemName, QStringLiteral("Untitled"));
        QCOMPARE(list.goals.first().olderCount, 0);
        // A report item's period is an optional text: read case-blind, and
        // another JSON type fails the whole reply.
        const auto itemWith = [](const Json& period) {
            return Json { { "groups",
                Json::array({ Json { { "reports", Json::array({ Json { { "period", period } } }) } } }) } };
        };
        QCOMPARE(ReportsListResponse::fromJson(itemWith("Weekly")).groups().first().reports.first().period,
            ReportPeriod::weekly);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, ReportsListResponse::fromJson(itemWith(3)));
        QVERIFY(list.goals.first().lastWeek->generatedAt.isValid());

        QCOMPARE(ReportDaysResponse::fromJson(Json { { "older", { { "count", 3.7 } } } }).olderCount, 3);
        QCOMPARE(ReportDaysResponse::fromJson(Json { { "older", 5 } }).olderCount, 0);
        const ReportDaysResponse days = ReportDaysResponse::fromJson(
            Json { { "days", Json::array({ Json { { "generatedAt", "yesterday" } }, 3, Json::object() }) } });
        QCOMPARE(days.days.size(), 2);
        QVERIFY(!days.days.first().generatedAt);

        QCOMPARE(SpecialReportsListResponse::fromJson(
                     Json { { "rows", Json::array({ Json { { "status", "running" } } }) } })
                     .rows.first()
                     .status,
            SpecialReportStatus::processing);
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            SpecialReportsListResponse::fromJson(
                Json { { "rows", Json::array({ Json { { "title", 7 } } }) } }));
    }

    void dayRecord()
    {
        const DayReportDetail d = DayReportDetail::fromJson(*json::parse(QByteArray(
            R"({"id":"outer","generatedAt":"2025-01-02T00:00:00Z","report":{"date":"","summary":"S",
                "goals":[{"name":"  ","note":""},{"name":"Grow","verdict":"Advanced"},{"name":"Keep","verdict":"setback"}]}})")));
        QCOMPARE(d.id, QStringLiteral("outer"));
        QCOMPARE(d.summary, QStringLiteral("S"));
        QCOMPARE(d.goals.size(), 2);
        QCOMPARE(d.goals[0].verdict, DayReportGoalVerdict::unknown);
        QCOMPARE(d.goals[1].verdict, DayReportGoalVerdict::setback);
        QCOMPARE(d.parsedDate(), d.generatedAt);
        QCOMPARE(
            DayReportDetail::fromJson(Json { { "chapters", Json::array({ Json { { "title", "c" } } }) } })
                .chapters.size(),
            1);
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            DayReportDetail::fromJson(Json {
                { "report", { { "chapters", Json::array({ Json { { "subjectReportId", 1 } } }) } } } }));
    }

    void clientShapes()
    {
        ReportsService service(_f->client.get());
        serve(QStringLiteral("/reports"), R"({"data":{"subjectGroups":[{"subjectId":"s1","reports":[
            {"id":"d","period":"daily"},{"id":"w1","period":"weekly"},{"id":"w2","period":"weekly"}]}]},"groups":[]})");
        QCOMPARE(runTask(service.list()).groups().size(), 1);
        QCOMPARE(
            runTask(service.getLatestReportIdForSubject(QStringLiteral("s1"))), std::optional<QString>("w1"));
        QVERIFY(!runTask(service.getLatestReportIdForSubject(QStringLiteral("other"))));

        serve(QStringLiteral("/reports"), R"([1,2])");
        QVERIFY(runTask(service.list()).isEmpty());

        serve(QStringLiteral("/reports/special"), R"({"rows":{}})");
        QVERIFY(runTask(service.listSpecial()).rows.isEmpty());
        QVERIFY(_f->api.lastRequest().query.isEmpty());

        serve(QStringLiteral("/reports/:id"), R"({"id":5})");
        QVERIFY_THROWS_EXCEPTION(ReportFormatError, runTask(service.getReport(QStringLiteral("r"))));
        QVERIFY(_f->debugLines.join('\n').contains(QStringLiteral("[ReportsService] getReport(r) failed: ")));
        serve(QStringLiteral("/reports/:id"), R"({"report":{"summary":"day"}})");
        QCOMPARE(runTask(service.getDayReport(QStringLiteral("d"))).summary, QStringLiteral("day"));

        serve(QStringLiteral("/reports/:id/pdf"), R"({"data":{"signedUrl":3},"signedUrl":"pdf-address"})");
        QCOMPARE(
            runTask(service.getDayReportPdfUrl(QStringLiteral("d"))), std::optional<QString>("pdf-address"));
        serve(QStringLiteral("/reports/:id/pdf"), "{}", 500);
        QVERIFY(!runTask(service.getDayReportPdfUrl(QStringLiteral("d"))));
    }
};

VESK_TEST_MAIN(TstReportsData)
#include "tst_reports_data.moc"
