#include "features/video_studio/video_studio_services.h"

#include "navigation/router.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<ArtifactPanelController>& applicationPanel()
{
    static QPointer<ArtifactPanelController> panel;
    return panel;
}

} // namespace

void VideoStudioServices::setApplicationArtifactPanel(ArtifactPanelController* panel)
{
    applicationPanel() = panel;
}

ArtifactPanelController* VideoStudioServices::panel() const
{
    return artifactPanel ? artifactPanel : applicationPanel().data();
}

void VideoStudioServices::popPage(QWidget* page) const
{
    if (pop) {
        pop(page);
        return;
    }
    Router* router = Router::of(page);
    if (!router)
        return;
    router->runUnasked([router] {
        if (router->canPop())
            router->pop();
    });
}

bool VideoStudioServices::onTop(const QWidget* page) const
{
    if (isOnTop)
        return isOnTop(page);
    return page->isVisible() && !QApplication::activeModalWidget();
}
