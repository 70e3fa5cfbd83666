// The signed-in shell against the local stand-in, driven from the keyboard
// alone: what the Tab chain reaches, that each stop shows where the focus
// is, and where typed text goes.
#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "app/artifact_panel_install.h"
#include "auth/auth_service.h"
#include "features/chat/conversation_page.h"
#include "features/chat/transcript_view.h"
#include "features/dashboard/dashboard_page.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "navigation/shell_mode.h"
#include "shell/app_sidebar.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "shell/page_top_bar.h"
#include "shell/user_avatar_slot.h"
#include "stand_in/stand_in_session.h"
#include "support/back_input.h"
#include "test_environment.h"
#include "ui/composer/floating_composer_host.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/bundled_fonts.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_provider.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

namespace {

QString describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char('#') + w->objectName();
    if (!w->accessibleName().isEmpty())
        text += QStringLiteral(" \"") + w->accessibleName() + QLatin1Char('"');
    QStringList parents;
    for (const QWidget* p = w->parentWidget(); p && parents.size() < 4; p = p->parentWidget())
        parents << QString::fromLatin1(p->metaObject()->className());
    return text + QStringLiteral(" in ") + parents.join(QLatin1Char('<'));
}

QString describeChain(const QList<QWidget*>& stops)
{
    QStringList lines;
    for (const QWidget* stop : stops)
        lines << describe(stop);
    return lines.join(QLatin1Char('\n'));
}

// Whether `widget` draws the kit's focus ring (KitPaint::focusRing) when it
// paints now.
// The window paints at most once per screen refresh: a repaint soon after
// the last frame is painted with the next one.
bool drawsFocusRing(QWidget* widget)
{
    KitPaint::forgetLastFocusRingWidget();
    widget->repaint();
    return QTest::qWaitFor([widget] { return KitPaint::lastFocusRingWidget() == widget; }, 200);
}

} // namespace

class TstShellKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;
    std::unique_ptr<AppWindow> _window;
    std::unique_ptr<MyApp> _root;

    Router* router() const { return appRouter(); }

    QPlainTextEdit* composerField() const
    {
        auto* shell = _window->findChild<DesktopShellV2*>();
        auto* host = shell ? qobject_cast<FloatingComposerHost*>(shell->composerHost()) : nullptr;
        return host ? host->findChild<QPlainTextEdit*>(QStringLiteral("composerField")) : nullptr;
    }

    // The narrow page's drawer button: the shell's own or the page's app bar's.
    QWidget* visibleDrawerButton() const
    {
        auto* shell = _window->findChild<DesktopShellV2*>();
        if (shell && shell->narrowMenuButton()->isVisible())
            return shell->narrowMenuButton();
        for (QWidget* w : _window->findChildren<QWidget*>()) {
            if (w->isVisible() && w->accessibleName() == QStringLiteral("Menu")
                && w->focusPolicy() != Qt::NoFocus)
                return w;
        }
        return nullptr;
    }

    // Tab from the current focus until the chain comes round again (or
    // `limit` presses): the stops in order.
    QList<QWidget*> walkTabChain(int limit = 120)
    {
        QList<QWidget*> stops;
        for (int i = 0; i < limit; ++i) {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from ? from : _window.get(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || (!stops.isEmpty() && now == stops.first()))
                break;
            stops << now;
        }
        return stops;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        runTask(AuthService::instance().initialize());
        runTask(AuthService::instance().signInWithEmail(
            QStringLiteral("owner@vesk.local"), StandInAccounts::defaultPassword));
        QVERIFY(AuthService::instance().currentUser().has_value());
        const std::optional<SessionContext> context = runTask(AuthService::instance().fetchSessionContext());
        QVERIFY(context);
        const QList<SessionTeamMembership> teams = context->memberships();
        if (!teams.isEmpty())
            TeamContextViewModel::instance().setCurrentTeam(teams.first().leaderId, teams.first());
        authState().setAuthenticated(true);
    }
    void init()
    {
        _window = std::make_unique<AppWindow>();
        OverlayHost::setApplicationHost(OverlayHost::install(_window.get()));
        _window->resize(1280, 800);
        _root = std::make_unique<MyApp>(_window.get());
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        QApplication::setActiveWindow(_window.get());
    }
    void cleanup()
    {
        ShellChromeState::instance().setMiddleColumnCollapsed(false);
        applicationArtifactPanel().setVisibility(false);
        _root.reset();
        OverlayHost::setApplicationHost(nullptr);
        _window.reset();
    }
    void cleanupTestCase()
    {
        authState().setAuthenticated(false);
        _session.reset();
    }

    // The rail is one stop of the Tab chain; its arrow keys reach every
    // button, Enter goes where the icon says, and the avatar opens the
    // account menu whose "Sign out" the keyboard reaches too.
    void railAndAccountMenuFromTheKeyboard()
    {
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/dashboard"));
        auto* rail = _window->findChild<LeftRail*>();
        QVERIFY(rail && rail->isVisible());
        const QList<QWidget*> stops = walkTabChain();
        QList<QWidget*> inRail;
        for (QWidget* stop : stops) {
            if (rail->isAncestorOf(stop))
                inRail << stop;
        }
        QVERIFY2(inRail.size() == 1, qPrintable(describeChain(stops)));
        QCOMPARE(inRail.first(), rail->iconFor(ShellMode::dashboard));

        // Land on the rail again and walk it down to the avatar.
        for (int i = 0; i < stops.size() && QApplication::focusWidget() != inRail.first(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), inRail.first());
        QStringList reached;
        for (int i = 0; i < 12 && !qobject_cast<UserAvatarSlot*>(QApplication::focusWidget()); ++i) {
            reached << QApplication::focusWidget()->accessibleName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        }
        QCOMPARE(reached,
            (QStringList {
                "Dashboard", "New conversation", "Notifications", "Setup", "Command Center", "Settings" }));
        auto* avatar = qobject_cast<UserAvatarSlot*>(QApplication::focusWidget());
        QVERIFY(avatar);

        // Enter on an icon goes to its page.
        QTest::keyClick(avatar, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rail->iconFor(ShellMode::settings));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/settings/privacy"));

        // Space on the avatar opens the account menu; Tab reaches "Sign out".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), avatar);
        QTest::keyClick(avatar, Qt::Key_Space);
        QTRY_VERIFY(OverlayHost::application()->topEntry());
        OverlayEntry* menu = OverlayHost::application()->topEntry();
        QTRY_VERIFY(menu->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == menu);
        for (int i = 0; i < 4 && QApplication::focusWidget()->accessibleName() != QStringLiteral("Sign out");
             ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Sign out"));
        QVERIFY(menu->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!OverlayHost::application()->topEntry());
    }

    // With a conversation and the document panel open, every Tab stop is on
    // screen and shows where the focus is: the kit's ring, or the caret of a
    // text field. The same with the conversation list collapsed, whose rows
    // then leave the chain.
    void everyTabStopShowsItsFocus_data()
    {
        QTest::addColumn<bool>("listCollapsed");
        QTest::newRow("conversation list shown") << false;
        QTest::newRow("conversation list collapsed") << true;
    }
    void everyTabStopShowsItsFocus()
    {
        QFETCH(bool, listCollapsed);
        router()->go(QStringLiteral("/conversation/conv-1"));
        QTRY_VERIFY(_window->findChild<ConversationPage*>());
        // Its messages are in (the presets of an empty conversation are gone).
        QTRY_VERIFY(_window->findChild<QWidget*>(QStringLiteral("transcript"))
            && _window->findChild<QWidget*>(QStringLiteral("transcript"))->isVisible());
        applicationArtifactPanel().setVisibility(true);
        ShellChromeState::instance().setMiddleColumnCollapsed(listCollapsed);
        auto* shell = _window->findChild<DesktopShellV2*>();
        QTRY_COMPARE(shell->middleColumnBox()->width(), listCollapsed ? 0 : 280);
        QTRY_COMPARE(shell->middleColumn()->isVisible(), !listCollapsed);
        // The conversation list fills in after its read; its rows are stops too.
        if (!listCollapsed) {
            QTRY_VERIFY(std::ranges::any_of(shell->middleColumn()->findChildren<QWidget*>(), [](QWidget* w) {
                return w->objectName().startsWith(QStringLiteral("conversation_")) && w->isVisible();
            }));
        }
        const QList<QWidget*> stops = walkTabChain();
        QVERIFY(stops.size() > 5);
        QStringList faults;
        bool sawARecentsRow = false;
        for (QWidget* stop : stops) {
            stop->setFocus(Qt::TabFocusReason);
            // As Tab does: the scroll area holding the stop brings it into view
            // (a long conversation list reaches below the window).
            for (QWidget* p = stop->parentWidget(); p; p = p->parentWidget()) {
                if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                    scroll->ensureWidgetVisible(stop);
                    break;
                }
            }
            const QString name = describe(stop);
            sawARecentsRow |= stop->objectName().startsWith(QStringLiteral("conversation_"));
            // A scroll area is drawn by its opaque viewport, which leaves it no
            // visible region of its own.
            const auto* area = qobject_cast<QAbstractScrollArea*>(stop);
            const bool drawn
                = !stop->visibleRegion().isEmpty() || (area && !area->viewport()->visibleRegion().isEmpty());
            if (!drawn
                || !_window->rect().contains(QRect(stop->mapTo(_window.get(), QPoint()), stop->size()))) {
                faults << QStringLiteral("not on screen: ") + name;
                continue;
            }
            if (qobject_cast<QPlainTextEdit*>(stop) || qobject_cast<QLineEdit*>(stop))
                continue; // the caret shows
            if (!drawsFocusRing(stop))
                faults << QStringLiteral("no ring: ") + name;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(sawARecentsRow, !listCollapsed);
    }

    // A new conversation, from the rail or the sidebar, starts with the
    // caret in the composer: typing goes there at once.
    void newConversationPutsTheCaretInTheComposer_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("rail") << "rail";
        QTest::newRow("sidebar") << "sidebar";
    }
    void newConversationPutsTheCaretInTheComposer()
    {
        QFETCH(QString, from);
        router()->go(QStringLiteral("/conversation/conv-1"));
        QTRY_VERIFY(_window->findChild<ConversationPage*>());
        QPlainTextEdit* field = composerField();
        QVERIFY(field);
        field->clear();
        QWidget* button = nullptr;
        if (from == QStringLiteral("rail"))
            button = _window->findChild<LeftRail*>()->iconFor(ShellMode::conversation);
        else
            button = _window->findChild<AppSidebar*>()->newChatButton();
        QVERIFY(button && button->isVisible());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/unified-home"));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("plan"));
        QCOMPARE(field->toPlainText(), QStringLiteral("plan"));
        field->clear();
    }

    // Ctrl+Shift+D steps the theme (system, light, dark, system) from every
    // page of the wide shell, wherever the focus is: on the page's first
    // stop, in the composer, or nowhere at all once the focused control
    // went away with the page that held it.
    void darkModeKeysCycleTheThemeFromEveryPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("focus");
        // The composer shows on the first three only.
        const QStringList paths { "/dashboard", "/tasks", "/conversation/conv-1", "/notifications",
            "/settings/privacy", "/settings/notifications" };
        for (qsizetype i = 0; i < paths.size(); ++i) {
            for (const char* focus : { "first stop", "composer", "lost" }) {
                if (i >= 3 && QByteArrayView(focus) == "composer")
                    continue;
                QTest::addRow("%s, %s", qPrintable(paths[i]), focus)
                    << paths[i] << QString::fromLatin1(focus);
            }
        }
    }
    void darkModeKeysCycleTheThemeFromEveryPage()
    {
        QFETCH(QString, path);
        QFETCH(QString, focus);
        ThemeProvider& theme = ThemeProvider::instance();
        const ThemeMode before = theme.themeMode();
        auto* shell = _window->findChild<DesktopShellV2*>();
        QVERIFY(shell);
        router()->go(path);
        QTRY_COMPARE(router()->currentLocation(), path);
        QTRY_VERIFY(shell->showsChrome());
        if (focus == u"first stop") {
            QTest::keyClick(
                QApplication::focusWidget() ? QApplication::focusWidget() : _window.get(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget());
        } else if (focus == u"composer") {
            QPlainTextEdit* field = composerField();
            QVERIFY(field);
            QTRY_VERIFY(field->isVisible());
            field->setFocus(Qt::MouseFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), field);
        } else {
            // What a focused control that is deleted leaves behind.
            QTest::keyClick(
                QApplication::focusWidget() ? QApplication::focusWidget() : _window.get(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget());
            QApplication::focusWidget()->clearFocus();
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : _window.get();
        QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(theme.themeMode(), ThemeProvider::cycledFrom(before, ThemeProvider::systemPrefersDark()));
        theme.setThemeMode(before);
    }

    // Back in the top bar from the keyboard goes back and hands the focus to
    // the page shown again (its first control), not to the top bar's first
    // button once Back itself hides.
    void topBarBackHandsTheFocusToThePageShown()
    {
        router()->go(QStringLiteral("/dashboard"));
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/dashboard"));
        router()->push(QStringLiteral("/tasks")); // result not awaited
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/tasks"));
        auto* bar = _window->findChild<PageTopBar*>();
        QVERIFY(bar);
        QWidget* back = bar->backButton();
        QTRY_VERIFY(back->isVisible());
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Return);
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/dashboard"));
        QTRY_VERIFY(!back->isVisible());
        DashboardPage* page = nullptr;
        QTRY_VERIFY((page = _window->findChild<DashboardPage*>()) && page->isVisible());
        QTest::qWait(50); // the page that left goes on a later turn
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused && page->isAncestorOf(focused), qPrintable(describe(focused)));
    }

    // A conversation opened from another page goes back to it on every
    // back entry, from the transcript (which reads Left itself) and from the
    // composer's field below the page: narrow through the page's own
    // header's step, wide through the router's.
    void narrowConversationGoesBackOnTheBackKeys_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("input");
        for (const int width : { 800, 1280 }) {
            for (const char* from : { "transcript", "composer" }) {
                for (const QString& input : back_input::names())
                    QTest::addRow("%d, %s, %s", width, from, qPrintable(input))
                        << width << QString::fromLatin1(from) << input;
            }
        }
    }
    void narrowConversationGoesBackOnTheBackKeys()
    {
        QFETCH(int, width);
        QFETCH(QString, from);
        QFETCH(QString, input);
        _window->resize(width, width > 800 ? 800 : 700);
        // Opened from another page, as from Recents.
        router()->go(QStringLiteral("/tasks"));
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/tasks"));
        router()->go(QStringLiteral("/conversation/conv-1"));
        ConversationPage* page = nullptr;
        QTRY_VERIFY((page = _window->findChild<ConversationPage*>()) && page->isVisible());
        QTRY_COMPARE(page->showsHeader(), width <= 800);
        QWidget* target = nullptr;
        if (from == u"composer") {
            target = composerField();
        } else {
            target = page->chatView()->transcript();
        }
        QVERIFY(target);
        QTRY_VERIFY(target->isVisible());
        target->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        if (input == u"Back key")
            QTest::keyClick(target, Qt::Key_Back);
        else if (input == u"mouse back")
            back_input::send(input, page->chatView()->transcript()->viewport());
        else
            QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/tasks"));
    }

    // On a narrow window the drawer opens over the page; once it closes,
    // the first text typed goes into the field that shows the caret.
    void typingAfterTheNarrowDrawerGoesToTheField()
    {
        _window->resize(460, 800);
        router()->go(QStringLiteral("/unified-home"));
        auto* shell = _window->findChild<DesktopShellV2*>();
        QVERIFY(shell);
        QTRY_VERIFY(!shell->showsChrome());
        QPlainTextEdit* field = composerField();
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        field->clear();
        field->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), field);

        QWidget* menu = nullptr;
        QTRY_VERIFY((menu = visibleDrawerButton()) != nullptr);
        QTest::mouseClick(menu, Qt::LeftButton);
        QTRY_VERIFY(OverlayHost::application()->topEntry());
        OverlayEntry* drawer = OverlayHost::application()->topEntry();
        QTRY_VERIFY(drawer->isSettled());
        // The drawer has the focus; the composer is hidden under it.
        QVERIFY(drawer == QApplication::focusWidget() || drawer->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!field->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!OverlayHost::application()->topEntry());
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused == field, qPrintable(describe(focused)));
        QTest::keyClicks(focused, QStringLiteral("hello"));
        QCOMPARE(field->toPlainText(), QStringLiteral("hello"));
        field->clear();
    }

    // Under the zoom the composer's placeholder (drawn with the font of the
    // field's viewport) scales with the field's text, with the client's own
    // faces loaded as the running client has them. Last: the faces stay.
    void theComposersPlaceholderFollowsTheZoom_data()
    {
        QTest::addColumn<int>("steps"); // Ctrl+= (positive) or Ctrl+- presses
        QTest::newRow("0.6") << -4;
        QTest::newRow("2.0") << 10;
    }
    void theComposersPlaceholderFollowsTheZoom()
    {
        QFETCH(int, steps);
        QVERIFY(AppTheme::loadInterfaceFonts());
        router()->go(QStringLiteral("/dashboard"));
        QTRY_COMPARE(router()->currentLocation(), QStringLiteral("/dashboard"));
        QPlainTextEdit* field = composerField();
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        const int plain = field->font().pixelSize();
        QCOMPARE(field->viewport()->font().pixelSize(), plain);
        const auto resetZoom = qScopeGuard([] { ZoomProvider::instance().reset(); });
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(field, steps > 0 ? Qt::Key_Equal : Qt::Key_Minus, Qt::ControlModifier);
        const qreal factor = 1.0 + 0.1 * steps;
        QTRY_COMPARE(field->font().pixelSize(), int(std::lround(plain * factor)));
        QCOMPARE(field->viewport()->font().pixelSize(), field->font().pixelSize());
    }
};

VESK_TEST_MAIN(TstShellKeyboard)
#include "tst_shell_keyboard.moc"
