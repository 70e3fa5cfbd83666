#include "features/image_editor/image_editor_module.h"

#include "features/image_editor/image_editor_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "studio/studio_missing_artifact_page.h"

FeatureModule imageEditorModule()
{
    FeatureModule module;
    module.name = QStringLiteral("image_editor");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/documents/image/:fileId/editor"), [](const RouteState& state) -> QWidget* {
                const ImageEditorPageArgs* args = state.extra.get<ImageEditorPageArgs>();
                if (!args || args->documentId.isEmpty())
                    return new StudioMissingArtifactPage(QStringLiteral("Image"), KitIcon::image,
                        QStringLiteral("Couldn't open this image. Go back and try again."));
                return new ImageEditorPage(*args);
            });
    };
    return module;
}
