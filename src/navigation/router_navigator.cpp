#include "navigation/router_navigator.h"

#include "navigation/router.h"

#include <QStackedLayout>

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

void RouterNavigator::_append(QWidget* page)
{
    _pages.append(page);
    if (page)
        _layout->addWidget(page);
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
    if (newPage)
        _layout->addWidget(newPage);
    Q_EMIT pageReplaced(oldPage, newPage);
    _discard(oldPage);
}

void RouterNavigator::_show(
    QWidget* page, const PageTransition& transition, bool reverse, const PageTransitionHook& hook)
{
    if (!page || page == _shown)
        return;
    QPointer<QWidget> from = _shown;
    _shown = page;
    _layout->setCurrentWidget(page);
    Q_EMIT currentPageChanged(page);
    if (hook)
        hook(PageTransitionRequest { this, from.data(), page, transition, reverse });
}

void RouterNavigator::_discard(QWidget* page)
{
    if (!page)
        return;
    _layout->removeWidget(page);
    page->hide();
    page->deleteLater();
}
