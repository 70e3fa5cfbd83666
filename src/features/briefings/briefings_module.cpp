#include "features/briefings/briefings_module.h"

#include "features/briefings/broadcast_pages.h"
#include "features/briefings/digest_pages.h"
#include "features/briefings/update_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule briefingsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("briefings");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/digest/latest"),
            [](const RouteState&) -> QWidget* { return new DigestDetailPage(std::nullopt); });
        RouteRegistry::setPage(QStringLiteral("/digest/:id"), [](const RouteState& state) -> QWidget* {
            return new DigestDetailPage(state.pathParameter(QStringLiteral("id")));
        });
        RouteRegistry::setPage(
            QStringLiteral("/digests"), [](const RouteState&) -> QWidget* { return new DigestsListPage; });
        RouteRegistry::setPage(QStringLiteral("/updates/:id"), [](const RouteState& state) -> QWidget* {
            return new UpdateDetailByIdPage(state.pathParameter(QStringLiteral("id")));
        });
        RouteRegistry::setPage(QStringLiteral("/broadcast/activity"),
            [](const RouteState&) -> QWidget* { return new BroadcastActivityPage; });
        RouteRegistry::setPage(
            QStringLiteral("/broadcast/saga/:sagaId"), [](const RouteState& state) -> QWidget* {
                return new BroadcastRunPage(state.pathParameter(QStringLiteral("sagaId")),
                    state.queryValue(QStringLiteral("conversationId")));
            });
    };
    return module;
}
