#include "features/video_studio/video_studio_services.h"

#include "data/attachments/file_upload_service.h"
#include "data/chat_payloads/document_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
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

std::function<void(BoundArtifact, std::optional<QString>, QString)>
VideoStudioServices::derivedVersionApplier() const
{
    const QPointer<ArtifactPanelController> target = panel();
    return [target](BoundArtifact version, std::optional<QString> conversationId, QString sourceId) {
        if (target)
            target->applyVideoDerivedVersion(version, conversationId, sourceId);
    };
}

VideoComposeService VideoStudioServices::composer() const
{
    DioClient* http = client ? client : &DioClient::instance();
    VideoComposePorts ports = composePorts;
    if (!ports.findDocument) {
        ports.findDocument = [http](QString id) -> QCoro::Task<std::optional<Document>> {
            const DocumentService service { DocumentRepository(http) };
            co_return co_await service.getDocumentById(std::move(id));
        };
    }
    if (!ports.upload) {
        ports.upload = [http](Attachment attachment) -> QCoro::Task<Attachment> {
            FileUploadService uploads(http);
            co_return co_await uploads.uploadFile(std::move(attachment));
        };
    }
    VideoComposeService service(http, std::move(ports));
    if (tuneComposer)
        tuneComposer(service);
    return service;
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
