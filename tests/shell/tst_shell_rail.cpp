#include "account_state/team_context_view_model.h"
#include "focus_ring_probe.h"
#include "navigation/router.h"
#include "navigation/shell_mode.h"
#include "platform/memory_preferences_store.h"
#include "platform/memory_window_manager.h"
#include "shell/left_rail.h"
#include "shell/right_tooltip.h"
#include "test_environment.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/overlays/overlay_surface.h"
#include "ui/style/app_theme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QtTest>

namespace {

void hover(QWidget* widget, bool inside)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    if (inside) {
        QEnterEvent enter(at, widget->mapToGlobal(at), widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &enter);
        QHoverEvent hoverIn(QEvent::HoverEnter, at, widget->mapToGlobal(at), QPointF(-1, -1));
        QCoreApplication::sendEvent(widget, &hoverIn);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
        QHoverEvent hoverOut(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), at);
        QCoreApplication::sendEvent(widget, &hoverOut);
    }
}

// Whether `widget` draws the kit's focus ring when it paints now.

RightTooltip* tooltipOf(QWidget* widget)
{
    return widget->findChild<RightTooltip*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

class TestShellRail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WindowManager::setInstance(std::make_shared<MemoryWindowManager>()); }

    void selectedMode_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("mode"); // -1: none
        QTest::newRow("accounts belong to setup") << "/settings/accounts" << int(ShellMode::setup);
        QTest::newRow("chat home is a conversation") << "/chat-home" << int(ShellMode::conversation);
        QTest::newRow("dashboard") << "/dashboard?x=1" << int(ShellMode::dashboard);
        QTest::newRow("privacy settings") << "/settings/privacy" << int(ShellMode::settings);
        QTest::newRow("no mode") << "/nowhere-known" << -1;
    }
    void selectedMode()
    {
        QFETCH(QString, location);
        QFETCH(int, mode);
        LeftRail rail;
        rail.setLocation(location);
        QCOMPARE(rail.selectedMode(), mode < 0 ? std::nullopt : std::optional(ShellMode(mode)));
    }

    void tooltipOnlyAfterResting()
    {
        LeftRail rail;
        rail.resize(LeftRail::railWidth, 700);
        rail.show();
        QWidget* dashboard = rail.iconFor(ShellMode::dashboard);
        QWidget* conversation = rail.iconFor(ShellMode::conversation);
        RightTooltip* first = tooltipOf(dashboard);
        RightTooltip* second = tooltipOf(conversation);
        QVERIFY(first && second);
        QCOMPARE(second->message(), QStringLiteral("New conversation"));
        // Passing over the first icon on the way to the second.
        hover(dashboard, true);
        QTest::qWait(150); // passing over: shorter than the tooltip's delay
        hover(dashboard, false);
        hover(conversation, true);
        QTest::qWait(RightTooltip::delayMs - 100);
        QVERIFY(!first->isShowing());
        QVERIFY(!second->isShowing());
        QTRY_VERIFY(second->isShowing());
        QVERIFY(!first->isShowing());
        // The bubble sits right of the icon, at its height.
        const QRect icon(conversation->mapToGlobal(QPoint(0, 0)), conversation->size());
        const QRect bubble(second->bubble()->mapToGlobal(QPoint(0, 0)), second->bubble()->size());
        QCOMPARE(bubble.left(), icon.right() + 1 + 8);
        QVERIFY(qAbs(bubble.center().y() - icon.center().y()) <= 1);
        QVERIFY(second->bubble()->testAttribute(Qt::WA_TransparentForMouseEvents));
        hover(conversation, false);
        QVERIFY(!second->isShowing());
    }

    void topBarTooltipsAreTheRailsBubble()
    {
        KitTooltip::installForToolTips();
        QWidget window;
        window.resize(800, 400);
        auto* rail = new LeftRail(&window);
        rail->setGeometry(0, 0, LeftRail::railWidth, 400);
        // A top-bar action: a kit icon button with a plain tooltip.
        auto* action = new ElegantIconButton(KitIcon::settings, QStringLiteral("Toggle console"), &window);
        action->setGeometry(300, 10, 36, 36);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), action->mapToGlobal(QPoint(5, 5)));
        QVERIFY(QCoreApplication::sendEvent(action, &ask));
        QLabel* bubble = KitTooltip::shownToolTipBubble();
        QVERIFY(bubble);
        QCOMPARE(bubble->text(), QStringLiteral("Toggle console"));
        QVERIFY(!QToolTip::isVisible());
        // Below the action, in the rail's look.
        QVERIFY(bubble->y() > action->geometry().bottom());
        QWidget* icon = rail->iconFor(ShellMode::conversation);
        hover(icon, true);
        RightTooltip* railTip = tooltipOf(icon);
        QTRY_VERIFY(railTip->isShowing());
        QCOMPARE(railTip->bubble()->styleSheet(), bubble->styleSheet());
        QCOMPARE(railTip->bubble()->font(), bubble->font());
        hover(icon, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(action, &leave);
        QVERIFY(!KitTooltip::shownToolTipBubble());
    }

    // The rail is one Tab stop; its arrow keys walk its buttons, which show
    // the ring as they get the focus, and Tab leaves from wherever they are.
    void railIsOneTabStopWalkedWithArrows()
    {
        QWidget window;
        auto* column = new QHBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        auto* rail = new LeftRail(&window);
        auto* after = new QLineEdit(&window);
        column->addWidget(before);
        column->addWidget(rail);
        column->addWidget(after);
        window.resize(400, 700);
        rail->setLocation(QStringLiteral("/notifications"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        before->setFocus(Qt::OtherFocusReason);

        // The avatar slot and the update pill are rail buttons too (the pill
        // only while shown).
        const QList<QWidget*> buttons = rail->buttons();
        QCOMPARE(buttons.size(), 8);
        QWidget* avatar = buttons.last();
        QCOMPARE(avatar->metaObject()->className(), "UserAvatarSlot");

        // Tab lands on the selected mode's icon, and the next Tab leaves the rail.
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rail->iconFor(ShellMode::notifications));
        QVERIFY(drawsFocusRing(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), rail->iconFor(ShellMode::notifications));

        // Down walks to the foot, past the hidden update pill, and wraps round.
        const QList<ShellMode> order = { ShellMode::setup, ShellMode::commandCenter, ShellMode::settings };
        for (ShellMode mode : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), rail->iconFor(mode));
            QVERIFY(drawsFocusRing(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), avatar);
        QVERIFY(drawsFocusRing(avatar));
        QTest::keyClick(avatar, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rail->iconFor(ShellMode::dashboard));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), avatar);
        QTest::keyClick(avatar, Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), rail->iconFor(ShellMode::dashboard));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), avatar);

        // Tab leaves from the avatar, and Shift+Tab comes back to it.
        QTest::keyClick(avatar, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), avatar);
        QTest::keyClick(avatar, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), before);

        // Exactly one rail button is in the Tab chain at any time.
        int tabStops = 0;
        for (QWidget* button : buttons)
            tabStops += (button->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        QCOMPARE(tabStops, 1);
    }

    // The avatar's account menu stands beside the rail's foot, 80 pixels
    // from the window's left edge and 24 from its bottom: the display name
    // in 16-pixel bold, then "Sign out" in the error red across the card.
    void accountMenuStandsBesideTheRailsFoot()
    {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* rail = new LeftRail(&window);
        row->addWidget(rail);
        row->addStretch(1);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* avatar = rail->buttons().last();
        QTest::mouseClick(avatar, Qt::LeftButton, Qt::NoModifier, avatar->rect().center());
        OverlaySurface* menu = nullptr;
        QTRY_VERIFY((menu = window.findChild<OverlaySurface*>(QStringLiteral("account-menu"))));
        QTRY_VERIFY(menu->isVisible());
        const QRect card = menu->cardGeometry();
        QCOMPARE(card.left(), 80);
        QCOMPARE(card.bottom() + 1, 700 - 24);
        QVERIFY(card.width() <= 280);
        auto* name = menu->findChild<KitLabel*>(QStringLiteral("account-menu-name"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Account"));
        QCOMPARE(name->textSpec().size, 16.0);
        QCOMPARE(name->textSpec().weight, 700);
        QVERIFY(!menu->findChild<KitLabel*>(QStringLiteral("account-menu-email"))); // no e-mail, no line
        auto* signOut = menu->findChild<QWidget*>(QStringLiteral("account-menu-sign-out"));
        QVERIFY(signOut);
        QCOMPARE(signOut->width(), menu->cardRect().width());
        const QImage image = signOut->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        bool red = false;
        for (int x = int(20 * dpr); x < int(38 * dpr); ++x) {
            const QColor c = image.pixelColor(x, image.height() / 2);
            red = red || (c.red() > 180 && c.green() < 110 && c.blue() < 110);
        }
        QVERIFY2(red, "the 18-pixel icon in the error red");
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!window.findChild<OverlaySurface*>(QStringLiteral("account-menu")) || !menu->isVisible());
    }

    void selectionWinsOverHover()
    {
        LeftRail rail;
        rail.resize(LeftRail::railWidth, 700);
        rail.show();
        rail.setLocation(QStringLiteral("/notifications"));
        QWidget* selected = rail.iconFor(ShellMode::notifications);
        QWidget* other = rail.iconFor(ShellMode::settings);
        hover(selected, true);
        hover(other, true);
        const QColor selectedFill = selected->grab().toImage().pixelColor(2, 16);
        const QColor hoverFill = other->grab().toImage().pixelColor(2, 16);
        QCOMPARE(hoverFill, AppTheme::bgCard(other));
        QVERIFY(selectedFill != hoverFill);
        // The accent at 14 % leans red against the plain card colour.
        QVERIFY(selectedFill.red() - selectedFill.blue() > hoverFill.red() - hoverFill.blue());
    }

    // Setup opens About You, unless the acting member may not see it: then
    // the first setup page the member may open.
    void setupOpensTheFirstSetupPageTheMemberMayOpen_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QStringList>("withheld"); // flags the member lacks
        QTest::addColumn<QString>("landed");
        QTest::newRow("acting for nobody") << false << QStringList() << "/profile/research-context";
        QTest::newRow("member with every flag") << true << QStringList() << "/profile/research-context";
        QTest::newRow("member without research")
            << true << QStringList { "research_view" } << "/profile/playbooks";
        QTest::newRow("member without research, playbooks and memory")
            << true << QStringList { "research_view", "playbook_view", "memory_view" }
            << "/profile/operates-subjects";
    }
    void setupOpensTheFirstSetupPageTheMemberMayOpen()
    {
        QFETCH(bool, member);
        QFETCH(QStringList, withheld);
        QFETCH(QString, landed);
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        const auto plain = [](const RouteState&) -> QWidget* { return new QWidget; };
        RouterOptions options;
        options.initialLocation = QStringLiteral("/dashboard");
        for (const char* path : { "/dashboard", "/profile/research-context", "/profile/playbooks",
                 "/profile/memory", "/profile/operates-subjects" })
            options.routes.push_back(Route::page(QString::fromLatin1(path), plain));
        Router router(std::move(options));
        setAppRouter(&router);
        // Put back even when a check fails.
        struct Restore {
            ~Restore()
            {
                TeamContextViewModel::instance().clearAndNavigateToPersonal();
                setAppRouter(nullptr);
            }
        } restore;
        TeamContextViewModel& team = TeamContextViewModel::instance();
        if (member) {
            TeamMemberPermissions permissions = TeamMemberPermissions::all(true);
            for (const QString& key : withheld)
                permissions.set(*TeamMemberPermissions::flagForKey(key), false);
            SessionTeamMembership membership;
            membership.leaderId = QStringLiteral("L1");
            membership.permissions = permissions;
            team.setCurrentTeam(membership.leaderId, membership);
        }
        LeftRail rail;
        rail.show();
        QWidget* setup = rail.iconFor(ShellMode::setup);
        QTest::keyClick(setup, Qt::Key_Return);
        QCOMPARE(router.currentLocation(), landed);
    }
};

VESK_TEST_MAIN(TestShellRail)
#include "tst_shell_rail.moc"
