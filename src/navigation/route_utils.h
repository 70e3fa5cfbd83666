#pragma once

#include "base/json.h"
#include "navigation/page_transition.h"
#include "navigation/route_extra.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The window's own width against the expanded width (840 logical pixels).
// It ignores any narrower or zoomed pane: sheets and the route table's
// breakpoint redirects measure the window itself. Pages and components ask
// layout_breakpoint (ui/style) about the width they are laid out in.
namespace ResponsiveUtils {
inline constexpr double expandedMinWidth = 840;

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

// The in-app location of a link in an assistant reply or a document, or none.
// Only links to a record (classifyLink gives its kind and id), to a record
// kind's list ("/input-streams") or to a page of the shell named by its path
// alone ("/mentions") lead anywhere: the location is rebuilt from the kind's
// page and the id as one encoded path segment ("/tasks/7"), or is the list or
// the page alone, so a link never names a query, a page that acts when it
// opens (sending, switching team), a flow's step (onboarding), the settings
// or any other location. Whether the location is shown is still the route
// table's decision (Router::canMatch) and the page's guard.
std::optional<QString> inAppLinkLocation(const QString& href);
