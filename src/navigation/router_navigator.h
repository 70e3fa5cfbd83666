#pragma once

#include "navigation/page_transition.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedLayout;
class Router;
namespace router_detail {
class PageBuilder;
class Stacks;
} // namespace router_detail

// The widget that shows one stack of routed pages: the router's root
// navigator, or the nested navigator of a shell route. Only the top page is
// visible; the pages under it stay alive (hidden) until they are popped or
// replaced, and are then deleted on a later event-loop turn. The stack is
// changed only by its Router.
//
// The page signals are the navigator's observer notifications, one per page:
// a page added on top (pagePushed), the top page popped (pagePopped), a page
// taken off by a go() or a redirect (pageRemoved), the top page exchanged by
// Router::replace (pageReplaced). The page named is still alive during the
// signal. A counter that adds one per push and subtracts one per pop and
// removal (replace: minus one, plus one) always equals depth().
//
// A page that leaves with the keyboard focus in it hands the focus to the
// page shown in its place (the widget that page's focus goes to, else its
// first control in Tab order, else the page), not to the next widget in the
// window's chain; the focus anywhere else stays where it is.
// Tells assistive technology (a screen reader) that `subtree`, shown in the
// place of what was there, is new in its window's accessibility tree. The
// toolkit announces a widget shown, not one added, so a reader that keeps
// the tree it has read would not learn of a page built after it read it.
// Does nothing while no assistive technology listens or `subtree` is hidden
// (the widget that shows it then announces itself).
void announceNewSubtree(QWidget* subtree);

class RouterNavigator : public QWidget {
    Q_OBJECT
public:
    ~RouterNavigator() override;

    Router* router() const { return _router; }
    // "" for the root navigator; the shell route's navigatorKey otherwise.
    QString key() const { return _key; }

    int depth() const { return static_cast<int>(_pages.size()); }
    QWidget* currentPage() const;
    QWidget* pageAt(int index) const; // 0 is the bottom page
    QList<QWidget*> pages() const;

    // `widget` itself when it is a navigator, else the nearest navigator that
    // contains it; null outside any.
    static RouterNavigator* of(const QWidget* widget);

Q_SIGNALS:
    void pagePushed(QWidget* page);
    void pagePopped(QWidget* page);
    void pageRemoved(QWidget* page);
    void pageReplaced(QWidget* oldPage, QWidget* newPage);
    void currentPageChanged(QWidget* page);

private:
    friend class Router;
    friend class router_detail::Stacks;
    friend class router_detail::PageBuilder;
    enum class Removal { popped, removed };

    RouterNavigator(Router* router, QString key, QWidget* parent = nullptr);

    void _append(QWidget* page);
    void _remove(QWidget* page, Removal how);
    void _replaceTop(QWidget* oldPage, QWidget* newPage);
    void _show(QWidget* page, const PageTransition& transition, bool reverse, const PageTransitionHook& hook);
    void _discard(QWidget* page);
    void _expectFocus();
    void _focusShownPage(QWidget* page);

    // A page left with the focus in it during the current change of the
    // stack (this navigator's or a nested one's).
    bool _focusLeft = false;

    QPointer<Router> _router;
    QString _key;
    QStackedLayout* _layout = nullptr;
    QList<QPointer<QWidget>> _pages;
    QPointer<QWidget> _shown;
    // Pages added since they were last shown: announced when shown.
    QList<QPointer<QWidget>> _unannounced;
};
