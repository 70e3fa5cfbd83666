#pragma once

#include <QString>
#include <QWidget>

// Whether `page` offers a "Hide keyboard" action: a control visible on it
// that is named so (its tip, its accessible name). A desktop has no
// on-screen keyboard to hide, so no page should.
inline bool offersHideKeyboard(const QWidget* page)
{
    const QString name = QStringLiteral("Hide keyboard");
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        if ((w->toolTip() == name || w->accessibleName() == name) && w->isVisibleTo(page))
            return true;
    }
    return false;
}
