#include "data/onboarding/step_onboarding_models.h"
#include "test_environment.h"

#include <QTest>

using namespace step_onboarding;

// The step-based onboarding's values as the server sends them, newer and
// older shapes side by side.
namespace {

Json parsed(const char* text)
{
    return *json::parse(QByteArray(text));
}

template<typename T> bool failsToRead(const char* text)
{
    try {
        T::fromJson(parsed(text));
    } catch (const json::TypeError&) {
        return true;
    }
    return false;
}

} // namespace

class TstStepOnboardingModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void configReadsAndWritesBack()
    {
        const OnboardingConfig config = OnboardingConfig::fromJson(parsed(R"({"steps":[
            {"id":"goals","order":3,"title":"Goals","type":"manual","canSkip":true},
            {"id":"research","order":1,"title":"Research","type":"Automated","hasSubsteps":true,
             "dependsOn":["introduction"],"substeps":[{"id":"web","parentStepId":"research","order":1,"title":"Web"}]},
            {"id":"introduction","order":0,"type":"SOMETHING","requiresUserInput":true}]})"));
        QCOMPARE(config.version, QStringLiteral("1.0.0"));
        QCOMPARE(config.steps.at(1).type, OnboardingStepType::automated);
        QCOMPARE(config.steps.at(2).type, OnboardingStepType::manual);
        QStringList order;
        for (const OnboardingStep& step : config.sortedSteps())
            order << step.id;
        QCOMPARE(order, QStringList({ "introduction", "research", "goals" }));
        QCOMPARE(config.steps.first().id, QStringLiteral("goals")); // the configuration is unchanged
        QCOMPARE(
            config.getStepById(QStringLiteral("research"))->substeps.first().title, QStringLiteral("Web"));
        QVERIFY(!config.getStepById(QStringLiteral("nope")));

        const Json written = config.toJson();
        QCOMPARE(written.at("steps").at(1).size(), 11u);
        QCOMPARE(written.at("steps").at(1).at("type").get<std::string>(), std::string("AUTOMATED"));
        QCOMPARE(written.at("steps").at(1).at("substeps").at(0).size(), 5u);
        QVERIFY(OnboardingConfig::fromJson(written) == config);
    }

    // A present value of the wrong kind fails the whole read.
    void wrongKindsFailTheRead_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("order with a fraction") << QByteArray(R"({"steps":[{"order":1.5}]})");
        QTest::newRow("title a number") << QByteArray(R"({"steps":[{"title":3}]})");
        QTest::newRow("flag a text") << QByteArray(R"({"steps":[{"canSkip":"yes"}]})");
        QTest::newRow("dependsOn with a number") << QByteArray(R"({"steps":[{"dependsOn":["a",1]}]})");
        QTest::newRow("a step that is no map") << QByteArray(R"({"steps":[{"id":"a"},"b"]})");
        QTest::newRow("steps a map") << QByteArray(R"({"steps":{}})");
        QTest::newRow("version a number") << QByteArray(R"({"version":2})");
    }
    void wrongKindsFailTheRead()
    {
        QFETCH(QByteArray, config);
        QVERIFY(failsToRead<OnboardingConfig>(config.constData()));
    }

    void statusReadsNewerAndOlderShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("step");
        QTest::addColumn<OnboardingStepState>("state");
        QTest::addColumn<int>("substeps");
        QTest::newRow("newer map wins over the flat field")
            << QByteArray(R"({"stepStatuses":{"research":"in_progress"},"researchStatus":"COMPLETED"})")
            << "research" << OnboardingStepState::inProgress << 0;
        QTest::newRow("flat field present as null")
            << QByteArray(R"({"twitterStatus":null})") << "twitter" << OnboardingStepState::pending << 0;
        QTest::newRow("flat field news feeds") << QByteArray(R"({"newsFeedsStatus":"skipped"})")
                                               << "news_feeds" << OnboardingStepState::skipped << 0;
        QTest::newRow("nested substeps without a research status")
            << QByteArray(R"({"research":{"web":{"status":"FAILED","title":"Web"},"news":"done"}})")
            << "research" << OnboardingStepState::pending << 1;
        QTest::newRow("nested substeps keep the existing status")
            << QByteArray(R"({"stepStatuses":{"research":{"status":"COMPLETED","message":"ok"}},
                "research":{"web":{"status":"COMPLETED"},"news":{"status":"FAILED","error":"timeout"}}})")
            << "research" << OnboardingStepState::completed << 2;
        QTest::newRow("nested substeps without a text status are skipped")
            << QByteArray(R"({"discovery":{"a":{"status":3},"b":{}}})") << "discovery"
            << OnboardingStepState::pending << 0;
        QTest::newRow("twice wrapped")
            << QByteArray(R"({"data":{"stepStatuses":{"goals":{"status":"completed"}}}})") << "goals"
            << OnboardingStepState::completed << 0;
    }
    void statusReadsNewerAndOlderShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, step);
        QFETCH(OnboardingStepState, state);
        QFETCH(int, substeps);
        const OnboardingStatus status = OnboardingStatus::fromJson(*json::parse(body));
        QCOMPARE(status.getStepStatus(step).status, state);
        QCOMPARE(status.getStepStatus(step).substeps.size(), substeps);
    }

    void statusDetails()
    {
        const OnboardingStatus status = OnboardingStatus::fromJson(parsed(R"({"userId":"u1",
            "overallStatus":"in_progress","currentStepId":"research",
            "stepStatuses":{"introduction":{"status":"COMPLETED","startedAt":"2026-03-01T09:00:00Z",
                "completedAt":"not a time"},"twitter":"SKIPPED","research":"IN_PROGRESS","bad":7},
            "research":{"web":{"status":"FAILED","title":"Web presence"}}})"));
        QCOMPARE(status.overallStatus, OnboardingState::inProgress);
        QCOMPARE(status.stepStatuses.size(), 3); // the number is skipped, not read as pending
        QCOMPARE(status.completedCount(), 2);
        QVERIFY(status.hasInProgressStep());
        const StepStatus intro = status.getStepStatus(QStringLiteral("introduction"));
        QCOMPARE(intro.startedAt.value_or(QDateTime()), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        QVERIFY(!intro.completedAt);
        const SubstepStatus web = status.getStepStatus(QStringLiteral("research")).substeps.first();
        QCOMPARE(web.id, QStringLiteral("web"));
        QCOMPARE(web.status, OnboardingStepState::failed);
        QCOMPARE(web.title.value_or(QString()), QStringLiteral("Web presence"));
        const StepStatus none = status.getStepStatus(QStringLiteral("goals"));
        QVERIFY(none == StepStatus {});

        QCOMPARE(OnboardingStatus::fromJson(parsed(R"({"overallStatus":"DONE"})")).overallStatus,
            OnboardingState::notStarted);
        // Substeps are not written back; everything else round-trips.
        const Json written = status.toJson();
        QCOMPARE(written.at("stepStatuses").at("introduction").size(), 5u);
        QVERIFY(written.at("stepStatuses").at("introduction").at("completedAt").is_null());
        const OnboardingStatus again = OnboardingStatus::fromJson(written);
        QVERIFY(again.getStepStatus(QStringLiteral("introduction")) == intro);
        QVERIFY(again.getStepStatus(QStringLiteral("research")).substeps.isEmpty());

        QVERIFY(failsToRead<OnboardingStatus>(R"({"data":[1]})"));
        QVERIFY(failsToRead<OnboardingStatus>(R"({"goalsStatus":3})"));
        QVERIFY(failsToRead<OnboardingStatus>(R"({"stepStatuses":{"a":{"status":1}}})"));
    }

    void summaryCountsWhatIsMissing()
    {
        const OnboardingSummary counted = OnboardingSummary::fromJson(parsed(R"({"data":{"steps":[
            {"stepId":"a","status":"COMPLETED","durationMs":1200},{"id":"b","status":"skipped"},
            {"stepId":"c","status":"FAILED"}],"totalDurationMs":125000,
            "supporterCard":{"cardId":"card","supportLink":"vesk.local/s/olivia"}}})"));
        QCOMPARE(counted.completedCount, 1);
        QCOMPARE(counted.skippedCount, 1);
        QCOMPARE(counted.failedCount, 1);
        QCOMPARE(counted.totalCount, 3);
        QCOMPARE(counted.steps.at(1).stepId, QStringLiteral("b"));
        QVERIFY(counted.steps.first().duration == std::chrono::milliseconds(1200));
        QCOMPARE(counted.supporterCard->cardId, QStringLiteral("card"));
        QCOMPARE(counted.formattedDuration(), QStringLiteral("2m 5s"));
        const Json written = counted.toJson();
        QCOMPARE(written.size(), 9u);
        QVERIFY(OnboardingSummary::fromJson(written) == counted);

        const OnboardingSummary explicitZero
            = OnboardingSummary::fromJson(parsed(R"({"steps":[{"status":"COMPLETED"}],"completedCount":0})"));
        QCOMPARE(explicitZero.completedCount, 0);
        QVERIFY(OnboardingSummary::fromJson(parsed("{}")).toJson().at("supporterCard").is_null());
    }

    void formattedDuration_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds only") << 45000 << "45s";
        QTest::newRow("a whole minute") << 60000 << "1m 0s";
        QTest::newRow("just under a minute") << 59900 << "59s";
        QTest::newRow("minutes and seconds") << 125000 << "2m 5s";
    }
    void formattedDuration()
    {
        QFETCH(int, ms);
        QFETCH(QString, text);
        OnboardingSummary summary;
        summary.totalDuration = std::chrono::milliseconds(ms);
        QCOMPARE(summary.formattedDuration(), text);
        QCOMPARE(OnboardingSummary {}.formattedDuration(), QString());
    }

    void nextQuestion()
    {
        const QANextResponse done = QANextResponse::fromJson(parsed(
            R"({"done":true,"question":"Ignored?","summary":"All set","extractedData":{"audience":"families"}})"));
        QVERIFY(done.done);
        QVERIFY(!done.question);
        QVERIFY(done.allowFreeText);
        QCOMPARE(done.summary.value_or(QString()), QStringLiteral("All set"));

        const QANextResponse question = QANextResponse::fromJson(
            parsed(R"({"done":null,"question":"Who?","answerType":"multi-select","options":[1,"two"],
                "allowFreeText":false,"requiredConnection":null,"rationale":"why"})"));
        QVERIFY(!question.done);
        QCOMPARE(question.answerType, QAAnswerType::multiSelect);
        QCOMPARE(question.options.value_or(QStringList()), QStringList({ "1", "two" }));
        QVERIFY(!question.allowFreeText);

        const QANextResponse plain = QANextResponse::fromJson(parsed(R"({"answerType":"Single-Select"})"));
        QCOMPARE(plain.answerType, QAAnswerType::text);
        QVERIFY(!plain.options);
        QVERIFY(plain.allowFreeText);
        QVERIFY(failsToRead<QANextResponse>(R"({"rationale":4})"));
        QVERIFY(failsToRead<QANextResponse>(R"({"options":"a"})"));
    }
};

VESK_TEST_MAIN(TstStepOnboardingModels)
#include "tst_step_onboarding_models.moc"
