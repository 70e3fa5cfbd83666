#include "test_environment.h"

#include "data/onboarding/fake_onboarding_transport.h"
#include "fake_wait.h"
#include "ui/onboarding/beat_page_model.h"

#include <QCoro/QCoroSignal>
#include <QTest>

namespace {
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Holds every request until the gate opens, then answers from the table.
class GatedTransport : public FakeOnboardingTransport {
public:
    Gate gate;
    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
    {
        co_await qCoro(&gate, &Gate::opened);
        co_return co_await FakeOnboardingTransport::send(std::move(request));
    }
};

Json substep(const char* module, Json config = Json::object())
{
    return Json { { "moduleId", module }, { "substepId", "s" }, { "kind", "module" }, { "config", config } };
}

Json stateWith(std::optional<Json> current)
{
    Json state { { "progress", { { "completed", 3 }, { "total", 9 } } } };
    if (current)
        state["currentSubstep"] = *current;
    return state;
}

struct Fixture {
    std::shared_ptr<FakeOnboardingTransport> transport;
    QStringList went;
    QList<std::function<void()>> frames;
    QList<Json> configs;
    bool content = true;
    std::unique_ptr<BeatPageModel> model;

    explicit Fixture(const QString& beat, std::shared_ptr<FakeOnboardingTransport> t = nullptr)
        : transport(t ? t : std::make_shared<FakeOnboardingTransport>())
    {
        BeatPageModel::Calls calls;
        calls.go = [this](const QString& route) { went << route; };
        calls.afterFrame = [this](std::function<void()> fn) { frames << fn; };
        model = std::make_unique<BeatPageModel>(beat_pages::policyFor(beat),
            OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(transport)), calls,
            [this](const Json& config, const std::optional<WalkerCurrentSubstep>&) {
                if (config.contains("bad"))
                    throw std::runtime_error("bad config");
                configs << config;
                return content;
            });
    }

    void runFrames()
    {
        for (const auto& fn : std::exchange(frames, {}))
            fn();
    }

    void load()
    {
        [](BeatPageModel* m) -> QCoro::Task<> { co_await m->bootstrap(); }(model.get());
    }

    // What a commit that finished at once answered (false while one waits);
    // the answer is kept in a slot that outlives a commit still waiting.
    bool commit(Json outputs)
    {
        auto ok = std::make_shared<bool>(false);
        [](BeatPageModel* m, Json o, std::shared_ptr<bool> out) -> QCoro::Task<> {
            *out = co_await m->commit(o);
        }(model.get(), std::move(outputs), ok);
        return *ok;
    }
};
} // namespace

class TstBeatPageModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The policies, as each page is written.
    void policyTable_data()
    {
        QTest::addColumn<QString>("beat");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("substep");
        QTest::addColumn<int>("modules");
        QTest::addColumn<int>("back");
        QTest::addColumn<QString>("saving");
        using M = BeatModulePolicy;
        using B = BeatBackMode;
        QTest::newRow("competitors") << "competitors"
                                     << "/onboarding/competitors"
                                     << "confirm" << int(M::beatSubstepWhenForeign) << int(B::previousBeat)
                                     << "Saving...";
        QTest::newRow("footprint") << "footprint"
                                   << "/onboarding/footprint"
                                   << "locations" << int(M::beatSubstepWhenForeign) << int(B::previousBeat)
                                   << "Saving...";
        QTest::newRow("dates") << "important-dates"
                               << "/onboarding/important-dates"
                               << "confirm" << int(M::beatSubstepWhenForeign) << int(B::previousBeat)
                               << "Saving...";
        QTest::newRow("achievement") << "achievement-proposal"
                                     << "/onboarding/achievement-proposal"
                                     << "pick" << int(M::beatSubstepWhenForeign) << int(B::previousBeat)
                                     << u"Saving…"_qs;
    }

    void policyTable()
    {
        QFETCH(QString, beat);
        QFETCH(QString, route);
        QFETCH(QString, substep);
        QFETCH(int, modules);
        QFETCH(int, back);
        QFETCH(QString, saving);
        const BeatPagePolicy& policy = beat_pages::policyFor(beat);
        QCOMPARE(policy.route, route);
        QCOMPARE(policy.moduleId, beat);
        QCOMPARE(policy.substepId, substep);
        QCOMPARE(int(policy.modules), modules);
        QCOMPARE(int(policy.back), back);
        QCOMPARE(policy.savingLabel, saving);
    }

    // Own module: content from its configuration; no substep: an empty
    // configuration.
    void bootstrapFollowsTheModulePolicy()
    {
        {
            Fixture f(u"competitors"_qs);
            f.transport->on("GET", u"/onboarding/state"_qs,
                FakeOnboardingTransport::json(
                    200, stateWith(substep("competitors", Json { { "title", "T" } }))));
            f.load();
            QVERIFY(f.model->load().isLoaded());
            QVERIFY(f.model->hasContent());
            QCOMPARE(json::dump(f.configs.value(0)), QByteArray(R"({"title":"T"})"));
            QCOMPARE(f.model->progress()->completed, 3);
        }
        {
            Fixture f(u"competitors"_qs);
            f.content = false;
            f.transport->on(
                "GET", u"/onboarding/state"_qs, FakeOnboardingTransport::json(200, stateWith(std::nullopt)));
            f.load();
            QVERIFY(f.model->load().isLoaded());
            QVERIFY(!f.model->hasContent());
            QCOMPARE(json::dump(f.configs.value(0)), QByteArray("{}"));
        }
    }

    // Reached again by Back while the walker is on a later step, every step
    // shows its own substep (what was answered there) instead of sending
    // the person on to the walker's current step; only a step the walker
    // has no substep of goes to the walker, after the frame.
    void aStepReachedAgainShowsItsOwnSubstep_data()
    {
        QTest::addColumn<QString>("beat");
        for (const char* beat : { "competitors", "footprint", "important-dates", "achievement-proposal" })
            QTest::newRow(beat) << QString::fromLatin1(beat);
    }
    void aStepReachedAgainShowsItsOwnSubstep()
    {
        QFETCH(QString, beat);
        const QString beatPath = u"/onboarding/walker/beat/"_qs + beat;
        Fixture f(beat);
        f.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(substep("goal-proposal"))));
        f.transport->on("GET", beatPath,
            FakeOnboardingTransport::json(
                200, Json { { "substep", substep(beat.toStdString().c_str(), Json { { "a", 1 } }) } }));
        f.load();
        f.runFrames();
        QVERIFY(f.went.isEmpty());
        QVERIFY(f.model->load().isLoaded());
        QVERIFY(f.model->hasContent());
        QCOMPARE(json::dump(f.configs.value(0)), QByteArray(R"({"a":1})"));

        Fixture none(beat);
        none.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(substep("goal-proposal"))));
        none.transport->on("GET", beatPath, FakeOnboardingTransport::json(404, Json::object()));
        none.load();
        QVERIFY(none.went.isEmpty());
        none.runFrames();
        QCOMPARE(none.went, QStringList({ beat_pages::walkerRoute }));
    }

    // A failed load shows the error with nothing to show, but keeps content
    // already shown; Retry loads again.
    void loadFailures()
    {
        Fixture f(u"competitors"_qs);
        f.transport->on("GET", u"/onboarding/state"_qs, FakeOnboardingTransport::json(500, Json::object()));
        f.load();
        QVERIFY(f.model->load().hasFailed());
        QVERIFY(!f.model->hasContent());
        QVERIFY(!f.model->load().error().isEmpty());
        f.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(substep("competitors"))));
        f.load();
        QVERIFY(f.model->load().isLoaded());
        QVERIFY(f.model->hasContent());
        f.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(substep("competitors", Json { { "bad", true } }))));
        f.load();
        QVERIFY(f.model->load().hasFailed());
        QVERIFY(!f.model->load().error().isEmpty());
        QVERIFY(f.model->hasContent());
    }

    // The commit body as sent, the hand-back, the saving text, and a failed
    // commit that clears saving.
    void commitsOnceAndReturns()
    {
        Fixture f(u"achievement-proposal"_qs);
        const QString path = u"/onboarding/substep/achievement-proposal/pick/commit"_qs;
        f.transport->on("POST", path, FakeOnboardingTransport::json(500, Json::object()));
        QVERIFY(!f.commit(Json { { "picks", Json::array({ "grow" }) } }));
        QVERIFY(!f.model->saving());
        QVERIFY(f.model->lastCommitError());
        QVERIFY(f.went.isEmpty());
        QCOMPARE(f.model->label(u"Continue"_qs), u"Continue"_qs);
        f.transport->on("POST", path, FakeOnboardingTransport::json(200, Json::object()));
        QVERIFY(f.commit(Json { { "picks", Json::array({ "grow" }) } }));
        QCOMPARE(json::dump(f.transport->last("POST", path)->body),
            QByteArray(R"({"editedOutputs":{"picks":["grow"]}})"));
        QCOMPARE(f.went, QStringList({ beat_pages::walkerRoute }));
        QVERIFY(f.model->saving());
        QCOMPARE(f.model->label(u"Continue"_qs), u"Saving…"_qs);
        QVERIFY(!f.commit(Json::object()));
        QCOMPARE(f.went.size(), 1);
    }

    void aSecondCommitWhileOneRunsIsRefused()
    {
        auto gated = std::make_shared<GatedTransport>();
        Fixture f(u"competitors"_qs, gated);
        const QString path = u"/onboarding/substep/competitors/confirm/commit"_qs;
        gated->on("POST", path, FakeOnboardingTransport::json(200, Json::object()));
        f.commit(Json { { "skipped", true } });
        QVERIFY(f.model->saving());
        QVERIFY(!f.commit(Json { { "skipped", true } }));
        Q_EMIT gated->gate.opened();
        QTRY_COMPARE(gated->requests.size(), 1);
        QTRY_COMPARE(f.went.size(), 1);
        QCOMPARE(
            json::dump(gated->requests.first().body), QByteArray(R"({"editedOutputs":{"skipped":true}})"));
        QCOMPARE(f.went, QStringList({ beat_pages::walkerRoute }));
    }

    // The page (and its model) deleted while the state is read: the answer
    // changes nothing and nobody navigates.
    void pageDeletedMidRequest()
    {
        auto gated = std::make_shared<GatedTransport>();
        auto f = std::make_unique<Fixture>(u"competitors"_qs, gated);
        gated->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(substep("goal-proposal"))));
        QStringList* went = &f->went;
        f->load();
        f->model.reset();
        Q_EMIT gated->gate.opened();
        QTRY_COMPARE(gated->requests.size(), 1);
        QVERIFY(fakeSettle());
        QVERIFY(went->isEmpty());
    }
};

VESK_TEST_MAIN(TstBeatPageModel)
#include "tst_beat_page_model.moc"
