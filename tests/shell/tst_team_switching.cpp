#include "account_state/team_context_view_model.h"
#include "auth/navigation_context.h"
#include "auth/team_switch.h"
#include "base/async.h"
#include "focus_ring_probe.h"
#include "platform/memory_preferences_store.h"
#include "platform/memory_window_manager.h"
#include "recording_navigation.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/shell_slots.h"
#include "shell/team_and_scope_slots.h"
#include "shell/team_pill.h"
#include "shell/team_selector_page.h"
#include "shell/team_switch_modal.h"
#include "shell/team_switcher_popup.h"
#include "shell/team_switching_parts.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/overlays/sheet_entry.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

namespace {

SessionTeamMembership membership(const QString& leaderId, const QString& name, const QString& email = {})
{
    SessionTeamMembership m;
    m.leaderId = leaderId;
    m.operatorId = leaderId;
    m.leaderName = name;
    m.leaderEmail = email;
    return m;
}

const QList<SessionTeamMembership> twoTeams
    = { membership("L1", "Lee Park", "lee@north.test"), membership("L2", "Noor", "noor@south.test") };

// Where a switcher sent the user.
struct RecordingNavigation {
    bool mounted = true;
    QStringList locations;
    QList<RouteExtra> extras;

    NavigationContext context()
    {
        return recordingNavigation(locations, &extras, [this] { return mounted; });
    }
};

// A shown window with overlays and, near its top, the widget a switcher
// popup opens from.
struct PopupWindow : QWidget {
    QWidget* anchor = new QWidget(this);

    PopupWindow()
    {
        resize(1200, 800);
        OverlayHost::install(this);
        anchor->setGeometry(500, 10, 200, 36);
        show();
    }
};

TeamPill::Sources sources(TeamContextViewModel* team, std::optional<QList<SessionTeamMembership>> session)
{
    TeamPill::Sources s;
    s.team = team;
    s.sessionMemberships = [session] { return session; };
    return s;
}

} // namespace

class TestTeamSwitching : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryPreferencesStore> _prefs;

