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
} // namespace artifact_viewers
