// Back, every way of asking for it, against the local stand-in through the
// application's own router and shell: from each page the rail, the menus and
// the drawer reach (at both widths) and from pages opened from a list, the
// top bar's or the app bar's arrow, Alt+Left, the Back key and the mouse's
// back button all land on the page the current one was opened from, or all
// stay where no Back is offered; never on the sign-in page, an error page or
// an access error. Each page shows one bar, never a second one of its own
// under the shell's, and at every zoom one bar with its title, a back arrow
// and no control under the window's caption buttons. Escape is never a back
// step on any of them.
#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "app_window_fixture.h"
#include "auth/auth_service.h"
#include "auth/navigation_context.h"
#include "auth/permission_utils.h"
#include "auth/role_based_navigation.h"
#include "data/chat/recent_conversations.h"
#include "features/chat/transcript_view.h"
#include "features/contacts/contacts_page_view_model.h"
#include "features/contacts/contacts_pages.h"
#include "features/dashboard/ccc_page.h"
#include "features/dashboard/mobile_home_page.h"
#include "features/inbox/inbox_pages.h"
#include "features/onboarding/areas_picker.h"
#include "features/onboarding/module_picker_page.h"
#include "features/onboarding/onboarding_pages.h"
#include "features/onboarding/walker_page.h"
#include "features/onboarding/walker_view_model.h"
#include "navigation/back_step.h"
#include "navigation/menu_sections.h"
#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "navigation/shell_chrome_state.h"
#include "navigation/shell_mode.h"
#include "net/dio_client.h"
#include "shell/app_drawer.h"
#include "shell/app_scaffold.h"
#include "shell/artifact_panel_place.h"
#include "shell/left_rail.h"
#include "shell/menu_list_column.h"
#include "shell/mobile_rail.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/page_top_bar.h"
#include "shell/shell_composer_slot.h"
#include "shell/windows_caption_overlay.h"
#include "shown_bars.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/chat_cards/entity_link_card.h"
#include "ui/kit/clean_notification_list_item.h"
#include "ui/kit/elegant_list_section_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/markdown/markdown_blocks_view.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_provider.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <limits>

namespace {

// The controls a person takes Back with, in the order the sweep tries them.
const QStringList entryPoints { "arrow", "Alt+Left", "Back key", "mouse back" };

// The controls of the shown bars that lie under the window's caption
// buttons, by name.
QStringList controlsUnderTheCaptionButtons(QWidget* window)
{
    auto* overlay = window->findChild<WindowsCaptionOverlay*>();
    if (!overlay || !overlay->minimizeButton()->isVisible())
        return {};
    const QPoint origin = overlay->minimizeButton()->mapToGlobal(QPoint(0, 0));
    const QRect buttons(origin,
        QPoint(overlay->closeButton()->mapToGlobal(QPoint(0, 0)).x() + overlay->closeButton()->width() - 1,
            origin.y() + overlay->closeButton()->height() - 1));
    QStringList under;
    for (QWidget* bar : shown::bars(window)) {
        if (!bar->isVisible())
            continue;
        for (QWidget* control : bar->findChildren<QWidget*>()) {
            if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus || control->width() <= 0)
                continue;
            const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
            if (at.intersects(buttons))
                under << (control->accessibleName().isEmpty()
                        ? QString::fromLatin1(control->metaObject()->className())
                        : control->accessibleName());
        }
    }
    return under;
}

// What the window shows that a person must never meet on Back: the
// sign-in page, a page that could not be shown, an access error.
QString forbiddenSight(QWidget* window, const QString& location)
{
    if (trailStartsAfreshAt(location) && location.startsWith(u"/login"))
        return QStringLiteral("the sign-in page");
    QWidget* page = shown::page(window);
    if (!page)
        return QStringLiteral("no page");
    if (OverlayHost* overlays = OverlayHost::of(window); overlays && !overlays->entries().isEmpty())
        return QStringLiteral("a stacked dialog");
    if (page->objectName() == u"routerErrorPage")
        return QStringLiteral("an error page");
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains(u"Access denied"))
            return QStringLiteral("an access error");
    }
    return {};
}

} // namespace

class TstBackSweep : public QObject, public AppWindowFixture {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

    Router* router() const { return appRouter(); }
    QString here() const { return router() ? router()->currentLocation() : QString(); }

    // The onboarding step's frame the window shows, if any.
    OnboardingChromeShell* shownChrome() const
    {
        for (auto* chrome : _window->findChildren<OnboardingChromeShell*>()) {
            if (chrome->isVisible())
                return chrome;
        }
        return nullptr;
    }

    QString home()
    {
        return RoleBasedNavigation::getHomeRouteSync(NavigationContext::forWidget(_window.get()));
    }

    // The entries the rail's menus and the drawer offer this account (what
    // the menus filter out is never offered); the drawer's as it makes them
    // for the page shown (its Home among them).
    QStringList menuRoutes()
    {
        const AppDrawer drawer(shown::page(_window.get()), router(), [] {});
        QList<MenuSection> sections;
        sections << menu_sections::notificationsMenuSections() << menu_sections::setupMenuSections()
                 << menu_sections::commandCenterMenuSections() << menu_sections::settingsMenuSections(false)
                 << drawer.sections();
        QStringList routes;
        for (const MenuSection& section : filterMenuSectionsByPermission(sections)) {
            for (const MenuItem& item : section.items) {
                if (item.onTap || item.route.isEmpty() || routes.contains(item.route))
                    continue;
                const std::optional<QString> needed = PermissionUtils::getRequiredPermission(item.route);
                if (needed && !PermissionUtils::hasPermission(*needed))
                    continue;
                routes << item.route;
            }
        }
        return routes;
    }

    // Goes to `location` as a rail or menu entry does and waits for its
    // page; the location it settled on (after its redirects), or "" when
    // nothing showed.
    QString visit(const QString& location)
    {
        router()->go(location);
        QTest::qWait(0);
        if (!QTest::qWaitFor([this] { return shown::page(_window.get()) != nullptr; }, 2000))
            return {};
        settle();
        return here();
    }

    // The visible page of type T in the window, if any.
    template<typename T> T* shownOf() const
    {
        for (T* page : _window->findChildren<T*>()) {
            if (page->isVisible())
                return page;
        }
        return nullptr;
    }

