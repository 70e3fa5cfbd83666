#pragma once

#include <QString>

#include <functional>

class ArtifactPanelController;
class QWidget;

namespace artifact_panel {
// A body for the open artifact, or nullptr when this factory does not show its format.
using BodyFactory = std::function<QWidget*(ArtifactPanelController& controller, QWidget* parent)>;
void addBodyFactory(BodyFactory factory); // tried in order before the panel's own views

// Extra controls of the panel header (publishing, converting, editing
// actions of other viewers), made for each newly open artifact. A factory
// returns nullptr when it has nothing for the open artifact. Leading
// controls sit after the identity glyph, trailing ones before the close
// button.
enum class HeaderPlacement { leading, trailing };
using HeaderActionFactory = std::function<QWidget*(ArtifactPanelController& controller, QWidget* parent)>;
void addHeaderActionFactory(HeaderPlacement placement, HeaderActionFactory factory);

// For the panel and tests.
const QList<BodyFactory>& bodyFactories();
const QList<HeaderActionFactory>& headerActionFactories(HeaderPlacement placement);
void clearFactoriesForTesting();
} // namespace artifact_panel
