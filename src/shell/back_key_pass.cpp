#include "shell/back_key_pass.h"

#include "navigation/back_step.h"
#include "navigation/router_navigator.h"
#include "shell/app_scaffold.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/page_top_bar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// Alt+Left, the keyboard's back step beside the Back key.
bool isAltLeft(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier;
}

// Alt+Left, the Back key and the mouse's back button that reach a page with a
// back control (also from a child that leaves them) run its back step.
// Escape is not among them: it clears or closes what has the focus (a
// search field's text, a filter row, the top overlay), never the page.
class ScaffoldBackInput : public QObject {
public:
    ScaffoldBackInput(AppScaffold* scaffold)
        : QObject(scaffold)
        , _scaffold(scaffold)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool back = false;
        if (watched == _scaffold && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            back = isAltLeft(key) || key->key() == Qt::Key_Back;
        } else if (watched == _scaffold && event->type() == QEvent::MouseButtonPress) {
            back = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
        }
        if (!back)
            return QObject::eventFilter(watched, event);
        event->accept();
        _scaffold->systemBack();
        return true;
    }

private:
    AppScaffold* _scaffold;
};

// Alt+Left on its way to the page shown in the window:
// - A scroll area reads Left whatever the modifiers, and a button moves the
//   focus on with the arrows, so Alt+Left that reaches one inside a page with
//   a back step would scroll or move the focus instead of going back. There
//   the key passes over it: it goes on from its parent, as if it had left
//   it, to the page's own handlers and then to the back step.
// - Outside every page (the rail, the menus, the composer, the window's own
//   bar: wherever a click or a closed toast left the focus) nothing reads
//   the key; once it has climbed to the window unread, it goes to the page
//   the window shows, when one page with a back step is shown.
// A shortcut a page binds to the platform's Back sequence fires before any
// key press is delivered, so it still has the key to itself.
class BackKeyPass : public QObject {
public:
    using QObject::QObject;

    static void installOnce()
    {
        static QPointer<BackKeyPass> pass;
        if (pass || !qApp)
            return;
        pass = new BackKeyPass(qApp);
        qApp->installEventFilter(pass);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
            && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton)
            return passMouseBack(static_cast<QWidget*>(watched), event);
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool altLeft = isAltLeft(key);
        if (!altLeft && key->key() != Qt::Key_Back)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            return toShownPage(widget, event);
        // The key reached a widget the window no longer shows: the focus is
        // still on the page that one opened over it covers (a page that
        // took the focus back late, or a key pressed before the focus moved
        // on). It is the page in front's, as the person sees it: its back
        // step runs, and nothing on the covered page reads it (a control
        // that takes Left whatever the modifiers, the page's own back step).
        if (onCoveredPage(widget)) {
            toShownPage(widget->window(), event);
            event->accept();
            return true;
        }
        if (!altLeft
            || (!qobject_cast<QAbstractScrollArea*>(widget) && !qobject_cast<QAbstractButton*>(widget)))
            return false;
        QWidget* parent = widget->parentWidget();
        if (!withBackStep(parent) && !shownPage(widget->window()))
            return false;
        const std::unique_ptr<QEvent> passed(key->clone());
        QCoreApplication::sendEvent(parent, passed.get());
        event->setAccepted(passed->isAccepted());
        return passed->isAccepted();
    }

