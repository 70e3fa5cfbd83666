#pragma once

#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/kit_widget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

// What assistive technology learns of the controls under a window: whether
// each control a click activates or Tab reaches has a role that says what
// it is, a name, its state and a press or toggle action.
namespace accessibility_probe {

// Whether a click or Tab reaches `w`.
inline bool isControl(const QWidget* w)
{
    if (const auto* kit = dynamic_cast<const KitWidget*>(w); kit && kit->isClickable())
        return true;
    if (const auto* area = dynamic_cast<const KitTapArea*>(w); area && area->isTappable())
        return true;
    if (qobject_cast<const QAbstractButton*>(w))
        return true;
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Controls whose interface Qt gives and that are used by typing, dragging
// or moving through their items rather than pressed: a name is enough.
inline bool isEditedOrScrolled(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

inline bool hasPressOrToggle(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction())
        || names.contains(QAccessibleActionInterface::toggleAction());
}

inline QString describe(const QWidget* w, QAccessibleInterface* iface)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char('#') + w->objectName();
    if (iface && !iface->text(QAccessible::Name).isEmpty())
        text += QStringLiteral(" \"") + iface->text(QAccessible::Name) + QLatin1Char('"');
    QStringList parents;
    for (const QWidget* p = w->parentWidget(); p && parents.size() < 6; p = p->parentWidget())
        parents << QString::fromLatin1(p->metaObject()->className());
    return text + QStringLiteral(" in ") + parents.join(QLatin1Char('<'));
}

// What `w`'s interface lacks, said briefly; empty when nothing.
inline QStringList faultsOf(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return { QStringLiteral("no interface") };
    QStringList faults;
    const QAccessible::Role role = iface->role();
    // An item view is named by its items: each row shown needs a name.
    if (qobject_cast<const QAbstractItemView*>(w)) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* item = iface->child(i);
            if (item && !item->state().invisible && !item->state().offscreen
                && item->text(QAccessible::Name).trimmed().isEmpty()) {
                faults << QStringLiteral("row %1 has no name").arg(i);
                break;
            }
        }
        return faults;
    }
    // Client is what the accessibility bus calls a filler.
    if (role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane
        || role == QAccessible::Whitespace)
        faults << QStringLiteral("role %1").arg(int(role));
    if (iface->text(QAccessible::Name).trimmed().isEmpty())
        faults << QStringLiteral("no name");
    const QAccessible::State state = iface->state();
    if (!w->isEnabled() && !state.disabled)
        faults << QStringLiteral("not said disabled");
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (((button && button->isCheckable()) || qobject_cast<const ElegantSwitch*>(w)) && !state.checkable)
        faults << QStringLiteral("not said checkable");
    if (isEditedOrScrolled(w))
        return faults;
    if (role == QAccessible::PageTabList || role == QAccessible::List) {
        // A tab list or a list of painted items is pressed item by item.
        if (iface->childCount() == 0)
            faults << QStringLiteral("no items");
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* tab = iface->child(i);
            if (!tab || tab->text(QAccessible::Name).isEmpty() || !hasPressOrToggle(tab))
                faults << QStringLiteral("item %1 unnamed or without press").arg(i);
        }
    } else if (role == QAccessible::Slider) {
        const QStringList names
            = iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
        if (!names.contains(QAccessibleActionInterface::increaseAction())
            || !names.contains(QAccessibleActionInterface::decreaseAction()))
            faults << QStringLiteral("no increase or decrease");
    } else if (w->isEnabled() && !hasPressOrToggle(iface)) {
        faults << QStringLiteral("no press or toggle");
    }
    return faults;
}

// The controls shown under `root` that assistive technology cannot name or
// press, each described with what it lacks, under `where`.
inline QStringList unreachableControls(QWidget* root, const QString& where)
{
    QStringList lines;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->visibleRegion().isEmpty() || !isControl(w))
            continue;
        // A scroll area that is only a pane round its content and Qt's
        // internals of compound widgets are Qt's to describe.
        if (qobject_cast<QAbstractScrollArea*>(w) && !isEditedOrScrolled(w)) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            if (!iface || iface->role() == QAccessible::Client)
                continue;
        }
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QStringList faults = faultsOf(w);
        if (!faults.isEmpty())
            lines << QStringLiteral("%1: %2 (%3)")
                         .arg(where, describe(w, QAccessible::queryAccessibleInterface(w)),
                             faults.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace accessibility_probe
