#include "data/onboarding/area_cards_client.h"
#include "data/onboarding/onboarding_errors.h"
#include "fake_onboarding_transport.h"
#include "net/dio_client.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

using Fake = FakeOnboardingTransport;

struct Cards {
    std::shared_ptr<Fake> transport = std::make_shared<Fake>();
    OnboardingCardsApi api { transport };
};

template<typename Call> QString endOf(Call&& call)
{
    try {
        call();
    } catch (const OnboardingRefusal& e) {
        return QString::fromUtf8(e.what());
    } catch (const json::TypeError& e) {
        return QStringLiteral("type: ") + QString::fromStdString(e.key());
    } catch (const HttpError& e) {
        return QStringLiteral("http ") + QString::number(e.status().value_or(0));
    }
    return QStringLiteral("ok");
}

QString summary(const CardsEnvelope& e)
{
    QStringList keys;
    for (const AreaCard& card : e.areas)
        keys << card.key;
    return QStringLiteral("cards=") + keys.join(u',') + QStringLiteral(" picked=") + e.pickedAreas.join(u',')
        + QStringLiteral(" warming=") + QString::number(e.warming) + QStringLiteral(" pending=")
        + QString::number(e.researchPending) + QStringLiteral(" researching=")
        + QString::number(e.researching.has_value()) + QStringLiteral(" note=")
        + QString::number(e.planNote.has_value()) + QStringLiteral(" shared=")
        + QString::number(e.sharedRules.size());
}

} // namespace

class TstAreaCardsClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theCardsReplyIsUnwrappedOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString none
            = QStringLiteral("cards= picked= warming=0 pending=0 researching=0 note=0 shared=0");
        QTest::newRow("list") << QByteArray("[1]") << none;
        QTest::newRow("text") << QByteArray("<html>busy</html>") << none;
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("inside data") << QByteArray(
            R"({"data":{"areas":[{"key":"a"},3],"pickedAreas":["a",1]}})")
                                     << "cards=a picked=a warming=0 pending=0 researching=0 note=0 shared=0";
        QTest::newRow("at the top") << QByteArray(R"({"areas":[{"key":"a"}],"pickedAreas":["a"]})")
                                    << "cards=a picked=a warming=0 pending=0 researching=0 note=0 shared=0";
        QTest::newRow("data a list keeps the outer map")
            << QByteArray(R"({"data":[],"warming":true,"sharedRules":[{"id":"r"}]})")
            << "cards= picked= warming=1 pending=0 researching=0 note=0 shared=1";
        QTest::newRow("researching not a map is absent")
            << QByteArray(R"({"researching":"yes","planNote":{"summary":"s"},"researchPending":true})")
            << "cards= picked= warming=0 pending=1 researching=0 note=1 shared=0";
        QTest::newRow("warming as text fails") << QByteArray(R"({"warming":"yes"})") << "type: warming";
        QTest::newRow("a row's state as number fails")
            << QByteArray(R"({"areas":[{"key":"a","rows":[{"rowId":"r","state":1}]}]})")
            << "type: areas[0].rows[0].state";
    }
    void theCardsReplyIsUnwrappedOnce()
    {
        QFETCH(QByteArray, body);
        Cards c;
        c.transport->on("GET", "/onboarding/cards", Fake::text(200, body));
        QString got;
        const QString end = endOf([&] { got = summary(runTask(c.api.getCards())); });
        QTEST(end == u"ok" ? got : end, "expected");
    }

    void readsACardsRowsAndRules()
    {
        const AreaCard card = AreaCard::fromJson(Json::parse(R"({"key":"reviews","rows":[
            {"rowId":"1","state":"watching","cadenceMinutes":59.9,"cadenceOptions":[{"label":"Hourly","value":60},{"label":"?"}]},
            {"rowId":"2","state":"needs-you"},
            {"rowId":"3","state":"needs_you","ticked":true},
            {"rowId":"4","state":"looking"},
            {"rowId":"5","state":"connect","verification":{"state":"failed","reason":"No access","fix":{"kind":"connect"}}},
            {"rowId":"6","verification":"broken"}],
            "decisions":[{"description":"d"},{"id":"","ticked":false},{"id":"r1"}]})"));
        const CardRow& first = card.rows[0];
        QCOMPARE(first.state, CardRowState::watching);
        QCOMPARE(first.cadenceMinutes, std::optional<qint64>(59));
        QCOMPARE(first.cadenceOptions.size(), 2);
        QCOMPARE(first.cadenceOptions[1].value, 0);
        QVERIFY(!first.ticked);
        QCOMPARE(card.rows[1].state, CardRowState::unknown);
        QCOMPARE(card.rows[2].state, CardRowState::needsYou);
        QCOMPARE(card.rows[4].verification->displayReason(),
            QStringLiteral("No access. Connect it on the previous step."));
        QVERIFY(!card.rows[5].verification);
        QStringList actionable;
        for (const CardRow& row : card.actionableRows())
            actionable << row.rowId;
        QCOMPARE(actionable, QStringList({ "1", "2", "6" }));
        QVERIFY(card.decisions[0].ticked);
        QVERIFY(!card.decisions[0].isTickable());
        QVERIFY(!card.decisions[1].ticked);
        QVERIFY(!card.decisions[1].isTickable());
        QVERIFY(card.decisions[2].isTickable());
    }

    void researchStatus()
    {
        const ResearchingStatus s
            = ResearchingStatus::fromJson(Json::parse(R"({"areas":{"a":["sources",3],"b":"x","c":[]},
            "health":"not-started","since":"2026-01-02T03:04:05Z","lastProgressAt":"soon"})"));
        QVERIFY(s.hasOutstanding());
        QCOMPARE(s.kindsFor(QStringLiteral("a")), QStringList { QStringLiteral("sources") });
        QVERIFY(s.kindsFor(QStringLiteral("b")).isEmpty());
        QCOMPARE(s.health, ResearchHealth::notStarted);
        QVERIFY(s.since && s.since->isValid());
        QVERIFY(!s.lastProgressAt);
        QVERIFY(!ResearchingStatus::fromJson(Json::parse(R"({"areas":[1],"health":"Running"})"))
                     .hasOutstanding());
        QCOMPARE(ResearchingStatus::fromJson(Json::parse(R"({"health":"Running"})")).health,
            ResearchHealth::unknown);
        QVERIFY(!PlanNote::fromJson(Json::parse(R"({"summary":"  "})")).hasContent());
    }

    void theReasonShownForAFailedCheck_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("fix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("gains the mark and the sentence") << " No access "
                                                         << "connect"
                                                         << "No access. Connect it on the previous step.";
        QTest::newRow("a question mark stays") << "Is it private?"
                                               << "connect"
                                               << "Is it private? Connect it on the previous step.";
        QTest::newRow("an exclamation mark stays") << "Blocked!"
                                                   << "connect"
                                                   << "Blocked! Connect it on the previous step.";
        QTest::newRow("already speaks of connecting") << " Please CONNECT Gmail "
                                                      << "connect"
                                                      << "Please CONNECT Gmail";
        QTest::newRow("blank") << "   "
                               << "connect"
                               << "";
        QTest::newRow("another fix") << " Rate limited "
                                     << "retry"
                                     << "Rate limited";
        QTest::newRow("no fix") << " Rate limited "
                                << ""
                                << "Rate limited";
    }
    void theReasonShownForAFailedCheck()
    {
        QFETCH(QString, reason);
        QFETCH(QString, fix);
        CardVerification v;
        v.reason = reason;
        if (!fix.isEmpty())
            v.fix = CardVerificationFix { fix, std::nullopt };
        QTEST(v.displayReason(), "expected");
    }

    void commitsAndTheirRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved") << 200 << QByteArray("{}") << "ok";
        QTest::newRow("already committed")
            << 409 << QByteArray() << "CardsConflictException: already committed";
        QTest::newRow("still researching") << 423 << QByteArray(R"({"code":"STILL_RESEARCHING"})")
                                           << "StillResearchingException: research still outstanding";
        QTest::newRow("423 with another code") << 423 << QByteArray(R"({"code":"LOCKED"})") << "http 423";
        QTest::newRow("423 without body") << 423 << QByteArray() << "http 423";
        QTest::newRow("an html page") << 502 << QByteArray("<html>Bad gateway</html>") << "http 502";
        QTest::newRow("not listed") << 400 << QByteArray(R"({"message":"x"})") << "http 400";
    }
    void commitsAndTheirRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Cards c;
        c.transport->on("POST", "/onboarding/cards/a%2Fb/commit", Fake::text(status, body));
        c.transport->on("POST", "/onboarding/cards/done", Fake::text(status, body));
        const QList<Json> sections { Json { { "key", "s" }, { "rows", Json::array() } } };
        QTEST(endOf([&] { runTask(c.api.commitCard(QStringLiteral("a/b"), sections)); }), "expected");
        QTEST(endOf([&] { runTask(c.api.markDone()); }), "expected");
    }

    void requestsCarryTheirBodies()
    {
        Cards c;
        c.transport->on("POST", "/onboarding/cards/reviews/commit", Fake::json(200, Json::object()));
        c.transport->on("POST", "/onboarding/cards/done", Fake::json(200, Json::object()));
        c.transport->on("POST", "/onboarding/cards/retry-research", Fake::empty(204));
        const QList<Json> sections { Json {
            { "key", "s" }, { "rows", Json::array({ { { "rowId", "1" }, { "ticked", true } } }) } } };
        runTask(c.api.commitCard(QStringLiteral("reviews"), sections));
        QCOMPARE(json::dump(c.transport->last("POST", "/onboarding/cards/reviews/commit")->body),
            QByteArray(R"({"sections":[{"key":"s","rows":[{"rowId":"1","ticked":true}]}]})"));
        runTask(c.api.markDone());
        QCOMPARE(json::dump(c.transport->last("POST", "/onboarding/cards/done")->body),
            QByteArray(R"({"selectedGoalIds":[],"selectionLoaded":false})"));
        runTask(c.api.markDone(QStringList { QStringLiteral("r1") }));
        QCOMPARE(json::dump(c.transport->last("POST", "/onboarding/cards/done")->body),
            QByteArray(R"({"selectedGoalIds":[],"selectionLoaded":false,"untickedRuleIds":["r1"]})"));
        // A card still researching and every failure are the page's to report.
        QVERIFY(c.transport->last("POST", "/onboarding/cards/reviews/commit")->quiet);
        QVERIFY(c.transport->last("POST", "/onboarding/cards/done")->quiet);
        runTask(c.api.retryResearch());
        QVERIFY(c.transport->last("POST", "/onboarding/cards/retry-research")->body.is_null());
    }

    // On the rehearsal's client during a rehearsal (its commits must not
    // reach the account), on the shared client otherwise.
    void theCardsTakeTheRehearsalOverride()
    {
        DioClient shared;
        DioClient rehearsal;
        onboarding::setClientOverride(&rehearsal);
        const OnboardingCardsApi during(&shared);
        onboarding::clearClientOverride();
        const OnboardingCardsApi after(&shared);
        QCOMPARE(static_cast<DioOnboardingTransport&>(*during.transport()).client(), &rehearsal);
        QCOMPARE(static_cast<DioOnboardingTransport&>(*after.transport()).client(), &shared);
    }
    // A reply as the server sends it while one area is still being researched.
    void readsARealisticReply()
    {
        Cards c;
        c.transport->on(
            "GET", "/onboarding/cards", Fake::json(200, Json::parse(R"({"status": "success", "data": {
            "pickedAreas": ["reviews", "bookings"],
            "warming": false, "researchPending": true,
            "researching": {"areas": {"bookings": ["sources", "competitors"], "reviews": []}, "health": "running",
                "since": "2026-12-27T09:00:00Z", "lastProgressAt": "2026-12-27T09:02:30.5Z"},
            "planNote": {"summary": "Reviews are covered; bookings need a calendar.", "cadenceNote": "Hourly at first."},
            "sharedRules": [{"id": "quiet-hours", "description": "No alerts at night", "severity": "routine"}],
            "areas": [
              {"key": "reviews", "title": "Reviews", "question": "Which review sites matter?",
               "whatHappens": "You get a digest each morning.",
               "rows": [
                 {"rowId": "google-reviews", "label": "Google reviews", "state": "watching", "ticked": true,
                  "sectionKey": "sites", "sectionLabel": "Review sites", "cadenceMinutes": 60,
                  "cadenceOptions": [{"label": "Hourly", "value": 60}, {"label": "Daily", "value": 1440}],
                  "verification": {"state": "verified"}},
                 {"rowId": "practo", "label": "Practo", "state": "connect", "why": "Needs your login",
                  "sectionKey": "sites", "verification": {"state": "failed", "reason": "Login required",
                  "fix": {"kind": "connect", "provider": "practo"}}}],
               "goals": [{"id": "g1", "title": "Keep a 4.5 rating", "selected": true}],
               "decisions": [{"id": "reply-negative", "description": "Draft a reply to a bad review",
                  "requiresApproval": true, "requiredByGoalIds": ["g1"],
                  "actions": [{"label": "Draft reply", "actionType": "draft"}], "conditionDetail": "Rating of 2 or less"}],
               "connect": [{"provider": "practo", "displayName": "Practo", "connected": false}]},
              {"key": "bookings", "title": "Bookings", "warming": true, "thin": true, "rows": []}]}})")));
        const CardsEnvelope e = runTask(c.api.getCards());
        QCOMPARE(e.pickedAreas, QStringList({ "reviews", "bookings" }));
        QVERIFY(e.researchPending);
        QCOMPARE(
            e.researching->kindsFor(QStringLiteral("bookings")), QStringList({ "sources", "competitors" }));
        QCOMPARE(e.researching->health, ResearchHealth::running);
        QCOMPARE(e.researching->lastProgressAt->time().msec(), 500);
        QVERIFY(e.planNote->hasContent());
        QCOMPARE(e.planNote->weakness, QString());
        QCOMPARE(e.sharedRules.first().severity, std::optional<QString>(QStringLiteral("routine")));
        QCOMPARE(e.areas.size(), 2);
        const AreaCard& reviews = e.areas[0];
        QCOMPARE(reviews.rows[0].cadenceOptions[1].value, 1440);
        QCOMPARE(reviews.rows[0].verification->state, CardVerificationState::verified);
        QCOMPARE(reviews.rows[1].verification->displayReason(),
            QStringLiteral("Login required. Connect it on the previous step."));
        QCOMPARE(reviews.actionableRows().size(), 1);
        QCOMPARE(reviews.goals.first().title, QStringLiteral("Keep a 4.5 rating"));
        QCOMPARE(reviews.decisions.first().actions.first().actionType,
            std::optional<QString>(QStringLiteral("draft")));
        QVERIFY(reviews.decisions.first().ticked);
        QCOMPARE(reviews.connect.first().connected, std::optional<bool>(false));
        QVERIFY(e.areas[1].warming && e.areas[1].thin);
    }
};

VESK_TEST_MAIN(TstAreaCardsClient)
#include "tst_area_cards_client.moc"