private:
    // Whether `widget` lies on a routed page its navigator no longer shows
    // (a page covered by one opened over it, or inside a shell so covered).
    static bool onCoveredPage(const QWidget* widget)
    {
        for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
            if (qobject_cast<const RouterNavigator*>(w->parentWidget()) && !w->isVisible())
                return true;
        }
        return false;
    }
    // The nearest of `widget` and its parents that runs a back step, up to
    // its window; null when none does.
    static QWidget* backStepAbove(QWidget* widget)
    {
        for (; widget; widget = widget->parentWidget()) {
            if (const auto* scaffold = qobject_cast<AppScaffold*>(widget);
                scaffold && scaffoldHasBackStep(scaffold))
                return widget;
            if (const auto* frame = qobject_cast<OnboardingChromeShell*>(widget); frame && frame->showsBack())
                return widget;
            if (back_step::isOffered(widget))
                return widget;
            if (widget->isWindow())
                return nullptr;
        }
        return nullptr;
    }
    static bool withBackStep(QWidget* widget) { return backStepAbove(widget) != nullptr; }
    // A list, a scroll area or a clickable row takes every press over it,
    // the back button's too, so the page around it would never see it: the
    // press goes from wherever it lands to the back step of the page around
    // it (one that reads it itself has it delivered), else to the window's
    // (the shown page's, else the top bar's Back).
    static bool passMouseBack(QWidget* widget, QEvent* event)
    {
        if (widget->isWindow())
            return toShownPage(widget, event);
        QWidget* page = backStepAbove(widget);
        if (page == widget)
            return false;
        if (!page)
            return toShownPage(widget->window(), event);
        const std::unique_ptr<QEvent> passed(event->clone());
        QCoreApplication::sendEvent(page, passed.get());
        event->setAccepted(passed->isAccepted());
        return passed->isAccepted();
    }
    // A page that goes back on the back keys: a scaffold with a back step,
    // an onboarding step's frame that shows its Back, or a widget that
    // offers its own.
    static bool isPageWithBack(const QWidget* widget)
    {
        if (const auto* scaffold = qobject_cast<const AppScaffold*>(widget))
            return scaffoldHasBackStep(scaffold);
        if (const auto* frame = qobject_cast<const OnboardingChromeShell*>(widget))
            return frame->showsBack();
        return back_step::isOffered(widget);
    }
    // The one shown page of `window` with a back step that holds no other:
    // null when there is none or more than one.
    static QWidget* shownPage(QWidget* window)
    {
        QWidget* found = nullptr;
        for (QWidget* page : window->findChildren<QWidget*>()) {
            if (!page->isVisible() || !isPageWithBack(page) || page->window() != window)
                continue;
            const QList<QWidget*> inner = page->findChildren<QWidget*>();
            const bool holdsAnother = std::any_of(inner.begin(), inner.end(),
                [](const QWidget* other) { return other->isVisible() && isPageWithBack(other); });
            if (holdsAnother)
                continue;
            if (found)
                return nullptr;
            found = page;
        }
        return found;
    }
    // The shell's top bar of `window` while it shows its Back, else null.
    static PageTopBar* shownTopBarBack(QWidget* window)
    {
        for (DesktopMainPaneTopBar* shellBar : window->findChildren<DesktopMainPaneTopBar*>())
            shellBar->catchUp();
        for (PageTopBar* bar : window->findChildren<PageTopBar*>()) {
            if (bar->isVisible() && bar->showsBack() && bar->window() == window)
                return bar;
        }
        return nullptr;
    }
    // The key or the press reached the window unread: it came from outside
    // the pages (inside one, the page's back step would have taken it), or
    // from a page whose back step is the top bar's: the shown page's back
    // step runs, else the top bar's Back, so the keys never disagree with
    // the arrow.
    static bool toShownPage(QWidget* window, QEvent* event)
    {
        const bool key = event->type() == QEvent::KeyPress;
        // A focus inside a page with a back step: that page left the key
        // unread. A focus on a covered page counts as none, and so does the
        // focus a window keeps while it is not the active one: the key came
        // to the window itself, through no page.
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() != window)
            focus = nullptr;
        if (key && focus && !onCoveredPage(focus) && withBackStep(focus))
            return false;
        if (QWidget* page = shownPage(window)) {
            const std::unique_ptr<QEvent> passed(event->clone());
            QCoreApplication::sendEvent(page, passed.get());
            event->setAccepted(passed->isAccepted());
            return passed->isAccepted();
        }
        PageTopBar* bar = shownTopBarBack(window);
        if (!bar)
            return false;
        event->accept();
        bar->goBack();
        return true;
    }
};

} // namespace

bool scaffoldHasBackStep(const AppScaffold* scaffold)
{
    return scaffold->options().showBack || static_cast<bool>(scaffold->options().onBack);
}

void installScaffoldBackInput(AppScaffold* scaffold)
{
    scaffold->installEventFilter(new ScaffoldBackInput(scaffold));
    installBackKeyPass();
}

void installBackKeyPass()
{
    BackKeyPass::installOnce();
}
