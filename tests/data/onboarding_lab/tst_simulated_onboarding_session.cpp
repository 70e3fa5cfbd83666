#include "data/onboarding_lab/lab_seeds.h"
#include "data/onboarding_lab/seed_reader.h"
#include "data/onboarding_lab/simulated_session.h"
#include "lab_test_clock.h"
#include "test_environment.h"

#include <QTest>

using namespace onboarding_lab;
using Session = SimulatedOnboardingSession;

namespace {

const QString business = QStringLiteral("RESTAURANT_OWNER");
const QString notBusiness = QStringLiteral("FOUNDER");

QStringList modulesOf(const QList<WalkerPhaseDef>& phases)
{
    QStringList ids;
    for (const WalkerPhaseDef& phase : phases)
        ids << QString::fromLatin1(phase.moduleId);
    return ids;
}

QString currentModule(const Session& session)
{
    const auto phase = session.currentPhaseDef();
    return phase ? QString::fromLatin1(phase->moduleId) : QStringLiteral("(done)");
}

Json researchSeed(int substeps)
{
    Json seed = fixtureFor(notBusiness);
    Json kept = Json::array();
    for (int i = 0; i < substeps; ++i)
        kept.push_back(seed["researchSubsteps"][i]);
    seed["researchSubsteps"] = kept;
    return seed;
}

// A session standing on `module`.
Session standingOn(const QString& type, bool newFlow, const QString& module, const Json& seed)
{
    Session session(type, Session::visiblePositionOf(type, newFlow, module), newFlow, seed);
    return session;
}

Json body(const char* text)
{
    return Json::parse(text);
}

QString stateErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LabStateError& error) {
        return QString::fromUtf8(error.what());
    } catch (const LabTypeError& error) {
        return QStringLiteral("type: ") + error.key();
    }
    return QStringLiteral("ok");
}

} // namespace

class TstSimulatedOnboardingSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thePhasesFollowTheFlowAndThePersona_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("newFlow");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("atFour");
        QTest::newRow("classic, business") << business << false << 15 << "footprint";
        QTest::newRow("classic, not a business") << notBusiness << false << 14 << "competitors";
        QTest::newRow("classic, unknown type") << "NO_SUCH_ROLE" << false << 14 << "competitors";
        QTest::newRow("new flow, business") << business << true << 9 << "tracking-plan";
        QTest::newRow("new flow, not a business") << notBusiness << true << 9 << "tracking-plan";
    }
    void thePhasesFollowTheFlowAndThePersona()
    {
        QFETCH(QString, type);
        QFETCH(bool, newFlow);
        const QList<WalkerPhaseDef> phases = visiblePhasesFor(type, newFlow);
        QTEST(int(phases.size()), "count");
        QTEST(QString::fromLatin1(phases.at(4).moduleId), "atFour");
        Session session(type, 0, newFlow);
        QCOMPARE(session.beatOrder(), modulesOf(phases));
    }

    // A Jump names a phase by its module: the persona lands on it, or on the
    // next phase it walks when the chosen one is business only.
    void aJumpLandsOnThePhaseItNames_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("lands");
        QTest::newRow("business, footprint") << business << "footprint"
                                             << "footprint";
        QTest::newRow("not a business, footprint") << notBusiness << "footprint"
                                                   << "competitors";
        QTest::newRow("not a business, competitors") << notBusiness << "competitors"
                                                     << "competitors";
        QTest::newRow("not a business, last phase") << notBusiness << "review-plan"
                                                    << "review-plan";
        QTest::newRow("business, last phase") << business << "review-plan"
                                              << "review-plan";
        QTest::newRow("first phase") << notBusiness << "intro"
                                     << "intro";
    }
    void aJumpLandsOnThePhaseItNames()
    {
        QFETCH(QString, type);
        QFETCH(QString, module);
        const Session session(type, Session::visiblePositionOf(type, false, module), false);
        QTEST(currentModule(session), "lands");
    }

    void startingClampsAndSetsThePersona()
    {
        const Session none(std::nullopt, 0, true);
        QCOMPARE(none.professionType(), QStringLiteral("OTHER"));
        QVERIFY(!none.personaSet());
        QVERIFY(Session(notBusiness, 0, true).personaSet());
        QCOMPARE(currentModule(Session(notBusiness, -3, true)), QStringLiteral("intro"));
        Session done(notBusiness, 99, true);
        QCOMPARE(done.phaseIndex(), 9);
        const Json state = done.stateJson();
        QVERIFY(state["currentSubstep"].is_null());
        QCOMPARE(jsonText(state["progress"]["completed"]), jsonText(state["progress"]["total"]));
        done.advance();
        QCOMPARE(done.phaseIndex(), 9);
    }

    // The progress counts research by its substeps.
    void progressCountsResearchSubsteps()
    {
        Session session = standingOn(notBusiness, false, QStringLiteral("research"), researchSeed(3));
        QCOMPARE(session.totalUnits(), 16);
        QCOMPARE(session.completedUnits(), 3);
        session.commitSubstep(
            QStringLiteral("research"), QStringLiteral("personal_background"), Json::object());
        QCOMPARE(session.completedUnits(), 4);
        QCOMPARE(currentModule(session), QStringLiteral("research"));
        // An id outside the seed is recorded but never counts past the total.
        session.commitSubstep(QStringLiteral("research"), QStringLiteral("elsewhere"), Json::object());
        session.commitSubstep(QStringLiteral("research"), QStringLiteral("elsewhere-too"), Json::object());
        session.commitSubstep(QStringLiteral("research"), QStringLiteral("recent_activity"), Json::object());
        QCOMPARE(session.completedUnits(), 6);
        QCOMPARE(currentModule(session), QStringLiteral("research"));
        session.commitSubstep(QStringLiteral("research"), QStringLiteral("competitive_landscape"),
            body(R"({"status": "SKIPPED"})"));
        QCOMPARE(currentModule(session), QStringLiteral("competitors"));
        QCOMPARE(session.completedUnits(), 6);
        QVERIFY(session.completedUnits() <= session.totalUnits());
    }

    void researchWithoutSubstepsAddsNothing()
    {
        Session session = standingOn(notBusiness, false, QStringLiteral("research"), researchSeed(0));
        QCOMPARE(session.totalUnits(), 13);
        QCOMPARE(session.completedUnits(), 3);
        QVERIFY(session.stateJson()["researchStatuses"].empty());
        QVERIFY(!session.revisitableBeats().contains(QStringLiteral("research")));
    }

    void researchBecomesRevisitableAndTheHintEmptiesOnceStarted()
    {
        Session session = standingOn(notBusiness, false, QStringLiteral("research"), fixtureFor(notBusiness));
        QVERIFY(!session.beatSubstepJson(QStringLiteral("research")));
        QVERIFY(!session.identityHintDataJson()["name"].is_null());
        QVERIFY(session.beatSubstepJson(QStringLiteral("review-plan")));
        QVERIFY(!session.beatSubstepJson(QStringLiteral("no-such-beat")));
        session.commitSubstep(
            QStringLiteral("research"), QStringLiteral("audience"), body(R"({"status": "SKIPPED"})"));
        QVERIFY(session.beatSubstepJson(QStringLiteral("research")));
        QCOMPARE(jsonText(session.identityHintDataJson()),
            QStringLiteral(R"({"name":null,"handles":[],"website":null,"roleLabel":null})"));
        const Json statuses = session.stateJson()["researchStatuses"];
        QCOMPARE(jsonText(statuses["audience"]["status"]), QStringLiteral(R"("SKIPPED")"));
        QVERIFY(statuses["audience"]["content"].is_string());
        QVERIFY(statuses["recent_activity"]["content"].is_null());
    }

    void theSubstepCarriesItsConfig()
    {
        Session session
            = standingOn(notBusiness, false, QStringLiteral("goal-proposal"), fixtureFor(notBusiness));
        const Json substep = session.stateJson()["currentSubstep"];
        QCOMPARE(jsonText(substep["moduleId"]), QStringLiteral(R"("goal-proposal")"));
        QCOMPARE(jsonText(substep["answerType"]), QStringLiteral(R"("meta")"));
        QCOMPARE(jsonText(substep["config"]["answerType"]), QStringLiteral(R"("goal-proposal")"));
        QCOMPARE(jsonText(substep["config"]["substepId"]), QStringLiteral(R"("pick")"));
        QCOMPARE(int(substep["config"]["ungrouped"].size()), 6);
    }

    void thePersonaIsPickedOnce()
    {
        Session session(std::nullopt, 0, false);
        QCOMPARE(session.phases().size(), 15); // "Something else" is a business
        session.advance();
        session.markIntroComplete(); // not on intro: nothing
        QCOMPARE(session.phaseIndex(), 1);
        session.setPersonaAndReseed(notBusiness);
        QVERIFY(session.personaSet());
        QCOMPARE(session.phases().size(), 14);
        QCOMPARE(session.goals().size(), 6);
        session.setPersonaAndReseed(business);
        QCOMPARE(session.professionType(), notBusiness);

        Session late(std::nullopt, 15, false);
        late.setPersonaAndReseed(notBusiness);
        QCOMPARE(late.phaseIndex(), 14);
    }

    void theCompletionCountsWhatWasPicked()
    {
        Session session(notBusiness, 0, true);
        session.commitSubstep(QStringLiteral("connect"), QStringLiteral("connect"),
            body(R"({"editedOutputs": {"selectedProviders": ["twitter", "gmail", 3]}})"));
        Json done = session.completeJson();
        QCOMPARE(int(done["modulesActivated"].size()), 6);
        QCOMPARE(jsonText(done["streamsCount"]), QStringLiteral("3"));
        QCOMPARE(jsonText(done["connectionsCount"]), QStringLiteral("2"));
        session.commitWatchPlan(body(R"([{"kind": "news"}, 4])"));
        session.commitSubstep(QStringLiteral("module-picker"), QStringLiteral("pick"),
            body(R"({"editedOutputs": {"goalIds": []}})"));
        done = session.completeJson();
        QCOMPARE(jsonText(done["modulesActivated"]), QStringLiteral("[]"));
        QCOMPARE(jsonText(done["decisionsCount"]), QStringLiteral("0"));
        QCOMPARE(jsonText(done["mandatesCount"]), QStringLiteral("0"));
        QCOMPARE(jsonText(done["streamsCount"]), QStringLiteral("1"));
    }

    // Substep commits: what changes and whether the walker moves on.
    void substepCommitsChangeTheStateByModule_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("advances");
        QTest::newRow("subjects skipped") << "subjects"
                                          << "subjects"
                                          << R"({"skipped": true})" << true;
        QTest::newRow("subjects picked")
            << "subjects"
            << "subjects"
            << R"({"picks": ["subject-pingwell"], "custom": ["A", "B"]})" << true;
        QTest::newRow("module picker") << "subjects"
                                       << "module-picker"
                                       << R"({"goalIds": ["goal-watch-1"]})" << false;
        QTest::newRow("module picker, no ids") << "subjects"
                                               << "module-picker"
                                               << R"({})" << false;
        QTest::newRow("competitors off their phase") << "research"
                                                     << "competitors"
                                                     << R"({"confirmed": ["competitor-pingwell"]})" << false;
        QTest::newRow("competitors on their phase") << "competitors"
                                                    << "competitors"
                                                    << R"({"confirmed": []})" << true;
        QTest::newRow("footprint off its phase") << "research"
                                                 << "footprint"
                                                 << R"({"locations": [{"name": "A"}]})" << false;
        QTest::newRow("goal proposal")
            << "goal-proposal"
            << "goal-proposal"
            << R"({"picks": [{"title": "Send investors a monthly update"}], "custom": [" ", "Grow the newsletter"]})"
            << true;
        QTest::newRow("goal proposal without picks") << "goal-proposal"
                                                     << "goal-proposal"
                                                     << R"({})" << true;
        QTest::newRow("important dates")
            << "important-dates"
            << "important-dates"
            << R"({"confirmed": ["date-infracon-talk"], "added": [5, {"title": "Offsite", "date": "2026-06-01"}]})"
            << true;
        QTest::newRow("any other module") << "brand-kit"
                                          << "brand-kit"
                                          << R"({})" << true;
    }
    void substepCommitsChangeTheStateByModule()
    {
        QFETCH(QString, standing);
        QFETCH(QString, module);
        QFETCH(QString, edited);
        QFETCH(bool, advances);
        Session session = standingOn(notBusiness, false, standing, fixtureFor(notBusiness));
        const int before = session.phaseIndex();
        Json request = Json::object();
        request["editedOutputs"] = Json::parse(edited.toStdString());
        session.commitSubstep(module, QStringLiteral("x"), request);
        QCOMPARE(session.phaseIndex(), before + (advances ? 1 : 0));
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        if (row == QLatin1String("subjects skipped")) {
            QCOMPARE(int(session.subjects().size()), 3);
        } else if (row == QLatin1String("subjects picked")) {
            QCOMPARE(int(session.subjects().size()), 3);
            QCOMPARE(jsonText(session.subjects()[0]["id"]), QStringLiteral(R"("subject-pingwell")"));
            const QString first = json::toQString(session.subjects()[1]["id"].get<std::string>());
            const QString second = json::toQString(session.subjects()[2]["id"].get<std::string>());
            QVERIFY(first.startsWith(QLatin1String("custom-0-"))
                && second.startsWith(QLatin1String("custom-1-")));
            QVERIFY(first.mid(9) != second.mid(9));
        } else if (row == QLatin1String("module picker")) {
            QCOMPARE(session.goals().at(0).picked, true);
            QCOMPARE(session.goals().at(1).picked, false);
        } else if (row == QLatin1String("module picker, no ids")) {
            QVERIFY(session.goals().at(1).picked);
        } else if (row == QLatin1String("competitors off their phase")) {
            QCOMPARE(int(session.competitors().size()), 1);
        } else if (row == QLatin1String("footprint off its phase")) {
            QCOMPARE(jsonText(session.footprintLocations()), QStringLiteral(R"([{"name":"A"}])"));
        } else if (row == QLatin1String("goal proposal")) {
            QCOMPARE(session.goals().size(), 7);
            QCOMPARE(session.goals().last().goalId, QStringLiteral("custom-goal-6"));
            QCOMPARE(session.goals().last().lane, QStringLiteral("WATCH"));
            int picked = 0;
            for (const LabGoal& goal : session.goals())
                picked += goal.picked ? 1 : 0;
            QCOMPARE(picked, 2);
        } else if (row == QLatin1String("goal proposal without picks")) {
            QCOMPARE(session.goals().size(), 6);
            QVERIFY(session.goals().at(0).picked);
        } else if (row == QLatin1String("important dates")) {
            QCOMPARE(int(session.importantDates().size()), 2);
            QCOMPARE(
                jsonText(session.importantDates()[1]["id"]), QStringLiteral(R"("custom-date-1-Offsite")"));
            QCOMPARE(jsonText(session.importantDates()[1]["recurrence"]), QStringLiteral(R"("one-time")"));
        }
    }

    void aCommitWithEditedOutputsOfAnotherKindFails()
    {
        Session session(notBusiness, 1, false);
        QCOMPARE(stateErrorOf([&] {
            session.commitSubstep(
                QStringLiteral("subjects"), QStringLiteral("pick"), body(R"({"editedOutputs": []})"));
        }),
            QStringLiteral("type: editedOutputs"));
        QCOMPARE(session.phaseIndex(), 1);
    }

    void researchFillsTheFootprintOfABusiness()
    {
        Json seed = fixtureFor(business);
        Json candidates = Json::array();
        for (const char* name :
            { " One ", "one", "", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine" })
            candidates.push_back({ { "name", name } });
        candidates.push_back(7);
        seed["operatesCandidates"] = { { "candidates", candidates } };
        Session session = standingOn(business, false, QStringLiteral("research"), seed);
        for (const char* id : { "personal_background", "recent_activity", "competitive_landscape" })
            session.commitSubstep(QStringLiteral("research"), QString::fromLatin1(id), Json::object());
        QVERIFY(session.footprintLocations().empty());
        session.commitSubstep(QStringLiteral("research"), QStringLiteral("audience"), Json::object());
        QCOMPARE(currentModule(session), QStringLiteral("footprint"));
        QVERIFY(session.footprintPrefilled());
        QCOMPARE(jsonText(session.footprintLocations()),
            QStringLiteral(
                R"([{"name":"One"},{"name":"Two"},{"name":"Three"},{"name":"Four"},{"name":"Five"},{"name":"Six"},{"name":"Seven"},{"name":"Eight"}])"));
        const Json config = session.stateJson()["currentSubstep"]["config"]["footprintConfig"];
        QCOMPARE(jsonText(config["prefilled"]), QStringLiteral("true"));
        QCOMPARE(jsonText(config["singleLocationLikely"]), QStringLiteral("false"));
    }

    void theUsersOwnFootprintIsNeverOverwritten()
    {
        Session session = standingOn(business, true, QStringLiteral("research"), fixtureFor(business));
        session.commitSubstep(QStringLiteral("footprint"), QStringLiteral("locations"),
            body(R"({"editedOutputs": {"locations": [{"name": "Mine"}]}})"));
        QCOMPARE(currentModule(session), QStringLiteral("research"));
        const Json config = session.stateJson()["currentSubstep"]["config"];
        QCOMPARE(jsonText(config["operatesCandidates"]["locations"]), QStringLiteral(R"([{"name":"Mine"}])"));
        QVERIFY(!session.footprintPrefilled());
        // The new flow's research offers the competitors; the footprint only to a business.
        QCOMPARE(int(config["competitorProposals"].size()), 3);
        Session founder = standingOn(notBusiness, true, QStringLiteral("research"), fixtureFor(notBusiness));
        QVERIFY(!founder.stateJson()["currentSubstep"]["config"].contains("operatesCandidates"));
    }

    void proposalsAreShapedForThePages()
    {
        Json seed = fixtureFor(notBusiness);
        seed["competitors"] = body(
            R"([{"id": "a", "name": "A", "handle": "@ab@c"}, {"id": "b", "name": "B", "handle": "", "angle": "x"}])");
        seed["importantDates"] = body(
            R"([{"id": "d1", "label": "L", "title": "T", "date": "x"}, {"id": "d2", "label": "M", "notes": null}, {"id": "d3", "label": "N", "priority": "low", "notes": "n"}])");
        Session session(notBusiness, 0, false, seed);
        QCOMPARE(jsonText(session.competitorProposals()),
            QStringLiteral(
                R"([{"id":"a","name":"A","angle":"","platforms":[{"platform":"twitter","handle":"ab@c"}],"website":null},)"
                R"({"id":"b","name":"B","angle":"x","platforms":[],"website":null}])"));
        const Json dates = session.configDataFor(QStringLiteral("important-dates"))["importantDateProposals"];
        QCOMPARE(jsonText(dates[0]),
            QStringLiteral(
                R"({"id":"d1","title":"T","date":"x","category":"milestone","recurrence":"one-time","priority":"high"})"));
        QCOMPARE(jsonText(dates[1]["priority"]), QStringLiteral(R"("medium")"));
        QVERIFY(!dates[1].contains("notes"));
        QCOMPARE(jsonText(dates[2]["priority"]), QStringLiteral(R"("low")"));
        QCOMPARE(jsonText(dates[2]["notes"]), QStringLiteral(R"("n")"));
    }

    void generatingAnswersResearchAndThePicker()
    {
        const Session politician(QStringLiteral("POLITICIAN"), 0, false);
        const Json first = politician.generateSubstepJson(
            QStringLiteral("research"), QStringLiteral("personal_background"));
        QCOMPARE(int(first["candidates"].size()), 3);
        QCOMPARE(
            jsonText(first["candidates"][2]["id"]), QStringLiteral(R"("candidate-personal_background-2")"));
        QCOMPARE(jsonText(first["source"]), QStringLiteral(R"("preflight")"));
        QCOMPARE(jsonText(first["operatesCandidates"]["level"]), QStringLiteral(R"("ASSEMBLY")"));
        QVERIFY(politician
                    .generateSubstepJson(
                        QStringLiteral("research"), QStringLiteral("audience"))["operatesCandidates"]
                    .is_null());
        const Json unknown
            = politician.generateSubstepJson(QStringLiteral("research"), QStringLiteral("nope"));
        QCOMPARE(jsonText(unknown["source"]), QStringLiteral(R"("catalog-defaults")"));
        QVERIFY(unknown["summary"].is_null());
        const Json other = politician.generateSubstepJson(QStringLiteral("subjects"), QStringLiteral("pick"));
        QCOMPARE(jsonText(other["source"]), QStringLiteral(R"("cached")"));
        const Json picker
            = politician.generateSubstepJson(QStringLiteral("module-picker"), QStringLiteral("x"));
        QCOMPARE(int(picker["areas"].size()), 3);
        QCOMPARE(int(picker["areas"][0]["goals"].size()), 3);
        QCOMPARE(int(picker["areas"][1]["goals"].size()), 2);
        QCOMPARE(jsonText(picker["areas"][2]["placement"]), QStringLiteral(R"("catalog")"));
    }

    // ------------------------------------------------------------ plans

    void planSheetsAdvanceOnceAllAreApproved()
    {
        LabTestClock clock;
        Session session(notBusiness, 3, false, fixtureFor(notBusiness), clock.clock());
        const Json first = session.approvePlanSheet(
            QStringLiteral("content-plan"), body(R"([{"key": "x"}, 1])"), Json::array());
        QCOMPARE(jsonText(first),
            QStringLiteral(
                R"({"sheetId":"content-plan","approved":true,"approvedAt":"2026-03-01T09:30:00.000Z"})"));
        QCOMPARE(session.phaseIndex(), 3);
        QCOMPARE(jsonText(session.planSheets()[1].rows), QStringLiteral(R"([{"key":"x"}])"));
        session.approvePlanSheet(QStringLiteral("goal:goal-machinery-1"), Json::array(), Json::array());
        QCOMPARE(session.phaseIndex(), 4);
        clock.addDays(1);
        session.approvePlanSheet(QStringLiteral("content-plan"), Json::array(), Json::array());
        QCOMPARE(session.phaseIndex(), 5);
        QCOMPARE(*session.planSheets()[1].approvedAt, QStringLiteral("2026-03-02T09:30:00.000Z"));
        QCOMPARE(stateErrorOf(
                     [&] { session.approvePlanSheet(QStringLiteral("nope"), Json::array(), Json::array()); }),
            QStringLiteral("[SimulatedOnboardingSession] unknown plan sheet: nope"));
        QCOMPARE(session.phaseIndex(), 5);
    }

    void theReviewPlanFollowsGoalsAndOverrides()
    {
        Json seed = fixtureFor(notBusiness);
        seed["goals"] = body(R"([
            {"goalId": "w", "title": "W", "nlIntent": "", "metric": "", "rationale": "", "lane": "WATCH", "picked": false},
            {"goalId": "m", "title": "M", "nlIntent": "", "metric": "", "rationale": "", "lane": "MACHINERY"},
            {"goalId": "o", "title": "O", "nlIntent": "", "metric": "", "rationale": "", "lane": "OTHER"}])");
        Session session(notBusiness, 0, false, seed);
        session.updateReviewLine(QStringLiteral("o"), QString());
        session.updateReviewLine(QStringLiteral("w"), QStringLiteral("* * * * *"));
        const Json plan = session.reviewPlanJson();
        QCOMPARE(jsonText(plan["rows"]),
            QStringLiteral(
                R"([{"goalId":"m","goalName":"M","lane":"MACHINERY","line":"I run this weekly and bring you the results to approve.","cron":"0 9 * * 1","strategyId":"strategy-m"},)"
                R"({"goalId":"o","goalName":"O","lane":"OTHER","line":"I run this weekly and bring you the results to approve.","cron":""}])"));
        QCOMPARE(jsonText(plan["moments"]["weeklyReview"]),
            QStringLiteral(R"({"enabled":false,"goalCount":0,"day":"Monday"})"));
        const Json generic = Session(QStringLiteral("NURSE"), 0, false).reviewPlanJson();
        QCOMPARE(int(generic["rows"].size()), 4);
        QCOMPARE(jsonText(generic["rows"][0]["cron"]), QStringLiteral(R"("0 8 * * *")"));
        QCOMPARE(
            jsonText(generic["rows"][3]["strategyId"]), QStringLiteral(R"("strategy-goal-machinery-2")"));
        QCOMPARE(jsonText(generic["moments"]["weeklyReview"]["goalCount"]), QStringLiteral("2"));
    }

    void activationAndTheWatchPlanShareTheFirstTime()
    {
        LabTestClock clock;
        Session session(notBusiness, 0, false, fixtureFor(notBusiness), clock.clock());
        QVERIFY(session.commitWatchPlan(Json::array())["activatedAt"].is_null());
        session.activateJson();
        clock.addDays(1);
        const Json second = session.activateJson();
        QCOMPARE(jsonText(second["activatedAt"]), QStringLiteral(R"("2026-03-02T09:30:00.000Z")"));
        QCOMPARE(jsonText(session.commitWatchPlan(Json::array())["activatedAt"]),
            QStringLiteral(R"("2026-03-01T09:30:00.000Z")"));
        QCOMPARE(session.phaseIndex(), 4);
        QCOMPARE(jsonText(session.reviewPlanJson()["activated"]), QStringLiteral("true"));
    }

    void trackingCommitsCountWhatTheyConfirm()
    {
        Json seed = fixtureFor(notBusiness);
        Session session(notBusiness, 0, true, seed);
        const Json reply = session.commitTrackingPlan(body(R"({"sections": [
            {"key": "twitter", "rows": [{"rowId": "track-twitter-mentions", "ticked": true}, {"rowId": "track-twitter-pingwell", "ticked": false}, {"rowId": "track-twitter-uptimely", "cadenceMinutes": 59.9}],
             "added": [{"source": "@new"}, {"title": "Only a title", "cadenceMinutes": 30.5}], "connectSkipped": true},
            {"key": "dates", "rows": [{"rowId": "track-date-infracon-talk", "ticked": true}], "added": [{"title": "Offsite", "date": "2026-06-01"}]}]})"));
        QCOMPARE(jsonText(reply["watchRowsCommitted"]), QStringLiteral("4"));
        QCOMPARE(jsonText(reply["datesConfirmed"]), QStringLiteral("0"));
        QCOMPARE(jsonText(reply["datesAdded"]), QStringLiteral("1"));
        QCOMPARE(jsonText(reply["connectSkipped"]), QStringLiteral(R"(["twitter"])"));
        const LabTrackingSection& twitter = session.trackingSections()[0];
        QCOMPARE(twitter.rows[2].cadenceMinutes.value_or(-1), 59);
        QCOMPARE(twitter.rows[5].rowId, QStringLiteral("added-twitter-5"));
        QCOMPARE(twitter.rows[6].rowId, QStringLiteral("added-twitter-6"));
        QCOMPARE(twitter.rows[6].source, QStringLiteral("Only a title"));
        QCOMPARE(twitter.rows[6].cadenceMinutes.value_or(-1), 30);
        QCOMPARE(session.phaseIndex(), 1);
        QVERIFY(session.trackingCommittedAt());
        // Ticking an unticked date row confirms it.
        session.commitTrackingPlan(body(
            R"({"sections": [{"key": "dates", "rows": [{"rowId": "track-date-v2-launch", "ticked": false}]}]})"));
        const Json again = session.commitTrackingPlan(body(
            R"({"sections": [{"key": "dates", "rows": [{"rowId": "track-date-v2-launch", "ticked": true}]}]})"));
        QCOMPARE(jsonText(again["datesConfirmed"]), QStringLiteral("1"));
    }

    void aTrackingOrDecisionsCommitStopsAtAnUnknownKey()
    {
        Session session(notBusiness, 0, true);
        QCOMPARE(stateErrorOf([&] {
            session.commitTrackingPlan(body(
                R"({"sections": [{"key": "twitter", "rows": [{"rowId": "track-twitter-mentions", "ticked": false}]}, {"key": "nope"}]})"));
        }),
            QStringLiteral(R"([SimulatedOnboardingSession] commitTrackingPlan: unknown section key "nope")"));
        QVERIFY(!session.trackingSections()[0].rows[0].ticked);
        QVERIFY(!session.trackingCommittedAt());
        QCOMPARE(stateErrorOf([&] { session.commitDecisionsPlan(body(R"({"groups": [{"key": "nope"}]})")); }),
            QStringLiteral(R"([SimulatedOnboardingSession] commitDecisionsPlan: unknown group key "nope")"));
        QCOMPARE(stateErrorOf([&] { session.commitDecisionsPlan(body(R"({"groups": {}})")); }),
            QStringLiteral("type: groups"));
        QCOMPARE(stateErrorOf([&] {
            session.commitTrackingPlan(body(R"({"sections": [{"key": "news", "added": {}}]})"));
        }),
            QStringLiteral("type: added"));
        QCOMPARE(session.phaseIndex(), 0);
        QVERIFY(!session.decisionsCommittedAt());
    }

    void decisionsCommitsCountEveryMention()
    {
        Session session(notBusiness, 0, true);
        const Json reply = session.commitDecisionsPlan(body(R"({"groups": [{"key": "self", "rows": [
            {"rowKey": "decision-founder-outage-talk"}, {"rowKey": "decision-founder-outage-talk", "condition": "Changed", "actions": ["A"]},
            {"rowKey": "decision-founder-praise", "ticked": false}]}], "judgeText": "Lean in."})"));
        QCOMPARE(jsonText(reply["decisionIds"]),
            QStringLiteral(R"(["decision-founder-outage-talk","decision-founder-outage-talk"])"));
        QCOMPARE(jsonText(reply["minted"]), QStringLiteral("2"));
        QCOMPARE(jsonText(reply["skipped"]), QStringLiteral("1"));
        const LabDecisionRow& row = session.decisionGroups()[1].rows[0];
        QCOMPARE(row.condition, QStringLiteral("Changed"));
        QCOMPARE(row.actions, QStringList { QStringLiteral("A") });
        QCOMPARE(jsonText(session.decisionsPlanJson()["judgeText"]), QStringLiteral(R"("Lean in.")"));
        QCOMPARE(stateErrorOf([&] {
            session.commitDecisionsPlan(body(
                R"({"groups": [{"key": "self", "rows": [{"rowKey": "decision-founder-praise", "actions": [1]}]}]})"));
        }),
            QStringLiteral("type: actions[0]"));
    }

    void rulesCommitsReplaceOnlyWhatTheyCarry()
    {
        Session session(notBusiness, 0, false);
        const Json kept = session.commitRulesPlan(std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(jsonText(kept["decisionIds"]),
            QStringLiteral(
                R"(["decision-influential-criticism","decision-rival-ships","decision-routine-mention","decision-spam-replies"])"));
        QCOMPARE(jsonText(kept["judgeMinted"]), QStringLiteral("true"));
        const Json replaced = session.commitRulesPlan(
            body(
                R"([{"key": "k", "condition": "c", "matters": "critical", "streams": [], "action": "a", "selected": false}])"),
            QString(), std::nullopt);
        QCOMPARE(
            jsonText(replaced["decisionIds"]), QStringLiteral(R"(["decision-k","decision-spam-replies"])"));
        QCOMPARE(jsonText(replaced["flagMinted"]), QStringLiteral("1"));
        QCOMPARE(jsonText(replaced["judgeMinted"]), QStringLiteral("false"));
        QCOMPARE(session.phaseIndex(), 2);
        QCOMPARE(stateErrorOf(
                     [&] { session.commitRulesPlan(body(R"([{"key": "k"}])"), std::nullopt, std::nullopt); }),
            QStringLiteral("type: flag[0].condition"));
        QVERIFY(!session.rulesPlanJson()["committedAt"].is_null());
    }

    void theConnectionListsTakeEachProviderOnce()
    {
        Json seed = fixtureFor(notBusiness);
        seed["connectionPlanRows"]["needed"].push_back({ { "provider", "twitter" } });
        Session session(notBusiness, 0, false, seed);
        QCOMPARE(jsonText(session.oauthConnectionsJson()),
            QStringLiteral(
                R"([{"provider":"twitter","connected":true},{"provider":"linkedin","connected":false},)"
                R"({"provider":"gmail","connected":false},{"provider":"news","connected":false}])"));
        QCOMPARE(jsonText(session.productConnectionsJson()[0]),
            QStringLiteral(
                R"({"product":"twitter","provider":"twitter","label":"twitter","connected":true,"accountCount":1})"));
        seed["connectionPlanRows"].erase("optional");
        Session broken(notBusiness, 0, false, seed);
        QCOMPARE(stateErrorOf([&] { broken.oauthConnectionsJson(); }),
            QStringLiteral("type: connectionPlanRows.optional"));
        QVERIFY(broken.connectionPlanJson()["buckets"]["optional"].is_null());
    }

    void brandKitAndInvitesAdvance()
    {
        Session session(notBusiness, 0, true);
        const Json kit = session.brandKitAckJson(std::nullopt, true);
        QCOMPARE(jsonText(kit["skipped"]), QStringLiteral("true"));
        QVERIFY(kit["brandKitId"].is_null());
        const Json invites = session.teamInvitesSaveJson(
            body(R"([{"email": "a@b.c", "role": "member", "moduleIds": []}, "x"])"));
        QCOMPARE(jsonText(invites["dispatch"]), QStringLiteral(R"({"sent":1,"failed":0,"failures":[]})"));
        QCOMPARE(session.phaseIndex(), 2);
    }
};

VESK_TEST_MAIN(TstSimulatedOnboardingSession)
#include "tst_simulated_onboarding_session.moc"
