#include "features/contact/contact_module.h"

#include "features/contact/contact_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule contactModule()
{
    FeatureModule module;
    module.name = QStringLiteral("contact");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/contact"), [](const RouteState&) -> QWidget* { return new ContactUsPage; });
        RouteRegistry::setPage(QStringLiteral("/settings/contact"),
            [](const RouteState&) -> QWidget* { return new SettingsContactPage; });
    };
    return module;
}
