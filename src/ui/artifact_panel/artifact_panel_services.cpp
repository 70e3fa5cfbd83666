#include "ui/artifact_panel/artifact_panel_services.h"

#include "base/async.h"
#include "data/artifacts/artifact_io.h"
#include "data/chat_payloads/document_service.h"
#include "navigation/route_extra.h"
#include "navigation/router.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QApplication>
#include <QClipboard>

QCoro::Task<QList<BoundArtifact>> ArtifactPanelServices::versions(
    const ArtifactPanelController& controller, QString documentId) const
{
    if (fetchVersions)
        co_return co_await fetchVersions(std::move(documentId));
    const ArtifactIO io = controller.io();
    co_return co_await io.fetchVersions(std::move(documentId));
}

QCoro::Task<std::optional<Document>> ArtifactPanelServices::document(
    const ArtifactPanelController& controller, QString id) const
{
    if (getDocumentById)
        co_return co_await getDocumentById(std::move(id));
    // Only the header's background checks ask: their failures never toast.
    const DocumentService service { DocumentRepository(&controller.io().client()) };
    co_return co_await service.getDocumentById(std::move(id), true);
}

void ArtifactPanelServices::push(const QString& location, std::any extra) const
{
    if (pushRoute) {
        pushRoute(location, std::move(extra));
        return;
    }
    if (Router* router = appRouter()) {
        RouteExtra routeExtra;
        if (const auto* payload = std::any_cast<ManuscriptOpenPayload>(&extra))
            routeExtra = RouteExtra::of(*payload);
        runDetached(router->push(location, routeExtra));
    }
}

void ArtifactPanelServices::copy(const QString& text) const
{
    if (copyText) {
        copyText(text);
        return;
    }
    QApplication::clipboard()->setText(text);
}

QCoro::Task<bool> ArtifactPanelServices::askSnapshot(QWidget* context) const
{
    if (confirmSnapshot)
        co_return co_await confirmSnapshot(context);
    ElegantConfirmOptions options;
    options.body = QStringLiteral("A copy of this document will be saved to your library so the agent can "
                                  "reference it. The snapshot won't sync if the original changes.");
    const std::optional<bool> answer = co_await showElegantConfirm(
        context, QStringLiteral("Save snapshot to your library?"), QStringLiteral("Save snapshot"), options);
    co_return answer.value_or(false);
}
