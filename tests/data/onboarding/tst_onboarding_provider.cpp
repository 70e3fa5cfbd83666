#include "base/debug_print.h"
#include "data/onboarding/onboarding_provider.h"
#include "fake_onboarding_transport.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace step_onboarding;

namespace {

// Timers the test fires itself: the state of every one the provider makes
// is kept, also after the provider let the timer go (it then reads as
// stopped), so a test never reaches into a freed timer.
struct TimerState {
    std::optional<std::chrono::milliseconds> delay; // set while started
    std::function<void()> callback;
    QList<std::chrono::milliseconds> started;

    bool isActive() const { return delay.has_value(); }
    void stop() { delay.reset(); }
    void fire()
    {
        QVERIFY(isActive());
        delay.reset();
        callback();
    }
};

struct ManualTimer : OneShotTimer {
    std::shared_ptr<TimerState> state = std::make_shared<TimerState>();

    ~ManualTimer() override
    {
        state->delay.reset();
        state->callback = nullptr;
    }
    void start(std::chrono::milliseconds d, std::function<void()> fire) override
    {
        state->delay = d;
        state->callback = std::move(fire);
        state->started << d;
    }
    void stop() override { state->stop(); }
};

// Requests to a held path wait until released.
class Gate : public QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

class HoldingTransport : public OnboardingTransport {
public:
    FakeOnboardingTransport fake;
    QSet<QString> held;
    Gate gate;
    int waiting = 0;

    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
    {
        if (held.contains(request.path)) {
            ++waiting;
            co_await qCoro(&gate, &Gate::opened);
            --waiting;
        }
        co_return co_await fake.send(std::move(request));
    }
    void release(const QString& path)
    {
        held.remove(path);
        gate.open();
    }
    int count(const QByteArray& method, const QString& path) const
    {
        int n = 0;
        for (const OnboardingRequest& request : fake.requests)
            n += request.method == method && request.path == path;
        return n;
    }
};

Json status(
    std::initializer_list<std::pair<const char*, const char*>> steps, const char* overall = "IN_PROGRESS")
{
    Json statuses = Json::object();
    for (const auto& [id, state] : steps)
        statuses[id] = Json { { "status", state } };
    return Json { { "data",
        { { "overallStatus", overall }, { "stepStatuses", statuses }, { "currentStepId", "research" } } } };
}

const Json kConfig { { "data",
    { { "steps",
        Json::array({ Json { { "id", "introduction" }, { "order", 0 } },
            Json { { "id", "research" }, { "order", 1 } }, Json { { "id", "twitter" }, { "order", 2 } },
            Json { { "id", "goals" }, { "order", 3 } } }) } } } };

} // namespace

class TstOnboardingProvider : public QObject {
    Q_OBJECT

    std::shared_ptr<HoldingTransport> _transport;
    QList<std::shared_ptr<TimerState>> _timers;
    std::unique_ptr<OnboardingProvider> _provider;
    QStringList _lines;
    std::optional<Json> _profile;
    bool _profileFails = false;

    TimerState& pollTimer() { return *_timers.first(); }
    TimerState& loadTimer() { return *_timers.last(); }
    void reply(const QByteArray& method, const QString& path, const Json& body, int code = 200)
    {
        _transport->fake.on(method, path, FakeOnboardingTransport::json(code, body));
    }
    bool logged(const QString& start) const
    {
        return std::any_of(
            _lines.begin(), _lines.end(), [&](const QString& line) { return line.startsWith(start); });
    }
    void initialize()
    {
        runTask(_provider->initialize());
        QVERIFY(!_provider->error());
    }

private Q_SLOTS:
    void init()
    {
        _lines.clear();
        setDebugPrint([this](const QString& line) { _lines << line; });
        _transport = std::make_shared<HoldingTransport>();
        _timers.clear();
        _profile.reset();
        _profileFails = false;
        reply("GET", "/onboarding/config", kConfig);
        reply(
            "GET", "/onboarding", status({ { "introduction", "COMPLETED" }, { "research", "IN_PROGRESS" } }));
        reply("GET", "/onboarding/summary", Json { { "data", { { "steps", Json::array() } } } });
        _provider = std::make_unique<OnboardingProvider>(
            OnboardingRepository(_transport),
            [this]() -> QCoro::Task<std::optional<Json>> {
                if (_profileFails)
                    throw std::runtime_error("profile unavailable");
                co_return _profile;
            },
            [this] {
                auto timer = std::make_unique<ManualTimer>();
                _timers << timer->state;
                return timer;
            });
    }
    void cleanup()
    {
        _provider.reset();
        setDebugPrint({});
    }

