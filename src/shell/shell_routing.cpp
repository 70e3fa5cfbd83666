#include "shell/shell_routing.h"

#include "navigation/router.h"

namespace ShellRouting {

Router* routerFor(const QWidget* widget)
{
    Router* router = Router::of(widget);
    return router ? router : appRouter();
}

} // namespace ShellRouting
