#include "test_environment.h"

#include "data/onboarding/vertical_onboarding_provider.h"
#include "features/onboarding_discovery/choice_card.h"
#include "features/onboarding_discovery/vertical_flow.h"
#include "features/onboarding_discovery/vertical_pages.h"
#include "page_fixture.h"
#include "platform/memory_preferences_store.h"
#include "ui/kit/kit_label.h"

#include <QTest>

namespace {
VerticalOnboardingState stateOf(
    std::optional<QString> vertical, QList<std::pair<QString, QString>> picks = {})
{
    VerticalOnboardingState state;
    state.verticalId = std::move(vertical);
    for (const auto& [step, option] : picks)
        state.selections.insert(step, option);
    return state;
}

struct VerticalFixture : DiscoveryPageFixture {
    MemoryPreferencesStore store;
    VerticalOnboardingProvider provider { VerticalOnboardingService(&store) };

    OnboardingDiscoveryServices verticalServices()
    {
        OnboardingDiscoveryServices s = services();
        s.verticalProvider = [this] { return &provider; };
        return s;
    }
};

QStringList cardTitles(const QWidget& page)
{
    QStringList titles;
    for (const ChoiceCard* card : page.findChildren<ChoiceCard*>())
        titles << card->title();
    return titles;
}
} // namespace

class TstVerticalFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stagesAndHandoffs_data()
    {
        QTest::addColumn<QString>("vertical");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("route");
        using S = vertical_flow::Stage;
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << int(S::chooseVertical) << "/landing/stub";
        QTest::newRow("vertical only") << "poultry"
                                       << ""
                                       << "" << int(S::step) << "/landing/stub";
        QTest::newRow("unknown vertical") << "space"
                                          << ""
                                          << "" << int(S::ready) << "/landing/stub";
        QTest::newRow("no such option") << "poultry"
                                        << "subtype"
                                        << "ostrich" << int(S::ready) << "/landing/stub";
        QTest::newRow("politician") << "political"
                                    << "role"
                                    << "politician" << int(S::ready) << "/onboarding/walker";
        QTest::newRow("party") << "political"
                               << "role"
                               << "party" << int(S::ready) << "/landing/stub";
        QTest::newRow("agency") << "political"
                                << "role"
                                << "agency" << int(S::ready) << "/landing/stub";
    }

    void stagesAndHandoffs()
    {
        QFETCH(QString, vertical);
        QFETCH(QString, step);
        QFETCH(QString, option);
        QFETCH(int, stage);
        QFETCH(QString, route);
        QList<std::pair<QString, QString>> picks;
        if (!step.isEmpty())
            picks.append({ step, option });
        const VerticalOnboardingState state
            = stateOf(vertical.isEmpty() ? std::nullopt : std::optional<QString>(vertical), picks);
        QCOMPARE(int(vertical_flow::stageFor(state, vertical_onboarding::verticalConfig())), stage);
        const vertical_flow::Handoff handoff = vertical_flow::handoffFor(state);
        QCOMPARE(handoff.route, route);
        QCOMPARE(handoff.marksIntroComplete, route == u"/onboarding/walker");
    }

    void smallRules()
    {
        QCOMPARE(vertical_flow::intendedRoute(std::nullopt), u"/dashboard"_qs);
        QCOMPARE(vertical_flow::intendedRoute(QString()), u"/dashboard"_qs);
        QCOMPARE(vertical_flow::intendedRoute(u"/tasks"_qs), u"/tasks"_qs);
        QCOMPARE(vertical_flow::humanize(u"role"_qs), u"Role"_qs);
        QCOMPARE(vertical_flow::humanize(u"sub__type_"_qs), u"Sub Type"_qs);
        QCOMPARE(vertical_flow::columnsFor(3), 1);
        QCOMPARE(vertical_flow::columnsFor(4), 2);
        const auto& config = vertical_onboarding::verticalConfig();
        QVERIFY(vertical_flow::selectionRows(stateOf(u"space"_qs), config).isEmpty());
        QCOMPARE(vertical_flow::selectionRows(stateOf(u"poultry"_qs), config).size(), 1);
        const auto rows = vertical_flow::selectionRows(
            stateOf(u"poultry"_qs, { { u"subtype"_qs, u"layer"_qs } }), config);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).second, u"Poultry"_qs);
        QCOMPARE(rows.at(1), std::make_pair(u"Subtype"_qs, u"Layer farm"_qs));
    }

    // The flow from the vertical selection through the step to the ready
    // page; back on a fresh step clears the vertical; back on the
    // selection leaves for the flow choice.
    void flowWalksToTheReadyPage()
    {
        VerticalFixture f;
        VerticalOnboardingFlow flow(f.verticalServices());
        QCOMPARE(cardTitles(flow), QStringList({ "Political", "Poultry", "Let me figure it out" }));
        f.provider.selectVertical(u"poultry"_qs);
        QCOMPARE(cardTitles(flow).size(), 5);
        flow.goBack();
        QVERIFY(!f.provider.state().verticalId);
        QCOMPARE(cardTitles(flow).size(), 3);
        flow.goBack();
        QCOMPARE(f.navigations, QStringList({ u"/post-auth-choice"_qs }));
        f.provider.selectVertical(u"political"_qs);
        auto cards = flow.findChildren<ChoiceCard*>();
        QCOMPARE(cards.size(), 3);
        cards.at(1)->tap(); // "Individual politician"
        QCOMPARE(f.provider.state().selections.value(u"role"_qs), u"politician"_qs);
        QCOMPARE(f.navigations.last(), u"/onboarding/vertical/ready"_qs);
    }

    // Politician: completes, marks the introduction step (a failure of it
    // still hands over) and goes to the walker.
    void readyPageHandsOver()
    {
        VerticalFixture f;
        f.provider.selectVertical(u"political"_qs);
        f.provider.select(u"role"_qs, u"politician"_qs);
        f.transport->on(
            "PUT", u"/onboarding/step/introduction"_qs, FakeOnboardingTransport::json(500, Json::object()));
        OnboardingReadyPage ready(f.verticalServices());
        ready.proceed();
        QTRY_COMPARE(f.navigations, QStringList({ u"/onboarding/walker"_qs }));
        QVERIFY(f.provider.state().completedAt);
        QCOMPARE(json::dump(f.transport->last("PUT", u"/onboarding/step/introduction"_qs)->body),
            QByteArray(R"({"introductionStatus":"COMPLETED"})"));

        VerticalFixture other;
        other.provider.selectVertical(u"poultry"_qs);
        other.provider.select(u"subtype"_qs, u"layer"_qs);
        OnboardingReadyPage stub(other.verticalServices());
        stub.proceed();
        QTRY_COMPARE(other.navigations, QStringList({ u"/landing/stub"_qs }));
        QVERIFY(other.transport->requests.isEmpty());
        stub.goBack();
        QVERIFY(!other.provider.state().selections.contains(u"subtype"_qs));
        QCOMPARE(other.navigations.last(), u"/onboarding/vertical"_qs);
    }

    void flowChoiceAndStubLanding()
    {
        VerticalFixture f;
        f.provider.selectVertical(u"poultry"_qs);
        FlowChoicePage choice(QString(), f.verticalServices());
        choice.useExistingFlow();
        QCOMPARE(f.navigations, QStringList({ u"/dashboard"_qs }));
        choice.tryNewFlow();
        QVERIFY(!f.provider.state().verticalId);
        QCOMPARE(f.navigations.last(), u"/onboarding/welcome"_qs);

        StubLandingPage stub(f.verticalServices());
        auto texts = [&stub] {
            QStringList out;
            for (const KitLabel* label : stub.findChildren<KitLabel*>())
                out << label->text();
            return out;
        };
        QVERIFY(texts().contains(u"No selections recorded."_qs));
        f.provider.selectVertical(u"poultry"_qs);
        QTRY_VERIFY(texts().contains(u"Poultry"_qs));
        QVERIFY(!texts().contains(u"No selections recorded."_qs));
        stub.resetAndStartOver();
        QVERIFY(f.provider.state().isEmpty());
        QVERIFY(!f.store.contains(VerticalOnboardingService::storageKey));
        QCOMPARE(f.navigations.last(), u"/post-auth-choice"_qs);
    }
};

VESK_TEST_MAIN(TstVerticalFlow)
#include "tst_vertical_flow.moc"
