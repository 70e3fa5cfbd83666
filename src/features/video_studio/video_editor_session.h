#pragma once

#include "data/artifacts/editable_media_artifacts.h"
#include "studio/editor_session_contract.h"

#include <QPointer>
#include <QString>

#include <optional>

class Artifact;
class ArtifactPanelController;

// The studio session over the panel's editable video. With a stored
// document behind it a save builds the edit and binds it as a derived
// version of that document ("Save"); without one it uploads a copy as a new
// library document ("Save a copy") and marks the edit clean, so the next
// save is not refused as the same upload again. Discard puts every edit
// back to the original.
class VideoEditorSession : public EditorSessionContract {
    Q_OBJECT
public:
    VideoEditorSession(EditableVideoArtifact* video, ArtifactPanelController* controller,
        std::optional<QString> conversationId, std::optional<QString> backendArtifactId, QString title,
        QObject* parent = nullptr);
    ~VideoEditorSession() override;

    EditableVideoArtifact* video() const { return _video; }
    bool savesCopy() const { return !_backendArtifactId; }
    QString saveLabel() const;

    bool isDirty() const override;
    QCoro::Task<> save() override;
    QCoro::Task<> discard() override;
    void dispose() override;

private:
    QPointer<EditableVideoArtifact> _video;
    QPointer<ArtifactPanelController> _controller;
    std::optional<QString> _conversationId;
    std::optional<QString> _backendArtifactId;
    QString _title;
    QMetaObject::Connection _watch;
};

// Whether the editor of `own` closes on a change of the panel, which now
// shows `current` (null: nothing): only once it has held `own` (`seen`), no
// longer holds any editable video, and nothing is open over the page.
bool videoEditorShouldClose(const Artifact* current, const EditableVideoArtifact* own, bool seen, bool onTop);
