#include "features/rules/rules_module.h"

#include "features/rules/decision_detail_page.h"
#include "features/rules/decisions_page.h"
#include "features/rules/sources_page.h"
#include "features/rules/subjects_page.h"
#include "features/rules/world_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule rulesModule()
{
    FeatureModule module;
    module.name = QStringLiteral("rules");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/decisions"), [](const RouteState& state) -> QWidget* {
            std::optional<QString> scope = state.queryValue(QStringLiteral("scope"));
            if (scope && scope->isEmpty())
                scope.reset();
            return new DecisionsPage(scope);
        });
        RouteRegistry::setPage(QStringLiteral("/decisions/:id"), [](const RouteState& state) -> QWidget* {
            return new DecisionDetailPage(state.pathParameters.value(QStringLiteral("id")));
        });
        RouteRegistry::setPage(QStringLiteral("/rest-of-the-world"),
            [](const RouteState&) -> QWidget* { return new WorldPage; });
        RouteRegistry::setPage(
            QStringLiteral("/subjects"), [](const RouteState&) -> QWidget* { return new SubjectsPage; });
        RouteRegistry::setPage(QStringLiteral("/input-streams"), [](const RouteState& state) -> QWidget* {
            return new SourcesPage(
                state.queryValue(QStringLiteral("provider")), state.queryValue(QStringLiteral("health")));
        });
    };
    return module;
}
