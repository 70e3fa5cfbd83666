#pragma once

class QWidget;
class Router;

namespace ShellRouting {

// The router whose navigator shows `widget`, else the application's router;
// null when there is neither.
Router* routerFor(const QWidget* widget);

} // namespace ShellRouting
