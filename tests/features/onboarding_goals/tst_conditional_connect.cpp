#include "connect_beat_fixture.h"
#include "data/onboarding/walker_state.h"
#include "fake_wait.h"
#include "features/onboarding_goals/conditional_connect_tiles.h"
#include "features/onboarding_goals/conditional_connect_view_model.h"
#include "test_environment.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString statePath = QStringLiteral("/onboarding/state");
const QString commitPath = QStringLiteral("/onboarding/substep/conditional-connect/pick/commit");
const QString assistedPath = QStringLiteral("/onboarding/assisted-connect");

FakeOnboardingTransport::Reply walkerOn(const char* module, Json gaps)
{
    Json config = Json::object();
    if (!gaps.is_null())
        config["gaps"] = gaps;
    return FakeOnboardingTransport::json(200,
        { { "currentSubstep", { { "moduleId", module }, { "substepId", "pick" }, { "config", config } } },
            { "progress", { { "completed", 3 }, { "total", 9 } } } });
}

Json gapOf(const char* provider, Json extra = Json::object())
{
    Json gap { { "provider", provider }, { "rationale", "Needed." }, { "achievementTypes", Json::array() } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        gap[it.key()] = it.value();
    return gap;
}

struct ConditionalRig {
    ConnectBeatFixture fixture;
    std::unique_ptr<ConditionalConnectViewModel> model;

    explicit ConditionalRig(Json gaps, const char* module = "conditional-connect")
    {
        fixture.transport->on("GET", statePath, walkerOn(module, std::move(gaps)));
        fixture.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        fixture.transport->on(
            "POST", assistedPath, FakeOnboardingTransport::json(200, { { "requested", true } }));
    }
    void start()
    {
        model = std::make_unique<ConditionalConnectViewModel>(fixture.services());
        model->bootstrap();
        QTRY_VERIFY(model->state().load.isSettled() || model->state().redirecting);
    }
};

// Reddit alone; Gmail and Outlook in the group "mail"; a point-of-sale and a
// till system, both assisted in the category "pos".
Json mixedGaps()
{
    return Json::array({ gapOf("reddit"), gapOf("gmail", { { "satisfyGroup", "mail" } }),
        gapOf("outlook", { { "satisfyGroup", "mail" } }),
        gapOf("square", { { "mode", "assisted" }, { "category", "pos" } }),
        gapOf("till", { { "mode", "assisted" }, { "category", "pos" } }) });
}
} // namespace