private Q_SLOTS:
    void init()
    {
        _prefs = std::make_shared<MemoryPreferencesStore>();
        PreferencesStore::setInstance(_prefs);
        TeamSwitch::resetTapGuardForTesting();
    }

    void searchFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("leaders");
        QTest::newRow("empty") << "" << QStringList { "L1", "L2" };
        QTest::newRow("spaces only") << "   " << QStringList { "L1", "L2" };
        QTest::newRow("name, any case, trimmed") << "  PARK " << QStringList { "L1" };
        QTest::newRow("e-mail only") << "south" << QStringList { "L2" };
        QTest::newRow("in both, order kept") << "o" << QStringList { "L1", "L2" };
        QTest::newRow("nothing") << "zz" << QStringList {};
    }
    void searchFilter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, leaders);
        QStringList got;
        for (const auto& m : team_switching::filteredTeams(twoTeams, query))
            got << m.leaderId;
        QCOMPARE(got, leaders);
    }

    void leaderInitialAndBadges()
    {
        QCOMPARE(team_switching::leaderInitial(QStringLiteral("lee")), QStringLiteral("L"));
        QCOMPARE(team_switching::leaderInitial(QString()), QStringLiteral("T"));
        SessionTeamMembership m = membership("L1", "Lee");
        m.role = QStringLiteral("ADMIN");
        QCOMPARE(team_switching::roleBadgeText(m), QStringLiteral("Administrator"));
        m.role = QStringLiteral("OWNER-ISH");
        QCOMPARE(team_switching::roleBadgeText(m), QStringLiteral("OWNER-ISH"));
        QCOMPARE(team_switching::permissionBadgeText(m, QStringLiteral(" perms")), QStringLiteral("0 perms"));
    }

    void popupBadgesAreLegible()
    {
        // Relative luminance contrast of the badge text over its tint on the card.
        const auto luminance = [](const QColor& c) {
            const auto channel
                = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const auto over = [](const QColor& top, qreal alpha, const QColor& below) {
            return QColor::fromRgbF(top.redF() * alpha + below.redF() * (1 - alpha),
                top.greenF() * alpha + below.greenF() * (1 - alpha),
                top.blueF() * alpha + below.blueF() * (1 - alpha));
        };
        QVERIFY(team_switching::popupBadgeStyle.text.size >= 11);
        for (bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            QWidget context;
            const QColor text = team_switching::popupBadgeColour(&context);
            const QColor fill
                = over(text, team_switching::popupBadgeStyle.fillAlpha, AppTheme::bgCard(&context));
            const QColor shown = over(text, text.alphaF(), fill);
            const qreal a = luminance(shown) + 0.05;
            const qreal b = luminance(fill) + 0.05;
            QVERIFY2(std::max(a, b) / std::min(a, b) >= 4.5, dark ? "dark" : "light");
        }
        ThemeController::instance().setDark(false, false);
    }

    void pillTexts_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<bool>("acting");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("chevron");
        QTest::newRow("member, acting for nobody") << 2 << false << false << "Working for: "
                                                   << "yourself"
                                                   << "" << true;
        QTest::newRow("acting for a leader") << 2 << true << false << "Working for: "
                                             << "Lee Park"
                                             << "L" << true;
        QTest::newRow("one membership: no chevron") << 1 << true << false << "Working for: "
                                                    << "Lee Park"
                                                    << "L" << false;
        QTest::newRow("compact") << 2 << false << true << ""
                                 << "yourself"
                                 << "" << true;
    }
    void pillTexts()
    {
        QFETCH(int, teams);
        QFETCH(bool, acting);
        QFETCH(bool, compact);
        QFETCH(QString, label);
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(bool, chevron);
        TeamContextViewModel team;
        if (acting)
            team.setCurrentTeam(QStringLiteral("L1"), twoTeams.first());
        TeamPill::Options options;
        options.compact = compact;
        TeamPill pill({}, options, sources(&team, twoTeams.mid(0, teams)));
        QVERIFY(!pill.isCollapsed());
        QCOMPARE(pill.labelText(), label);
        QCOMPARE(pill.nameText(), name);
        QCOMPARE(pill.avatarInitial(), initial);
        QCOMPARE(pill.showsChevron(), chevron);
        QVERIFY(pill.sizeHint().width() > 0);
    }

    void pillTakesNoRoomWithoutTeams()
    {
        TeamContextViewModel team;
        TeamPill pill({}, {}, sources(&team, QList<SessionTeamMembership>()));
        QVERIFY(pill.isCollapsed());
        QCOMPARE(pill.sizeHint(), QSize(0, 0));
    }

    void pillPrefersTheSessionAndFollowsTheTeam()
    {
        TeamContextViewModel team;
        team.setAvailableTeams({ twoTeams.first() });
        // No session loaded: the notifier's teams.
        TeamPill fromTeam({}, {}, sources(&team, std::nullopt));
        QCOMPARE(fromTeam.memberships().size(), 1);
        // A loaded session wins, even when it lists no team.
        TeamPill fromSession({}, {}, sources(&team, twoTeams));
        QCOMPARE(fromSession.memberships().size(), 2);
        TeamPill emptySession({}, {}, sources(&team, QList<SessionTeamMembership>()));
        QVERIFY(emptySession.isCollapsed());

        const int before = fromSession.sizeHint().width();
        team.setCurrentTeam(QStringLiteral("L1"), twoTeams.first());
        QCOMPARE(fromSession.nameText(), QStringLiteral("Lee Park"));
        QVERIFY(fromSession.sizeHint().width() != before);
        // Acting for a team keeps even a session without memberships visible.
        QVERIFY(!emptySession.isCollapsed());
    }

    void pillTapRunsTheHostAction()
    {
        TeamContextViewModel team;
        int taps = 0;
        TeamPill pill([&] { ++taps; }, {}, sources(&team, twoTeams));
        pill.resize(pill.sizeHint());
        pill.show();
        QTest::mouseClick(&pill, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    void popupOpensUnderTheAnchorAndSwitchesAfterClosing()
    {
        PopupWindow window;
        QWidget* anchor = window.anchor;
        TeamContextViewModel team;
        team.setCurrentTeam(QStringLiteral("L1"), twoTeams.first());
        RecordingNavigation nav;

        PopupEntry* entry = showTeamSwitcherPopup(anchor, twoTeams, nav.context(), &team);
        QVERIFY(entry);
        QTRY_VERIFY(entry->isSettled());
        const QRect card = entry->cardGeometry();
        QCOMPARE(card.top(), 10 + 36 + 4);
        QCOMPARE(card.width(), 360);
        QCOMPARE(card.center().x() + 1, 600); // centred on the anchor (even width)
        QVERIFY(card.height() <= 400);

        auto* popup = qobject_cast<TeamSwitcherPopup*>(entry->card());
        QVERIFY(popup);
        QCOMPARE(popup->countText(), QStringLiteral("2"));
        const auto rows = popup->rows();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(0)->isCurrent());

        // The current team is inert.
        QTest::mouseClick(rows.at(0), Qt::LeftButton);
        QVERIFY(nav.locations.isEmpty());
        QVERIFY(entry->isOpen());

        QPointer<PopupEntry> ref(entry);
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        QVERIFY(!ref || ref->isFinished());
        QCOMPARE(nav.locations, QStringList { "/switching?target=Noor" });
        const auto* sent = nav.extras.first().get<SessionTeamMembership>();
        QVERIFY(sent);
        QCOMPARE(sent->leaderId, QStringLiteral("L2"));
    }

    void popupSearchAndPersonalBand()
    {
        PopupWindow window;
        QWidget* anchor = window.anchor;
        TeamContextViewModel team;
        RecordingNavigation nav;
        PopupEntry* entry = showTeamSwitcherPopup(anchor, twoTeams, nav.context(), &team);
        QVERIFY(entry);
        auto* popup = qobject_cast<TeamSwitcherPopup*>(entry->card());

        popup->searchController()->setText(QStringLiteral("zz"));
        QCOMPARE(popup->countText(), QStringLiteral("0"));
        QVERIFY(popup->showsNoMatch());
        QVERIFY(popup->rows().isEmpty());
        QVERIFY(popup->personalBand());
        popup->searchController()->setText(QStringLiteral("north"));
        QCOMPARE(popup->rows().size(), 1);
        QVERIFY(!popup->showsNoMatch());

        // Already personal: the band says so and does nothing.
        TeamSwitcherPersonalBand* band = popup->personalBand();
        QCOMPARE(band->statusText(), QStringLiteral("Currently active"));
        QTest::mouseClick(band, Qt::LeftButton);
        QVERIFY(nav.locations.isEmpty());

        // The current mark follows the notifier while the popup is open.
        team.setCurrentTeam(QStringLiteral("L1"), twoTeams.first());
        band = popup->personalBand();
        QCOMPARE(band->statusText(), QStringLiteral("Switch to your personal account"));
        QVERIFY(popup->rows().first()->isCurrent());
        QTest::mouseClick(band, Qt::LeftButton);
        QCOMPARE(nav.locations, QStringList { "/switching?target=your%20account" });
        QVERIFY(!nav.extras.first().hasValue());
    }

    void aSecondSwitchWithinTheGuardIsIgnored()
    {
        PopupWindow window;
        QWidget* anchor = window.anchor;
        TeamContextViewModel team;
        RecordingNavigation nav;
        auto* first = qobject_cast<TeamSwitcherPopup*>(
            showTeamSwitcherPopup(anchor, twoTeams, nav.context(), &team)->card());
        QTest::mouseClick(first->rows().at(0), Qt::LeftButton);
        auto* second = qobject_cast<TeamSwitcherPopup*>(
            showTeamSwitcherPopup(anchor, twoTeams, nav.context(), &team)->card());
        QTest::mouseClick(second->rows().at(1), Qt::LeftButton);
        QCOMPARE(nav.locations.size(), 1);
    }

    void aFailingNavigationReachesTheErrorHook()
    {
        PopupWindow window;
        QWidget* anchor = window.anchor;
        TeamContextViewModel team;
        QStringList reported;
        setAsyncErrorHook(
            [&](const QString& error, const QString&, std::exception_ptr) { reported << error; });
        NavigationContext context = RecordingNavigation().context();
        context.mounted = [] { return true; };
        context.go = [](const QString&, const RouteExtra&) { throw std::runtime_error("no route"); };
        PopupEntry* entry = showTeamSwitcherPopup(anchor, twoTeams, context, &team);
        QPointer<PopupEntry> ref(entry);
        QTest::mouseClick(qobject_cast<TeamSwitcherPopup*>(entry->card())->rows().at(1), Qt::LeftButton);
        setAsyncErrorHook({});
        QVERIFY(!ref || ref->isFinished());
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains(QStringLiteral("no route")));
    }

    void installedPillOpensThePopupUnderItself()
    {
        WindowManager::setInstance(std::make_shared<MemoryWindowManager>());
        const ShellSlots saved = ShellSlots::instance();
        installTeamAndScopeSlots();
        TeamContextViewModel::instance().setAvailableTeams(twoTeams);
        QWidget window;
        window.resize(1200, 700);
        OverlayHost::install(&window);
        auto* bar = new DesktopMainPaneTopBar(nullptr, &window);
        bar->setGeometry(0, 0, 1200, 52);
        window.show();
        auto* pill = window.findChild<TeamPill*>();
        QVERIFY(pill);
        QTRY_VERIFY(pill->isVisible() && pill->width() > 0);
        QCOMPARE(pill->labelText(), QStringLiteral("Working for: "));
        QTest::mouseClick(pill, Qt::LeftButton);
        auto* popup = window.findChild<TeamSwitcherPopup*>();
        QVERIFY(popup);
        QCOMPARE(popup->rows().size(), 2);
        const QRect pillRect(pill->mapTo(&window, QPoint(0, 0)), pill->size());
        auto* entry = window.findChild<PopupEntry*>();
        QTRY_VERIFY(entry->isSettled());
        QCOMPARE(entry->cardGeometry().top(), pillRect.bottom() + 1 + 4);
        QVERIFY(std::abs(entry->cardGeometry().center().x() - pillRect.center().x()) <= 1);
        QCOMPARE(ShellSlots::instance().scopeMenuColumn ? true : false, true);
        TeamContextViewModel::instance().setAvailableTeams({});
        ShellSlots::instance() = saved;
    }

    // The search is the popup's first stop: what is typed right after it
    // opens, by a click or from the keyboard, goes into the search.
    void typingRightAfterThePopupOpensSearches_data()
    {
        QTest::addColumn<QString>("open");
        QTest::newRow("click") << "click";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Space") << "Space";
    }
    void typingRightAfterThePopupOpensSearches()
    {
        QFETCH(QString, open);
        WindowManager::setInstance(std::make_shared<MemoryWindowManager>());
        const ShellSlots saved = ShellSlots::instance();
        installTeamAndScopeSlots();
        TeamContextViewModel::instance().setAvailableTeams(twoTeams);
        QWidget window;
        window.resize(1200, 700);
        OverlayHost::install(&window);
        auto* bar = new DesktopMainPaneTopBar(nullptr, &window);
        bar->setGeometry(0, 0, 1200, 52);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* pill = window.findChild<TeamPill*>();
        QVERIFY(pill);
        QTRY_VERIFY(pill->isVisible() && pill->width() > 0);
        if (open == u"click") {
            QTest::mouseClick(pill, Qt::LeftButton);
        } else {
            pill->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), pill);
            QTest::keyClick(pill, open == u"Enter" ? Qt::Key_Return : Qt::Key_Space);
        }
        TeamSwitcherPopup* popup = nullptr;
        QTRY_VERIFY((popup = window.findChild<TeamSwitcherPopup*>()) != nullptr);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClicks(focus, QStringLiteral("north"));
        QCOMPARE(popup->searchController()->text(), QStringLiteral("north"));
        QCOMPARE(popup->rows().size(), 1);
        TeamContextViewModel::instance().setAvailableTeams({});
        ShellSlots::instance() = saved;
    }

    void popupNeedsAnAnchorOnScreen()
    {
        QWidget window;
        window.resize(800, 600);
        OverlayHost::install(&window);
        auto* hidden = new QWidget(&window);
        hidden->hide();
        window.show();
        QCOMPARE(showTeamSwitcherPopup(nullptr, twoTeams), nullptr);
        QCOMPARE(showTeamSwitcherPopup(hidden, twoTeams), nullptr);
        QCOMPARE(OverlayHost::of(&window)->entries().size(), 0);
    }

    void modalCardsAndChoices()
    {
        TeamContextViewModel team;
        team.setCurrentTeam(QStringLiteral("L2"), twoTeams.at(1));
        TeamSwitchModal modal(twoTeams, &team);
        modal.resize(420, 700);
        modal.show();
        QSignalSpy chosen(&modal, &TeamSwitchModal::teamChosen);
        QSignalSpy personal(&modal, &TeamSwitchModal::personalChosen);
        QSignalSpy closed(&modal, &TeamSwitchModal::closeRequested);
        const auto cards = modal.cards();
        QCOMPARE(cards.size(), 2);
        QVERIFY(!cards.at(0)->isCurrent());
        QVERIFY(cards.at(1)->isCurrent());
        QTest::mouseClick(cards.at(1), Qt::LeftButton);
        QCOMPARE(chosen.size(), 0);
        QTest::mouseClick(cards.at(0), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<SessionTeamMembership>().leaderId, QStringLiteral("L1"));
        // Unlike the popup, the personal card is always tappable.
        QTest::mouseClick(modal.personalCard(), Qt::LeftButton);
        QCOMPARE(personal.size(), 1);
        QTest::mouseClick(modal.closeButton(), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);

        modal.searchController()->setText(QStringLiteral("nobody"));
        QVERIFY(modal.cards().isEmpty());
        QVERIFY(modal.showsNoMatch());
        QVERIFY(modal.personalCard()->isVisible());
    }

    void modalSheetClosesBeforeTheSwitch()
    {
        QWidget window;
        window.resize(600, 800);
        OverlayHost::install(&window);
        window.show();
        RecordingNavigation nav;
        bool sheetOpenWhenSwitched = true;
        NavigationContext context = nav.context();
        const auto record = context.go;
        context.go = [&, record](const QString& location, const RouteExtra& extra) {
            auto* entry = window.findChild<SheetEntry*>();
            sheetOpenWhenSwitched = entry && !entry->isFinished();
            record(location, extra);
        };
        showTeamSwitchModal(&window, twoTeams, context);
        QTRY_VERIFY(window.findChild<TeamSwitchModal*>());
        auto* modal = window.findChild<TeamSwitchModal*>();
        QTRY_VERIFY(modal->cards().size() == 2);
        QTRY_VERIFY(modal->cards().at(1)->isVisible());
        QTest::mouseClick(modal->cards().at(1), Qt::LeftButton);
        QTRY_COMPARE(nav.locations, QStringList { "/switching?target=Noor" });
        QVERIFY(!sheetOpenWhenSwitched);
    }

    void selectorPageSetsTheTeamThenGoesToMemberHome()
    {
        TeamContextViewModel team;
        SessionContext session;
        SessionTeamMembership primary = twoTeams.at(1);
        primary.isPrimary = true;
        session.teamMemberships = QList<SessionTeamMembership> { twoTeams.first(), primary };
        TeamSelectorPage page(session, &team);
        RecordingNavigation nav;
        page.setNavigationContext(nav.context());
        page.resize(600, 800);
        page.show();
        QCOMPARE(page.cards().size(), 2);
        QVERIFY(!page.showsEmptyState());
        QTest::mouseClick(page.cards().at(1), Qt::LeftButton);
        QCOMPARE(team.leaderId(), std::optional<QString>(QStringLiteral("L2")));
        QCOMPARE(_prefs->getString(TeamContextViewModel::lastLeaderIdKey),
            std::optional<QString>(QStringLiteral("L2")));
        QCOMPARE(nav.locations, QStringList { "/team-member-home" });
    }

    void selectorCardsShowKeyboardFocus()
    {
        TeamContextViewModel team;
        SessionContext session;
        session.teamMemberships = twoTeams;
        TeamSelectorPage page(session, &team);
        page.resize(600, 800);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        TeamSelectorCard* first = page.cards().at(0);
        page.cards().at(1)->setFocus(Qt::MouseFocusReason);
        QVERIFY(!page.cards().at(1)->showsFocus());
        QVERIFY(!drawsFocusRing(page.cards().at(1)));
        // Tab walks the cards, each showing the kit's ring (as the other
        // controls' 2 px ring, not a border of its own).
        QTest::keyClick(page.cards().at(1), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        QVERIFY(first->showsFocus());
        QVERIFY(drawsFocusRing(first));
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page.cards().at(1));
        QVERIFY(!first->showsFocus());
        QVERIFY(!drawsFocusRing(first));
        QVERIFY(page.cards().at(1)->showsFocus());
        QVERIFY(drawsFocusRing(page.cards().at(1)));
        // Focus from a click shows no ring.
        QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(300, 4)); // the last input is the pointer
        first->setFocus(Qt::TabFocusReason);
        QVERIFY(!first->showsFocus());
        QVERIFY(!drawsFocusRing(first));
    }

    // Arrived from the keyboard (Enter on the sign-in form), the picker
    // shows the first team focused with its ring, and Enter picks it; focus
    // that stands elsewhere in the window stays there.
    void theSelectorStartsOnTheFirstTeam_data()
    {
        QTest::addColumn<int>("focusAt"); // 0: nowhere, 1: on the holder, 2: a field
        QTest::newRow("focus lost with the page before") << 0;
        QTest::newRow("focus on the route holding the picker") << 1;
        QTest::newRow("focus in a field of the window") << 2;
    }
    void theSelectorStartsOnTheFirstTeam()
    {
        QFETCH(int, focusAt);
        const bool focusElsewhere = focusAt == 2;
        TeamContextViewModel team;
        SessionContext session;
        session.teamMemberships = twoTeams;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        column->addWidget(field);
        window.resize(600, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(field, Qt::Key_Return); // the last input is a key
        // The route holds a stack of faces that holds the picker.
        auto* holder = new QWidget;
        auto* faces = new QWidget(holder);
        (new QVBoxLayout(holder))->addWidget(faces);
        auto* holderColumn = new QVBoxLayout(faces);
        column->addWidget(holder);
        holder->show();
        if (!focusElsewhere)
            field->hide(); // the page before goes, and the focus with it
        if (focusAt == 1)
            holder->setFocus(Qt::OtherFocusReason);
        auto* page = new TeamSelectorPage(session, &team);
        RecordingNavigation nav;
        page->setNavigationContext(nav.context());
        holderColumn->addWidget(page);
        page->show();
        TeamSelectorCard* first = page->cards().at(0);
        if (focusElsewhere) {
            QCOMPARE(QApplication::focusWidget(), field);
            return;
        }
        QCOMPARE(QApplication::focusWidget(), first);
        QVERIFY(drawsFocusRing(first));
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(team.leaderId(), std::optional<QString>(QStringLiteral("L1")));
    }

    void selectorPageWithoutTeamsOrMountDoesNotNavigate()
    {
        TeamContextViewModel team;
        TeamSelectorPage empty(SessionContext {}, &team);
        QVERIFY(empty.showsEmptyState());
        QVERIFY(empty.cards().isEmpty());

        SessionContext session;
        session.teamMemberships = twoTeams;
        TeamSelectorPage page(session, &team);
        RecordingNavigation nav;
        nav.mounted = false;
        page.setNavigationContext(nav.context());
        page.select(twoTeams.first());
        QCOMPARE(team.leaderId(), std::optional<QString>(QStringLiteral("L1")));
        QVERIFY(nav.locations.isEmpty());
    }
};

VESK_TEST_MAIN(TestTeamSwitching)
#include "tst_team_switching.moc"
