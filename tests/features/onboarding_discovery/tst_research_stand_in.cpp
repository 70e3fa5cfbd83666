// The research page's model against the running stand-in: a leader who
// picked a restaurant persona on another device confirms the identity hint,
// watches the pieces arrive (each answers 202 first, then its result on the
// next poll), continues, and the walker moves past research.

#include "base/async.h"
#include "base/lenient_json.h"
#include "features/onboarding_discovery/research_page_model.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

using namespace std::chrono_literals;

class TstResearchStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

    static bool call(QCoro::Task<HttpResponse> task)
    {
        bool done = false;
        bool ok = false;
        runDetached([](QCoro::Task<HttpResponse> t, bool* finished, bool* good) -> QCoro::Task<> {
            try {
                co_await std::move(t);
                *good = true;
            } catch (...) {
                *good = false;
            }
            *finished = true;
        }(std::move(task), &done, &ok));
        return QTest::qWaitFor([&done] { return done; }, 5000) && ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    void theProfileKeepsWhatThePersonaPickSends()
    {
        DioClient& client = DioClient::instance();
        QVERIFY(call(client.put(QStringLiteral("/user/profile"),
            RequestBody(Json { { "professionType", "RESTAURANT_OWNER" }, { "introduction", "We bake." } }))));
        QVERIFY(!call(client.put(QStringLiteral("/user/profile"), RequestBody(Json::array({ "bakery" })))));

        // The research page's fallback reads the type back.
        Json profile;
        runDetached([](DioClient* c, Json* out) -> QCoro::Task<> {
            const HttpResponse response = co_await c->get(QStringLiteral("/user/profile"));
            *out = response.json();
        }(&client, &profile));
        QTRY_VERIFY_WITH_TIMEOUT(profile.is_object(), 5000);
        QCOMPARE(json::Reader(profile.value("user", Json::object())).optString("professionType"),
            std::optional<QString>(u"RESTAURANT_OWNER"_qs));
    }

    void researchWalksFromIdentityToTheNextBeat()
    {
        DioClient& client = DioClient::instance();
        QVERIFY(call(client.post(QStringLiteral("/onboarding/reset"), RequestBody(Json::object()))));
        QVERIFY(call(client.put(QStringLiteral("/onboarding/step/introduction"),
            RequestBody(
                Json { { "introduction", { { "data", { { "professionType", "restaurant" } } } } } }))));
        QVERIFY(call(client.post(QStringLiteral("/onboarding/substep/connect/connect/commit"),
            RequestBody(Json { { "editedOutputs", { { "selectedProviders", Json::array() } } } }))));

        FakeOnboardingTimers timers;
        QStringList routes;
        ResearchPageModel::resetEmptyRounds();
        ResearchPageModel::Calls calls;
        calls.go = [&routes](const QString& route, const Json&) { routes << route; };
        calls.serverProfessionType
            = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("restaurant"); };
        ResearchPageModel model(OnboardingWalkerApi(&client), calls, timers);
        runDetached(model.bootstrap());
        QTRY_COMPARE_WITH_TIMEOUT(model.view(), ResearchPageModel::View::identity, 5000);
        QCOMPARE(model.store().pieces().size(), 3);
        model.proceedAfterIdentity();
        QTRY_VERIFY_WITH_TIMEOUT(model.store().isPolling(), 5000);
        QVERIFY(!model.continueEnabled());
        // Each poll waits for the stand-in's reply, so time moves on until
        // the pieces have settled rather than once up front.
        QTRY_VERIFY_WITH_TIMEOUT((timers.advance(1s), !model.waitingForPieces()), 10000);
        // One piece found nothing; one failed and comes through on a retry.
        const auto piece = [&model](const char* id) { return model.store().piece(QString::fromLatin1(id)); };
        QVERIFY(piece("menu-and-reviews")->isReady());
        QVERIFY(!piece("menu-and-reviews")->result->candidates.isEmpty());
        QVERIFY(piece("local-competition")->isReady());
        QVERIFY(piece("local-competition")->result->candidates.isEmpty());
        QCOMPARE(piece("delivery-presence")->status, ResearchPiece::Status::error);
        QCOMPARE(piece("delivery-presence")->message,
            std::optional<QString>(u"The search timed out. Try again."_qs));
        model.store().retry(u"delivery-presence"_qs);
        QTRY_VERIFY_WITH_TIMEOUT((timers.advance(1s), piece("delivery-presence")->isReady()), 10000);
        QCOMPARE(
            model.summaryLine(), std::optional<QString>(u"Found on your site and in the local press."_qs));

        // The chapters: the proposed places, and the competitors, whose
        // first commit stops on the ones not tracked everywhere.
        QVERIFY(model.chapters().showsOperates());
        QCOMPARE(model.chapters().proposals().size(), 3);
        QVERIFY(model.continueEnabled());
        runDetached(model.onContinue());
        QTRY_VERIFY_WITH_TIMEOUT(!model.saving(), 5000);
        QVERIFY(routes.isEmpty());
        QStringList unclean;
        for (const CompetitorOutcomeEntry& outcome : model.chapters().outcomes()) {
            if (!outcome.isClean())
                unclean << outcome.name + QLatin1Char('/') + outcome.status;
        }
        QCOMPARE(unclean, QStringList({ u"Dana Whitfield/no-handles"_qs, u"Harbour Roasters/partial"_qs }));
        runDetached(model.onContinue());
        QTRY_COMPARE_WITH_TIMEOUT(routes, QStringList { u"/onboarding/walker"_qs }, 5000);

        // The walker has moved on: a new arrival reads the next beat's
        // substep and, with research no longer revisitable, leaves again.
        std::optional<WalkerState> state;
        runDetached([](OnboardingWalkerApi api, std::optional<WalkerState>* out) -> QCoro::Task<> {
            *out = co_await api.getState();
        }(OnboardingWalkerApi(&client), &state));
        QTRY_VERIFY_WITH_TIMEOUT(state.has_value(), 5000);
        QVERIFY(state->currentSubstep);
        QCOMPARE(state->currentSubstep->moduleId, u"module-picker"_qs);
    }

    // The think tank's research has no pieces: the walker still sends the
    // leader to research, the page goes back once, and on its second arrival
    // stops with the error and Retry instead of going round again.
    void aPersonaWithoutPiecesStopsWithRetry()
    {
        DioClient& client = DioClient::instance();
        QVERIFY(call(client.post(QStringLiteral("/onboarding/reset"), RequestBody(Json::object()))));
        QVERIFY(call(client.put(QStringLiteral("/onboarding/step/introduction"),
            RequestBody(
                Json { { "introduction", { { "data", { { "professionType", "THINK_TANK" } } } } } }))));
        QVERIFY(call(client.post(QStringLiteral("/onboarding/substep/connect/connect/commit"),
            RequestBody(Json { { "editedOutputs", { { "selectedProviders", Json::array() } } } }))));

        std::optional<WalkerState> state;
        runDetached([](OnboardingWalkerApi api, std::optional<WalkerState>* out) -> QCoro::Task<> {
            *out = co_await api.getState();
        }(OnboardingWalkerApi(&client), &state));
        QTRY_VERIFY_WITH_TIMEOUT(state.has_value(), 5000);
        QVERIFY(state->currentSubstep);
        QCOMPARE(state->currentSubstep->kind, WalkerSubstepKind::research);
        QVERIFY(state->researchStatuses.empty());
        // The walker's look at that substep finds nothing (no error toast).
        QVERIFY(call(client.post(QStringLiteral("/onboarding/substep/research/")
                + state->currentSubstep->substepId + QStringLiteral("/generate"),
            RequestBody(Json::object()))));

        FakeOnboardingTimers timers;
        QStringList routes;
        ResearchPageModel::resetEmptyRounds();
        ResearchPageModel::Calls calls;
        calls.go = [&routes](const QString& route, const Json&) { routes << route; };
        calls.serverProfessionType
            = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("THINK_TANK"); };
        {
            ResearchPageModel first(OnboardingWalkerApi(&client), calls, timers);
            runDetached(first.bootstrap());
            QTRY_COMPARE_WITH_TIMEOUT(routes, QStringList { u"/onboarding/walker"_qs }, 5000);
        }
        ResearchPageModel again(OnboardingWalkerApi(&client), calls, timers);
        runDetached(again.bootstrap());
        QTRY_COMPARE_WITH_TIMEOUT(again.view(), ResearchPageModel::View::error, 5000);
        QCOMPARE(again.loadError(), std::optional<QString>(ResearchPageModel::noPiecesText()));
        QCOMPARE(routes.size(), 1);
        ResearchPageModel::resetEmptyRounds();
    }
};

VESK_TEST_MAIN(TstResearchStandIn)
#include "tst_research_stand_in.moc"
