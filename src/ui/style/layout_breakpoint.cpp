#include "ui/style/layout_breakpoint.h"

#include "ui/style/zoom_scope.h"

#include <QWidget>

#include <cmath>

namespace layout_breakpoint {

LayoutBreakpoint forWidth(double logicalWidth)
{
    if (!std::isfinite(logicalWidth))
        return LayoutBreakpoint::compact;
    if (logicalWidth >= expandedMinWidth)
        return LayoutBreakpoint::expanded;
    if (logicalWidth >= mediumMinWidth)
        return LayoutBreakpoint::medium;
    return LayoutBreakpoint::compact;
}

double zoomedWidth(const QWidget* widget)
{
    if (!widget)
        return 0;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto scope = qobject_cast<const ZoomScope*>(w)) {
            if (!qFuzzyCompare(scope->factor(), 1.0) && scope->factor() > 0)
                return scope->width() / scope->factor();
            break;
        }
    }
    return widget->window()->width();
}

LayoutBreakpoint of(const QWidget* widget)
{
    return forWidth(zoomedWidth(widget));
}

bool isExpanded(const QWidget* widget)
{
    return widget && of(widget) == LayoutBreakpoint::expanded;
}

} // namespace layout_breakpoint