    // Walks the new leader's onboarding in the window, as the stand-in's walk
    // answers it, step by step on the pages the router shows, up to the
    // completion page and its "Open dashboard"; where the walk stopped
    // otherwise, one line.
    QString walkOnboardingToDashboard()
    {
        const auto answer = [](Json outputs) {
            SubstepResult result;
            result.editedOutputs = std::move(outputs);
            return result;
        };
        QString last;
        QStringList passed;
        int sameFor = 0;
        for (int turn = 0; turn < 400; ++turn) {
            QTest::qWait(20);
            const QString at = here();
            sameFor = at == last ? sameFor + 1 : 0;
            if (at != last)
                passed << at;
            last = at;
            if (sameFor > 250)
                return QStringLiteral("the walk stayed on ") + at;
            if (auto* complete = shownOf<OnboardingCompletePage>()) {
                for (const char* step :
                    { "/onboarding/walker", "/onboarding/module-picker", "/onboarding/team-invites" }) {
                    if (!passed.contains(QString::fromLatin1(step)))
                        return QStringLiteral("the walk passed over %1: %2").arg(step, passed.join(u" -> "));
                }
                settle();
                QTest::mouseClick(complete->openDashboardButton(), Qt::LeftButton);
                if (!QTest::qWaitFor([this] { return !here().startsWith(u"/onboarding"); }, 3000))
                    return QStringLiteral("\"Open dashboard\" stayed on ") + here();
                settle();
                return {};
            }
            if (auto* picker = shownOf<ModulePickerPage>()) {
                if (!picker->busy() && picker->card()->model()->state().load.isSettled())
                    picker->card()->proceed();
                continue;
            }
            if (auto* invites = shownOf<TeamInvitesPage>()) {
                if (invites->card()->skipButton()->isVisible())
                    QTest::mouseClick(invites->card()->skipButton(), Qt::LeftButton);
                continue;
            }
            auto* walker = shownOf<OnboardingWalkerPage>();
            WalkerViewModel* model = walker ? walker->viewModel() : nullptr;
            if (!model || model->state().busy || model->view() != WalkerView::substep)
                continue;
            if (!model->state().reviews.isEmpty()) {
                model->reviewsResolved();
                continue;
            }
            const WalkerCurrentSubstep* substep = model->currentSubstep();
            if (!substep)
                continue;
            const QString module = substep->moduleId;
            if (model->rendering() && model->rendering()->rendering == walker::Rendering::unknownBanner)
                model->skipUnknown();
            else if (module == u"brand")
                model->commit(answer(Json { { "picked", "Playful" } }));
            else if (module == u"focus")
                model->commit(answer(Json { { "picked", Json::array({ "Newsletter" }) } }));
            else if (module == u"story")
                model->commit(answer(Json { { "text", "We bake bread; our goal is a newsletter." } }));
            else if (module == u"goals")
                model->commit(answer(Json { { "goalSpec", { { "name", "Grow" } } }, { "accepted", true } }));
            else if (module == u"payments")
                model->commit(answer(Json { { "apiKey", "rzp_test_1" } }));
            else if (module == u"menu")
                model->commit(answer(Json { { "fileName", "menu.pdf" }, { "size", 2048 } }));
            // The walker hands over to the module picker (its page shows a
            // moment later, under load): only a step that stays is unknown.
            else if (sameFor > 100)
                return QStringLiteral("a step the walk does not know: ") + module;
        }
        return QStringLiteral("the walk did not end, at ") + here();
    }

    void fire(const QString& entry)
    {
        QWidget* window = _window.get();
        if (entry == u"arrow") {
            if (QWidget* arrow = shown::backArrow(window))
                QTest::mouseClick(arrow, Qt::LeftButton);
            return;
        }
        if (entry == u"mouse back") {
            // The window's native window reads the button, before whatever
            // lies under the pointer.
            QWidget* page = shown::page(window);
            QTest::mouseClick(
                window->windowHandle(), Qt::BackButton, {}, page->mapTo(window, page->rect().center()));
            return;
        }
        // A person presses the key on what they see: once the page that
        // opened has taken the focus from the page it covers, or nothing has.
        (void)QTest::qWaitFor(
            [] {
                const QWidget* focus = QApplication::focusWidget();
                return !focus || focus->isVisible();
            },
            1000);
        settle();
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && focus->window() == window ? focus : window;
        if (entry == u"Alt+Left")
            QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::keyClick(target, Qt::Key_Back);
    }

