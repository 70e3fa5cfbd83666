#include "ui/artifact_viewers/artifact_viewer_factory.h"

#include "app_state/workspace/artifact_panel_controller.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/saga_review_artifact.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/deck_artifact_view.h"
#include "ui/artifact_viewers/download_only_view.h"
#include "ui/artifact_viewers/image_artifact_view.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/artifact_viewers/pdf_artifact_view.h"
#include "ui/artifact_viewers/saga_review_grid_view.h"
#include "ui/artifact_viewers/studio_header_actions.h"

namespace artifact_viewers {

QWidget* createViewer(ArtifactPanelController& controller, QWidget* parent)
{
    const std::optional<OpenArtifact>& current = controller.current();
    if (!current || !current->artifact)
        return nullptr;
    Artifact* artifact = current->artifact;
    if (auto* review = qobject_cast<SagaReviewGridArtifact*>(artifact))
        return new SagaReviewGridView(review, current->openedFromConversationId, parent);
    if (auto* deck = qobject_cast<DeckArtifact*>(artifact))
        return new DeckArtifactView(deck, &controller, parent);
    if (auto* magazine = qobject_cast<MagazineArtifact*>(artifact))
        return new MagazineArtifactView(magazine, &controller, parent);
    if (auto* video = qobject_cast<VideoArtifact*>(artifact))
        return new MediaArtifactView(
            video, &controller, current->backendArtifactId, current->refreshUrl, parent);
    if (auto* audio = qobject_cast<AudioArtifact*>(artifact))
        return new MediaArtifactView(
            audio, &controller, current->backendArtifactId, current->refreshUrl, parent);
    if (auto* image = qobject_cast<ImageArtifact*>(artifact))
        return new ImageArtifactView(
            image, &controller, current->backendArtifactId, current->refreshUrl, parent);
    if (auto* pdf = qobject_cast<PdfArtifact*>(artifact)) {
        return new PdfArtifactView(
            pdf, &controller, current->title, current->backendArtifactId, current->refreshUrl, parent);
    }
    if (auto* document = qobject_cast<UrlDocumentArtifact*>(artifact)) {
        return DownloadOnlyArtifactView::forArtifact(
            document, current->title, current->backendArtifactId, &controller, parent);
    }
    return nullptr;
}

QWidget* createHeaderActions(ArtifactPanelController& controller, QWidget* parent)
{
    const std::optional<OpenArtifact>& current = controller.current();
    if (!current || !current->artifact)
        return nullptr;
    Artifact* artifact = current->artifact;
    if (auto* deck = qobject_cast<DeckArtifact*>(artifact))
        return new DeckHeaderActions(deck, &controller, current->title, parent);
    if (auto* magazine = qobject_cast<MagazineArtifact*>(artifact))
        return new MagazineHeaderActions(magazine, &controller, current->title, parent);
    if (auto* image = qobject_cast<ImageArtifact*>(artifact)) {
        return new ImageHeaderActions(image, &controller, current->backendArtifactId, current->title,
            current->openedFromConversationId, current->refreshUrl, parent);
    }
    return nullptr;
}

} // namespace artifact_viewers
