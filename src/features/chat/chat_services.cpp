#include "features/chat/chat_services.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "data/chat/chat_service.h"
#include "data/chat_records/bound_artifact.h"
#include "data/voice/speech_service.h"
#include "navigation/route_utils.h"
#include "net/dio_client.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/composer/floating_composer_host.h"
#include "workspace/app_state.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"
#include "workspace/floating_composer_metrics.h"

#include <QCoreApplication>
#include <QPointer>

FloatingComposerSession& ChatServices::composer() const
{
    return composerSession ? *composerSession : AppState::composerSession();
}

AttachmentStagingController& ChatServices::staging() const
{
    return composerStaging ? *composerStaging : FloatingComposerHost::applicationStaging();
}

namespace {
QPointer<ArtifactPanelController>& applicationArtifactPanel()
{
    static QPointer<ArtifactPanelController> panel;
    return panel;
}
} // namespace

void ChatServices::setApplicationArtifactPanel(ArtifactPanelController* panel)
{
    applicationArtifactPanel() = panel;
}

ArtifactPanelController& ChatServices::panel() const
{
    if (artifactPanel)
        return *artifactPanel;
    if (ArtifactPanelController* installed = applicationArtifactPanel())
        return *installed;
    static ArtifactPanelController* idle = new ArtifactPanelController;
    return *idle;
}

FloatingComposerMetrics& ChatServices::metrics() const
{
    return composerMetrics ? *composerMetrics : FloatingComposerMetrics::instance();
}

ChatService* ChatServices::newChatService(QObject* parent) const
{
    return createChatService ? createChatService(parent) : new ChatService(&DioClient::instance(), parent);
}

std::optional<QString> ChatServices::userId() const
{
    if (currentUserId)
        return currentUserId();
    const auto& context = AuthService::instance().sessionContext();
    if (!context || context->userId.isEmpty())
        return std::nullopt;
    return context->userId;
}

SpeechService& ChatServices::speech() const
{
    SpeechService* service = speechService ? speechService() : nullptr;
    if (service)
        return *service;
    // The application's spoken conversation: one microphone and one
    // conversation for the run, whichever page (a chat surface, the
    // onboarding's dictation) opens it first makes and installs it.
    SpeechService* shared = SpeechService::shared();
    if (!shared) {
        shared = SpeechService::overDesktopAudio(&DioClient::instance(), QCoreApplication::instance());
        SpeechService::setShared(shared);
    }
    return *shared;
}

bool ChatServices::isExpanded(const QWidget* context) const
{
    if (windowExpanded)
        return windowExpanded(context);
    return ResponsiveUtils::isWindowExpanded(context);
}

void ChatServices::openProducedArtifact(
    const BoundArtifact& artifact, const std::optional<QString>& conversationId) const
{
    if (openArtifact) {
        openArtifact(artifact, conversationId);
        return;
    }
    // Unset: the side panel that the chat cards reach.
    runDetached(ArtifactPanelPort::instance().openFromBoundArtifact(artifact, conversationId));
}