    // From `from` to `to` (a go, or `open` run on `to`'s page), then each
    // entry point once: where Back is offered every entry lands on `from`,
    // else every entry stays. What went wrong, one line each.
    QStringList sweepOne(const QString& from, const QString& to, const std::function<QString()>& open = {})
    {
        QStringList faults;
        QStringList outcomes;
        bool anyOffered = false;
        bool anyStayed = false;
        QString start;
        for (const QString& entry : entryPoints) {
            // Landed back, the person is where the next entry starts from.
            if (start.isEmpty() || here() != start)
                start = visit(from);
            if (start.isEmpty())
                return { from + QStringLiteral(": nothing showed") };
            const QString opened = open ? open() : visit(to);
            if (opened.isEmpty() || opened == start)
                return {}; // not a page of its own for this account (redirected home)
            const QString before = forbiddenSight(_window.get(), opened);
            if (!before.isEmpty())
                faults << QStringLiteral("%1 (from %2) shows %3").arg(opened, start, before);
            settle();
            // A page's own bar (and its title) is laid out a moment after
            // the page shows.
            const bool offered
                = QTest::qWaitFor([this] { return shown::backArrow(_window.get()) != nullptr; }, 150);
            if (entry == entryPoints.first()) {
                (void)QTest::qWaitFor(
                    [this] {
                        return shown::barCount(_window.get()) == 1
                            && !shown::barTitle(_window.get()).isEmpty();
                    },
                    300);
                if (const int bars = shown::barCount(_window.get()); bars != 1)
                    faults << QStringLiteral("%1 shows %2 bars (%3)")
                                  .arg(opened)
                                  .arg(bars)
                                  .arg(shown::barNames(_window.get()));
                else if (shown::barTitle(_window.get()).isEmpty())
                    faults << QStringLiteral("%1 shows no title in its bar").arg(opened);
            }
            // Escape clears or closes what has the focus and never leaves
            // the page (once a page: it starts nothing to wait for).
            if (entry == entryPoints.first()) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(
                    focus && focus->window() == _window.get() ? focus : _window.get(), Qt::Key_Escape);
                settle();
                // A page that replaces itself as it loads (a note that is
                // a playbook) may do so meanwhile; that is no step of
                // Escape's.
                const bool replaced = router()->lastStep() == NavigationStep::replace;
                if (here() != opened && !replaced) {
                    faults << QStringLiteral("Escape on %1 went to %2").arg(opened, here());
                    continue;
                }
            }
            // A panel the page opened over itself (a reply's document over
            // a narrow window) is in front: the same entry closes it first,
            // and the page stays.
            if (auto* panel = qobject_cast<ArtifactPanelPlace*>(back_step::front(_window.get()))) {
                fire(entry);
                if (!QTest::qWaitFor([panel] { return !back_step::isOffered(panel); }, 1500))
                    faults << QStringLiteral("%1 on %2 left its panel open").arg(entry, opened);
                settle();
                if (here() != opened)
                    faults
                        << QStringLiteral("%1 closing the panel on %2 went to %3").arg(entry, opened, here());
            }
            fire(entry);
            const bool landed = QTest::qWaitFor([&] { return here() == start; }, offered ? 1500 : 150);
            settle();
            const QString after = here();
            const QString seen = forbiddenSight(_window.get(), after);
            if (!seen.isEmpty())
                faults << QStringLiteral("%1 from %2 shows %3 at %4").arg(entry, opened, seen, after);
            if (offered && !landed)
                faults << QStringLiteral("%1 from %2 (opened from %3) went to %4")
                              .arg(entry, opened, start, after);
            if (!offered && after != opened && !landed)
                faults << QStringLiteral("%1 from %2 without a Back went to %3").arg(entry, opened, after);
            anyOffered = anyOffered || offered || landed;
            anyStayed = anyStayed || (!landed && after == opened);
            outcomes << entry + QStringLiteral(": ") + after;
        }
        if (anyOffered && anyStayed)
            faults << QStringLiteral("the Back entries disagree on %1: %2").arg(to, outcomes.join(u", "));
        return faults;
    }

    // sweepOne for every page the rail, the menus and the drawer offer,
    // each opened from a light page, so that the sweep spends its time on
    // the pages it goes back from.
    QStringList sweepMenus()
    {
        const QString start = QStringLiteral("/tasks");
        const QStringList routes = menuRoutes();
        if (routes.size() <= 5)
            return { QStringLiteral("the menus offer only ") + routes.join(u", ") };
        QStringList faults;
        for (const QString& route : routes) {
            if (route != start)
                faults << sweepOne(start, route);
        }
        return faults;
    }

    // Where the shown conversation lets a person click `link`: a point of a
    // reply's text over it, or a record's card for it, scrolled into view.
    // What it found ("text" or "card"), empty when nothing shows it.
    QString linkInReply(const QString& link, QWidget** widget = nullptr, QPoint* point = nullptr)
    {
        auto* transcript = shownOf<TranscriptView>();
        if (!transcript)
            return {};
        const auto find = [&]() -> QString {
            for (EntityLinkCard* card : transcript->findChildren<EntityLinkCard*>()) {
                const QRect seen = card->visibleRegion().boundingRect();
                if (card->isVisible() && card->state() == EntityLinkCard::State::loaded && !seen.isEmpty()
                    && ChatCardIntents::entityRoute(card->kind(), link.section(u'/', -1)) == link) {
                    if (widget)
                        *widget = card;
                    if (point)
                        *point = seen.center();
                    return QStringLiteral("card");
                }
            }
            for (MarkdownBlocksView* view : transcript->findChildren<MarkdownBlocksView*>()) {
                if (!view->isVisible())
                    continue;
                const QRect seen = view->visibleRegion().boundingRect();
                for (int y = seen.top() + 2; y < seen.bottom(); y += 5) {
                    for (int x = seen.left() + 2; x < seen.right(); x += 6) {
                        if (view->linkAt(QPoint(x, y)) != link)
                            continue;
                        if (widget)
                            *widget = view;
                        if (point)
                            *point = QPoint(x + 2, y);
                        return QStringLiteral("text");
                    }
                }
            }
            return {};
        };
        QString found = find();
        for (int offset = 0; found.isEmpty() && offset <= transcript->maxScrollOffset(); offset += 200) {
            transcript->scrollToOffset(offset);
            QTest::qWait(0);
            found = find();
        }
        return found;
    }

    // Opens `target` over the page shown, as a list opens its record; for
    // sweepOne.
    std::function<QString()> pushing(const QString& target)
    {
        return [this, target] {
            router()->push(target); // result not awaited
            QTest::qWait(0);
            (void)QTest::qWaitFor([this, target] { return here() == target; }, 2000);
            settle();
            return here();
        };
    }

    // A test's rows for the wide and the narrow window.
    static void bothWindows()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1280x800") << 1280 << 800;
        QTest::newRow("800x700") << 800 << 700;
    }

    // Sets the application's zoom to `zoom` in its own steps; the factor reached.
    static double zoomTo(double zoom)
    {
        ZoomProvider::instance().reset();
        const int steps = int(std::lround((zoom - 1.0) / ZoomProvider::step));
        for (int i = 0; i < std::abs(steps); ++i)
            steps > 0 ? ZoomProvider::instance().zoomIn() : ZoomProvider::instance().zoomOut();
        return ZoomProvider::instance().factor();
    }

    // The rail's pages the zoom sweeps open, from a light page.
    static QStringList railRoutes()
    {
        QStringList routes;
        for (const ShellMode mode : { ShellMode::dashboard, ShellMode::conversation, ShellMode::notifications,
                 ShellMode::setup, ShellMode::commandCenter, ShellMode::settings }) {
            if (const std::optional<shell_mode::RailEntry> entry = shell_mode::railEntry(mode))
                routes << entry->route;
        }
        return routes;
    }
    // The records the zoom sweeps open over their lists.
    static QList<QPair<QString, QString>> recordsOverLists()
    {
        return { { "/contacts", "/contacts/new" }, { "/notes", "/notes/note-2" } };
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        runTask(AuthService::instance().initialize());
    }
    void cleanup() { closeWindow(); }
    void cleanupTestCase()
    {
        authState().setAuthenticated(false);
        _session.reset();
    }

    void everyMenuPageGoesBackWhereItWasOpenedFrom_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("leader");
        QTest::newRow("owner@vesk.local, 1280x800")
            << QStringLiteral("owner@vesk.local") << 1280 << 800 << QString();
        QTest::newRow("owner@vesk.local, 800x700")
            << QStringLiteral("owner@vesk.local") << 800 << 700 << QString();
    }
    void everyMenuPageGoesBackWhereItWasOpenedFrom()
    {
        QFETCH(QString, account);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, leader);
        QVERIFY(signInAs(account, leader));
        QVERIFY(openWindow(width, height));
        QVERIFY2(!home().startsWith(u"/login"), qPrintable(home()));
        const QStringList faults = sweepMenus();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The same for the member acting for each leader it works for (Olivia,
    // whose team it administers, and Noor, for whom it only views), whose
    // menus offer what that leader granted.
    void everyMenuPageOfTheMemberGoesBackWhereItWasOpenedFrom_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("leader");
        for (const char* leader : { "user-owner", "leader-noor" }) {
            QTest::addRow("member@vesk.local for %s, 1280x800", leader)
                << QStringLiteral("member@vesk.local") << 1280 << 800 << QString::fromLatin1(leader);
            QTest::addRow("member@vesk.local for %s, 800x700", leader)
                << QStringLiteral("member@vesk.local") << 800 << 700 << QString::fromLatin1(leader);
        }
    }
    void everyMenuPageOfTheMemberGoesBackWhereItWasOpenedFrom()
    {
        everyMenuPageGoesBackWhereItWasOpenedFrom();
    }

    // A page opened over another one (a push, as a list opens its record)
    // goes back to it, also after it was left for a rail page and reached
    // again by Back.
    void pagesOpenedOverAnotherGoBackToIt_data() { bothWindows(); }
    void pagesOpenedOverAnotherGoBackToIt()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(signInAs(QStringLiteral("owner@vesk.local")));
        QVERIFY(openWindow(width, height));
        QStringList faults;
        const QList<QPair<QString, QString>> opened { { "/contacts", "/contacts/new" },
            { "/contacts", "/contact-lists/new" }, { "/notes", "/notes/note-2" } };
        for (const auto& [list, record] : opened) {
            faults << sweepOne(list, record, pushing(record));
        }
        // A chat started from the composer goes back to the page it was
        // started on (at the narrow width, Home), not to "Content".
        const QString home = this->home();
        faults << sweepOne(home, QStringLiteral("/conversation"), [this] {
            openNewConversationFromComposer(QStringLiteral("Hello"), std::nullopt);
            QTest::qWait(0);
            (void)QTest::qWaitFor([this] { return here().startsWith(u"/conversation"); }, 2000);
            settle();
            return here();
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The new leader, through the whole onboarding to "Open dashboard": the
    // completion clears the held session context, after which Back from
    // Settings opened from the rail went to a "Settings" page never opened
    // and then to the sign-in page. Back goes to the dashboard and no
    // further; then every page the rail, the menus and the drawer offer goes
    // back where it was opened from, at both widths.
    void theNewLeaderAfterOnboardingGoesBackWhereItCameFrom()
    {
        QVERIFY(signInAs(QStringLiteral("newleader@vesk.local")));
        QVERIFY(openWindow(1280, 800));
        visit(home());
        const QString walked = walkOnboardingToDashboard();
        QVERIFY2(walked.isEmpty(), qPrintable(walked));
        const QString dashboard = here();
        QVERIFY2(forbiddenSight(_window.get(), dashboard).isEmpty(), qPrintable(dashboard));
        QStringList faults;
        // Settings from the rail, then Alt+Left twice: the dashboard, where
        // the second stays.
        auto* rail = _window->findChild<LeftRail*>();
        QVERIFY(rail && rail->iconFor(ShellMode::settings));
        QTest::mouseClick(rail->iconFor(ShellMode::settings), Qt::LeftButton);
        QTRY_VERIFY(here() != dashboard);
        settle();
        const QString settings = here();
        for (int press = 1; press <= 2; ++press) {
            fire(QStringLiteral("Alt+Left"));
            (void)QTest::qWaitFor([&] { return here() == dashboard; }, 1500);
            settle();
            const QString seen = forbiddenSight(_window.get(), here());
            if (!seen.isEmpty() || here() != dashboard)
                faults << QStringLiteral("Alt+Left %1 from %2 (opened from the rail on %3) went to %4 %5")
                              .arg(press)
                              .arg(settings, dashboard, here(), seen);
        }
        faults << sweepMenus();
        // The same person in a narrow window.
        _window->resize(800, 700);
        QTRY_VERIFY(layout_breakpoint::isExpanded(shown::page(_window.get())) == false);
        faults << sweepMenus();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // At zoom 0.6, 1.0 and 2.0, in a wide and a narrow window, each page of
    // the rail and a record opened over its list shows exactly one bar (the
    // shell's while it shows its chrome, else the page's own), with the
    // page's title and a back arrow to the page it was opened from, and no
    // control of the bar under the window's caption buttons.
    void everyPageShowsOneBarAtEveryZoom_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("leader");
        for (const QSize size : { QSize(1280, 800), QSize(800, 700) }) {
            for (const double zoom : { 0.6, 1.0, 2.0 })
                QTest::addRow("owner, %dx%d at %.1f", size.width(), size.height(), zoom)
                    << size.width() << size.height() << zoom << QStringLiteral("owner@vesk.local")
                    << QString();
            for (const double zoom : { 0.6, 2.0 })
                QTest::addRow("member for Noor, %dx%d at %.1f", size.width(), size.height(), zoom)
                    << size.width() << size.height() << zoom << QStringLiteral("member@vesk.local")
                    << QStringLiteral("leader-noor");
        }
    }
    void everyPageShowsOneBarAtEveryZoom()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, zoom);
        const auto resetZoom = qScopeGuard([] { ZoomProvider::instance().reset(); });
        QCOMPARE(zoomTo(zoom), zoom);
        QFETCH(QString, account);
        QFETCH(QString, leader);
        QVERIFY(signInAs(account, leader));
        QVERIFY(openWindow(width, height));
        QStringList faults;
        const auto check = [&](const QString& opened, const QString& from) {
            QWidget* window = _window.get();
            // The bar and its arrow are laid out a moment after the page shows.
            (void)QTest::qWaitFor(
                [window] {
                    return shown::barCount(window) == 1 && !shown::barTitle(window).isEmpty()
                        && shown::backArrow(window) != nullptr;
                },
                500);
            settle();
            QWidget* page = shown::page(window);
            AppScaffold* frame = qobject_cast<AppScaffold*>(page);
            for (AppScaffold* inner : page ? page->findChildren<AppScaffold*>() : QList<AppScaffold*>()) {
                if (!frame && inner->isVisible())
                    frame = inner;
            }
            // Every page has exactly one bar with its title; a page in the
            // application's frame shows the frame's title there.
            const int bars = shown::barCount(window);
            if (bars != 1) {
                faults << QStringLiteral("%1 shows %2 bars (%3)")
                              .arg(opened)
                              .arg(bars)
                              .arg(shown::barNames(_window.get()));
                return;
            }
            const QString title = shown::barTitle(window);
            if (title.isEmpty())
                faults << QStringLiteral("%1 shows no title in its bar").arg(opened);
            else if (frame && frame->title() != title)
                faults << QStringLiteral("%1 (\"%2\") shows \"%3\" in its bar")
                              .arg(opened, frame->title(), title);
            if (!shown::backArrow(window))
                faults << QStringLiteral("%1 (opened from %2) shows no back arrow").arg(opened, from);
            const QStringList under = controlsUnderTheCaptionButtons(window);
            if (!under.isEmpty())
                faults
                    << QStringLiteral("%1 has %2 under the caption buttons").arg(opened, under.join(u", "));
        };
        const QString start = QStringLiteral("/tasks");
        for (const QString& route : railRoutes()) {
            if (route == start)
                continue;
            if (visit(start) != start)
                faults << start + QStringLiteral(": did not show");
            const QString opened = visit(route);
            if (opened.isEmpty() || opened == start)
                continue; // not a page of this account's
            check(opened, start);
        }
        for (const auto& [list, record] : recordsOverLists()) {
            const std::optional<QString> needed = PermissionUtils::getRequiredPermission(record);
            if (needed && !PermissionUtils::hasPermission(*needed))
                continue; // not a record this person may open
            visit(list);
            router()->push(record); // result not awaited
            if (!QTest::qWaitFor([this, record] { return here() == record; }, 2000)) {
                faults << record + QStringLiteral(": did not open over ") + list;
                continue;
            }
            settle();
            check(record, list);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The same pages at every zoom and in both windows, each left by every
    // entry point (the arrow, Alt+Left, the Back key, the mouse's back
    // button): each lands on the page it was opened from.
    void everyEntryPointGoesBackAtEveryZoom_data() { everyPageShowsOneBarAtEveryZoom_data(); }
    void everyEntryPointGoesBackAtEveryZoom()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, zoom);
        const auto resetZoom = qScopeGuard([] { ZoomProvider::instance().reset(); });
        QCOMPARE(zoomTo(zoom), zoom);
        QFETCH(QString, account);
        QFETCH(QString, leader);
        QVERIFY(signInAs(account, leader));
        QVERIFY(openWindow(width, height));
        QStringList faults;
        const QString start = QStringLiteral("/tasks");
        for (const QString& route : railRoutes()) {
            if (route != start)
                faults << sweepOne(start, route);
        }
        for (const auto& [list, record] : recordsOverLists()) {
            const std::optional<QString> needed = PermissionUtils::getRequiredPermission(record);
            if (needed && !PermissionUtils::hasPermission(*needed))
                continue; // not a record this person may open
            faults << sweepOne(list, record, pushing(record));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A back key that reaches the page a pushed one covers (the focus had
    // not left it yet) takes the back step of the page in front, the one the
    // person sees: never one of the covered page's own, never nothing.
    void aBackKeyOnTheCoveredPageTakesTheFrontPagesStep_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("entry");
        // The contact covered by its form has a back step of its own (to
        // Contacts), the others none.
        const QList<QPair<QString, QString>> opened { { "/contacts", "/contacts/new" },
            { "/contacts", "/contact-lists/new" }, { "/notes", "/notes/note-2" },
            { "/contacts/ct-1", "/contacts/ct-1/edit" } };
        for (const auto& [list, record] : opened) {
            for (const char* entry : { "Alt+Left", "Back key" })
                QTest::addRow("%s over %s, %s", qPrintable(record), qPrintable(list), entry)
                    << list << record << QString::fromLatin1(entry);
        }
    }
    void aBackKeyOnTheCoveredPageTakesTheFrontPagesStep()
    {
        QFETCH(QString, list);
        QFETCH(QString, record);
        QFETCH(QString, entry);
        QVERIFY(signInAs(QStringLiteral("owner@vesk.local")));
        QVERIFY(openWindow(1280, 800));
        QCOMPARE(visit(list), list);
        QWidget* covered = shown::page(_window.get());
        QVERIFY(covered);
        router()->push(record); // result not awaited
        QTRY_COMPARE(here(), record);
        settle();
        QVERIFY(!covered->isVisible());
        // The focus back on the covered page, as a late focus change of its
        // own leaves it there.
        QWidget* stale = covered;
        for (QWidget* w : covered->findChildren<QWidget*>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) {
                stale = w;
                break;
            }
        }
        // Where the window manager lets it, the focus really sits there; the
        // key is sent to that control either way, as a key the platform
        // delivered to it.
        QApplication::setActiveWindow(_window.get());
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        stale->setFocus(Qt::OtherFocusReason);
        QVERIFY(stale == covered || covered->isAncestorOf(stale));
        if (entry == u"Alt+Left")
            QTest::keyClick(stale, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::keyClick(stale, Qt::Key_Back);
        QTRY_COMPARE_WITH_TIMEOUT(here(), list, 1500);
        settle();
        QVERIFY2(shown::page(_window.get()) == covered, "the covered page shows again");
    }

    // A back key that comes to the window itself while no control has the
    // focus (the window not the active one, a focused control just gone)
    // takes the shown page's back step, even though the window still holds
    // the field the page last focused.
    void aBackKeyToTheWindowWithoutAFocusGoesBack_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("Alt+Left") << QStringLiteral("Alt+Left");
        QTest::newRow("Back key") << QStringLiteral("Back key");
    }
    void aBackKeyToTheWindowWithoutAFocusGoesBack()
    {
        QFETCH(QString, entry);
        QVERIFY(signInAs(QStringLiteral("owner@vesk.local")));
        QVERIFY(openWindow(1280, 800));
        QCOMPARE(visit(QStringLiteral("/tasks")), QStringLiteral("/tasks"));
        QCOMPARE(visit(QStringLiteral("/settings/contact")), QStringLiteral("/settings/contact"));
        QTRY_VERIFY(_window->focusWidget() && shown::page(_window.get())
            && shown::page(_window.get())->isAncestorOf(_window->focusWidget()));
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!QApplication::focusWidget());
        if (entry == u"Alt+Left")
            QTest::keyClick(_window.get(), Qt::Key_Left, Qt::AltModifier);
        else
            QTest::keyClick(_window.get(), Qt::Key_Back);
        QTRY_COMPARE_WITH_TIMEOUT(here(), QStringLiteral("/tasks"), 1500);
        QApplication::setActiveWindow(_window.get());
    }

    // A leader part way through onboarding (the plan review beats ahead)
    // goes Back step by step from the step the walk is on, each entry
    // point in turn: every step reached loads within a few seconds with its
    // own step number and the focus inside it, an earlier one each time;
    // never the sign-in page, a step already left (a forward jump), an error
    // or an access error.
    void onboardingBackWalksToEarlierSteps_data() { bothWindows(); }
    void onboardingBackWalksToEarlierSteps()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(signInAs(QStringLiteral("planner@vesk.local")));
        QVERIFY(openWindow(width, height));
        visit(home());
        // The walker opens the step the walk is on.
        QTRY_VERIFY_WITH_TIMEOUT(here() != u"/onboarding/walker" && shownChrome(), 5000);
        settle();
        const QString start = here();
        QVERIFY2(start.startsWith(u"/onboarding/"), qPrintable(start));
        QStringList faults;
        QStringList walked { start };
        int lastStep = std::numeric_limits<int>::max();
        for (int i = 0; i < 12; ++i) {
            OnboardingChromeShell* chrome = shownChrome();
            if (!chrome || !chrome->showsBack())
                break;
            const QString from = here();
            fire(entryPoints.at(i % entryPoints.size()));
            if (!QTest::qWaitFor([&] { return here() != from; }, 3000)) {
                faults
                    << QStringLiteral("%1 from %2 stayed").arg(entryPoints.at(i % entryPoints.size()), from);
                break;
            }
            const QString at = here();
            const QString seen = forbiddenSight(_window.get(), at);
            if (!seen.isEmpty())
                faults << QStringLiteral("Back from %1 shows %2 at %3").arg(from, seen, at);
            if (walked.contains(at))
                faults << QStringLiteral("Back from %1 went to %2, a step already left").arg(from, at);
            walked << at;
            // Its own step, and the focus inside the step, within a few seconds.
            OnboardingProgressStrip* strip = nullptr;
            const bool loaded = QTest::qWaitFor(
                [&] {
                    strip = nullptr;
                    for (auto* s : _window->findChildren<OnboardingProgressStrip*>()) {
                        if (s->isVisible() && s->shown())
                            strip = s;
                    }
                    OnboardingChromeShell* now = shownChrome();
                    QWidget* focus = QApplication::focusWidget();
                    const bool focusInside
                        = now && focus && now->isAncestorOf(focus) && !now->topBar()->isAncestorOf(focus);
                    return strip && focusInside;
                },
                4000);
            if (!loaded) {
                QStringList chain;
                for (QWidget* w = QApplication::focusWidget(); w && chain.size() < 6; w = w->parentWidget())
                    chain << QString::fromLatin1(w->metaObject()->className()) + u':' + w->accessibleName();
                QStringList texts;
                if (OnboardingChromeShell* now = shownChrome()) {
                    for (KitLabel* label : now->findChildren<KitLabel*>()) {
                        if (label->isVisible() && texts.size() < 4)
                            texts << label->text().left(40);
                    }
                }
                chain << texts.join(u" | ");
                faults << QStringLiteral("%1 did not load its step (%2) with the focus inside (focus on %3)")
                              .arg(at, strip ? QStringLiteral("strip shown") : QStringLiteral("no strip"),
                                  chain.join(u" < "));
                continue;
            }
            const QString label = strip->stepLabel()->text();
            const int step = label.section(QLatin1Char(' '), 1, 1).toInt();
            if (step <= 0 || step >= lastStep)
                faults << QStringLiteral("%1 shows \"%2\" after step %3").arg(at, label).arg(lastStep);
            lastStep = step;
        }
        QVERIFY2(walked.size() > 3, qPrintable(walked.join(u" -> ")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + u"\n" + walked.join(u" -> ")));
    }

    // At the narrow width the home's inbox rail offers the recent
    // conversations the wide Recents lists, for the owner and for the member
    // acting for each leader (who may not open "Chats"): a conversation
    // started there opens again from the rail on its own page, never an
    // access error, and every Back returns to the home.
    void theNarrowHomeReopensRecentConversations_data()
    {
        QTest::addColumn<QString>("account");
        QTest::newRow("owner") << QStringLiteral("owner@vesk.local");
        QTest::newRow("member") << QStringLiteral("member@vesk.local");
    }
    void theNarrowHomeReopensRecentConversations()
    {
        QFETCH(QString, account);
        QVERIFY(signInAs(account));
        const std::optional<SessionContext> context = runTask(AuthService::instance().fetchSessionContext());
        QVERIFY(context);
        QList<std::optional<SessionTeamMembership>> actingFor;
        for (const SessionTeamMembership& team : context->memberships())
            actingFor << team;
        if (actingFor.isEmpty())
            actingFor << std::nullopt;
        QStringList faults;
        for (const std::optional<SessionTeamMembership>& team : actingFor) {
            closeWindow();
            if (team)
                TeamContextViewModel::instance().setCurrentTeam(team->leaderId, *team);
            QVERIFY(openWindow(800, 700));
            const QString who = team ? account + QStringLiteral(" for ") + team->leaderId : account;
            // Home reached from another page, as the window's first page is
            // built before the window has its width.
            visit(QStringLiteral("/tasks"));
            const QString home = visit(this->home());
            // The home is built once the session is known.
            QTRY_VERIFY2_WITH_TIMEOUT(shownOf<MobileHomePage>(),
                qPrintable(who + QStringLiteral(": no narrow home at ") + home), 3000);
            // A conversation of this person's own, started from the composer.
            const QString asked = QStringLiteral("Notes for ") + who;
            QVERIFY(openNewConversationFromComposer(asked, std::nullopt));
            QTRY_VERIFY_WITH_TIMEOUT(here().startsWith(u"/conversation/"), 3000);
            settle();
            // Once the stand-in holds it.
            QTRY_VERIFY_WITH_TIMEOUT(!runTask(recent_conversations::fetch(1)).items.isEmpty(), 5000);
            QCOMPARE(visit(home), home);
            QTRY_VERIFY_WITH_TIMEOUT(shownOf<MobileHomePage>(), 3000);
            MobileHomePage* page = shownOf<MobileHomePage>();
            QTRY_VERIFY2_WITH_TIMEOUT(!page->recentConversations().isEmpty(),
                qPrintable(who + QStringLiteral(": the rail lists no conversation")), 3000);
            const Conversation recent = page->recentConversations().first();
            const QString location = recent_conversations::location(recent.id);
            int opened = 0;
            faults << sweepOne(home, location, [this, recent, location, &opened]() -> QString {
                if (!QTest::qWaitFor([this] { return shownOf<MobileHomePage>() != nullptr; }, 3000))
                    return {};
                MobileHomePage* home = shownOf<MobileHomePage>();
                QPointer<MobileRailPanel> rail = home->openInboxRail();
                if (!rail || !QTest::qWaitFor([&] { return rail->isSettled(); }, 2000))
                    return {};
                QWidget* tile = rail->tileFor(recent_conversations::label(recent));
                if (!tile)
                    return {};
                QTest::mouseClick(tile, Qt::LeftButton);
                opened += QTest::qWaitFor([this, location] { return here() == location; }, 3000) ? 1 : 0;
                settle();
                return here();
            });
            if (opened != entryPoints.size())
                faults << QStringLiteral("%1: %2 opened from the rail %3 times of %4 (at %5)")
                              .arg(who, location)
                              .arg(opened)
                              .arg(entryPoints.size())
                              .arg(here());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Each page the Command & Control Center opens (what needs the leader,
    // the reports, what the assistant runs, the areas' pages, the analytics
    // of a connected platform) shows a back arrow, and every Back from it
    // (the arrow, Alt+Left, the Back key, the mouse's back button) returns
    // to the Center, at both widths.
    void everyPageOpenedFromTheCenterGoesBackToIt_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("owner@vesk.local, 800x700") << QStringLiteral("owner@vesk.local") << 800 << 700;
        QTest::newRow("owner@vesk.local, 1280x800") << QStringLiteral("owner@vesk.local") << 1280 << 800;
    }
    void everyPageOpenedFromTheCenterGoesBackToIt()
    {
        QFETCH(QString, account);
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(signInAs(account));
        QVERIFY(openWindow(width, height));
        visit(QStringLiteral("/tasks"));
        const QString center = QStringLiteral("/unified-home/ccc");
        QCOMPARE(visit(center), center);
        QTRY_VERIFY(shownOf<CCCPage>());
        // The cards that lead to pages (not the account's and the settings'
        // actions, which ask before they act).
        QStringList cards { QStringLiteral("RIGHT NOW"), QStringLiteral("ANALYTICS BY PLATFORM") };
        for (const MenuSection& section :
            menu_sections::notificationsMenuSections() + menu_sections::commandCenterMenuSections())
            cards << section.title;
        QList<QPair<QString, QString>> rows;
        // The counts and the connected platforms arrive after the page.
        QTest::qWait(500);
        CCCPage* page = shownOf<CCCPage>();
        for (const QString& title : page->cardTitles()) {
            auto* card = qobject_cast<ElegantListSectionCard*>(page->card(title));
            if (!card || !cards.contains(title))
                continue;
            for (const ElegantListRow& row : card->rows())
                rows << qMakePair(title, row.title);
        }
        QVERIFY2(rows.size() > 5, qPrintable(QString::number(rows.size())));
        // The Center itself goes back where it was opened from, its own
        // arrow too.
        QStringList faults = sweepOne(QStringLiteral("/tasks"), center);
        int opened = 0;
        for (const auto& [cardTitle, rowTitle] : rows) {
            const QString cardName = cardTitle;
            const QString rowName = rowTitle;
            bool reached = false;
            faults << sweepOne(center, rowName, [this, cardName, rowName, center, &reached]() -> QString {
                if (!QTest::qWaitFor([this] { return shownOf<CCCPage>() != nullptr; }, 2000))
                    return {};
                CCCPage* page = shownOf<CCCPage>();
                auto* card = qobject_cast<ElegantListSectionCard*>(page->card(cardName));
                if (!card)
                    return {};
                int index = -1;
                for (int i = 0; i < card->rowCount(); ++i) {
                    if (card->rows().at(i).title == rowName)
                        index = i;
                }
                QWidget* row = index >= 0 ? card->rowWidget(index) : nullptr;
                if (!row)
                    return {};
                QTest::mouseClick(row, Qt::LeftButton);
                (void)QTest::qWaitFor([this, center] { return here() != center; }, 2000);
                QTest::qWait(0);
                (void)QTest::qWaitFor([this] { return shown::page(_window.get()) != nullptr; }, 2000);
                settle();
                reached = reached || here() != center;
                return here();
            });
            opened += reached ? 1 : 0;
        }
        QVERIFY2(opened > 5, qPrintable(QString::number(opened)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The same for the planner, whose Center offers the pages a leader part
    // way through onboarding may open.
    void everyPageOpenedFromThePlannersCenterGoesBackToIt_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("planner@vesk.local, 800x700") << QStringLiteral("planner@vesk.local") << 800 << 700;
        QTest::newRow("planner@vesk.local, 1280x800") << QStringLiteral("planner@vesk.local") << 1280 << 800;
    }
    void everyPageOpenedFromThePlannersCenterGoesBackToIt() { everyPageOpenedFromTheCenterGoesBackToIt(); }

    // Each notification of the list opens what it announces, and every Back
    // from there (the arrow, Alt+Left, the Back key, the mouse's back
    // button) returns to the notifications, for the owner at both widths and
    // for the member acting for Noor.
    void everyNotificationGoesBackToTheNotifications_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("leader");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("owner, 1280x800") << QStringLiteral("owner@vesk.local") << QString() << 1280 << 800;
        QTest::newRow("owner, 800x700") << QStringLiteral("owner@vesk.local") << QString() << 800 << 700;
        QTest::newRow("member for Noor, 1280x800")
            << QStringLiteral("member@vesk.local") << QStringLiteral("leader-noor") << 1280 << 800;
    }
    void everyNotificationGoesBackToTheNotifications()
    {
        QFETCH(QString, account);
        QFETCH(QString, leader);
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(signInAs(account, leader));
        QVERIFY(openWindow(width, height));
        visit(QStringLiteral("/tasks"));
        const QString list = QStringLiteral("/notifications");
        QCOMPARE(visit(list), list);
        const auto shownRows = [this] {
            NotificationsPage* page = shownOf<NotificationsPage>();
            return page ? page->rows() : QList<CleanNotificationListItem*>();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!shownRows().isEmpty(), 3000);
        QStringList titles;
        for (const CleanNotificationListItem* row : shownRows()) {
            if (!titles.contains(row->content().title))
                titles << row->content().title;
        }
        QStringList faults;
        QStringList opened;
        for (const QString& title : titles) {
            faults << sweepOne(list, title, [this, list, title, shownRows, &opened]() -> QString {
                if (!QTest::qWaitFor([&] { return !shownRows().isEmpty(); }, 3000))
                    return {};
                CleanNotificationListItem* row = nullptr;
                for (CleanNotificationListItem* candidate : shownRows()) {
                    if (!row && candidate->content().title == title)
                        row = candidate;
                }
                if (!row)
                    return {};
                QTest::mouseClick(row, Qt::LeftButton);
                if (!QTest::qWaitFor([this, list] { return here() != list; }, 2000))
                    return {}; // a notice that leads nowhere of its own
                QTest::qWait(0);
                (void)QTest::qWaitFor([this] { return shown::page(_window.get()) != nullptr; }, 2000);
                settle();
                if (!opened.contains(here()))
                    opened << here();
                return here();
            });
        }
        // The digest, a contact's message or special day at least.
        QVERIFY2(opened.size() >= 2, qPrintable(titles.join(u", ") + u" -> " + opened.join(u", ")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A record or library opened from a page of Setup goes back to that
    // page, at both widths.
    void pagesOpenedFromSetupGoBackToIt_data() { bothWindows(); }
    void pagesOpenedFromSetupGoBackToIt()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(signInAs(QStringLiteral("owner@vesk.local")));
        QVERIFY(openWindow(width, height));
        const QList<QPair<QString, QString>> opened { { "/goals", "/goals/library" },
            { "/decisions", "/decisions/dec-1" }, { "/projects", "/projects/proj-1" },
            { "/sequences", "/sequences/seq-1" }, { "/sequences", "/sequences/library" },
            { "/routines", "/routines/library" }, { "/profile/playbooks", "/profile/playbooks/library" },
            { "/profile/operates-subjects", "/profile/operates-subjects/add" } };
        QStringList faults;
        int reached = 0;
        QStringList missed;
        for (const auto& [list, record] : opened) {
            const QString target = record;
            faults << sweepOne(list, target, [this, target, &reached, &missed] {
                router()->push(target); // result not awaited
                QTest::qWait(0);
                if (QTest::qWaitFor([this, target] { return here() == target; }, 2000))
                    ++reached;
                else
                    missed << target + QStringLiteral(" opened ") + here();
                settle();
                return here();
            });
        }
        QVERIFY2(reached == opened.size() * entryPoints.size(), qPrintable(missed.join(u", ")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A link in an assistant's reply (the lists a reply names, a line that is
    // only a link to a goal, shown as the goal's card) opens its page over
    // the conversation, and every Back returns to the conversation, at both
    // widths.
    void chatLinksGoBackToTheConversation_data() { bothWindows(); }
    void chatLinksGoBackToTheConversation()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(signInAs(QStringLiteral("owner@vesk.local")));
        QVERIFY(openWindow(width, height));
        visit(QStringLiteral("/tasks"));
        QVERIFY(openNewConversationFromComposer(QStringLiteral("Show me my lists"), std::nullopt));
        QTRY_VERIFY_WITH_TIMEOUT(here().startsWith(u"/conversation/"), 3000);
        const QStringList links { QStringLiteral("/input-streams"), QStringLiteral("/strategies"),
            QStringLiteral("/subjects"), QStringLiteral("/goals/goal-1") };
        // Where each link lands: a goal's location is the goals' page.
        const auto landing = [](const QString& link) {
            return link.startsWith(u"/goals/") ? QStringLiteral("/goals") : link;
        };
        // Once the whole reply is in.
        QTRY_VERIFY_WITH_TIMEOUT(!linkInReply(links.last()).isEmpty(), 10000);
        settle();
        const QString conversation = here();
        QVERIFY2(conversation.startsWith(u"/conversation/"), qPrintable(conversation));
        QStringList faults;
        QStringList strays;
        int reached = 0;
        for (const QString& link : links) {
            faults << sweepOne(
                conversation, link, [this, conversation, link, landing, &reached, &strays]() -> QString {
                    QPoint at;
                    QWidget* view = nullptr;
                    if (!QTest::qWaitFor([&] { return !linkInReply(link, &view, &at).isEmpty(); }, 5000)) {
                        strays << link + QStringLiteral(" not shown");
                        return {};
                    }
                    // What lies under the point takes the click, as on screen.
                    QWidget* under = view->childAt(at);
                    if (under)
                        at = under->mapFrom(view, at);
                    QTest::mouseClick(under ? under : view, Qt::LeftButton, {}, at);
                    if (!QTest::qWaitFor([this, conversation] { return here() != conversation; }, 2000)) {
                        strays << link + QStringLiteral(" opened nothing");
                        return {};
                    }
                    QTest::qWait(0);
                    (void)QTest::qWaitFor([this] { return shown::page(_window.get()) != nullptr; }, 2000);
                    settle();
                    if (here() == landing(link))
                        ++reached;
                    else
                        strays << link + QStringLiteral(" opened ") + here();
                    return here();
                });
        }
        QVERIFY2(reached == links.size() * entryPoints.size(), qPrintable(strays.join(u", ")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // F5 on Contacts loads it again wherever the focus is: in the page, on
    // the rail, on nothing (as Back leaves it after a contact).
    void f5ReloadsContactsWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the page") << "page";
        QTest::newRow("on the rail") << "rail";
        QTest::newRow("on nothing") << "nothing";
        QTest::newRow("back from a contact") << "back";
    }
    void f5ReloadsContactsWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        QVERIFY(signInAs(QStringLiteral("owner@vesk.local")));
        QVERIFY(openWindow(1280, 800));
        QCOMPARE(visit(QStringLiteral("/contacts")), QStringLiteral("/contacts"));
        if (focus == u"back") {
            router()->push(QStringLiteral("/contacts/new")); // result not awaited
            QTRY_COMPARE(here(), QStringLiteral("/contacts/new"));
            settle();
            fire(QStringLiteral("Alt+Left"));
            QTRY_COMPARE(here(), QStringLiteral("/contacts"));
            settle();
        }
        auto* page = _window->findChild<ContactsPage*>();
        QVERIFY(page && page->isVisible());
        const auto loaded = [page] {
            return page->viewModel()->contacts().hasLoaded() && !page->viewModel()->contacts().isLoading();
        };
        QTRY_VERIFY(loaded());
        if (focus == u"page") {
            page->searchField()->editor()->setFocus(Qt::TabFocusReason);
        } else if (focus == u"rail") {
            auto* rail = _window->findChild<LeftRail*>();
            QVERIFY(rail);
            rail->iconFor(ShellMode::dashboard)->setFocus(Qt::TabFocusReason);
        } else if (focus == u"nothing") {
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
        }
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == _window.get() ? focused : _window.get(), Qt::Key_F5);
        // The reload starts at once.
        QVERIFY2(page->viewModel()->contacts().isLoading(),
            qPrintable(QStringLiteral("F5 with the focus on ")
                + (focused ? QString::fromLatin1(focused->metaObject()->className())
                           : QStringLiteral("nothing"))));
        QTRY_VERIFY(loaded());
        QCOMPARE(here(), QStringLiteral("/contacts"));
    }
};

VESK_TEST_MAIN(TstBackSweep)
#include "tst_back_sweep.moc"
