#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "data/artifacts/editable_media_artifacts.h"
class QVBoxLayout;

// The video editor's side rails, 260 wide, scrolling, rebuilt on every
// change of the edited video. Left: its layers; right: what it is and what
// the build makes of it.
class VideoEditorRail : public QWidget {
    Q_OBJECT
public:
    enum class Side { layers, details };
    VideoEditorRail(Side side, EditableVideoArtifact* video, QWidget* parent = nullptr);

    // The rows' texts in order, for tests and logs.
    QStringList texts() const;

private:
    void rebuild();
    void buildLayers();
    void buildDetails();

    Side _side;
    QPointer<EditableVideoArtifact> _video;
    QWidget* _content = nullptr;
    QVBoxLayout* _column = nullptr;
};
