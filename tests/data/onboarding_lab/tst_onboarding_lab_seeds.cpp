#include "data/onboarding_lab/lab_seeds.h"
#include "data/onboarding_lab/seed_reader.h"
#include "data/onboarding_lab/simulated_session.h"
#include "lab_test_clock.h"
#include "test_environment.h"

#include <QTest>

using namespace onboarding_lab;

namespace {

// The smallest seed every required key of which is present and empty.
Json minimalSeed()
{
    Json seed = Json::object();
    for (const char* key :
        { "footprintLocations", "subjects", "competitors", "importantDates", "goals", "watchSections",
            "planSheets", "rulesFlag", "rulesSkip", "rulesFloorLabels", "personaConnections",
            "researchSubsteps", "ingestionRows", "trackingSections", "trackingCatalog", "decisionGroups" })
        seed[key] = Json::array();
    seed["connectionPlanRows"]
        = { { "connected", Json::array() }, { "needed", Json::array() }, { "optional", Json::array() } };
    seed["rulesJudgeText"] = "";
    seed["identityHint"] = Json::object();
    return seed;
}

// Which key the seed's failure names; "ok" when it applies.
QString failingKeyOf(const Json& seed)
{
    try {
        SimulatedOnboardingSession session(QStringLiteral("FOUNDER"), 0, true, seed);
    } catch (const LabTypeError& error) {
        return error.key();
    }
    return QStringLiteral("ok");
}

bool holdsPlaceholder(const Json& value)
{
    if (value.is_string())
        return json::toQString(value.get<std::string>()).contains(QLatin1String("{{"));
    if (value.is_structured()) {
        for (const Json& item : value) {
            if (holdsPlaceholder(item))
                return true;
        }
    }
    return false;
}

QStringList idsOf(const Json& list, const char* key = "id")
{
    QStringList ids;
    for (const Json& item : list)
        ids << json::toQString(item.value(key, std::string()));
    return ids;
}

} // namespace

