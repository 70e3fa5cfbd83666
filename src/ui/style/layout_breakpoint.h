#pragma once

class QWidget;

enum class LayoutBreakpoint { compact, medium, expanded };

// The one width-class rule of the application, in logical pixels: 840 and
// wider is expanded, 600 and wider medium, anything else (an invalid width
// too) compact. Pages and kit widgets ask it about the width they are laid
// out in, read through the zoom in force: inside the main pane zoomed to
// 1.25 a 1000-pixel pane counts as 800 logical pixels.
namespace layout_breakpoint {

inline constexpr double expandedMinWidth = 840;
inline constexpr double mediumMinWidth = 600;

LayoutBreakpoint forWidth(double logicalWidth);
// The logical width that decides `widget`'s class: inside a zoom scope with
// a factor other than 1, the scope's width divided by the factor; otherwise
// the width of the window showing `widget` (0 without a widget).
double zoomedWidth(const QWidget* widget);
LayoutBreakpoint of(const QWidget* widget);
bool isExpanded(const QWidget* widget);

} // namespace layout_breakpoint
