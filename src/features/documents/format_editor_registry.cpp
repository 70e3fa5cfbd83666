#include "features/documents/format_editor_registry.h"

#include "features/documents/deck_editor_page.h"
#include "features/documents/documents_page.h"
#include "features/documents/studio_workspace_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "studio/studio_missing_artifact_page.h"

namespace format_editor_registry {

const QList<FormatEditorRegistryEntry>& entries()
{
    static const QList<FormatEditorRegistryEntry> rows {
        { QStringLiteral("/documents/manuscript/:fileId/editor"),
            [](const RouteState& state) -> QWidget* {
                const ManuscriptOpenPayload payload = state.extra.valueOr(ManuscriptOpenPayload {});
                return new StudioWorkspacePage(state.pathParameter(QStringLiteral("fileId")), payload);
            } },
        { QStringLiteral("/documents/deck/:fileId/editor"),
            [](const RouteState& state) -> QWidget* {
                const QPointer<DeckArtifact> deck = state.extra.valueOr(QPointer<DeckArtifact>());
                if (!deck)
                    return new StudioMissingArtifactPage(QStringLiteral("Presentation"), KitIcon::monitor,
                        QStringLiteral("Couldn't open this presentation. Go back and try again."));
                return new DeckEditorPage(deck.data());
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
