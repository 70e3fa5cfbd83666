#include "navigation/router_navigator.h"

#include "base/after_frame.h"
#include "navigation/page_chrome.h"
#include "navigation/router.h"

#include <QAccessible>
#include <QStackedLayout>
#include <QTimer>

#include <memory>

RouterNavigator::RouterNavigator(Router* router, QString key, QWidget* parent)
    : QWidget(parent)
    , _router(router)
    , _key(std::move(key))
    , _layout(new QStackedLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
}

RouterNavigator::~RouterNavigator() = default;

QWidget* RouterNavigator::currentPage() const
{
    return _pages.isEmpty() ? nullptr : _pages.last().data();
}

QWidget* RouterNavigator::pageAt(int index) const
{
    return index >= 0 && index < _pages.size() ? _pages.at(index).data() : nullptr;
}

QList<QWidget*> RouterNavigator::pages() const
{
    QList<QWidget*> result;
    result.reserve(_pages.size());
    for (const QPointer<QWidget>& page : _pages)
        result.append(page.data());
    return result;
}

RouterNavigator* RouterNavigator::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<RouterNavigator*>(const_cast<QWidget*>(w)))
            return navigator;
    }
    return nullptr;
}

void announceNewSubtree(QWidget* subtree)
{
    if (!subtree || !QAccessible::isActive() || !subtree->isVisible())
        return;
    QAccessibleEvent created(subtree, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
}

void RouterNavigator::_append(QWidget* page)
{
    _pages.append(page);
    if (page) {
        _layout->addWidget(page);
        _unannounced.append(page);
    }
    Q_EMIT pagePushed(page);
}

void RouterNavigator::_remove(QWidget* page, Removal how)
{
    const qsizetype index = _pages.lastIndexOf(page);
    if (index < 0)
        return;
    if (how == Removal::popped)
        Q_EMIT pagePopped(page);
    else
        Q_EMIT pageRemoved(page);
    _pages.removeAt(index);
    _discard(page);
}

void RouterNavigator::_replaceTop(QWidget* oldPage, QWidget* newPage)
{
    const qsizetype index = _pages.lastIndexOf(oldPage);
    if (index < 0) {
        _append(newPage);
        return;
    }
    _pages[index] = newPage;
    if (newPage) {
        _layout->addWidget(newPage);
        _unannounced.append(newPage);
    }
    Q_EMIT pageReplaced(oldPage, newPage);
    _discard(oldPage);
}

namespace {

// The navigator a shell route's `page` holds for its own pages.
RouterNavigator* nestedNavigator(const RouterNavigator* navigator, const QWidget* page)
{
    for (RouterNavigator* nested : page->findChildren<RouterNavigator*>()) {
        if (RouterNavigator::of(nested->parentWidget()) == navigator)
            return nested;
    }
    return nullptr;
}

} // namespace

void RouterNavigator::_show(
    QWidget* page, const PageTransition& transition, bool reverse, const PageTransitionHook& hook)
{
    if (!page)
        return;
    if (page != _shown) {
        QPointer<QWidget> from = _shown;
        _shown = page;
        _layout->setCurrentWidget(page);
        _unannounced.removeAll(nullptr);
        if (_unannounced.removeAll(page) > 0)
            announceNewSubtree(page);
        Q_EMIT currentPageChanged(page);
        if (hook)
            hook(PageTransitionRequest { this, from.data(), page, transition, reverse });
    }
    if (_focusLeft)
        _focusShownPage(page);
}

void RouterNavigator::_discard(QWidget* page)
{
    if (!page)
        return;
    // Hidden with the focus in it, the page would pass the focus along the
    // window's chain (to the bars around the pages); the page shown in its
    // place takes it instead, here or in an enclosing navigator when this
    // one goes with its shell.
    QWidget* focus = page->window()->focusWidget();
    if (focus && (focus == page || page->isAncestorOf(focus))) {
        for (RouterNavigator* navigator = this; navigator; navigator = of(navigator->parentWidget()))
            navigator->_expectFocus();
        focus->clearFocus();
    }
    _layout->removeWidget(page);
    page->hide();
    page->deleteLater();
}

void RouterNavigator::_expectFocus()
{
    _focusLeft = true;
    // Only for the change under way.
    afterFrame(this, [this] { _focusLeft = false; });
}

namespace {

constexpr int contentWaitStepMs = 50;
constexpr int contentWaitMs = 5000;

// The first control of `page`'s content in Tab order (past the page's own
// bar), or null.
QWidget* firstContentControl(QWidget* page)
{
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled()
            && page->isAncestorOf(widget) && widget->isVisibleTo(page) && !page_bar::holds(page, widget))
            return widget;
    }
    return nullptr;
}

} // namespace

void RouterNavigator::_focusShownPage(QWidget* page)
{
    for (RouterNavigator* navigator = this; navigator; navigator = of(navigator->parentWidget()))
        navigator->_focusLeft = false;
    // Taken meanwhile (a page that focuses a control of its own as it is
    // shown): it stays there.
    if (page->window()->focusWidget())
        return;
    // A shell's page: the focus goes on to the page its navigator shows,
    // which a new shell gets later in the same change.
    if (RouterNavigator* nested = nestedNavigator(this, page)) {
        if (QWidget* inner = nested->currentPage()) {
            nested->_focusShownPage(inner);
        } else {
            nested->_expectFocus();
        }
        return;
    }
    // The widget the page sends its focus to, else its first control in
    // Tab order, else the page itself (Tab then goes on from there).
    if (page->focusProxy()) {
        page->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* asked = page->focusWidget(); asked && asked != page && asked->isEnabled()) {
        asked->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The content's first control, never the page's own bar's. Content that
    // is still loading (an onboarding step reached by Back reads its step
    // first) has none yet: the page holds the focus meanwhile and gives it
    // to the content's first control once one shows, unless the person has
    // moved it.
    if (QWidget* first = firstContentControl(page)) {
        first->setFocus(Qt::TabFocusReason);
        return;
    }
    page->setFocus(Qt::OtherFocusReason);
    auto* wait = new QTimer(page);
    wait->setInterval(contentWaitStepMs);
    auto steps = std::make_shared<int>(contentWaitMs / contentWaitStepMs);
    QObject::connect(wait, &QTimer::timeout, page, [page, wait, steps] {
        QWidget* focus = page->window()->focusWidget();
        const bool held = page->isVisible() && (!focus || focus == page);
        QWidget* first = held ? firstContentControl(page) : nullptr;
        if (first)
            first->setFocus(Qt::TabFocusReason);
        if (first || !held || --*steps <= 0)
            wait->deleteLater();
    });
    wait->start();
}
