#pragma once

#include <functional>

class QWidget;

namespace layout_breakpoint {

// Calls `apply` whenever the width class `widget` is laid out in
// (layout_breakpoint::of) is another than when it last ran: checked when the
// widget is shown or resized and after the zoom in force changed (on the next
// turn of the event loop, once every part took its new lengths). Pages that
// pick a form by their width class follow it through this hook rather than a
// resizeEvent of their own, which a change of zoom never reaches. Runs as
// long as `widget` lives.
void followWidthClass(QWidget* widget, std::function<void()> apply);

// Calls `apply` whenever what `widget` is laid out at may have changed: when
// it is shown or resized and after the zoom in force changed (on the next
// turn, as above). For parts that size themselves from their logical width
// or from lengths at the zoom, not only by their width class. Runs as long
// as `widget` lives.
void followLayoutWidth(QWidget* widget, std::function<void()> apply);

} // namespace layout_breakpoint
