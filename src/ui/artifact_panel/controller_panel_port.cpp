#include "ui/artifact_panel/controller_panel_port.h"

#include "data/artifacts/document_format_detector.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

ControllerArtifactPanelPort::ControllerArtifactPanelPort(ArtifactPanelController& controller)
    : _controller(controller)
{
    connect(&controller, &ArtifactPanelController::changed, this, &ArtifactPanelPort::changed);
    // Derived versions the controller records reach the conversations' file lists.
    connect(&controller, &ArtifactPanelController::conversationArtifactsRefreshed, this,
        [this](const std::optional<QString>& conversationId) {
            bumpConversationArtifactsRefresh(conversationId);
        });
}

bool ControllerArtifactPanelPort::isShown() const
{
    return _controller.isShown();
}

std::optional<QString> ControllerArtifactPanelPort::openBackendArtifactId() const
{
    if (const auto& current = _controller.current())
        return current->backendArtifactId;
    return std::nullopt;
}

std::optional<QString> ControllerArtifactPanelPort::activeConversationId() const
{
    return _controller.activeConversationId();
}

int ControllerArtifactPanelPort::generation() const
{
    return _controller.generation();
}

QCoro::Task<> ControllerArtifactPanelPort::openFromUrl(PanelOpenRequest request)
{
    ArtifactOpenRequest open;
    open.url = request.url;
    if (!request.title.isEmpty())
        open.title = request.title;
    if (request.formatHint)
        open.formatHint = DocumentFormatDetector::fromKind(*request.formatHint);
    open.backendArtifactId = request.backendArtifactId;
    open.contentHash = request.contentHash;
    open.openedFromConversationId = request.openedFromConversationId;
    open.refreshUrl = request.refreshUrl;
    open.saveUrl = request.saveUrl;
    open.summary = request.summary;
    co_await _controller.openFromUrl(std::move(open));
}

QCoro::Task<> ControllerArtifactPanelPort::openFromBoundArtifact(
    BoundArtifact artifact, std::optional<QString> conversationId)
{
    co_await _controller.openFromBoundArtifact(std::move(artifact), std::move(conversationId));
}

QCoro::Task<std::optional<QString>> ControllerArtifactPanelPort::refreshSignedUrl(
    QString artifactId, std::optional<QString> conversationId)
{
    co_return co_await _controller.refreshSignedUrl(std::move(artifactId), std::move(conversationId));
}

int ControllerArtifactPanelPort::beginLoading(const QString& title)
{
    return _controller.beginLoad(title);
}

void ControllerArtifactPanelPort::cancelLoading(const QString& message)
{
    _controller.failLoad(_controller.generation(), message);
}

void ControllerArtifactPanelPort::closeIfStillOnGeneration(int generation)
{
    _controller.closeIfStillOnGeneration(generation);
}

QList<BoundArtifact> ControllerArtifactPanelPort::boundFor(const QString& conversationId) const
{
    return _controller.boundFor(conversationId);
}

void ControllerArtifactPanelPort::hydrateBindings(
    const QString& conversationId, const QList<BoundArtifact>& artifacts)
{
    _controller.hydrateBindings(conversationId, artifacts);
}

void ControllerArtifactPanelPort::unbindFromConversation(
    const QString& conversationId, const QString& artifactId)
{
    _controller.unbindFromConversation(conversationId, artifactId);
}
