#include "account_state/account_scope.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding_lab/lab_rehearsal.h"
#include "data/onboarding_lab/simulated_session.h"
#include "features/onboarding_lab/onboarding_lab_module.h"
#include "features/onboarding_lab/onboarding_lab_page.h"
#include "features/onboarding_lab/onboarding_lab_view_model.h"
#include "features/onboarding_lab/strategy_card_gallery_page.h"
#include "features/onboarding_lab/strategy_card_gallery_view_model.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QPointer>
#include <QTest>

namespace {

// What the lab asked for: the rehearsals it started, the rehearsals it ended
// and where it navigated (a fake router).
struct LabRecorder {
    struct Started {
        std::optional<QString> professionType;
        bool newFlow = false;
        std::optional<QString> moduleId;
    };
    QList<Started> started;
    int ended = 0;
    QStringList locations;

    OnboardingLabServices services()
    {
        OnboardingLabServices s;
        s.start = [this](std::optional<QString> type, bool newFlow, std::optional<QString> module) {
            started << Started { type, newFlow, module };
        };
        s.end = [this] { ++ended; };
        s.go = [this](const QString& location) { locations << location; };
        s.snack = [this](const QString& text) { locations << QStringLiteral("snack: ") + text; };
        return s;
    }
};

// The anchored menu open over `page`, if any.
ElegantPopupMenu* openMenu(QWidget* page)
{
    OverlayHost* host = OverlayHost::of(page);
    auto* entry = host ? qobject_cast<PopupEntry*>(host->topEntry()) : nullptr;
    return entry ? qobject_cast<ElegantPopupMenu*>(entry->card()) : nullptr;
}

} // namespace

class TstOnboardingLabPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { onboardingLabModule().registerAccountScope(); }

    // Sign-out and a team switch end a rehearsal, so it never outlives its
    // account.
    void theAccountScopeEndsTheRehearsal_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("team switch") << int(ScopeEnd::teamSwitch);
        QTest::newRow("sign-out") << int(ScopeEnd::signOut);
    }
    void theAccountScopeEndsTheRehearsal()
    {
        QFETCH(int, reason);
        onboarding_lab::startRehearsal(QStringLiteral("FOUNDER"), true);
        QVERIFY(onboarding::clientOverride());
        runTask(AccountScope::end(static_cast<ScopeEnd>(reason)));
        QVERIFY(!onboarding::clientOverride());
        QVERIFY(!onboarding_lab::currentRehearsalSession());
    }

    void theLabOpensOnTheFoundersNewFlow()
    {
        LabRecorder rec;
        OnboardingLabViewModel vm(rec.services());
        QCOMPARE(rec.ended, 1); // opening ends any rehearsal
        QCOMPARE(vm.state().persona.id, QStringLiteral("founder"));
        QVERIFY(vm.state().newFlow);
        QCOMPARE(vm.phaseLabel(), QStringLiteral("From the beginning"));
        QCOMPARE(vm.personaLabel(), QStringLiteral("Founder"));
        vm.jump();
        QCOMPARE(rec.started.size(), 1);
        QCOMPARE(rec.started[0].professionType, std::optional<QString>(QStringLiteral("FOUNDER")));
        QVERIFY(rec.started[0].newFlow);
        QCOMPARE(rec.started[0].moduleId, std::optional<QString>(QStringLiteral("intro")));
        QCOMPARE(rec.locations, QStringList { QStringLiteral("/onboarding/walker") });
        vm.closed();
        QCOMPARE(rec.ended, 1); // launched: the rehearsal stays
    }

    void startIgnoresThePersonaAndPhase()
    {
        LabRecorder rec;
        OnboardingLabViewModel vm(rec.services());
        vm.choosePersona(3);
        vm.setNewFlow(false);
        vm.choosePhase(6);
        vm.start();
        QCOMPARE(rec.started.size(), 1);
        QVERIFY(!rec.started[0].professionType);
        QVERIFY(!rec.started[0].newFlow);
        QVERIFY(!rec.started[0].moduleId);
        QCOMPARE(rec.locations, QStringList { QStringLiteral("/onboarding/welcome") });
    }

    void leavingWithoutLaunchEndsTheRehearsal()
    {
        LabRecorder rec;
        {
            OnboardingLabPage page(rec.services());
            QCOMPARE(rec.ended, 1);
        }
        QCOMPARE(rec.ended, 2);
        QVERIFY(rec.started.isEmpty());
    }

    // The phase the Jump names is the one chosen in the popup, by module,
    // so the session can place it among the persona's phases.
    void jumpNamesThePhaseByModule_data()
    {
        QTest::addColumn<bool>("newFlow");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("module");
        QTest::newRow("classic, where you operate") << false << 4 << "Where you operate"
                                                    << "footprint";
        QTest::newRow("classic, last") << false << 14 << "Your review rhythms"
                                       << "review-plan";
        QTest::newRow("new flow, tracking") << true << 4 << "Tracking tables"
                                            << "tracking-plan";
        QTest::newRow("first phase") << true << 0 << "From the beginning"
                                     << "intro";
        QTest::newRow("past the end is clamped") << true << 40 << "Your review rhythms"
                                                 << "review-plan";
    }
    void jumpNamesThePhaseByModule()
    {
        QFETCH(bool, newFlow);
        QFETCH(int, position);
        QFETCH(QString, module);
        LabRecorder rec;
        OnboardingLabViewModel vm(rec.services());
        vm.setNewFlow(newFlow);
        vm.choosePhase(position);
        QTEST(vm.phaseLabel(), "label");
        vm.jump();
        QCOMPARE(rec.started.at(0).moduleId, std::optional<QString>(module));
    }

    void aJumpFromABusinessOnlyPhaseLandsWhereThePersonaWalks()
    {
        // The real rehearsal: a founder (not a business) jumping to the
        // classic flow's last phase stands on it, not on a finished walk.
        OnboardingLabViewModel vm({});
        vm.setNewFlow(false);
        vm.choosePhase(14);
        vm.jump();
        const auto session = onboarding_lab::currentRehearsalSession();
        QVERIFY(session);
        QCOMPARE(QString::fromLatin1(session->currentPhaseDef()->moduleId), QStringLiteral("review-plan"));
        vm.choosePhase(4);
        vm.jump();
        QCOMPARE(QString::fromLatin1(onboarding_lab::currentRehearsalSession()->currentPhaseDef()->moduleId),
            QStringLiteral("competitors"));
        onboarding_lab::endRehearsal();
    }

    void theFlowSwitchResetsThePhase()
    {
        LabRecorder rec;
        OnboardingLabViewModel vm(rec.services());
        vm.choosePhase(5);
        QCOMPARE(vm.phaseLabel(), QStringLiteral("Decisions tables"));
        vm.setNewFlow(false);
        QCOMPARE(vm.state().phasePosition, 0);
        QCOMPARE(vm.phaseLabel(), QStringLiteral("From the beginning"));
        vm.choosePhase(2);
        vm.setNewFlow(false);
        QCOMPARE(vm.state().phasePosition, 0);
    }

    void thePopupsOfferTheCatalogueAndThePhases()
    {
        LabRecorder rec;
        OnboardingLabViewModel vm(rec.services());
        const QList<OnboardingLabChoice> personas = vm.personaChoices();
        QCOMPARE(personas.size(), 24);
        QStringList detailed;
        for (const OnboardingLabChoice& choice : personas) {
            if (choice.label.endsWith(QLatin1String(" (detailed example)")))
                detailed << choice.label;
        }
        QCOMPARE(detailed.size(), 3);
        QVERIFY(personas[0].selected);
        QCOMPARE(personas[0].label, QStringLiteral("Founder (detailed example)"));
        QCOMPARE(vm.phaseChoices().size(), 9);
        vm.setNewFlow(false);
        QCOMPARE(vm.phaseChoices().size(), 15);
        vm.choosePersona(1);
        QVERIFY(vm.personaChoices()[1].selected);
        QVERIFY(!vm.personaLabel().contains(QLatin1String("detailed")));
    }

    // The pills open their menus on a click; a row picked there is the
    // persona or phase the next launch takes.
    void thePillsOpenTheirMenusAndTakeThePick()
    {
        LabRecorder rec;
        OnboardingLabPage page(rec.services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ElegantPopupMenu* menu = nullptr;

        QTest::mouseClick(
            page.personaPill(), Qt::LeftButton, Qt::NoModifier, page.personaPill()->rect().center());
        QTRY_VERIFY((menu = openMenu(&page)) != nullptr);
        QCOMPARE(menu->rows().size(), 24);
        QCOMPARE(menu->rows().at(0)->data().label, QStringLiteral("Founder (detailed example)"));
        QVERIFY(menu->rows().at(0)->isSelected());
        const QString picked = page.viewModel()->personaChoices().at(2).label;
        Q_EMIT menu->rows().at(2)->activated();
        QTRY_VERIFY(openMenu(&page) == nullptr);
        QVERIFY(page.viewModel()->personaChoices().at(2).selected);
        QVERIFY(picked.startsWith(page.personaPill()->label()));

        QTest::mouseClick(
            page.phasePill(), Qt::LeftButton, Qt::NoModifier, page.phasePill()->rect().center());
        QTRY_VERIFY((menu = openMenu(&page)) != nullptr);
        QCOMPARE(menu->rows().size(), page.viewModel()->phaseChoices().size());
        const QString phase = menu->rows().at(3)->data().label;
        Q_EMIT menu->rows().at(3)->activated();
        QTRY_VERIFY(openMenu(&page) == nullptr);
        QCOMPARE(page.viewModel()->state().phasePosition, 3);
        QCOMPARE(page.phasePill()->label(), phase);

        const QString personaId = page.viewModel()->state().persona.id;
        QVERIFY(personaId != QLatin1String("founder"));
        Q_EMIT page.jumpButton()->activated();
        QCOMPARE(rec.started.size(), 1);
        QVERIFY(rec.started[0].professionType != std::optional<QString>(QStringLiteral("FOUNDER")));
    }

    void thePageShowsTheState()
    {
        LabRecorder rec;
        OnboardingLabPage page(rec.services());
        QCOMPARE(page.startButton()->objectName(), QStringLiteral("onboarding-lab-start-button"));
        QCOMPARE(page.personaPill()->label(), QStringLiteral("Founder"));
        QCOMPARE(page.phasePill()->label(), QStringLiteral("From the beginning"));
        QVERIFY(page.newFlowSwitch()->value());
        Q_EMIT page.newFlowSwitch()->toggled(false);
        QVERIFY(!page.newFlowSwitch()->value());
        page.viewModel()->choosePhase(4);
        QCOMPARE(page.phasePill()->label(), QStringLiteral("Where you operate"));
    }

    void theGalleryShowsTheChosenExample()
    {
        LabRecorder rec;
        StrategyCardGalleryPage page(rec.services());
        QCOMPARE(strategyCardExamples().size(), 2);
        QCOMPARE(page.chips().size(), 2);
        QVERIFY(page.chips()[0]->isSelected());
        QVERIFY(!page.chips()[1]->isSelected());
        QCOMPARE(strategyCardExamples()[0].payload.decisions.size(), 1);
        QCOMPARE(strategyCardExamples()[0].payload.decisions[0].actions.size(), 2);
        QCOMPARE(strategyCardExamples()[1].payload.decisions.size(), 2);
        QCOMPARE(strategyCardExamples()[1].payload.routines.size(), 2);
        QVERIFY(!page.notesPanel()->isHidden());
        // The first example's card goes (a new card may take its address).
        const QPointer<QWidget> first(page.card());
        Q_EMIT page.chips()[1]->activated();
        QVERIFY(page.chips()[1]->isSelected());
        QVERIFY(!first);
        QVERIFY(page.card());
        QCOMPARE(page.viewModel()->current().label,
            QStringLiteral("Cross-channel \u2014 accounts + keywords + routines"));
    }

    // Notes that are blank (empty or only spaces) hide the panel; the next
    // example's notes bring it back with their text.
    void blankNotesHideThePanel()
    {
        QList<StrategyCardExample> examples = strategyCardExamples();
        examples[0].notes = QStringLiteral("  \n ");
        examples[1].notes = QStringLiteral("Two decisions, two routines.");
        StrategyCardGalleryPage page(examples);
        QVERIFY(page.notesPanel()->isHidden());
        QVERIFY(page.card());
        Q_EMIT page.chips()[1]->activated();
        QVERIFY(!page.notesPanel()->isHidden());
        QVERIFY(page.findChild<KitLabel*>() != nullptr);
        examples[1].notes.clear();
        StrategyCardGalleryPage empty(examples);
        Q_EMIT empty.chips()[1]->activated();
        QVERIFY(empty.notesPanel()->isHidden());
    }
};

VESK_TEST_MAIN(TstOnboardingLabPages)
#include "tst_onboarding_lab_pages.moc"
