#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>

#include <optional>

class QWidget;

// What assistive technology (a screen reader, the accessibility bus) learns
// of the kit's painted controls. Qt knows its own widgets; the kit's draw
// themselves, so install() gives every kit widget and tap area an accessible
// interface through Qt's accessibility factory:
// - role: a clickable control or a tap area with an action is a button, a
//   switch a check box, a radio row a radio button, a segmented control a
//   tab list whose segments are its tabs, a table a table (pressed, it opens
//   its current row), a dropdown a menu button, an
//   accordion's header an expandable button; a painted label is text;
// - name: the widget's accessible name, else its tool tip (icon-only
//   buttons), else the first text inside it (a card's title); its
//   description is the accessible description, else the tool tip or the
//   rest of the texts inside it;
// - state: disabled, checkable and checked, selected, expandable and
//   expanded, besides Qt's focusable, focused and invisible;
// - action: press (or toggle for checkable controls), which does what Enter
//   or a click does.
// A feature widget that draws a current, an open or a ticked state of its
// own says so with setSelected(), setExpanded() and setChecked(); a
// hand-made control that is no kit widget takes the same interface through
// setRole().
// One item of a painted control that draws several (a grid's tiles): its
// name, its place in the control's coordinates, and whether it is the
// selected one.
struct KitAccessibleItem {
    QString name;
    QRect rect;
    bool selected = false;
};

// What a painted control made of items tells assistive technology: their
// role, how many there are now, each one, and what pressing one does (what
// a click on it does).
struct KitAccessibleItems {
    QAccessible::Role itemRole = QAccessible::ListItem;
    std::function<int()> count;
    std::function<KitAccessibleItem(int index)> item;
    std::function<void(int index)> press;
};

namespace KitAccessibility {

// Installs the factory (after the application object exists). Idempotent.
void install();

// Marks `widget` as the selected one of its group (the current page's entry,
// the chosen row) or not, and tells assistive technology when it changes.
void setSelected(QWidget* widget, bool selected);
// Marks `widget` as opening something (expandable) that is open or closed
// now; nullopt: it opens nothing.
void setExpanded(QWidget* widget, std::optional<bool> expanded);

// Marks `widget` as ticked or not (a check box, a task's done box);
// nullopt: it is not checkable.
void setChecked(QWidget* widget, std::optional<bool> checked);
// Gives a hand-made control that is no kit widget the kit's interface with
// `role`: its name and state are read as a kit control's, pressing or
// toggling it sends it Return, and a slider's increase and decrease send
// Right and Left. Call it before the widget is first shown.
void setRole(QWidget* widget, QAccessible::Role role);
// setRole(), unless `widget` has a role already (given, or as a kit widget
// or tap area): for what makes any widget a control (the keyboard's press),
// whose owner may know better.
void setDefaultRole(QWidget* widget, QAccessible::Role role);

// The name assistive technology is given for `widget`, a kit control or
// any row or card: its accessible name, else its tool tip, else the first
// text shown inside it. For item views that show widgets as their rows.
QString nameOf(const QWidget* widget);

// Gives `widget` the kit's interface with `role` (a list, a table) and
// one child per item of `items`, each pressed on its own. Call it before
// the widget is first shown; the functions are called while `widget` lives.
void setItems(QWidget* widget, QAccessible::Role role, KitAccessibleItems items);

// Tells assistive technology that `widget`'s state changed in `changed`
// (checked, selected, expanded...). For the kit's own controls.
void notifyState(QWidget* widget, QAccessible::State changed);

} // namespace KitAccessibility