class TstOnboardingLabSeeds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theReaderNamesTheKeyThatFails_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("key");
        QTest::newRow("applies") << "{}"
                                 << "ok";
        QTest::newRow("missing list") << R"({"subjects": null})"
                                      << "subjects";
        QTest::newRow("map for a list") << R"({"competitors": {}})"
                                        << "competitors";
        QTest::newRow("number for a text") << R"({"rulesJudgeText": 3})"
                                           << "rulesJudgeText";
        QTest::newRow("goal field")
            << R"({"goals": [{"goalId": "g", "title": 4, "nlIntent": "", "metric": "", "rationale": "", "lane": "WATCH"}]})"
            << "goals[0].title";
        QTest::newRow("goal not a map") << R"({"goals": ["g"]})"
                                        << "goals[0]";
        QTest::newRow("research id") << R"({"researchSubsteps": [{"title": "x"}]})"
                                     << "researchSubsteps[0].id";
        QTest::newRow("tracking row id")
            << R"({"trackingSections": [{"key": "news", "rows": [{"source": "x"}]}]})"
            << "trackingSections[0].rows[0].rowId";
        QTest::newRow("decision row streams")
            << R"({"decisionGroups": [{"key": "self", "rows": [{"rowKey": "r", "streams": [1]}]}]})"
            << "decisionGroups[0].rows[0].streams[0]";
        QTest::newRow("sheet without rows")
            << R"({"planSheets": [{"sheetId": "s", "template": "generic", "title": "t", "goalIds": [], "questions": []}]})"
            << "planSheets[0].rows";
        QTest::newRow("no candidates, no locations") << R"({"footprintLocations": null})"
                                                     << "footprintLocations";
        QTest::newRow("candidates need no locations")
            << R"({"footprintLocations": null, "operatesCandidates": {"candidates": []}})"
            << "ok";
        QTest::newRow("floor label kind") << R"({"decisionsFloorLabel": []})"
                                          << "decisionsFloorLabel";
    }
    void theReaderNamesTheKeyThatFails()
    {
        QFETCH(QString, patch);
        Json seed = minimalSeed();
        seed.merge_patch(Json::parse(patch.toStdString()));
        QTEST(failingKeyOf(seed), "key");
    }

    void defaultsApplyWhereTheSeedIsSilent()
    {
        Json seed = minimalSeed();
        seed["goals"] = Json::parse(
            R"([{"goalId": "g", "title": "t", "nlIntent": "i", "metric": "m", "rationale": "r", "lane": "WATCH"}])");
        seed["planSheets"] = Json::parse(
            R"([{"sheetId": "s", "template": "generic", "title": "t", "goalIds": [], "rows": [], "questions": [], "approved": true}])");
        SimulatedOnboardingSession session(QStringLiteral("FOUNDER"), 0, true, seed);
        QVERIFY(session.goals().at(0).picked);
        QVERIFY(!session.planSheets().at(0).approved);
        const Json decisions = session.decisionsPlanJson();
        QCOMPARE(jsonText(decisions["floor"]["label"]), jsonText(Json("I will always")));
        QCOMPARE(jsonText(decisions["floor"]["items"]), jsonText(Json::array()));
        QCOMPARE(jsonText(decisions["judgeText"]), jsonText(Json("")));
        const Json tracking = session.trackingPlanJson();
        QCOMPARE(jsonText(tracking["timezone"]),
            jsonText(Json::parse(R"({"label": "India", "iana": "Asia/Kolkata"})")));
    }

    void locationsBecomeOperatesCandidates()
    {
        Json seed = minimalSeed();
        seed["footprintLocations"] = Json::parse(R"([{"id": "a", "name": "North"}, {"id": "b"}])");
        SimulatedOnboardingSession two(QStringLiteral("FOUNDER"), 0, true, seed);
        QCOMPARE(jsonText(*two.operatesCandidates()),
            jsonText(Json::parse(R"({"category_hint": "OTHER", "discovery_mode": "DISCOVERED", "candidates": [
                {"name": "North", "confidence": 0.85}, {"name": null, "confidence": 0.85}]})")));
        QVERIFY(two.footprintLocations().empty());
        SimulatedOnboardingSession none(QStringLiteral("FOUNDER"), 0, true, minimalSeed());
        QVERIFY(!none.operatesCandidates());
    }

    // A row reads the keys of its section's kind and serialises in its form.
    void trackingRowsTakeTheirSectionsForm_data()
    {
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("serialised");
        const QString full
            = R"({"rowId": "r", "title": "Launch", "date": "2026-04-01", "source": "S", "identifier": "id", "cadenceMinutes": 90.7, "automatic": true})";
        QTest::newRow("date row ignores cadence")
            << true << full
            << R"({"rowId": "r", "title": "Launch", "date": "2026-04-01", "recurrence": "one-time", "why": "", "ticked": true})";
        QTest::newRow("source row ignores date")
            << false << full
            << R"({"rowId": "r", "source": "S", "identifier": "id", "cadenceMinutes": 90, "cadenceOptions": [], "why": "", "ticked": true, "automatic": true})";
        QTest::newRow("date row without title")
            << true << R"({"rowId": "r", "recurrence": "annual", "ticked": false})"
            << R"({"rowId": "r", "title": "", "date": null, "recurrence": "annual", "why": "", "ticked": false})";
        QTest::newRow("bare source row")
            << false << R"({"rowId": "r"})"
            << R"({"rowId": "r", "source": "", "cadenceMinutes": null, "cadenceOptions": [], "why": "", "ticked": true})";
    }
    void trackingRowsTakeTheirSectionsForm()
    {
        QFETCH(bool, dates);
        QFETCH(QString, row);
        QFETCH(QString, serialised);
        const LabTrackingRow built = LabTrackingRow::fromSeed(Json::parse(row.toStdString()), dates);
        QCOMPARE(QString::fromStdString(built.toJson(dates).dump()),
            QString::fromStdString(Json::parse(serialised.toStdString()).dump()));
    }

    void sectionsSerialiseOptionalPartsOnlyWhenSet()
    {
        const LabTrackingSection plain = LabTrackingSection::fromSeed(Json::parse(R"({"key": "news"})"));
        QCOMPARE(QString::fromStdString(plain.toJson().dump()),
            QStringLiteral(R"({"key":"news","title":"","helpsWith":{"goalIds":[],"line":""},"rows":[]})"));
        const LabTrackingSection full = LabTrackingSection::fromSeed(Json::parse(
            R"({"key": "x", "connectMode": "single", "connectProviders": [{"provider": "p"}], "add": {"kind": "handle"}})"));
        const Json out = full.toJson();
        QCOMPARE(jsonText(out["connect"]),
            jsonText(Json::parse(R"({"mode": "single", "providers": [{"provider": "p"}]})")));
        QCOMPARE(jsonText(out["add"]), jsonText(Json::parse(R"({"kind": "handle", "placeholder": ""})")));
    }

    void placeholdersExpandAtAnyDepth()
    {
        LabTestClock clock;
        SeedPlaceholders placeholders;
        placeholders.phrase = QStringLiteral("founder");
        placeholders.clock = clock.clock();
        const Json expanded = expandSeedPlaceholders(
            Json::parse(
                R"({"a": ["About {{phrase}} by {{handle}}", {"d": "{{days:2}}", "n": 3}], "b": "{{days:-1}}"})"),
            placeholders);
        QCOMPARE(jsonText(expanded),
            jsonText(Json::parse(
                R"({"a": ["About founder by @yourhandle", {"d": "2026-03-03T09:30:00.000Z", "n": 3}],
                                            "b": "2026-02-28T09:30:00.000Z"})")));
        QCOMPARE(isoDateDaysFromNow(0, clock.clock()), QStringLiteral("2026-03-01T09:30:00.000Z"));
    }

    void theGenericSeedFollowsTheRole_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("identityName");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QString>("angle");
        QTest::newRow("unknown") << "NO_SUCH_ROLE"
                                 << "You" << QStringList()
                                 << "The most-cited comparison when people talk about your work.";
        QTest::newRow("something else") << "OTHER"
                                        << "Something else" << QStringList { "location-1", "location-2" }
                                        << "The most-cited comparison when people talk about something else.";
        QTest::newRow("poultry farmer") << "POULTRY_FARMER"
                                        << "" << QStringList { "location-1" } << "";
    }
    void theGenericSeedFollowsTheRole()
    {
        QFETCH(QString, type);
        QFETCH(QString, identityName);
        QFETCH(QStringList, locations);
        QFETCH(QString, angle);
        const Json seed = genericFixtureFor(type);
        QCOMPARE(idsOf(seed["footprintLocations"]), locations);
        if (!identityName.isEmpty()) {
            QCOMPARE(jsonText(seed["identityHint"]["name"]), jsonText(Json(identityName.toStdString())));
            QCOMPARE(seed["identityHint"]["roleLabel"].is_null(), identityName == QLatin1String("You"));
        }
        if (!angle.isEmpty())
            QCOMPARE(jsonText(seed["competitors"][0]["angle"]), jsonText(Json(angle.toStdString())));
        QVERIFY(!seed.contains("trackingSections"));
        QVERIFY(!holdsPlaceholder(seed));
    }

    void datesFollowTheDayOfTheCall()
    {
        LabTestClock clock;
        const Json first = genericFixtureFor(QStringLiteral("FOUNDER"), clock.clock());
        clock.addDays(1);
        const Json second = genericFixtureFor(QStringLiteral("FOUNDER"), clock.clock());
        QCOMPARE(jsonText(first["importantDates"][0]["date"]), jsonText(Json("2026-03-31T09:30:00.000Z")));
        QCOMPARE(jsonText(second["importantDates"][0]["date"]), jsonText(Json("2026-04-01T09:30:00.000Z")));
        QCOMPARE(jsonText(second["importantDates"][1]["date"]), jsonText(Json("2026-05-31T09:30:00.000Z")));
    }

    // Each detailed example keeps the shapes the pages rely on.
    void theDetailedExamplesKeepTheirShape_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("locations");
        QTest::addColumn<bool>("operatesCandidates");
        QTest::addColumn<int>("watchGoals");
        QTest::addColumn<int>("workGoals");
        QTest::addColumn<int>("trackingSections");
        QTest::addColumn<int>("decisionGroups");
        QTest::addColumn<int>("decisionRows");
        QTest::addColumn<bool>("ownNewFlowKeys");
        QTest::newRow("founder") << "FOUNDER" << 0 << false << 3 << 3 << 5 << 7 << 12 << true;
        QTest::newRow("political leader") << "POLITICIAN" << 0 << true << 3 << 2 << 7 << 5 << 11 << true;
        QTest::newRow("restaurant owner")
            << "RESTAURANT_OWNER" << 3 << false << 4 << 3 << 3 << 1 << 2 << false;
    }
    void theDetailedExamplesKeepTheirShape()
    {
        QFETCH(QString, type);
        QFETCH(int, locations);
        QFETCH(bool, operatesCandidates);
        QFETCH(int, watchGoals);
        QFETCH(int, workGoals);
        QFETCH(int, trackingSections);
        QFETCH(int, decisionGroups);
        QFETCH(int, decisionRows);
        QFETCH(bool, ownNewFlowKeys);
        QVERIFY(hasDetailedFixture(type));
        const Json own = onboardingLabFixtureBuilders().at(type)({});
        QCOMPARE(own.contains("trackingSections"), ownNewFlowKeys);
        QVERIFY(!own.contains("trackingTimezoneLabel") && !own.contains("trackingTimezoneIana"));
        const Json seed = fixtureFor(type);
        QVERIFY(!holdsPlaceholder(seed));
        QCOMPARE(int(seed["footprintLocations"].size()), locations);
        QCOMPARE(seed.contains("operatesCandidates"), operatesCandidates);
        QCOMPARE(int(seed["subjects"].size()), 3);
        int unpicked = 0;
        for (const Json& competitor : seed["competitors"])
            unpicked += competitor["picked"] == Json(false) ? 1 : 0;
        QCOMPARE(int(seed["competitors"].size()), 3);
        QCOMPARE(unpicked, 1);
        QCOMPARE(int(seed["importantDates"].size()), 3);
        QCOMPARE(idsOf(seed["researchSubsteps"]),
            (QStringList { "personal_background", "recent_activity", "competitive_landscape", "audience" }));
        QCOMPARE(
            idsOf(seed["planSheets"], "sheetId"), (QStringList { "goal:goal-machinery-1", "content-plan" }));
        int watch = 0;
        int work = 0;
        for (const Json& goal : seed["goals"]) {
            watch += goal["lane"] == Json("WATCH") ? 1 : 0;
            work += goal["lane"] == Json("MACHINERY") ? 1 : 0;
        }
        QCOMPARE(watch, watchGoals);
        QCOMPARE(work, workGoals);
        QCOMPARE(int(seed["trackingSections"].size()), trackingSections);
        QCOMPARE(int(seed["decisionGroups"].size()), decisionGroups);
        int rows = 0;
        for (const Json& group : seed["decisionGroups"])
            rows += int(group["rows"].size());
        QCOMPARE(rows, decisionRows);
        // Every goal id the seed points at exists.
        const QStringList goalIds = idsOf(seed["goals"], "goalId");
        for (const char* bucket : { "connected", "needed", "optional" }) {
            for (const Json& row : seed["connectionPlanRows"][bucket]) {
                for (const Json& id : row["forGoalIds"])
                    QVERIFY2(goalIds.contains(json::toQString(id.get<std::string>())), bucket);
            }
        }
        // And the session takes it.
        SimulatedOnboardingSession session(type, 0, true);
        QCOMPARE(session.goals().size(), watchGoals + workGoals);
    }

    void detailedDatesAreDaysAheadOfTheStart()
    {
        LabTestClock clock;
        const Json founder = founderFixture(clock.clock());
        QCOMPARE(jsonText(founder["importantDates"][0]["date"]), jsonText(Json("2026-03-21T09:30:00.000Z")));
        QCOMPARE(jsonText(founder["importantDates"][2]["date"]), jsonText(Json("2026-05-25T09:30:00.000Z")));
        clock.addDays(10);
        QCOMPARE(jsonText(founderFixture(clock.clock())["importantDates"][0]["date"]),
            jsonText(Json("2026-03-31T09:30:00.000Z")));
    }
};

VESK_TEST_MAIN(TstOnboardingLabSeeds)
#include "tst_onboarding_lab_seeds.moc"
