#include "ui/artifact_viewers/saga_review_opener.h"

#include "app_state/workspace/artifact_panel_controller.h"
#include "data/artifacts/saga_review_artifact.h"
#include "ui/artifact_viewers/viewer_environment.h"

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

} // namespace artifact_viewers
