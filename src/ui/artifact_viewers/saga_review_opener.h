#pragma once

#include <QString>

#include <optional>

class ArtifactPanelController;

namespace artifact_viewers {
// Opens the review of broadcast `sagaId` in the panel, held in memory only,
// for the chat interrupt `interruptId` of `conversationId` (empty: the
// review answers no interrupt).
void openSagaReview(ArtifactPanelController& controller, std::optional<QString> conversationId,
    const QString& interruptId, const QString& sagaId, const QString& title);
// Opens a video or an audio file from its address (held read-only), with
// the platform players installed first.
void openMediaFile(ArtifactPanelController& controller, const QString& url, bool video, const QString& title,
    std::optional<QString> backendArtifactId = std::nullopt,
    std::optional<QString> conversationId = std::nullopt);
} // namespace artifact_viewers
