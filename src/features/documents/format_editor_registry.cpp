#include "features/documents/format_editor_registry.h"

#include "features/documents/documents_page.h"
#include "features/documents/studio_workspace_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

namespace format_editor_registry {

const QList<FormatEditorRegistryEntry>& entries()
{
    static const QList<FormatEditorRegistryEntry> rows {
        { QStringLiteral("/documents/manuscript/:fileId/editor"),
            [](const RouteState& state) -> QWidget* {
                const ManuscriptOpenPayload payload = state.extra.valueOr(ManuscriptOpenPayload {});
                return new StudioWorkspacePage(state.pathParameter(QStringLiteral("fileId")), payload);
            } },
    };
    return rows;
}

void registerRoutes()
{
    RouteRegistry::setPage(QStringLiteral("/documents"), [](const RouteState& state) -> QWidget* {
        return new DocumentsPage(state.queryParameter(QStringLiteral("filter")) == u"recent");
    });
    for (const FormatEditorRegistryEntry& entry : entries())
        RouteRegistry::setPage(entry.path, entry.builder);
}

} // namespace format_editor_registry