    // With the server still working, the polls come quicker the longer the
    // step runs: 20 s, then 15 s three times, 10 s five times, then 5 s.
    void pollingQuickensWhileAStepRuns()
    {
        initialize();
        QVERIFY(_provider->isPolling());
        QVERIFY(logged("[Onboarding] initialize: starting poll loop (in-progress step detected)"));
        for (int poll = 0; poll < 11; ++poll)
            pollTimer().fire();
        QCOMPARE(pollTimer().started,
            QList<std::chrono::milliseconds>({ 20s, 15s, 15s, 15s, 10s, 10s, 10s, 10s, 10s, 5s, 5s, 5s }));
        QCOMPARE(_transport->count("GET", "/onboarding"), 12);
        QVERIFY(logged("[Onboarding] poll #11: currentStepId=research overall=OnboardingState.inProgress "
                       "inProgress=true"));

        // A failing read keeps the old status, and polling goes on.
        reply("GET", "/onboarding", Json { { "message", "Busy" } }, 500);
        pollTimer().fire();
        QVERIFY(_provider->hasInProgressStep());
        QVERIFY(pollTimer().isActive());
        QVERIFY(logged("[OnboardingProvider] Refresh error: "));
        QVERIFY(!_provider->error());
    }

    void aPollDecidesWhetherToGoOn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("polling");
        QTest::addColumn<int>("summaries");
        QTest::newRow("still working")
            << QByteArray(json::dump(status({ { "research", "IN_PROGRESS" } }))) << true << 0;
        QTest::newRow("completed while a step still reads in progress")
            << QByteArray(json::dump(status({ { "research", "IN_PROGRESS" } }, "COMPLETED"))) << false << 1;
        QTest::newRow("nothing in progress, not complete")
            << QByteArray(json::dump(status({ { "research", "FAILED" } }))) << false << 0;
    }
    void aPollDecidesWhetherToGoOn()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, polling);
        QFETCH(int, summaries);
        initialize();
        _transport->fake.on("GET", QStringLiteral("/onboarding"), FakeOnboardingTransport::text(200, body));
        pollTimer().fire();
        QCOMPARE(pollTimer().isActive(), polling);
        QCOMPARE(_provider->isPolling(), polling);
        QCOMPARE(_transport->count("GET", "/onboarding/summary"), summaries);
        QCOMPARE(logged("[Onboarding] poll: stopping (complete="), !polling);
    }

    // A poll whose status read is still under way when the provider goes
    // schedules nothing.
    void aPollInFlightWhenDisposedSchedulesNothing()
    {
        initialize();
        _transport->held << QStringLiteral("/onboarding");
        pollTimer().fire();
        QCOMPARE(_transport->waiting, 1);
        QSignalSpy told(_provider.get(), &OnboardingProvider::changed);
        _provider->dispose();
        _transport->release(QStringLiteral("/onboarding"));
        QTRY_COMPARE(_transport->waiting, 0);
        QVERIFY(!pollTimer().isActive());
        QCOMPARE(told.size(), 0);
    }

    void theLoadGivesUpAfterFifteenSeconds()
    {
        _transport->held << QStringLiteral("/onboarding");
        bool done = false;
        auto load = [](OnboardingProvider* p, bool* d) -> QCoro::Task<> {
            co_await p->initialize();
            *d = true;
        };
        load(_provider.get(), &done);
        QVERIFY(_provider->isLoading());
        runTask(_provider->initialize()); // a second load meanwhile does nothing
        QCOMPARE(_transport->count("GET", "/onboarding/config"), 1);
        QCOMPARE(loadTimer().started, QList<std::chrono::milliseconds>({ 15s }));
        loadTimer().fire();
        QTRY_VERIFY(done);
        QCOMPARE(_provider->error().value_or(QString()),
            QStringLiteral("Failed to load onboarding: Onboarding did not respond within 15s"));
        QVERIFY(!_provider->isLoading());
        QVERIFY(logged("[Onboarding] initialize: done isLoading=false hasError=true"));
        // The late status is dropped.
        _transport->release(QStringLiteral("/onboarding"));
        QTRY_COMPARE(_transport->waiting, 0);
        QVERIFY(!_provider->status());
        QVERIFY(!_provider->isPolling());
    }

    // A failed request does not end the wait: the load fails with it once
    // the other one is in.
    void aFailedRequestWaitsForTheOther()
    {
        _transport->held << QStringLiteral("/onboarding/config");
        reply("GET", "/onboarding", Json { { "message", "Busy" } }, 503);
        bool done = false;
        auto load = [](OnboardingProvider* p, bool* d) -> QCoro::Task<> {
            co_await p->initialize();
            *d = true;
        };
        load(_provider.get(), &done);
        QCoreApplication::processEvents();
        QVERIFY(!done);
        _transport->release(QStringLiteral("/onboarding/config"));
        QTRY_VERIFY(done);
        QVERIFY(
            _provider->error().value_or(QString()).startsWith(QStringLiteral("Failed to load onboarding: ")));
        QVERIFY(!loadTimer().isActive());
        QVERIFY(!_provider->config());
    }

    void progressCountsCompletedAndSkippedSteps()
    {
        QCOMPARE(_provider->progress(), 0.0);
        reply("GET", "/onboarding",
            status({ { "introduction", "COMPLETED" }, { "research", "SKIPPED" }, { "twitter", "FAILED" } }));
        initialize();
        QCOMPARE(_provider->progress(), 0.5);
        QCOMPARE(_provider->steps().size(), 4);
        QCOMPARE(_provider->currentStep()->id, QStringLiteral("research"));
        QVERIFY(!_provider->isPolling());
        QCOMPARE(_provider->getStepStatus(QStringLiteral("goals")).status, OnboardingStepState::pending);
    }

    void mutationsAndTheirOutcomes()
    {
        initialize();
        const Json done = status({ { "research", "COMPLETED" } });
        // Submit: kick-off, a fresh read, then polling from its start.
        _transport->fake.on("PUT", QStringLiteral("/onboarding/kick-off"),
            FakeOnboardingTransport::json(200, Json::object()));
        pollTimer().fire();
        QVERIFY(runTask(_provider->submitStep(QStringLiteral("introduction"),
            Json { { "introduction", "Baker" }, { "onboardingPlatforms", Json::array({ "twitter" }) } })));
        QCOMPARE(pollTimer().started.last(), 20s);
        QVERIFY(logged(
            "[Onboarding] submitStep: stepId=introduction dataKeys=[introduction, onboardingPlatforms]"));
        QVERIFY(logged("[Onboarding] submitStep: kickoff accepted stepId=introduction"));

        // Skip keeps its status and does not poll anew; retry polls.
        _provider->dispose();
        init();
        initialize();
        pollTimer().stop();
        reply("PUT", "/onboarding/steps/twitter/skip", status({ { "twitter", "SKIPPED" } }));
        QVERIFY(runTask(_provider->skipStep(QStringLiteral("twitter"))));
        QCOMPARE(_provider->getStepStatus(QStringLiteral("twitter")).status, OnboardingStepState::skipped);
        QVERIFY(!pollTimer().isActive());
        reply("POST", "/onboarding/steps/research/retry", status({ { "research", "IN_PROGRESS" } }));
        QVERIFY(runTask(_provider->retryStep(QStringLiteral("research"))));
        QVERIFY(pollTimer().isActive());
        reply("PUT", "/onboarding/complete", done);
        QVERIFY(runTask(_provider->completeOnboarding()));
        QVERIFY(!pollTimer().isActive());
        QCOMPARE(_transport->fake.last("PUT", QStringLiteral("/onboarding/complete"))
                     ->body.at("reason")
                     .get<std::string>(),
            std::string("user_skipped"));

        // Failures set the error in the provider's words.
        reply("PUT", "/onboarding/steps/goals/skip", Json { { "message", "nope" } }, 409);
        QVERIFY(!runTask(_provider->skipStep(QStringLiteral("goals"))));
        QVERIFY(_provider->error().value_or(QString()).startsWith(QStringLiteral("Failed to skip step: ")));
        QVERIFY(logged("[OnboardingProvider] Skip error: "));
        reply("PUT", "/onboarding/kick-off", Json { { "message", "nope" } }, 500);
        QVERIFY(!runTask(_provider->submitStep(QStringLiteral("goals"), Json { { "input", "more" } })));
        QVERIFY(_provider->error().value_or(QString()).startsWith(QStringLiteral("Failed to submit step: ")));
        QVERIFY(logged("[Onboarding] submitStep: ERROR stepId=goals "));
        QVERIFY(!_provider->isSubmitting());
    }

    // One mutation at a time: a submit while a skip runs sends nothing.
    void aSecondMutationIsRefusedWhileOneRuns()
    {
        initialize();
        _transport->held << QStringLiteral("/onboarding/steps/twitter/skip");
        reply("PUT", "/onboarding/steps/twitter/skip", status({ { "twitter", "SKIPPED" } }));
        bool skipped = false;
        auto skip = [](OnboardingProvider* p, bool* d) -> QCoro::Task<> {
            *d = co_await p->skipStep(QStringLiteral("twitter"));
        };
        skip(_provider.get(), &skipped);
        QVERIFY(_provider->isSubmitting());
        QVERIFY(!runTask(_provider->submitStep(QStringLiteral("goals"), Json::object())));
        QVERIFY(!runTask(_provider->completeOnboarding()));
        QCOMPARE(_transport->count("PUT", "/onboarding/kick-off"), 0);
        QCOMPARE(_transport->count("PUT", "/onboarding/complete"), 0);
        _transport->release(QStringLiteral("/onboarding/steps/twitter/skip"));
        QTRY_VERIFY(skipped);
        QVERIFY(!_provider->isSubmitting());
    }

    void theLastPlatformStays()
    {
        QSignalSpy told(_provider.get(), &OnboardingProvider::changed);
        _provider->togglePlatform(QStringLiteral("twitter"));
        QCOMPARE(_provider->onboardingPlatforms(), QStringList({ "twitter" }));
        _provider->togglePlatform(QStringLiteral("linkedin"));
        QCOMPARE(_provider->onboardingPlatforms(), QStringList({ "twitter", "linkedin" }));
        _provider->togglePlatform(QStringLiteral("twitter"));
        QCOMPARE(_provider->onboardingPlatforms(), QStringList({ "linkedin" }));
        QCOMPARE(told.size(), 3);
        _provider->setLinkedinUsername(QString());
        QCOMPARE(_provider->linkedinUsername().value_or(QStringLiteral("unset")), QString());
    }

    void introductionPrefills_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("prefill"); // "-": none
        QTest::newRow("both, already joined")
            << QByteArray(R"({"data":{"name":"Olivia","introduction":"Olivia - I bake"}})")
            << "Olivia - I bake";
        QTest::newRow("both, apart") << QByteArray(R"({"name":" Olivia ","introduction":"I bake"})")
                                     << "Olivia - I bake";
        QTest::newRow("only the name") << QByteArray(R"({"data":{"name":"Olivia"}})") << "Olivia - ";
        QTest::newRow("only the introduction") << QByteArray(R"({"introduction":"I bake"})") << "I bake";
        QTest::newRow("neither") << QByteArray(R"({"data":{"name":" "}})") << "-";
    }
    void introductionPrefills()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, prefill);
        const std::optional<QString> made = step_onboarding::introductionPrefill(*json::parse(profile));
        QCOMPARE(made.value_or(QStringLiteral("-")), prefill);
    }

    void theProfileFillsTheIntroductionAfterLoading()
    {
        _profile = Json { { "data", { { "name", "Olivia" }, { "introduction", "I bake" } } } };
        initialize();
        QTRY_COMPARE(_provider->introductionPrefill().value_or(QString()), QStringLiteral("Olivia - I bake"));
        QVERIFY(logged("[Onboarding] initialize: prefilled intro length=15"));

        _provider.reset();
        init();
        _profileFails = true;
        initialize();
        QTRY_VERIFY(logged(
            "[Onboarding] initialize: profile fetch for prefill failed (non-fatal): profile unavailable"));
        QVERIFY(!_provider->introductionPrefill());
        QVERIFY(!_provider->error());
    }

    // The provider's own lines pass through the redaction.
    void itsLinesAreRedacted()
    {
        _transport->fake.on("PUT", QStringLiteral("/onboarding/kick-off"),
            FakeOnboardingTransport::json(200, Json::object()));
        runTask(_provider->submitStep(QStringLiteral("intro token=abc123"), Json::object()));
        QVERIFY(logged("[Onboarding] submitStep: stepId=intro token=***"));
        for (const QString& line : _lines)
            QVERIFY2(!line.contains(QStringLiteral("abc123")), qPrintable(line));
    }
};

VESK_TEST_MAIN(TstOnboardingProvider)
#include "tst_onboarding_provider.moc"
