#include "features/help/help_module.h"

#include "features/help/help_hub_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule helpModule()
{
    FeatureModule module;
    module.name = QStringLiteral("help");
    module.registerRoutes = [] {
        for (const QString& location : { QStringLiteral("/profile/help"),
                 QStringLiteral("/profile/help/prompts"), QStringLiteral("/profile/help/howtos") }) {
            RouteRegistry::setPage(location, [](const RouteState& state) -> QWidget* {
                const HelpHubStart start
                    = HelpHubViewModel::startFor(state.path, state.queryValue(QStringLiteral("topic")));
                return new HelpHubPage(start);
            });
        }
    };
    return module;
}
