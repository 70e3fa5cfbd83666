#pragma once

// What a window shows a person above its page, read the same way by every
// test that drives the real window: the page in front, the bars over it and
// the title of the bar.

#include "navigation/page_chrome.h"
#include "navigation/router_navigator.h"
#include "shell/page_top_bar.h"
#include "shell/shell_narrow_bar.h"
#include "shell/team_pill.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace shown {

// The page the window's innermost navigator shows.
inline QWidget* page(QWidget* window)
{
    QWidget* page = nullptr;
    for (RouterNavigator* navigator : window->findChildren<RouterNavigator*>()) {
        QWidget* current = navigator->currentPage();
        if (current && current->isVisible() && (!page || page->isAncestorOf(current)))
            page = current;
    }
    return page;
}

// The bars the window shows over its page: the shell's top bar (wide) or
// narrow bar, the narrow app bar of a framed page, and any bar a page marks
// as its own; a bar inside another counts once.
inline QList<QWidget*> bars(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool bar = qobject_cast<PageTopBar*>(w) || w->objectName() == u"appBar"
            || w->property(page_bar::property).toBool();
        if (bar && w->isVisible() && w->window() == window)
            found << w;
    }
    QList<QWidget*> outer;
    for (QWidget* bar : found) {
        const bool nested = std::any_of(found.begin(), found.end(),
            [bar](const QWidget* other) { return other != bar && other->isAncestorOf(bar); });
        if (!nested)
            outer << bar;
    }
    return outer;
}

// The Back arrow the person sees: the shell's top or narrow bar's, else one on the
// page itself (the narrow app bar's, a page's own header).
inline QWidget* backArrow(QWidget* window)
{
    for (PageTopBar* bar : window->findChildren<PageTopBar*>()) {
        if (bar->isVisible() && bar->backButton()->isVisible())
            return bar->backButton();
    }
    for (ShellNarrowBar* bar : window->findChildren<ShellNarrowBar*>()) {
        if (bar->isVisible() && bar->backButton()->isVisible())
            return bar->backButton();
    }
    QWidget* page = shown::page(window);
    if (!page)
        return nullptr;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const bool named = w->accessibleName() == u"Back" || w->toolTip() == u"Back";
        if (named && w->isVisible() && w->width() > 0 && w->width() <= ZoomScope::px(w, 64))
            return w;
    }
    return nullptr;
}

inline int barCount(QWidget* window)
{
    return int(bars(window).size());
}

// The bars shown, each by its name or class, for a fault's message.
inline QString barNames(QWidget* window)
{
    QStringList names;
    for (const QWidget* bar : bars(window)) {
        QString name = bar->objectName().isEmpty() ? QString::fromLatin1(bar->metaObject()->className())
                                                   : bar->objectName();
        for (const QWidget* w = bar->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
            name += QStringLiteral(" < ") + QString::fromLatin1(w->metaObject()->className());
        names << name;
    }
    return names.join(u", ");
}

// The title of the first bar the window shows ("" without one): the top
// bar's, else the first text the bar shows (on the narrow home, the name of
// the leader its team pill works for).
inline QString barTitle(QWidget* window)
{
    for (QWidget* bar : bars(window)) {
        if (auto* top = qobject_cast<PageTopBar*>(bar))
            return top->displayedTitle().section(QStringLiteral(" | "), 0, 0);
        for (const KitLabel* label : bar->findChildren<KitLabel*>()) {
            if (label->isVisible() && !label->text().trimmed().isEmpty())
                return label->text();
        }
        for (const TeamPill* pill : bar->findChildren<TeamPill*>()) {
            if (pill->isVisible() && !pill->nameText().trimmed().isEmpty())
                return pill->nameText();
        }
        return {};
    }
    return {};
}

} // namespace shown
