#include "base/async.h"
#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/onboarding_steps_page.h"
#include "features/onboarding_discovery/onboarding_summary_model.h"
#include "features/onboarding_discovery/onboarding_summary_page.h"
#include "page_fixture.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_glyph.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
Json summaryBody(bool withCard)
{
    Json body { { "steps",
                    Json::array({ { { "stepId", "introduction" }, { "title", "Introduce yourself" },
                        { "status", "COMPLETED" } } }) },
        { "completedCount", 1 }, { "totalCount", 1 } };
    if (withCard)
        body["supporterCard"] = Json { { "cardId", "c1" }, { "supportLink", "https://vesk.local/s/ada" } };
    return Json { { "data", body } };
}
} // namespace

class TstStepOnboardingPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSummaryFollowsUpOnceAndKeepsItsPageWhenThatFails()
    {
        struct Case {
            const char* name;
            QList<FakeOnboardingTransport::Reply> replies;
            int reads;
            bool card;
            bool error;
        };
        const QList<Case> cases {
            { "card at once", { FakeOnboardingTransport::json(200, summaryBody(true)) }, 1, true, false },
            { "card on the follow-up",
                { FakeOnboardingTransport::json(200, summaryBody(false)),
                    FakeOnboardingTransport::json(200, summaryBody(true)) },
                2, true, false },
            { "follow-up fails",
                { FakeOnboardingTransport::json(200, summaryBody(false)),
                    FakeOnboardingTransport::json(500, Json::object()) },
                2, false, false },
            { "first load fails", { FakeOnboardingTransport::json(500, Json::object()) }, 1, false, true },
        };
        for (const Case& c : cases) {
            auto transport = std::make_shared<FakeOnboardingTransport>();
            transport->onSequence("GET", QStringLiteral("/onboarding/summary"), c.replies);
            const OnboardingRepository repo(std::static_pointer_cast<OnboardingTransport>(transport));
            FakeOnboardingTimers timers;
            OnboardingSummaryModel model(
                [repo]() -> QCoro::Task<step_onboarding::OnboardingSummary> { return repo.getSummary(); },
                timers);
            runDetached(model.load());
            timers.advance(4s);
            timers.advance(4s);
            QVERIFY2(int(transport->requests.size()) == c.reads, c.name);
            QVERIFY2(model.error().has_value() == c.error, c.name);
            QVERIFY2(model.summary().has_value() == !c.error, c.name);
            if (model.summary())
                QVERIFY2(model.summary()->supporterCard.has_value() == c.card, c.name);
            QCOMPARE(timers.pending(), 0);
        }
    }

    // The summary page asks its summary and the route home through its
    // seam alone: Continue (or, after a failed load, Continue Anyway) goes
    // to the route the session gives.
    void theSummaryPageGoesHomeThroughItsSeam_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("button");
        QTest::newRow("loaded") << 200 << u"summary-continue"_qs;
        QTest::newRow("failed") << 500 << u"summary-continue-anyway"_qs;
    }
    void theSummaryPageGoesHomeThroughItsSeam()
    {
        QFETCH(int, status);
        QFETCH(QString, button);
        DiscoveryPageFixture f;
        f.transport->on("GET", QStringLiteral("/onboarding/summary"),
            FakeOnboardingTransport::json(status, status == 200 ? summaryBody(true) : Json::object()));
        OnboardingDiscoveryServices services = f.services();
        QList<int> homeReads;
        services.homeRoute = [&homeReads](NavigationContext navigation) -> QCoro::Task<QString> {
            homeReads << navigation.width();
            co_return QStringLiteral("/home/wide");
        };
        FakeOnboardingTimers timers;
        OnboardingSummaryPage page(services, timers);
        page.resize(1280, 800);
        page.show();
        PrimaryButton* next = nullptr;
        QTRY_VERIFY((next = page.findChild<PrimaryButton*>(button)) && next->isVisible());
        QCOMPARE(page.findChild<QWidget*>(u"summary-supporter-card"_qs) != nullptr, status == 200);
        QCOMPARE(int(f.transport->requests.size()), 1);
        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_COMPARE(f.navigations, QStringList { u"/home/wide"_qs });
        QCOMPARE(homeReads, QList<int> { 1280 });
    }

    void aFailedSubmitKeepsThePageAndTheTypedText()
    {
        DiscoveryPageFixture f;
        f.transport->on("GET", QStringLiteral("/onboarding/config"),
            FakeOnboardingTransport::json(200,
                Json { { "steps",
                    Json::array({ { { "id", "introduction" }, { "order", 1 },
                                      { "title", "Introduce yourself" }, { "requiresUserInput", true } },
                        { { "id", "research" }, { "order", 2 }, { "title", "Research" } } }) } }));
        f.transport->on("GET", QStringLiteral("/onboarding"),
            FakeOnboardingTransport::json(200,
                Json { { "overallStatus", "IN_PROGRESS" }, { "currentStepId", "introduction" },
                    { "stepStatuses", { { "introduction", { { "status", "PENDING" } } } } } }));
        f.transport->on("PUT", QStringLiteral("/onboarding/kick-off"),
            FakeOnboardingTransport::json(500, Json::object()));
        OnboardingDiscoveryServices services = f.services();
        services.fetchProfile = []() -> QCoro::Task<Json> { co_return Json::object(); };
        OnboardingStepsPage page(services);
        QTRY_VERIFY(page.input());
        page.input()->field()->setText(u"I bake bread"_qs);
        page.input()->submit();
        QTRY_COMPARE(f.errors.size(), 1);
        QTRY_VERIFY(!page.provider()->isSubmitting());
        // Still the step, with what was typed, and its button usable again.
        QVERIFY(page.input());
        QCOMPARE(page.input()->field()->text(), u"I bake bread"_qs);
        QVERIFY(page.input()->submitEnabled());
        QVERIFY(f.navigations.isEmpty());
    }

    // Choosing LinkedIn asks for the user name, with the LinkedIn logo in
    // front of it; the step cannot be sent until one is typed.
    void linkedInAsksForTheUserNameBehindItsLogo()
    {
        DiscoveryPageFixture f;
        f.transport->on("GET", QStringLiteral("/onboarding/config"),
            FakeOnboardingTransport::json(200,
                Json { { "steps",
                    Json::array({ { { "id", "introduction" }, { "order", 1 },
                        { "title", "Introduce yourself" }, { "requiresUserInput", true } } }) } }));
        f.transport->on("GET", QStringLiteral("/onboarding"),
            FakeOnboardingTransport::json(200,
                Json { { "overallStatus", "IN_PROGRESS" }, { "currentStepId", "introduction" },
                    { "stepStatuses", { { "introduction", { { "status", "PENDING" } } } } } }));
        OnboardingDiscoveryServices services = f.services();
        services.fetchProfile = []() -> QCoro::Task<Json> { co_return Json::object(); };
        OnboardingStepsPage page(services);
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.input());
        QVERIFY(!page.findChild<ElegantTextField*>(u"linkedin-username"_qs));
        page.provider()->togglePlatform(u"linkedin"_qs);
        ElegantTextField* name = nullptr;
        QTRY_VERIFY((name = page.findChild<ElegantTextField*>(u"linkedin-username"_qs)));
        page.input()->field()->setText(u"I bake bread"_qs);
        QVERIFY(!page.input()->submitEnabled());
        auto* logo = name->findChild<ProviderGlyph*>();
        QVERIFY(logo);
        QCOMPARE(logo->key(), u"linkedin"_qs);
        QTRY_VERIFY(name->isVisible());
        QVERIFY(logo->isVisible());
        QVERIFY(logo->geometry().right() < name->editor()->geometry().left());
        QTest::keyClicks(name->editor(), u"johndoe"_qs);
        QCOMPARE(page.provider()->linkedinUsername().value_or(QString()), u"johndoe"_qs);
        QVERIFY(page.input()->submitEnabled());
    }
};

VESK_TEST_MAIN(TstStepOnboardingPages)
#include "tst_step_onboarding_pages.moc"
