#include "features/video_studio/video_studio_module.h"

#include "features/video_studio/video_compose_page.h"
#include "features/video_studio/video_editor_page.h"
#include "features/video_studio/video_scenes_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"
#include "studio/studio_missing_artifact_page.h"
#include "ui/kit/kit_icons.h"

FeatureModule videoStudioModule()
{
    FeatureModule module;
    module.name = QStringLiteral("video_studio");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/documents/video/:fileId/editor"), [](const RouteState& state) -> QWidget* {
                const auto* args = state.extra.get<VideoEditorPageArgs>();
                if (!args || !args->video)
                    return new StudioMissingArtifactPage(QStringLiteral("Video"), KitIcon::monitor,
                        QStringLiteral("Couldn't open this video. Go back and try again."));
                return new VideoEditorPage(*args);
            });
        RouteRegistry::setPage(
            QStringLiteral("/documents/video/:fileId/compose"), [](const RouteState& state) -> QWidget* {
                const auto* args = state.extra.get<VideoComposePageArgs>();
                if (!args)
                    return new StudioMissingArtifactPage(QStringLiteral("Video"), KitIcon::monitor,
                        QStringLiteral("Couldn't open this video. Go back and try again."));
                return new VideoComposePage(*args);
            });
        RouteRegistry::setPage(
            QStringLiteral("/documents/video/:fileId/scenes"), [](const RouteState& state) -> QWidget* {
                const auto* args = state.extra.get<VideoComposePageArgs>();
                if (!args)
                    return new StudioMissingArtifactPage(QStringLiteral("Video"), KitIcon::monitor,
                        QStringLiteral("Couldn't open this video. Go back and try again."));
                return new VideoScenesPage(*args);
            });
    };
    return module;
}
