#include "features/magazine_editor/magazine_editor_module.h"

#include "features/magazine_editor/magazine_editor_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "studio/studio_missing_artifact_page.h"

FeatureModule magazineEditorModule()
{
    FeatureModule module;
    module.name = QStringLiteral("magazine_editor");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/documents/magazine/:fileId/editor"), [](const RouteState& state) -> QWidget* {
                const QPointer<MagazineArtifact> issue = state.extra.valueOr(QPointer<MagazineArtifact>());
                if (!issue)
                    return new StudioMissingArtifactPage(QStringLiteral("Magazine issue"), KitIcon::newspaper,
                        QStringLiteral("Couldn't open this issue. Go back and try again."));
                return new MagazineEditorPage(issue.data());
            });
    };
    return module;
}
