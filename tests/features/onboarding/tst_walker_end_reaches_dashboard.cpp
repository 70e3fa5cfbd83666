// The walker's end read by the dashboard: its layout, in memory since the
// dashboard was visited during onboarding, is read again.
#include "data/dashboard/dashboard_config.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "features/dashboard/dashboard_services.h"
#include "features/onboarding/walker_view_model.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "walker_fixture.h"

#include <QTest>

class TstWalkerEndReachesDashboard : public QObject {
    Q_OBJECT
    // The shared client (the dashboard's layout reads through it) at one
    // host, pointed there before anything uses it.
    FakeHost _host;
    SignedInSession _session;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.start(_host.url());
    }

    // The walker's end set the areas the dashboard shows: the dashboard's
    // layout, read before (the dashboard visited during onboarding), is read
    // again once and holds what the server now says.
    void aCompletionReadsTheDashboardLayoutAgainOnce()
    {
        bool chosen = false;
        _host.on("GET", u"/dashboard/config"_qs, [&chosen](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } },
                json::dump(Json { { "seedLayoutId", "seed" }, { "customizations", Json::array() },
                    { "canEdit", !chosen } }));
        });
        DashboardConfigViewModel& layout = DashboardServices::applicationConfiguration();
        runTask(layout.load(true));
        QVERIFY(layout.loaded() && layout.canEdit());
        QVERIFY(fakeSettle());
        const int before = _host.count("GET", u"/dashboard/config"_qs);

        OnboardingFixture fixture;
        fixture.transport->onSequence("GET", u"/onboarding/state"_qs,
            { FakeOnboardingTransport::json(200,
                  stateWith(moduleSubstep("single-select",
                      Json { { "config",
                          { { "answerType", "single-select" },
                              { "options", Json::array({ "x", "y" }) } } } }))),
                FakeOnboardingTransport::json(200, Json::object()) });
        fixture.transport->on("POST", u"/onboarding/substep/brand/tone/commit"_qs,
            FakeOnboardingTransport::json(200, Json { { "ok", true } }));
        fixture.transport->on("POST", u"/onboarding/complete"_qs,
            FakeOnboardingTransport::json(200, Json { { "subjectsCount", 3 } }));
        WalkerViewModel model(fixture.context(), fixture.services());
        model.start();
        QTRY_COMPARE(int(model.view()), int(WalkerView::substep));
        chosen = true;
        SubstepResult result;
        result.editedOutputs = Json { { "picked", "y" } };
        model.commit(result);
        QTRY_COMPARE(fixture.navigations, QStringList { u"/onboarding/complete"_qs });

        QTRY_COMPARE(_host.count("GET", u"/dashboard/config"_qs), before + 1);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(_host.count("GET", u"/dashboard/config"_qs), before + 1);
        QTRY_VERIFY(!layout.canEdit());
        layout.reset();
    }
};

VESK_TEST_MAIN(TstWalkerEndReachesDashboard)
#include "tst_walker_end_reaches_dashboard.moc"
