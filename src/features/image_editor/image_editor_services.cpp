#include "features/image_editor/image_editor_services.h"

#include "auth/auth_service.h"
#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "data/chat_payloads/document_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/image_decode.h"

#include <QBuffer>
#include <QCoro/QCoroFuture>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QPointer<ArtifactPanelController>& applicationPanel()
{
    static QPointer<ArtifactPanelController> panel;
    return panel;
}

} // namespace

DioClient& ImageEditorServices::http() const
{
    return client ? *client : DioClient::instance();
}

ArtifactPanelController* ImageEditorServices::panel() const
{
    return artifactPanel ? artifactPanel : applicationPanel().data();
}

void ImageEditorServices::setApplicationArtifactPanel(ArtifactPanelController* panel)
{
    applicationPanel() = panel;
}

QCoro::Task<std::optional<Document>> ImageEditorServices::document(QString id) const
{
    if (getDocument) {
        const auto read = getDocument;
        co_return co_await read(std::move(id));
    }
    const DocumentService service { DocumentRepository(&http()) };
    co_return co_await service.getDocumentById(std::move(id));
}

QCoro::Task<QByteArray> ImageEditorServices::makeThumbnail(QByteArray bytes) const
{
    if (thumbnail) {
        const auto make = thumbnail;
        co_return co_await make(std::move(bytes));
    }
    co_return co_await QtConcurrent::run(image_decode::pool(), downscaleForBrandThumbnail, bytes);
}

QByteArray downscaleForBrandThumbnail(const QByteArray& bytes)
{
    QImage image = image_decode::fromData(bytes, QSize(brandThumbnailSide, brandThumbnailSide)).image;
    if (image.isNull())
        return bytes;
    if (std::max(image.width(), image.height()) > brandThumbnailSide) {
        image = image.width() >= image.height()
            ? image.scaledToWidth(brandThumbnailSide, Qt::SmoothTransformation)
            : image.scaledToHeight(brandThumbnailSide, Qt::SmoothTransformation);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void ImageEditorServices::popPage(QWidget* page) const
{
    Router* router = routerFor(page);
    // Opened with nothing under it: the user's home, as at sign-in.
    const QString home = RoleBasedNavigation::getHomeRouteSync(
        NavigationContext::forWidget(page), session ? session() : AuthService::instance().sessionContext());
    // A direct pop: the page has asked its own question already.
    const auto leave = [this, page, router, home] {
        if (pop)
            pop(page);
        else if (router)
            router->backOr(home);
    };
    if (router)
        router->runUnasked(leave);
    else
        leave();
}
