#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/research_piece_card.h"
#include "test_environment.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace research_piece_card;

namespace {
using Fake = FakeOnboardingTransport;

ResearchSubstepEntry entry(const QString& id)
{
    ResearchSubstepEntry e;
    e.id = id;
    e.title = id;
    return e;
}

Json readyBody(const QStringList& labels, const char* source)
{
    Json candidates = Json::array();
    for (const QString& label : labels)
        candidates.push_back(Json { { "id", "c" }, { "label", label.toStdString() }, { "confidence", 0.9 } });
    Json body { { "candidates", candidates } };
    if (source)
        body["source"] = source;
    return body;
}

QString generatePath(const QString& id)
{
    return QStringLiteral("/onboarding/substep/research/") + id + QStringLiteral("/generate");
}

struct CardFixture {
    std::shared_ptr<Fake> transport = std::make_shared<Fake>();
    FakeOnboardingTimers timers;
    std::unique_ptr<ResearchPieceStore> store;

    CardFixture()
    {
        transport->on("POST", generatePath(u"good"_qs), Fake::json(200, readyBody({ u"Delhi"_qs }, "web")));
        transport->on("POST", generatePath(u"thin"_qs), Fake::json(200, readyBody({}, "web")));
        transport->on("POST", generatePath(u"defaults"_qs), Fake::json(200, readyBody({ u"A"_qs }, nullptr)));
        transport->on("POST", generatePath(u"down"_qs), Fake::json(200, Json { { "status", "failed" } }));
        transport->on("POST", generatePath(u"slow"_qs), Fake::json(202, Json::object()));
        ResearchPieceStore::Calls calls = ResearchPieceStore::callsFor(
            OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(transport)));
        calls.now = [this] { return timers.now(); };
        store = std::make_unique<ResearchPieceStore>(calls, timers);
        store->setPieces({ entry(u"good"_qs), entry(u"thin"_qs), entry(u"defaults"_qs), entry(u"down"_qs),
            entry(u"slow"_qs) });
        store->loadAll();
    }
};
} // namespace

class TstResearchPieceCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classification_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("looksRight");
        QTest::addColumn<int>("controls");
        QTest::newRow("ready with candidates")
            << "good" << int(PieceState::good) << "Ready" << int(ElegantTone::success) << true
            << int(ControlsLayout::none);
        QTest::newRow("ready without candidates")
            << "thin" << int(PieceState::thin) << "Found little" << int(ElegantTone::warning) << true
            << int(ControlsLayout::wide);
        QTest::newRow("catalogue defaults with candidates")
            << "defaults" << int(PieceState::couldNotFind) << "Couldn't find" << int(ElegantTone::critical)
            << true << int(ControlsLayout::wide);
        QTest::newRow("failed") << "down" << int(PieceState::troubleLoading) << "Couldn't load"
                                << int(ElegantTone::critical) << false << int(ControlsLayout::wide);
        QTest::newRow("still generating") << "slow" << int(PieceState::lookingIntoIt) << "Looking into this…"
                                          << int(ElegantTone::neutral) << false << int(ControlsLayout::none);
    }
    void classification()
    {
        QFETCH(QString, id);
        QFETCH(int, state);
        QFETCH(QString, label);
        QFETCH(int, tone);
        QFETCH(bool, looksRight);
        QFETCH(int, controls);
        CardFixture f;
        const PieceCardView view = viewFor(*f.store, id, 600);
        QCOMPARE(int(view.state), state);
        QCOMPARE(copyFor(view.state).label, label);
        QCOMPARE(int(copyFor(view.state).tone), tone);
        QCOMPARE(view.showLooksRight, looksRight);
        QCOMPARE(int(view.controls), controls);
        QVERIFY(view.expanded);
        QCOMPARE(view.trailing, Trailing::chip);
        // Only a piece that needs a choice is accented, in its own tone.
        QCOMPARE(view.accent.has_value(), needsChoice(view.state));
        if (view.accent)
            QCOMPARE(int(*view.accent), tone);
    }

    void looksRightFollowsTheText()
    {
        CardFixture f;
        f.store->setText(u"good"_qs, u"- Delhi\n- Pune"_qs);
        QVERIFY(!viewFor(*f.store, u"good"_qs, 600).showLooksRight);
        f.store->setText(u"good"_qs, u"- Delhi"_qs);
        QVERIFY(viewFor(*f.store, u"good"_qs, 600).showLooksRight);
    }

    void approveSkipAndHeaderRequests()
    {
        CardFixture f;
        f.store->approve(u"good"_qs);
        PieceCardView view = viewFor(*f.store, u"good"_qs, 600);
        QCOMPARE(view.trailing, Trailing::approved);
        QVERIFY(!view.expanded);
        QVERIFY(!view.bodyFocusable);
        headerRequested(*f.store, u"good"_qs, false); // collapsing changes nothing
        QVERIFY(f.store->isApproved(u"good"_qs));
        headerRequested(*f.store, u"good"_qs, true);
        QVERIFY(!f.store->isApproved(u"good"_qs));
        QVERIFY(viewFor(*f.store, u"good"_qs, 600).expanded);

        f.store->skip(u"thin"_qs);
        view = viewFor(*f.store, u"thin"_qs, 600);
        QCOMPARE(view.trailing, Trailing::skipped);
        QVERIFY(!view.accent); // a settled card is not accented
        headerRequested(*f.store, u"thin"_qs, true);
        QVERIFY(!f.store->isSkipped(u"thin"_qs));

        // An open card's header request to collapse keeps it open.
        headerRequested(*f.store, u"thin"_qs, false);
        QVERIFY(viewFor(*f.store, u"thin"_qs, 600).expanded);
    }

    void narrowControlsAndExhaustedRetries()
    {
        CardFixture f;
        QCOMPARE(viewFor(*f.store, u"down"_qs, 379).controls, ControlsLayout::narrow);
        QCOMPARE(viewFor(*f.store, u"down"_qs, 380).controls, ControlsLayout::wide);
        QVERIFY(viewFor(*f.store, u"down"_qs, 600).retryEnabled);
        for (int i = 0; i < ResearchPieceStore::maxRetries; ++i) {
            f.store->retry(u"down"_qs);
            QVERIFY(!viewFor(*f.store, u"down"_qs, 600).retryEnabled); // one is waiting
            f.timers.advance(5s);
        }
        const PieceCardView view = viewFor(*f.store, u"down"_qs, 300);
        QVERIFY(!view.retryEnabled);
        QCOMPARE(view.controls, ControlsLayout::narrow);
    }
};

VESK_TEST_MAIN(TstResearchPieceCard)
#include "tst_research_piece_card.moc"
