#include "ui/artifact_viewers/saga_review_opener.h"

#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/saga_review_artifact.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QUuid>

namespace artifact_viewers {

void openSagaReview(ArtifactPanelController& controller, std::optional<QString> conversationId,
    const QString& interruptId, const QString& sagaId, const QString& title)
{
    OpenArtifact item;
    item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.title = title;
    item.source = InlineSource {};
    item.artifact
        = new SagaReviewGridArtifact(interruptId, sagaId, ViewerEnvironment::current().sagaReviewSource());
    item.openedFromConversationId = std::move(conversationId);
    controller.openItem(std::move(item));
}

void openMediaFile(ArtifactPanelController& controller, const QString& url, bool video, const QString& title,
    std::optional<QString> backendArtifactId, std::optional<QString> conversationId)
{
    installMediaPlayers();
    OpenArtifact item;
    item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.title = title;
    item.source = UrlSource { url, std::nullopt };
    item.formatHint = video ? DocumentFormat::video : DocumentFormat::audio;
    if (video)
        item.artifact = new VideoArtifact(url);
    else
        item.artifact = new AudioArtifact(url);
    item.backendArtifactId = std::move(backendArtifactId);
    item.openedFromConversationId = std::move(conversationId);
    controller.openItem(std::move(item));
}

} // namespace artifact_viewers