class TestConditionalConnect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noGapsCommitsTheEmptyAnswer()
    {
        ConditionalRig rig(nullptr);
        rig.start();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QCOMPARE(rig.fixture.lastCommit("conditional-connect", "pick"),
            QByteArray(R"({"editedOutputs":{"selectedProviders":[],"skipped":false}})"));
    }

    // Handing a failed empty answer back to the walker only brings the
    // leader here again: the page stops with the failure and Retry.
    void failedEmptyCommitStopsWithRetry()
    {
        ConditionalRig rig(Json::array());
        rig.fixture.transport->onSequence("POST", commitPath,
            { FakeOnboardingTransport::json(500, { { "message", "down" } }),
                FakeOnboardingTransport::json(200, Json::object()) });
        rig.start();
        QTRY_VERIFY(rig.model->state().emptyCommitFailed);
        QVERIFY(fakeSettle());
        QVERIFY(rig.fixture.navigations.isEmpty());
        QCOMPARE(rig.fixture.count("POST", commitPath), 1);
        QVERIFY(rig.model->state().shownError());
        rig.model->bootstrap();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QCOMPARE(rig.fixture.count("POST", commitPath), 2);
    }

    // Unreadable connection lists fail the load: no empty answer is sent for
    // gaps the page never saw, and Retry reads them.
    void unreadableListsFailTheLoad()
    {
        ConditionalRig rig(Json::array({ gapOf("reddit") }));
        rig.fixture.productsFail = true;
        rig.start();
        QVERIFY(rig.model->state().shownError());
        QVERIFY(rig.model->state().gaps.isEmpty());
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.count("POST", commitPath), 0);
        QVERIFY(rig.fixture.navigations.isEmpty());

        rig.fixture.productsFail = false;
        rig.model->bootstrap();
        QTRY_COMPARE(rig.model->state().gaps.size(), 1);
        QVERIFY(!rig.model->state().shownError());
    }

    void walkerOnAnotherModuleGetsNoAnswer()
    {
        ConditionalRig rig(nullptr, "subjects");
        rig.start();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.count("POST", commitPath), 0);
        QVERIFY(rig.model->state().redirecting);
    }

    // Back from a later page reopens the beat: it shows its gaps, or with
    // none goes on back to the beat before, or stays open; it never answers
    // for the leader and hands them forward again.
    void reopenedByBackNeverGoesForward_data()
    {
        QTest::addColumn<QStringList>("revisitable");
        QTest::addColumn<bool>("withGaps");
        QTest::addColumn<QStringList>("navigations");
        QTest::addColumn<bool>("staysOpenEmpty");
        const QStringList earlier { "achievement-proposal", "conditional-connect", "subjects" };
        const QStringList alone { "conditional-connect", "subjects" };
        QTest::newRow("no gaps, a beat before")
            << earlier << false << QStringList { "/onboarding/achievement-proposal" } << false;
        QTest::newRow("no gaps, nothing before") << alone << false << QStringList() << true;
        QTest::newRow("gaps") << earlier << true << QStringList() << false;
    }
    void reopenedByBackNeverGoesForward()
    {
        QFETCH(QStringList, revisitable);
        QFETCH(bool, withGaps);
        QFETCH(QStringList, navigations);
        QFETCH(bool, staysOpenEmpty);
        ConditionalRig rig(nullptr, "subjects");
        Json order = Json::array();
        for (const WalkerBeat& beat : walkerBeats)
            order.push_back(beat.id);
        Json revisitableJson = Json::array();
        for (const QString& beat : revisitable)
            revisitableJson.push_back(beat.toStdString());
        rig.fixture.transport->on("GET", statePath,
            FakeOnboardingTransport::json(200,
                { { "currentSubstep",
                      { { "moduleId", "subjects" }, { "substepId", "pick" }, { "config", Json::object() } } },
                    { "progress", { { "completed", 5 }, { "total", 9 } } }, { "beatOrder", order },
                    { "revisitableBeats", revisitableJson } }));
        Json config = Json::object();
        if (withGaps)
            config["gaps"] = Json::array({ gapOf("reddit") });
        rig.fixture.transport->on("GET", QStringLiteral("/onboarding/walker/beat/conditional-connect"),
            FakeOnboardingTransport::json(200,
                { { "substep",
                    { { "moduleId", "conditional-connect" }, { "substepId", "pick" },
                        { "config", config } } } }));
        rig.start();
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.navigations, navigations);
        QCOMPARE(rig.fixture.count("POST", commitPath), 0);
        QCOMPARE(rig.model->state().gaps.size(), withGaps ? 1 : 0);
        QCOMPARE(rig.model->state().reopenedEmpty, staysOpenEmpty);
        if (!staysOpenEmpty)
            return;
        // The open empty beat goes forward only when the leader continues.
        QVERIFY(rig.model->canContinue());
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QCOMPARE(rig.fixture.lastCommit("conditional-connect", "pick"),
            QByteArray(R"({"editedOutputs":{"selectedProviders":[],"skipped":false}})"));
    }

    void satisfyGroupsAndAssistedGaps()
    {
        ConditionalRig rig(mixedGaps());
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("reddit") };
        rig.start();
        QVERIFY(!rig.model->allGapsSatisfied());
        rig.fixture.oauthAfterConnect = { ConnectBeatFixture::oauthOf("outlook") };
        rig.model->connectGap(QStringLiteral("outlook"));
        QTRY_VERIFY(rig.model->allGapsSatisfied());
        const QSet<QString> satisfied = rig.model->satisfiedGroups();
        const ConditionalConnectionGap& gmail = rig.model->state().gaps.at(1);
        const ConditionalConnectionGap& outlook = rig.model->state().gaps.at(2);
        QVERIFY(rig.model->isCovered(gmail, satisfied));
        QVERIFY(!rig.model->isCovered(outlook, satisfied));
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations.size(), 1);
        QCOMPARE(rig.fixture.lastCommit("conditional-connect", "pick"),
            QByteArray(R"({"editedOutputs":{"selectedProviders":["reddit","outlook"],"skipped":false}})"));
    }

    void onlyAssistedGapsContinueAtOnce()
    {
        ConditionalRig rig(
            Json::array({ gapOf("square", { { "mode", "assisted" }, { "category", "pos" } }) }));
        rig.start();
        QVERIFY(rig.model->canContinue());
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations.size(), 1);
        QCOMPARE(rig.fixture.lastCommit("conditional-connect", "pick"),
            QByteArray(R"({"editedOutputs":{"selectedProviders":[],"skipped":false}})"));
    }

    void facebookCountsThroughItsProduct_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected") << "connected" << true;
        QTest::newRow("pending") << "pending" << true;
        QTest::newRow("disconnected") << "disconnected" << false;
        QTest::newRow("no product") << "" << false;
    }
    void facebookCountsThroughItsProduct()
    {
        QFETCH(QString, status);
        QFETCH(bool, connected);
        ConditionalRig rig(Json::array({ gapOf("facebook") }));
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("facebook") };
        if (!status.isEmpty())
            rig.fixture.products
                = { ConnectBeatFixture::productOf("meta_facebook", status.toLatin1().constData()) };
        rig.start();
        QCOMPARE(rig.model->isGapConnected(QStringLiteral("facebook")), connected);
        QCOMPARE(rig.model->allGapsSatisfied(), connected);
    }

    void assistedRequests()
    {
        Json gaps = mixedGaps();
        gaps.push_back(
            gapOf("phone", { { "mode", "assisted" }, { "category", "voice" }, { "requested", true } }));
        ConditionalRig rig(gaps);
        rig.start();
        const QList<ConditionalConnectionGap>& list = rig.model->state().gaps;
        QVERIFY(rig.model->isRequested(list.at(5))); // the server holds it already
        QVERIFY(!rig.model->isRequested(list.at(3)));

        rig.fixture.confirmAnswer = false;
        rig.model->requestAssisted(QStringLiteral("pos"));
        QTRY_COMPARE(rig.fixture.confirms.size(), 1);
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.count("POST", assistedPath), 0);
        QCOMPARE(rig.fixture.confirms.first().title, QStringLiteral("Get help connecting"));
        QCOMPARE(rig.fixture.confirms.first().confirmLabel, QStringLiteral("Yes, send for me"));
        QCOMPARE(rig.fixture.confirms.first().cancelLabel, QStringLiteral("Not now"));

        rig.fixture.confirmAnswer = true;
        rig.fixture.transport->onSequence("POST", assistedPath,
            { FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(200, { { "requested", true } }) });
        rig.model->requestAssisted(QStringLiteral("pos"));
        QTRY_COMPARE(
            rig.fixture.snacks, QStringList { QStringLiteral("Couldn't send the request. Try again.") });
        QVERIFY(!rig.model->isRequested(list.at(3)));
        rig.model->requestAssisted(QStringLiteral("pos"));
        QTRY_VERIFY(rig.model->isRequested(rig.model->state().gaps.at(3)));
        QVERIFY(rig.model->isRequested(rig.model->state().gaps.at(4))); // one category, both gaps
        QCOMPARE(rig.fixture.transport->last("POST", assistedPath)->body.dump(),
            std::string(R"({"category":"pos"})"));
    }

    void connectOutcomes_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("success") << int(InPlaceConnectResult::success) << QStringList();
        QTest::newRow("cancelled") << int(InPlaceConnectResult::cancelled) << QStringList();
        QTest::newRow("failed") << int(InPlaceConnectResult::failed)
                                << QStringList { "Couldn't connect. Try again." };
    }
    void connectOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(QStringList, snacks);
        ConditionalRig rig(Json::array({ gapOf("instagram") }));
        rig.start();
        rig.fixture.inPlaceResults = { InPlaceConnectResult(outcome) };
        rig.model->connectGap(QStringLiteral("instagram"));
        QTRY_VERIFY(!rig.model->anythingRunning());
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.snacks, snacks);
        // The shared target look-up: Instagram through the Facebook login.
        QCOMPARE(rig.fixture.connects.size(), 1);
        QVERIFY(rig.fixture.connects.first().startsWith(QLatin1String("facebook")));
    }

    void skipSendsTheConnectedAndFailuresSaySo()
    {
        ConditionalRig rig(mixedGaps());
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("gmail") };
        rig.fixture.transport->onSequence("POST", commitPath,
            { FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(200, Json::object()) });
        rig.start();
        rig.model->continueOn(); // reddit is still open
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.count("POST", commitPath), 0);
        rig.model->skip();
        QTRY_COMPARE(rig.fixture.snacks, QStringList { QStringLiteral("Couldn't skip. Try again.") });
        QVERIFY(!rig.model->state().submitting());
        rig.fixture.oauthAfterConnect = { ConnectBeatFixture::oauthOf("reddit") };
        rig.model->connectGap(QStringLiteral("reddit"));
        QTRY_VERIFY(rig.model->canContinue());
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.snacks.size(), 2);
        QCOMPARE(rig.fixture.snacks.last(), QStringLiteral("Couldn't save your connections. Try again."));
        rig.model->skip();
        QTRY_COMPARE(rig.fixture.navigations.size(), 1);
        QCOMPARE(rig.fixture.lastCommit("conditional-connect", "pick"),
            QByteArray(R"({"editedOutputs":{"selectedProviders":["reddit","gmail"],"skipped":true}})"));
    }

    void gapPieces()
    {
        QCOMPARE(
            conditional_tiles::neededFor({ QStringLiteral("content-calendar"), QStringLiteral("lead_capture"),
                QStringLiteral("growth"), QStringLiteral("a"), QStringLiteral("b") }),
            QStringList({ QStringLiteral("Content calendar"), QStringLiteral("Lead capture") }));
        QCOMPARE(conditional_tiles::humanize(QString()), QString());
        const auto gap
            = [](const char* json) { return ConditionalConnectionGap::fromJson(Json::parse(json)); };
        QCOMPARE(conditional_tiles::gapName(gap(R"({"provider":"pos_system","mode":"assisted"})")),
            QStringLiteral("Pos_system"));
        QCOMPARE(conditional_tiles::gapName(gap(R"({"provider":"x","mode":"assisted","category":"crm"})")),
            QStringLiteral("Crm"));
        QCOMPARE(conditional_tiles::gapName(gap(R"({"provider":"microsoft"})")), QStringLiteral("Microsoft"));
        QCOMPARE(conditional_tiles::gapName(gap(R"({"provider":"quickbooks","displayName":"  "})")),
            QStringLiteral("Quickbooks"));
        const ProviderLook* workspace
            = connect_tiles::lookIn(conditional_tiles::looks(), QStringLiteral("google_workspace"));
        QVERIFY(workspace && workspace->glyph);
        QVERIFY(!connect_tiles::lookIn(connect_tiles::looks(), QStringLiteral("google_workspace")));
        using G = conditional_tiles::GapAction;
        QCOMPARE(conditional_tiles::gapAction(true, true, true), G::connected);
        QCOMPARE(conditional_tiles::gapAction(false, true, true), G::covered);
        QCOMPARE(conditional_tiles::gapAction(false, false, true), G::connecting);
        QCOMPARE(conditional_tiles::assistedAction(true, true), conditional_tiles::AssistedAction::requested);
        QCOMPARE(conditional_tiles::assistedLine(true),
            QStringLiteral("A specialist will reach out within a day or two."));
    }

    void deletedMidLoadChangesNothing()
    {
        ConditionalRig rig(Json::array());
        rig.fixture.transport->held = true;
        rig.model = std::make_unique<ConditionalConnectViewModel>(rig.fixture.services());
        rig.model->bootstrap();
        QTRY_COMPARE(rig.fixture.transport->waiting, 1);
        rig.model.reset();
        rig.fixture.transport->held = false;
        QTRY_COMPARE(rig.fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.count("POST", commitPath), 0);
        QVERIFY(rig.fixture.navigations.isEmpty());
    }
};

VESK_TEST_MAIN(TestConditionalConnect)
#include "tst_conditional_connect.moc"
