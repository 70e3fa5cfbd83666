#include "features/notes/notes_module.h"

#include "features/notes/notes_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule notesModule()
{
    FeatureModule module;
    module.name = QStringLiteral("notes");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/notes"), [](const RouteState&) -> QWidget* { return new NotesPage; });
        RouteRegistry::setPage(QStringLiteral("/notes/:id"), [](const RouteState& state) -> QWidget* {
            return new NoteDetailPage(state.pathParameters.value(QStringLiteral("id")));
        });
        RouteRegistry::setPage(
            QStringLiteral("/profile/memory"), [](const RouteState&) -> QWidget* { return new MemoryPage; });
    };
    return module;
}
