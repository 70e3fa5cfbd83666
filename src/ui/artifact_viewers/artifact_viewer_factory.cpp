#include "ui/artifact_viewers/artifact_viewer_factory.h"

#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/saga_review_artifact.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/deck_artifact_view.h"
#include "ui/artifact_viewers/download_only_view.h"
#include "ui/artifact_viewers/image_artifact_view.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/artifact_viewers/pdf_artifact_view.h"
#include "ui/artifact_viewers/publish_convert_actions.h"
#include "ui/artifact_viewers/saga_review_grid_view.h"
#include "ui/artifact_viewers/studio_header_actions.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QPointer>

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

QWidget* createPublishingActions(ArtifactPanelController& controller, QWidget* parent)
{
    const std::optional<OpenArtifact>& current = controller.current();
    if (!current || !current->artifact)
        return nullptr;
    QPointer<Artifact> artifact = current->artifact;
    auto* markdown = qobject_cast<MarkdownBuffer*>(artifact);
    std::optional<PublishArtifactKind> kind;
    if (qobject_cast<DeckArtifact*>(artifact))
        kind = PublishArtifactKind::deck;
    else if (qobject_cast<ImageArtifact*>(artifact))
        kind = PublishArtifactKind::image;
    else if (qobject_cast<VideoArtifact*>(artifact))
        kind = PublishArtifactKind::video;
    else if (markdown)
        kind = PublishArtifactKind::markdown;
    if (!kind)
        return nullptr;
    auto fingerprint = [artifact] { return artifact ? artifact->fingerprint() : QString(); };
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, row, 2);
    row->addWidget(new PublishHeaderAction(
        current->backendArtifactId, current->openedFromConversationId, *kind, fingerprint, 18, box));
    if (markdown) {
        QPointer<MarkdownBuffer> text = markdown;
        row->addWidget(new ConvertHeaderAction(
            current->backendArtifactId, current->openedFromConversationId,
            [text] { return text ? text->rawMarkdown() : QString(); }, fingerprint, 18, box));
        // A script becomes a video in the conversation the document came
        // from, else in the one the panel stands beside when it is pressed.
        ActionConversation conversation = current->openedFromConversationId;
        if (!current->openedFromConversationId) {
            QPointer<ArtifactPanelController> panel(&controller);
            conversation = ActionConversation([panel]() -> std::optional<QString> {
                return panel ? panel->activeConversationId() : std::nullopt;
            });
        }
        row->addWidget(new RenderVideoHeaderAction(
            current->backendArtifactId, std::move(conversation),
            [text] { return text ? text->rawMarkdown() : QString(); }, fingerprint, 18, box));
    }
    return box;
}

} // namespace artifact_viewers
