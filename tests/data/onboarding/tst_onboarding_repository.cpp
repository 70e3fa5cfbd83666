#include "data/onboarding/onboarding_repository.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

using namespace step_onboarding;

// The step-based onboarding's client against a scripted host: what each call
// sends, how each reply shape reads and what reaches the caller on failure.
class TstOnboardingRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _net;

    bool logged(const char* prefix) const
    {
        for (const QString& line : _net->debugLines) {
            if (line.startsWith(QLatin1String(prefix)))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
    }
    void cleanup() { _net.reset(); }

    void resetAnswersTheNewStatusOrPassesTheFailureOn()
    {
        const OnboardingRepository repository(_net->client.get());
        _net->api.onReply("POST", "/onboarding/reset",
            FakeReply::json(200,
                Json { { "data", { { "overallStatus", "IN_PROGRESS" }, { "currentStepId", "persona" } } } }));
        const OnboardingStatus status = runTask(repository.reset());
        QCOMPARE(status.overallStatus, OnboardingState::inProgress);
        QCOMPARE(status.currentStepId.value_or(QString()), QStringLiteral("persona"));
        QCOMPARE(_net->api.count("POST", "/onboarding/reset"), 1);

        _net->api.onReply("POST", "/onboarding/reset", FakeReply::json(500, Json { { "message", "Busy" } }));
        const std::optional<HttpError> failure = failureOf(repository.reset());
        QVERIFY(failure);
        QCOMPARE(failure->status(), std::optional<int>(500));
        QVERIFY(logged("[OnboardingRepository] Error resetting onboarding: "));
    }

    // One status reply in every shape the server sends or could send.
    void statusReplies_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("op"); // 0 status, 1 retry, 2 skip, 3 reset, 4 complete
        QTest::newRow("status") << QByteArray("GET") << "/onboarding" << 0;
        QTest::newRow("retry") << QByteArray("POST") << "/onboarding/steps/research/retry" << 1;
        QTest::newRow("skip") << QByteArray("PUT") << "/onboarding/steps/research/skip" << 2;
        QTest::newRow("reset") << QByteArray("POST") << "/onboarding/reset" << 3;
        QTest::newRow("complete") << QByteArray("PUT") << "/onboarding/complete" << 4;
    }
    void statusReplies()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, op);
        const OnboardingRepository repository(_net->client.get());
        const auto call = [&]() -> QCoro::Task<OnboardingStatus> {
            const QString research = QStringLiteral("research");
            switch (op) {
            case 1:
                return repository.retryStep(research);
            case 2:
                return repository.skipStep(research);
            case 3:
                return repository.reset();
            case 4:
                return repository.completeOnboarding(QStringLiteral("user_skipped"));
            default:
                return repository.getStatus();
            }
        };
        const Json completed { { "overallStatus", "COMPLETED" } };
        struct Shape {
            const char* name;
            FakeReply reply;
            std::optional<OnboardingState> state; // none: the call fails
        };
        const QList<Shape> shapes {
            { "wrapped", FakeReply::json(200, Json { { "status", "ok" }, { "data", completed } }),
                OnboardingState::completed },
            { "top level", FakeReply::json(200, completed), OnboardingState::completed },
            { "accepted", FakeReply::json(202, Json { { "data", completed } }), OnboardingState::completed },
            { "wrapped twice", FakeReply::json(200, Json { { "data", { { "data", completed } } } }),
                OnboardingState::completed },
            { "a list", FakeReply::json(200, Json::array({ completed })), OnboardingState::notStarted },
            { "empty", FakeReply::empty(200), OnboardingState::notStarted },
            { "a wrong kind", FakeReply::json(200, Json { { "overallStatus", 3 } }), std::nullopt },
            { "an HTML error page", FakeReply::html(502, "<html><body>Bad gateway</body></html>"),
                std::nullopt },
            { "a refusal", FakeReply::json(409, Json { { "message", "Already done" } }), std::nullopt },
        };
        for (const Shape& shape : shapes) {
            _net->api.onReply(method, path, shape.reply);
            if (shape.state) {
                QCOMPARE(runTask(call()).overallStatus, *shape.state);
                continue;
            }
            _net->debugLines.clear();
            bool failed = false;
            try {
                runTask(call());
            } catch (const std::exception&) {
                failed = true;
            }
            QVERIFY2(failed, shape.name);
            QVERIFY2(logged("[OnboardingRepository] Error "), shape.name);
        }
    }

    void otherReadsTakeTheirDefaults()
    {
        const OnboardingRepository repository(_net->client.get());
        _net->api.onReply("GET", "/onboarding/config", FakeReply::json(200, Json::array({ 1, 2 })));
        const OnboardingConfig config = runTask(repository.getConfig());
        QCOMPARE(config.version, QStringLiteral("1.0.0"));
        QVERIFY(config.steps.isEmpty());
        _net->api.onReply("GET", "/onboarding/summary",
            FakeReply::json(200,
                Json { { "data", { { "steps", Json::array({ Json { { "status", "COMPLETED" } } }) } } } }));
        QCOMPARE(runTask(repository.getSummary()).completedCount, 1);
        _net->api.onReply("GET", "/onboarding/summary", FakeReply::json(200, Json { { "steps", "none" } }));
        bool typeError = false;
        try {
            runTask(repository.getSummary());
        } catch (const json::TypeError&) {
            typeError = true;
        }
        QVERIFY(typeError);
        QVERIFY(logged("[OnboardingRepository] Error fetching summary: "));
        QVERIFY(!logged("[OnboardingRepository] Error fetching config: "));
    }

    void requestsCarryWhatTheServerReads()
    {
        const OnboardingRepository repository(_net->client.get());
        _net->api.onJson("PUT", "/onboarding/kick-off", 200, Json { { "status", "ok" } });
        runTask(repository.kickOff(QStringLiteral("introduction"),
            Json { { "introduction", "Baker - bread" }, { "step", "narrative" },
                { "onboardingPlatforms", Json::array({ "twitter" }) } }));
        const Json kicked = _net->api.lastRequest("PUT", "/onboarding/kick-off").json();
        QCOMPARE(QString::fromStdString(kicked.dump()),
            QStringLiteral(
                R"({"step":"narrative","introduction":"Baker - bread","onboardingPlatforms":["twitter"]})"));

        // A step id from a reply travels as one path segment.
        _net->api.onJson("POST", "/onboarding/steps/:id/retry", 200, Json::object());
        runTask(repository.retryStep(QStringLiteral("a/b c")));
        QCOMPARE(_net->api.lastRequest("POST", "/onboarding/steps/:id/retry").rawPath,
            QStringLiteral("/onboarding/steps/a%2Fb%20c/retry"));

        _net->api.onJson("GET", "/onboarding/qa/next", 200, Json { { "data", { { "done", true } } } });
        QVERIFY(runTask(repository.getQANext(QStringLiteral("discovery"), QStringLiteral("qa"))).done);
        const FakeRequest next = _net->api.lastRequest("GET", "/onboarding/qa/next");
        QCOMPARE(next.queryValue(QStringLiteral("stepId")), QStringLiteral("discovery"));
        QCOMPARE(next.queryValue(QStringLiteral("substepId")), QStringLiteral("qa"));

        _net->api.onJson("POST", "/onboarding/qa/answer", 200, Json { { "status", "ok" } });
        QCOMPARE(runTask(repository.submitQAAnswer(Json::array({ "a", "b" }), QStringLiteral("answer"),
                     std::nullopt, QStringLiteral("discovery"), QStringLiteral("qa"))),
            0);
        const Json answer = _net->api.lastRequest("POST", "/onboarding/qa/answer").json();
        QCOMPARE(answer.size(), 4u);
        _net->api.onJson(
            "POST", "/onboarding/qa/answer", 200, Json { { "data", { { "qaHistoryLength", 3 } } } });
        QCOMPARE(runTask(repository.submitQAAnswer(Json { { "provider", "x" }, { "connected", true } },
                     QStringLiteral("tell-me"), QStringLiteral("my words"), QStringLiteral("s"),
                     QStringLiteral("q"))),
            3);
        QCOMPARE(
            _net->api.lastRequest("POST", "/onboarding/qa/answer").json().at("rawContent").get<std::string>(),
            std::string("my words"));
    }

    // The session is refreshed after a completion that went through; its
    // failure is only logged. A completion that failed refreshes nothing.
    void completionRefreshesTheSession()
    {
        int refreshes = 0;
        bool refreshFails = true;
        const OnboardingRepository repository(_net->client.get(), [&]() -> QCoro::Task<> {
            ++refreshes;
            if (refreshFails)
                throw std::runtime_error("no session");
            co_return;
        });
        _net->api.onJson(
            "PUT", "/onboarding/complete", 200, Json { { "data", { { "overallStatus", "COMPLETED" } } } });
        QCOMPARE(runTask(repository.completeOnboarding(QStringLiteral("user_skipped"))).overallStatus,
            OnboardingState::completed);
        QCOMPARE(refreshes, 1);
        QCOMPARE(_net->api.lastRequest("PUT", "/onboarding/complete").json().at("reason").get<std::string>(),
            std::string("user_skipped"));
        QVERIFY(logged("[OnboardingRepository] Session refresh after completion failed: no session"));

        _net->api.onReply("PUT", "/onboarding/complete", FakeReply::json(500, Json::object()));
        QVERIFY(failureOf(repository.completeOnboarding(QStringLiteral("user_skipped"))));
        QCOMPARE(refreshes, 1);
        QVERIFY(logged("[OnboardingRepository] Error completing onboarding: "));
    }
};

VESK_TEST_MAIN(TstOnboardingRepository)
#include "tst_onboarding_repository.moc"
