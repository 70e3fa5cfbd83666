#pragma once

class ArtifactPanelController;
class QWidget;

namespace artifact_viewers {
// A viewer for the open artifact's format (deck, magazine, image, PDF, video, audio, download-only kinds,
// saga review), or nullptr.
QWidget* createViewer(ArtifactPanelController& controller, QWidget* parent);
// The header controls the open artifact's kind adds after its identity glyph (deck, magazine, image), or
// nullptr.
QWidget* createHeaderActions(ArtifactPanelController& controller, QWidget* parent);
// The header's "Publish" (deck, image, video, markdown) and "Convert to…"
// (markdown) buttons for the open artifact, or nullptr.
QWidget* createPublishingActions(ArtifactPanelController& controller, QWidget* parent);
} // namespace artifact_viewers
