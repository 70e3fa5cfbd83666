#include "data/onboarding/plan_records.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

} // namespace

using Read = std::function<void()>;
Q_DECLARE_METATYPE(Read)

class TstPlanRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void watchPlanReadsAReadyPlanAndOnlyTheFailuresOfAWarmingOne()
    {
        const WatchPlanResponse ready = WatchPlanResponse::fromJson(parse(R"({
            "status": "ready", "timezone": "Europe/Lisbon", "timezoneRegionLabel": "Lisbon",
            "sections": [
              {"key": "press", "title": "Press", "kind": "rss", "rows": [
                {"candidateId": "c1", "label": "Daily Post", "identifier": "post.example/feed",
                 "rationale": "Covers the launch", "defaultCadenceMinutes": 90.9,
                 "cadenceOptions": [{"label": "Hourly", "value": 60}, 7, {"label": "Default"}],
                 "forGoalIds": ["g1", 3, "g2"]},
                "not a row",
                {"label": "Second"}]}],
            "automatic": [{"label": "Mentions", "provider": "x"}],
            "failures": [{"kind": "social", "reason": "no account"}]})"));
        QVERIFY(ready.isReady());
        QCOMPARE(ready.timezone, std::optional<QString>(u"Europe/Lisbon"_qs));
        QCOMPARE(ready.timezoneRegionLabel, std::optional<QString>(u"Lisbon"_qs));
        QCOMPARE(ready.sections.size(), 1);
        const WatchPlanSection& section = ready.sections.first();
        QCOMPARE(section.kind, u"rss"_qs);
        QCOMPARE(section.rows.size(), 2);
        const WatchTableRow& row = section.rows.first();
        QCOMPARE(row.candidateId, std::optional<QString>(u"c1"_qs));
        QCOMPARE(row.defaultCadenceMinutes, 90);
        QCOMPARE(row.cadenceOptions.size(), 2);
        QCOMPARE(row.cadenceOptions.at(1).value, 360);
        QCOMPARE(row.forGoalIds, QStringList({ u"g1"_qs, u"g2"_qs }));
        QCOMPARE(section.rows.at(1).defaultCadenceMinutes, 360);
        QCOMPARE(section.rows.at(1).candidateId, std::nullopt);
        QCOMPARE(ready.automatic.size(), 1);
        QCOMPARE(ready.failures.first().kind, u"social"_qs);

        // Keys of a ready plan are not looked at while it warms; failures are.
        const WatchPlanResponse warming = WatchPlanResponse::fromJson(parse(R"({
            "status": "preparing", "sections": "soon", "automatic": 4, "timezone": 1,
            "failures": [{"kind": "press"}]})"));
        QVERIFY(!warming.isReady());
        QCOMPARE(warming.status, u"warming"_qs);
        QVERIFY(warming.sections.isEmpty());
        QVERIFY(warming.automatic.isEmpty());
        QCOMPARE(warming.timezone, std::nullopt);
        QCOMPARE(warming.failures.size(), 1);
    }

    void watchPlanCommitRowsWriteOnlyWhatIsSet()
    {
        WatchPlanCommitRow bare;
        bare.kind = u"rss"_qs;
        bare.identifier = u"a.example"_qs;
        QCOMPARE(json::dump(bare.toJson()), QByteArray(R"({"kind":"rss","identifier":"a.example"})"));
        WatchPlanCommitRow full = bare;
        full.candidateId = u"c1"_qs;
        full.label = u"A"_qs;
        full.cadenceMinutes = 60;
        QCOMPARE(json::dump(full.toJson()),
            QByteArray(R"({"kind":"rss","identifier":"a.example","candidateId":"c1","label":"A",)"
                       R"("cadenceMinutes":60})"));
    }

    void trackingPlanReadsDateRowsApartFromWatchRows()
    {
        const TrackingPlanResponse plan = TrackingPlanResponse::fromJson(parse(R"({
            "timezone": {"label": "Lisbon time"}, "warming": "true",
            "sections": [
              {"key": "press", "title": "Press", "helpsWith": {"line": "Reach", "goalIds": ["g1"]},
               "connect": {"mode": "choice", "providers": [{"provider": "x", "displayName": "X", "connected": true}]},
               "rows": [{"rowId": "r1", "source": "Post", "identifier": "post", "cadenceMinutes": 30,
                         "cadenceOptions": [{"label": "Half hour", "value": 30}, {"label": "Off"}],
                         "why": "launch", "automatic": true}]},
              {"key": "dates", "connect": {"mode": "any"},
               "rows": [{"rowId": "d1", "title": "Anniversary", "date": "2027-03-01", "recurrence": "yearly",
                         "source": 5, "identifier": 6, "cadenceMinutes": "x", "ticked": false},
                        {"rowId": "d2"}]},
              {"key": "quiet"}],
            "catalog": [{"key": "reviews", "title": "Reviews"}]})"));
        QCOMPARE(plan.label, u"Lisbon time"_qs);
        QCOMPARE(plan.iana, u"UTC"_qs);
        QVERIFY(!plan.warming);
        QCOMPARE(plan.sections.size(), 3);

        const TrackingSectionDto& press = plan.sections.at(0);
        QCOMPARE(press.line, u"Reach"_qs);
        QCOMPARE(press.mode, std::optional<QString>(u"choice"_qs));
        QCOMPARE(press.providers.size(), 1);
        QVERIFY(press.providers.first().connected);
        const TrackingRow& watch = press.rows.first();
        QVERIFY(!watch.isDateRow);
        QCOMPARE(watch.source, u"Post"_qs);
        QCOMPARE(watch.cadenceMinutes, std::optional<qint64>(30));
        QCOMPARE(watch.cadenceOptions.at(1).value, 0);
        QVERIFY(watch.ticked);
        QVERIFY(watch.automatic);
        QCOMPARE(watch.title, std::nullopt);

        const TrackingSectionDto& dates = plan.sections.at(1);
        QCOMPARE(dates.mode, std::optional<QString>(u"any"_qs));
        QVERIFY(dates.providers.isEmpty());
        const TrackingRow& date = dates.rows.first();
        QVERIFY(date.isDateRow);
        QCOMPARE(date.source, u"Anniversary"_qs);
        QCOMPARE(date.title, std::optional<QString>(u"Anniversary"_qs));
        QCOMPARE(date.date, std::optional<QString>(u"2027-03-01"_qs));
        QCOMPARE(date.recurrence, std::optional<QString>(u"yearly"_qs));
        QCOMPARE(date.identifier, std::nullopt);
        QCOMPARE(date.cadenceMinutes, std::nullopt);
        QVERIFY(!date.ticked);
        QCOMPARE(dates.rows.at(1).source, QString());

        const TrackingSectionDto& quiet = plan.sections.at(2);
        QCOMPARE(quiet.mode, std::nullopt);
        QVERIFY(quiet.providers.isEmpty());
        QCOMPARE(plan.catalog.first().mode, u"connect"_qs);

        QVERIFY(TrackingPlanResponse::fromJson(parse(R"({"warming": true})")).warming);
    }

    void trackingSectionsTellAnUnmetConnectionNeed_data()
    {
        QTest::addColumn<QByteArray>("connect");
        QTest::addColumn<bool>("unmet");
        QTest::newRow("no connect") << QByteArray("null") << false;
        QTest::newRow("no providers") << QByteArray(R"({"mode": "all"})") << false;
        QTest::newRow("no mode") << QByteArray(R"({"providers": [{"provider": "x"}]})") << false;
        QTest::newRow("choice, none connected")
            << QByteArray(R"({"mode": "choice", "providers": [{"provider": "x"}, {"provider": "y"}]})")
            << true;
        QTest::newRow("choice, one connected") << QByteArray(
            R"({"mode": "choice", "providers": [{"provider": "x", "connected": true}, {"provider": "y"}]})")
                                               << false;
        QTest::newRow("all, one missing") << QByteArray(
            R"({"mode": "all", "providers": [{"provider": "x", "connected": true}, {"provider": "y"}]})")
                                          << true;
        QTest::newRow("all connected")
            << QByteArray(R"({"mode": "all", "providers": [{"provider": "x", "connected": true}]})") << false;
    }
    void trackingSectionsTellAnUnmetConnectionNeed()
    {
        QFETCH(QByteArray, connect);
        QFETCH(bool, unmet);
        Json section = parse(
            R"({"key": "press", "rows": [{"rowId": "r1", "cadenceMinutes": 60}, {"rowId": "r2", "ticked": false}]})");
        section["connect"] = Json::parse(connect.toStdString());
        const TrackingSectionDto dto = TrackingSectionDto::fromJson(section);
        QCOMPARE(dto.connectionNeedUnmet(), unmet);
        const Json entry = dto.commitEntry({ Json { { "source", "Blog" } } });
        QCOMPARE(entry.contains("connectSkipped"), unmet);
        QVERIFY(entry.at("rows")
            == Json::parse(
                R"([{"rowId": "r1", "ticked": true, "cadenceMinutes": 60}, {"rowId": "r2", "ticked": false}])"));
        QVERIFY(entry.at("added") == Json::parse(R"([{"source": "Blog"}])"));
    }

    void theDatesSectionCommitsNoCadence()
    {
        const TrackingSectionDto dates = TrackingSectionDto::fromJson(
            parse(R"({"key": "dates", "rows": [{"rowId": "d1", "title": "Launch", "cadenceMinutes": 60}]})"));
        QCOMPARE(json::dump(dates.commitEntry()),
            QByteArray(R"({"key":"dates","rows":[{"rowId":"d1","ticked":true}],"added":[]})"));
    }

    void connectionPlanAcknowledgesWhatIsNotConnected()
    {
        const ConnectionPlanResponse plan = ConnectionPlanResponse::fromJson(parse(R"({"buckets": {
            "connected": [{"provider": "gmail"}],
            "needed": [{"provider": "stripe"}, {"provider": "gmail"}],
            "optional": [{"provider": "slack"}, {"provider": "assisted:bookkeeping"}]}})"));
        QCOMPARE(json::dump(plan.acknowledgement().toJson()),
            QByteArray(R"({"skippedProviders":["stripe","slack","assisted:bookkeeping"]})"));
        QCOMPARE(json::dump(plan.acknowledgement(u"stripe"_qs).toJson()),
            QByteArray(
                R"({"skippedProviders":["stripe","slack","assisted:bookkeeping"],"choices":{"billing":"stripe"}})"));
        QCOMPARE(plan.optional.at(1).assistedRequestCategory(), u"bookkeeping"_qs);
        ConnectionPlanRow own = plan.optional.at(1);
        own.assistedCategory = u"payroll"_qs;
        QCOMPARE(own.assistedRequestCategory(), u"payroll"_qs);
        const ConnectionPlanResponse allConnected = ConnectionPlanResponse::fromJson(
            parse(R"({"buckets": {"connected": [{"provider": "x"}], "needed": [{"provider": "x"}]}})"));
        QVERIFY(allConnected.acknowledgement().toJson() == Json::object());
    }

    void rulesPlanReadsItsDefaultsAndCommitsEveryKey()
    {
        const RulesPlanData plan = RulesPlanData::fromJson(parse(R"({
            "floorLabels": ["Always reply to press"],
            "flag": [{"key": "f1", "condition": "A refund is asked", "streams": ["mail", 2], "action": "Alert me"}],
            "skip": [{"key": "s1", "condition": "Newsletters", "selected": false}],
            "judge": "Use judgement", "generating": true})"));
        QCOMPARE(plan.flag.first().matters, u"routine"_qs);
        QVERIFY(plan.flag.first().selected);
        QCOMPARE(plan.flag.first().streams, QStringList { u"mail"_qs });
        QVERIFY(!plan.skip.first().selected);
        QCOMPARE(plan.judgeText, QString());
        QVERIFY(plan.generating);
        QCOMPARE(plan.committedAt, std::nullopt);
        QCOMPARE(json::dump(plan.flag.first().toJson()),
            QByteArray(
                R"({"key":"f1","condition":"A refund is asked","matters":"routine","streams":["mail"],)"
                R"("action":"Alert me","selected":true})"));
        QCOMPARE(json::dump(plan.skip.first().toJson()),
            QByteArray(R"({"key":"s1","condition":"Newsletters","streams":[],"selected":false})"));
        QCOMPARE(
            RulesPlanData::fromJson(parse(R"({"judge": {"text": "Be brief"}})")).judgeText, u"Be brief"_qs);
    }

    void decisionsPlanCountsTickedRowsOverItsGroups()
    {
        const DecisionsPlanResponse plan = DecisionsPlanResponse::fromJson(parse(R"({
            "floor": {"label": "Always", "items": ["Answer the owner"]},
            "groups": [{"key": "money", "rows": [{"rowKey": "a"}, {"rowKey": "b", "ticked": false}, 3]},
                       {"groupKey": "people", "rows": [{"rowKey": "c"}]}],
            "judgeText": "Otherwise ask", "degraded": true, "degradedReason": "slow model"})"));
        QCOMPARE(plan.label, u"Always"_qs);
        QCOMPARE(plan.items, QStringList { u"Answer the owner"_qs });
        QCOMPARE(plan.groups.size(), 2);
        QCOMPARE(plan.groups.at(1).key, u"people"_qs);
        QCOMPARE(plan.tickedRowCount(), 2);
        QCOMPARE(plan.degradedReason, std::optional<QString>(u"slow model"_qs));
        QCOMPARE(DecisionsPlanResponse::fromJson(Json::object()).tickedRowCount(), 0);
    }

    void connectionPlanBucketsAreLenient()
    {
        const ConnectionPlanResponse plan = ConnectionPlanResponse::fromJson(parse(R"({
            "buckets": {"connected": [{"provider": "gmail", "displayName": "Gmail"}],
                        "needed": [{"provider": "stripe", "why": "billing", "forGoalIds": ["g1"],
                                    "connectVia": {"provider": "stripe", "product": "payments"},
                                    "assisted": true, "assistedCategory": "billing", "requested": "yes",
                                    "maturity": "beta"},
                                   {"provider": "square", "connectVia": "square"}],
                        "optional": {"provider": "slack"}},
            "noConnectionNeeded": [{"goalId": "g2", "note": "Offline goal"}],
            "derivedAt": "2026-12-27T10:00:00Z", "degraded": 1})"));
        QCOMPARE(plan.connected.size(), 1);
        QCOMPARE(plan.needed.size(), 2);
        const ConnectionPlanRow& stripe = plan.needed.first();
        QVERIFY(stripe.connectVia);
        QCOMPARE(stripe.connectVia->product, u"payments"_qs);
        QVERIFY(stripe.assisted);
        QVERIFY(!stripe.requested);
        QVERIFY(!plan.needed.at(1).connectVia);
        QVERIFY(plan.optional.isEmpty());
        QCOMPARE(plan.noConnectionNeeded.first().note, u"Offline goal"_qs);
        QVERIFY(!plan.degraded);

        for (const char* body : { R"({})", R"({"buckets": []})", R"({"buckets": "none"})" }) {
            const ConnectionPlanResponse empty = ConnectionPlanResponse::fromJson(parse(body));
            QVERIFY2(empty.connected.isEmpty() && empty.needed.isEmpty() && empty.optional.isEmpty(), body);
        }

        ConnectionPlanAck ack;
        QCOMPARE(json::dump(ack.toJson()), QByteArray("{}"));
        ack.skippedProviders = { u"square"_qs };
        ack.choices.insert(u"billing"_qs, u"stripe"_qs);
        QCOMPARE(json::dump(ack.toJson()),
            QByteArray(R"({"skippedProviders":["square"],"choices":{"billing":"stripe"}})"));
    }

    void planSheetsKeepRowValuesAsTheyCame()
    {
        const PlanSheetsResponse response = PlanSheetsResponse::fromJson(parse(R"({
            "status": "generating", "generatedAt": "t", "degraded": true,
            "sheets": [{"sheetId": "s/1", "title": "Launch", "goalIds": ["g1"], "strategyId": "st",
                        "rows": [{"key": "budget", "type": "money", "label": "Budget", "value": 1200,
                                  "editableKeys": ["value", 3]},
                                 {"key": "when", "label": "When", "value": {"from": "May"}, "params": {"min": 1}},
                                 {"key": "note", "label": "Note", "value": null, "params": "none"}],
                        "questions": [{"key": "q1", "label": "Tone?", "options": ["warm", "plain"]},
                                      {"key": "q2", "label": "Why?", "kind": "text", "answer": "growth"}]},
                       {"sheetId": "s2", "template": "content-plan", "rows": "later", "approved": true,
                        "approvedAt": "2026-12-01"}]})"));
        QVERIFY(response.generating);
        QVERIFY(response.degraded);
        QCOMPARE(response.sheets.size(), 2);
        const PlanSheet& sheet = response.sheets.first();
        QCOMPARE(sheet.templateName, u"generic"_qs);
        QVERIFY(!sheet.isContentPlan());
        QVERIFY(response.sheets.at(1).isContentPlan());
        QVERIFY(response.sheets.at(1).rows.isEmpty());
        QVERIFY(response.sheets.at(1).approved);
        QVERIFY(sheet.rows.first().valueEditable());
        QVERIFY(!sheet.rows.at(1).valueEditable());
        QCOMPARE(sheet.rows.at(1).type, u"text"_qs);
        QCOMPARE(json::dump(sheet.rows.at(0).toJson()),
            QByteArray(
                R"({"key":"budget","type":"money","label":"Budget","value":1200,"editableKeys":["value"]})"));
        QCOMPARE(json::dump(sheet.rows.at(1).toJson()),
            QByteArray(
                R"({"key":"when","type":"text","label":"When","value":{"from":"May"},"params":{"min":1}})"));
        QCOMPARE(json::dump(sheet.rows.at(2).toJson()),
            QByteArray(R"({"key":"note","type":"text","label":"Note"})"));
        QCOMPARE(json::dump(sheet.questions.at(0).toJson()),
            QByteArray(R"({"key":"q1","label":"Tone?","kind":"choice","options":["warm","plain"]})"));
        QCOMPARE(json::dump(sheet.questions.at(1).toJson()),
            QByteArray(R"({"key":"q2","label":"Why?","kind":"text","answer":"growth"})"));
    }

    void reviewPlanReadsItsRowsAndMoments()
    {
        const ReviewPlanResponse plan = ReviewPlanResponse::fromJson(parse(R"({
            "rows": [{"goalId": "g1", "goalName": "Grow", "direction": "outward", "line": "Weekly report"},
                     {"goalId": "g2", "direction": "OUTWARD", "lane": "ACT", "cron": "0 9 * * *"}],
            "moments": {"morningNote": true, "weeklyReview": {"enabled": true, "goalCount": 2.0},
                        "monthly": "off", "contentDrafts": {"days": ["Tue", 4, "Thu"]}},
            "blockers": ["Connect mail", 7], "activating": true, "activationError": "timeout",
            "failed": [{"kind": "rss", "id": "feeds/press/", "reason": "404"}]})"));
        QCOMPARE(plan.rows.first().cron, u"0 8 * * 1"_qs);
        QCOMPARE(plan.rows.first().lane, u"WATCH"_qs);
        QCOMPARE(plan.rows.first().direction, u"outward"_qs);
        QCOMPARE(plan.rows.at(1).direction, u"inward"_qs);
        QCOMPARE(plan.rows.at(1).cron, u"0 9 * * *"_qs);
        QVERIFY(plan.moments.morningNote);
        QCOMPARE(plan.moments.weeklyReview.day, u"Monday"_qs);
        QVERIFY(plan.moments.weeklyReview.enabled);
        QCOMPARE(plan.moments.weeklyReview.goalCount, 2);
        QVERIFY(!plan.moments.monthly.enabled);
        QCOMPARE(plan.moments.contentDraftDays, QStringList({ u"Tue"_qs, u"Thu"_qs }));
        QVERIFY(!plan.moments.instantAlerts);
        QCOMPARE(plan.blockers, QStringList { u"Connect mail"_qs });
        QVERIFY(plan.activating);
        QCOMPARE(plan.failed.first().displayName(), u"press"_qs);

        QVERIFY(ReviewPlanResponse::fromJson(Json::object()).moments.instantAlerts);
        QVERIFY(ReviewPlanResponse::fromJson(parse(R"({"moments": []})")).moments.instantAlerts);
    }

    void activateFailureNamesItsSource_data()
    {
        QTest::addColumn<QByteArray>("failure");
        QTest::addColumn<QString>("name");
        QTest::newRow("label") << QByteArray(R"({"label": "  Press feed ", "id": "a/b"})")
                               << u"Press feed"_qs;
        QTest::newRow("blank label") << QByteArray(R"({"label": "  ", "id": "feeds/press/daily"})")
                                     << u"daily"_qs;
        QTest::newRow("trailing slash") << QByteArray(R"({"id": "feeds/press/"})") << u"press"_qs;
        QTest::newRow("no slash") << QByteArray(R"({"id": "press"})") << u"press"_qs;
        QTest::newRow("only slashes") << QByteArray("{\"id\": \"//\"}") << u"//"_qs;
        QTest::newRow("nothing") << QByteArray(R"({})") << QString();
    }
    void activateFailureNamesItsSource()
    {
        QFETCH(QByteArray, failure);
        QFETCH(QString, name);
        QCOMPARE(ActivateFailure::fromJson(Json::parse(failure.toStdString())).displayName(), name);
    }

    void activateResultReadsItsFailuresLeniently()
    {
        const ActivateResult result = ActivateResult::fromJson(parse(R"({
            "activated": true, "activatedAt": "t1",
            "results": {"failed": [{"kind": "mail", "id": "gmail", "reason": "expired"}, "x"]}})"));
        QVERIFY(result.activated);
        QCOMPARE(result.failed.size(), 1);
        QCOMPARE(result.failed.first().reason, u"expired"_qs);
        const ActivateResult loose
            = ActivateResult::fromJson(parse(R"({"activated": "yes", "results": []})"));
        QVERIFY(!loose.activated);
        QVERIFY(loose.failed.isEmpty());
    }

    void rowPatchRequestsLeaveOutWhatIsNotSet()
    {
        RowPatchRequest sheetRow;
        sheetRow.surface = u"plan-sheet"_qs;
        sheetRow.instruction = u"  make it monthly "_qs;
        sheetRow.sheetId = u"s1"_qs;
        sheetRow.rowKey = Json(4);
        QCOMPARE(json::dump(sheetRow.toJson()),
            QByteArray(
                R"({"surface":"plan-sheet","instruction":"make it monthly","sheetId":"s1","rowKey":4})"));
        RowPatchRequest judge;
        judge.surface = u"decision-rule"_qs;
        judge.instruction = u"Softer"_qs;
        judge.rulesRowType = u"judge"_qs;
        judge.beat = u"decisions-plan"_qs;
        QCOMPARE(json::dump(judge.toJson()),
            QByteArray(
                R"({"surface":"decision-rule","instruction":"Softer","rulesRowType":"judge","beat":"decisions-plan"})"));

        const RowPatchResult result
            = RowPatchResult::fromJson(parse(R"({"previous": {"a": 1}, "patched": [1]})"));
        QVERIFY(result.patched == Json::object());
        QVERIFY(result.previous == Json({ { "a", 1 } }));
    }

    void strategizeGoalsTellTheirSessionsApart()
    {
        const StrategizeGoalEntry fresh
            = StrategizeGoalEntry::fromJson(parse(R"({"goalId": "g1", "category": "vigilance"})"));
        QCOMPARE(fresh.sessionStatus, u"not_started"_qs);
        QVERIFY(!fresh.isResolved());
        QVERIFY(!fresh.isSkipped());
        QVERIFY(!fresh.isVigilance());
        const StrategizeGoalEntry done = StrategizeGoalEntry::fromJson(parse(
            R"({"goalId": "g2", "category": "VIGILANCE", "sessionStatus": "skipped", "conversationId": "c1"})"));
        QVERIFY(done.isSkipped());
        QVERIFY(done.isResolved());
        QVERIFY(done.isVigilance());
        QCOMPARE(done.conversationId, std::optional<QString>(u"c1"_qs));
    }

    // A commit that went through is not turned into a failure by a value of
    // another kind in its result.
    void commitResultsReadLeniently()
    {
        const TrackingPlanCommitResult tracking = TrackingPlanCommitResult::fromJson(parse(R"({
            "watchRowsCommitted": 3.7, "datesConfirmed": "2", "connectSkipped": ["x", 1, "y"], "committedAt": 5})"));
        QCOMPARE(tracking.watchRowsCommitted, 3);
        QCOMPARE(tracking.datesConfirmed, 0);
        QCOMPARE(tracking.connectSkipped, QStringList({ u"x"_qs, u"y"_qs }));
        QCOMPARE(tracking.committedAt, QString());
        const DecisionsPlanCommitResult decisions = DecisionsPlanCommitResult::fromJson(
            parse(R"({"decisionIds": "d1", "minted": "many", "skipped": 2})"));
        QVERIFY(decisions.decisionIds.isEmpty());
        QCOMPARE(decisions.minted, 0);
        QCOMPARE(decisions.skipped, 2);
        QCOMPARE(WatchPlanCommitResult::fromJson(parse(R"({"committedAt": "t", "activatedAt": true})"))
                     .activatedAt,
            std::nullopt);
        QCOMPARE(PlanSheetApproveResult::fromJson(parse(R"({"approvedAt": "t2", "sheetId": 4})")).approvedAt,
            u"t2"_qs);
    }

    // A present value of another kind fails the whole read, also for keys
    // that are checked but not kept.
    void aValueOfTheWrongKindFailsTheRead_data()
    {
        QTest::addColumn<Read>("read");
        const auto row
            = [](const char* text) { return Read([text] { WatchTableRow::fromJson(Json::parse(text)); }); };
        QTest::newRow("text holding a number") << row(R"({"label": 5})");
        QTest::newRow("integer holding a text") << row(R"({"defaultCadenceMinutes": "60"})");
        QTest::newRow("list holding an object") << row(R"({"forGoalIds": {"a": 1}})");
        QTest::newRow("checked key") << Read(
            [] { AutomaticRow::fromJson(Json::parse(R"({"label": "a", "provider": 1})")); });
        QTest::newRow("strict text list") << Read(
            [] { DecisionsPlanResponse::fromJson(Json::parse(R"({"floor": {"items": ["a", 2]}})")); });
        QTest::newRow("whole number") << Read([] {
            ReviewPlanResponse::fromJson(Json::parse(R"({"moments": {"weeklyReview": {"goalCount": 2.5}}})"));
        });
        QTest::newRow("flag") << Read(
            [] { RulesPlanData::fromJson(Json::parse(R"({"generating": "no"})")); });
        QTest::newRow("nested object")
            << Read([] { TrackingPlanResponse::fromJson(Json::parse(R"({"timezone": "UTC"})")); });
        QTest::newRow("row of a section") << Read(
            [] { TrackingPlanResponse::fromJson(Json::parse(R"({"sections": [{"rows": [{"why": 1}]}]})")); });
        QTest::newRow("goal entry") << Read(
            [] { StrategizeGoalEntry::fromJson(Json::parse(R"({"strategyId": 9})")); });
    }
    void aValueOfTheWrongKindFailsTheRead()
    {
        QFETCH(Read, read);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, read());
    }

    void aFailureDeepInAPlanNamesItsPath()
    {
        try {
            TrackingPlanResponse::fromJson(parse(R"({"sections": [{"key": "a"}, {"rows": [{"why": 1}]}]})"));
            QFAIL("the read went through");
        } catch (const json::TypeError& e) {
            QCOMPARE(QString::fromStdString(e.key()), u"sections.rows.why"_qs);
        }
    }
};

VESK_TEST_MAIN(TstPlanRecords)
#include "tst_plan_records.moc"
