#include "features/tasks/tasks_module.h"

#include "features/tasks/task_detail_page.h"
#include "features/tasks/tasks_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule tasksModule()
{
    FeatureModule module;
    module.name = QStringLiteral("tasks");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/tasks"), [](const RouteState&) -> QWidget* { return new TasksPage; });
        RouteRegistry::setPage(QStringLiteral("/tasks/:id"), [](const RouteState& state) -> QWidget* {
            return new TaskDetailPage(state.pathParameters.value(QStringLiteral("id")));
        });
    };
    return module;
}
