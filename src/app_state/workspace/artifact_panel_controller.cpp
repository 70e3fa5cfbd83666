#include "app_state/workspace/artifact_panel_controller.h"

#include "base/after_frame.h"

ArtifactPanelController& ArtifactPanelController::instance()
{
    static ArtifactPanelController* controller = new ArtifactPanelController;
    return *controller;
}

ArtifactPanelController::ArtifactPanelController()
    : _notifier(this, [this] { emit changed(); })
{ }

bool ArtifactPanelController::isShown() const
{
    return _visible && (_open || _loading || _error);
}

int ArtifactPanelController::beginLoad(const QString& title)
{
    ++_generation;
    const bool wasHidden = !isShown();
    _loading = true;
    _error.reset();
    _loadingTitle = title;
    _visible = true;
    if (wasHidden)
        emit middleColumnCollapseRequested(true);
    notify();
    return _generation;
}

void ArtifactPanelController::failLoad(int generation, const QString& message)
{
    if (generation != _generation || !_loading)
        return;
    _loading = false;
    _error = message;
    notify();
}

void ArtifactPanelController::open(const PanelArtifact& artifact)
{
    _open = artifact;
    _loading = false;
    _error.reset();
    _visible = true;
    emit middleColumnCollapseRequested(true);
    notify();
}

void ArtifactPanelController::close()
{
    _open.reset();
    _loading = false;
    _error.reset();
    _loadingTitle.clear();
    emit middleColumnCollapseRequested(false);
    notify();
}

void ArtifactPanelController::closeIfStillOnGeneration(int generation)
{
    if (generation == _generation)
        close();
}

void ArtifactPanelController::toggleVisibility()
{
    _visible = !_visible;
    notify();
}

void ArtifactPanelController::setActiveConversation(const std::optional<QString>& conversationId)
{
    if (conversationId == _conversationId)
        return;
    const bool leftConversation = _conversationId.has_value() && !conversationId.has_value();
    _conversationId = conversationId;
    if (!leftConversation) {
        notify();
        return;
    }
    const int generation = _generation;
    const auto openedBefore = _open;
    afterFrame(this, [this, generation, openedBefore] {
        // Something opened since the conversation was left: keep it.
        if (generation != _generation || _open != openedBefore)
            return;
        close();
    });
}

void ArtifactPanelController::resetForTesting()
{
    _open.reset();
    _loading = false;
    _error.reset();
    _visible = true;
    _conversationId.reset();
    _loadingTitle.clear();
    emit changed();
}
