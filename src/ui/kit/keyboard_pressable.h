#pragma once

#include <functional>

class QAbstractScrollArea;
class QWidget;

namespace KitFocus {

// Makes a widget that takes presses by the mouse a control for the keyboard
// too: a Tab stop (a click still leaves the focus where it was, unless its
// focus policy took clicks already) that shows the
// kit's ring when focus arrives from the keyboard, and runs `press` on Enter,
// Return or Space while it has the focus itself (a key held with Ctrl, Alt or
// Meta passes on). `press` runs after the key's event, so it may rebuild or
// delete the widget. For rows, cards and areas that are not KitWidgets (a
// clickable KitWidget has all this already); calling it again replaces the
// press.
void makePressable(QWidget* widget, std::function<void()> press);

// Whether `widget` was made pressable above.
bool isPressable(const QWidget* widget);

// Runs the press of a widget made pressable above, as Enter on it would
// (after the current event), focused or not; false for any other widget.
bool press(QWidget* widget);

// A scroll area that is a Tab stop of its own (its arrows scroll what it
// shows) draws the kit's ring round its view while focus it took from the
// keyboard lasts, over what the view shows.
void ringWhenFocused(QAbstractScrollArea* area);

} // namespace KitFocus
