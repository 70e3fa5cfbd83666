#include "test_environment.h"

#include "features/onboarding_discovery/footprint_page.h"
#include "page_fixture.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QPointer>
#include <QTest>

namespace {
const QString commitPath = QStringLiteral("/onboarding/substep/footprint/locations/commit");

Json footprint(Json inner)
{
    return Json { { "footprintConfig", std::move(inner) } };
}
} // namespace

class TstFootprintPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noFootprintConfigGivesOneEmptyRow()
    {
        DiscoveryPageFixture f;
        f.serveState(Json::object(), "footprint");
        OnboardingFootprintPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        QCOMPARE(page.title(), OnboardingFootprintPage::defaultTitle());
        QCOMPARE(page.rows().rows().size(), 1);
        QCOMPARE(page.rows().maxLocations(), 8);
        QVERIFY(!page.singleConfirm());
        QVERIFY(!page.canContinue());
        auto* button = page.findChild<PrimaryButton*>(u"footprint-continue"_qs);
        QVERIFY(button && !button->isEnabled());
        page.setName(0, u" Goa "_qs);
        QVERIFY(button->isEnabled());
    }

    // The research rows as given, the second the head office; sent without
    // edits in order, the key only on the head office.
    void rowsCommitAsGiven()
    {
        DiscoveryPageFixture f;
        f.serveState(
            footprint(Json { { "maxLocations", 3 },
                { "locations",
                    Json::array({ { { "name", "Delhi" } }, { { "name", "Pune" }, { "isHq", true } } }) } }),
            "footprint");
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
        OnboardingFootprintPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        QVERIFY(page.findChild<TextActionButton*>(u"footprint-add"_qs));
        page.addRow();
        QVERIFY(!page.findChild<TextActionButton*>(u"footprint-add"_qs));
        page.continueWithRows();
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
        QCOMPARE(json::dump(f.transport->last("POST", commitPath)->body),
            QByteArray(R"({"editedOutputs":{"locations":[{"name":"Delhi"},{"name":"Pune","isHq":true}]}})"));
    }

    // Ticking a head office, adding or removing a row makes the rows again:
    // the control that had the focus has it again in the new rows.
    void theFocusStaysOnTheRebuiltControl()
    {
        DiscoveryPageFixture f;
        f.serveState(footprint(Json { { "maxLocations", 4 },
                         { "locations", Json::array({ { { "name", "Delhi" } }, { { "name", "Pune" } } }) } }),
            "footprint");
        OnboardingFootprintPage page(f.services());
        page.resize(1100, 800);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        const auto hqOf = [&page](int row) -> TextActionButton* {
            auto* card = page.findChild<QWidget*>(u"footprint-row-%1"_qs.arg(row));
            return card ? card->findChild<TextActionButton*>(u"footprint-hq"_qs) : nullptr;
        };
        QPointer<TextActionButton> hq = hqOf(1);
        QVERIFY(hq);
        hq->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(hq->hasFocus());
        Q_EMIT hq->activated();
        QTRY_VERIFY(hqOf(1) && hqOf(1) != hq.data());
        QTRY_VERIFY(hqOf(1)->hasFocus());
        QPointer<TextActionButton> add = page.findChild<TextActionButton*>(u"footprint-add"_qs);
        QVERIFY(add);
        add->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(add->hasFocus());
        Q_EMIT add->activated();
        QTRY_VERIFY(page.findChild<QWidget*>(u"footprint-row-2"_qs));
        auto* again = page.findChild<TextActionButton*>(u"footprint-add"_qs);
        QVERIFY(again && again != add.data());
        QTRY_VERIFY(again->hasFocus());
    }

    void singlePlaceConfirmsWithASkip()
    {
        DiscoveryPageFixture f;
        f.serveState(footprint(Json { { "singleLocationLikely", true } }), "footprint");
        f.transport->on("POST", commitPath, FakeOnboardingTransport::json(500, Json::object()));
        OnboardingFootprintPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        QVERIFY(page.singleConfirm());
        page.skip();
        QTRY_VERIFY(page.saveError());
        QVERIFY(!page.model()->saving());
        QCOMPARE(json::dump(f.transport->last("POST", commitPath)->body),
            QByteArray(R"({"editedOutputs":{"skipped":true}})"));
        QVERIFY(f.navigations.isEmpty());
        page.expandToList();
        QVERIFY(!page.singleConfirm());
        QCOMPARE(page.rows().rows().size(), 1);
    }

    void revisitedFromALaterBeatReadsItsBeatSubstep()
    {
        DiscoveryPageFixture f;
        f.serveState(Json::object(), "goal-proposal");
        const Json beat { { "substep",
            { { "moduleId", "footprint" }, { "substepId", "locations" }, { "kind", "module" },
                { "config", { { "title", "Your places" } } } } } };
        f.transport->on(
            "GET", u"/onboarding/walker/beat/footprint"_qs, FakeOnboardingTransport::json(200, beat));
        OnboardingFootprintPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        QCOMPARE(page.title(), u"Your places"_qs);
        QVERIFY(f.navigations.isEmpty());
    }

    void aWrongKindFailsTheLoad()
    {
        DiscoveryPageFixture f;
        f.serveState(footprint(Json { { "prefilled", "yes" } }), "footprint");
        OnboardingFootprintPage page(f.services());
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::failed);
    }
};

VESK_TEST_MAIN(TstFootprintPage)
#include "tst_footprint_page.moc"
