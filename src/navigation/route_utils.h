#pragma once

#include "base/json.h"
#include "navigation/page_transition.h"
#include "navigation/route_extra.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

enum class LayoutBreakpoint { compact, medium, expanded };

// Width classes in logical pixels: 840 and wider is expanded, 600 and wider
// medium, anything else (an invalid width too) compact.
namespace ResponsiveUtils {
inline constexpr double expandedMinWidth = 840;
inline constexpr double mediumMinWidth = 600;

LayoutBreakpoint breakpointForWidth(double width);
// The class of the width `widget` is laid out in.
LayoutBreakpoint getBreakpoint(const QWidget* widget);
bool isExpanded(const QWidget* widget);
// The logical width of the window showing `widget` (0 without one).
double windowWidth(const QWidget* widget);
bool isWindowExpanded(const QWidget* widget);
} // namespace ResponsiveUtils

// Fixed icon sizes and spacings.
namespace AppScale {
inline constexpr int iconSm = 20;
inline constexpr int iconMd = 24;
inline constexpr int spacing4 = 4;
inline constexpr int spacing8 = 8;
inline constexpr int spacing12 = 12;
inline constexpr int spacing16 = 16;
} // namespace AppScale

// The transitions routed pages enter and leave with.
namespace PageTransitions {
PageTransition fade(); // 250 ms in, 300 ms out
PageTransition slideFromLeft();
PageTransition slideFromRight();
PageTransition scale();
// The fade of a desktop platform, 300 ms both ways.
PageTransition platformAware();
} // namespace PageTransitions

// A dashboard tile as far as its drill route goes.
struct DrillTile {
    QString id;
    QString title;
    Json metadata = Json::object();
};

// The location a dashboard tile opens, or none: its declared destination when
// `resolves` accepts it (a line is printed when it does not), else
// "/insight/<layoutId>" with subjectId and title as query pairs.
std::optional<QString> drillRouteFor(
    const DrillTile& tile, const std::function<bool(const QString&)>& resolves);
