#include "page_fixture.h"
#include "test_environment.h"

#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/competitors_page.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/competitor_card.h"

#include <QTest>

namespace {
// The competitors beat's substep is "confirm".
struct PageFixture : DiscoveryPageFixture {
    void serveState(const Json& config, const char* module = "competitors")
    {
        DiscoveryPageFixture::serveState(config, module, "confirm");
    }
};

const QString commitPath = QStringLiteral("/onboarding/substep/competitors/confirm/commit");

Json threeProposals()
{
    const Json acme { { "id", "p1" }, { "name", "Acme" }, { "angle", "Same city" },
        { "website", "https://acme.io/" },
        { "platforms", Json::array({ { { "platform", "instagram" }, { "handle", "acme" } } }) } };
    return Json { { "title", "Your rivals" },
        { "competitorProposals",
            Json::array(
                { acme, { { "id", "p2" }, { "name", "Blip" } }, { { "id", "p3" }, { "name", "Core" } } }) } };
}
} // namespace

class TstCompetitorsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsProposalsAllTickedAndCommitsThePicks()
    {
        PageFixture f;
        f.serveState(threeProposals());
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        OnboardingCompetitorsPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        QCOMPARE(page.title(), u"Your rivals"_qs);
        const QList<CompetitorCard*> cards = page.findChildren<CompetitorCard*>();
        QCOMPARE(cards.size(), 3);
        QVERIFY(std::all_of(cards.cbegin(), cards.cend(), [](CompetitorCard* c) { return c->ticked(); }));
        page.toggle(u"p1"_qs);
        page.toggle(u"p3"_qs);
        page.toggle(u"p1"_qs);
        page.continueWithPicks();
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
        QCOMPARE(json::dump(f.transport->last("POST", commitPath)->body),
            QByteArray(R"({"editedOutputs":{"confirmed":["p2","p1"],"deselected":["p3"]}})"));
    }

    void aFailedCommitKeepsTheTicks()
    {
        PageFixture f;
        f.serveState(threeProposals());
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(500, Json::object()));
        OnboardingCompetitorsPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        page.toggle(u"p2"_qs);
        page.continueWithPicks();
        QTRY_COMPARE(f.errors, QStringList({ u"Couldn't save your picks. Try again."_qs }));
        QVERIFY(!page.model()->saving());
        QVERIFY(!page.selected().contains(u"p2"_qs));
        QVERIFY(f.navigations.isEmpty());
        page.skip();
        QTRY_COMPARE(f.errors.size(), 2);
        QCOMPARE(f.errors.last(), u"Couldn't skip. Try again."_qs);
    }

    void noProposalsOffersASkip()
    {
        PageFixture f;
        f.serveState(Json::object());
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        OnboardingCompetitorsPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::empty);
        auto* action = page.findChild<PrimaryButton*>(u"discovery-empty-action"_qs);
        QVERIFY(action);
        Q_EMIT action->activated();
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
        QCOMPARE(json::dump(f.transport->last("POST", commitPath)->body),
            QByteArray(R"({"editedOutputs":{"skipped":true}})"));
    }

    void malformedProposalsShowTheErrorAndRetry()
    {
        PageFixture f;
        f.serveState(*json::parse(u"{\"competitorProposals\":[{\"name\":5}]}"_qs));
        OnboardingCompetitorsPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::failed);
        QVERIFY(page.findChild<QWidget*>(u"discovery-error"_qs));
        f.serveState(threeProposals());
        page.retry();
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        // A later failed load keeps the proposals shown.
        f.serveState(*json::parse(u"{\"competitorProposals\":[{\"name\":5}]}"_qs));
        page.retry();
        QTRY_VERIFY(page.model()->load().hasFailed());
        QCOMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        QCOMPARE(page.findChildren<CompetitorCard*>().size(), 3);
    }

    void aForeignModuleGoesBackToTheWalker()
    {
        PageFixture f;
        f.serveState(threeProposals(), "goal-proposal");
        OnboardingCompetitorsPage page(f.services());
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
        QVERIFY(page.findChildren<CompetitorCard*>().isEmpty());
    }
};

VESK_TEST_MAIN(TstCompetitorsPage)
#include "tst_competitors_page.moc"
