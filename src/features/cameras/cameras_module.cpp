#include "features/cameras/cameras_module.h"

#include "features/cameras/camera_environment_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule camerasModule()
{
    FeatureModule module;
    module.name = QStringLiteral("cameras");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/cameras"),
            [](const RouteState&) -> QWidget* { return new CameraEnvironmentPage(std::nullopt); });
        RouteRegistry::setPage(QStringLiteral("/cameras/:cameraId"), [](const RouteState& state) -> QWidget* {
            return new CameraEnvironmentPage(state.pathParameter(QStringLiteral("cameraId")));
        });
    };
    return module;
}
