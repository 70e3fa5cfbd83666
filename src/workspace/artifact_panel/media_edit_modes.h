#pragma once

#include "data/artifacts/artifact.h"
#include "data/artifacts/video_edit.h"
#include "data/chat_records/bound_artifact.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class ArtifactConversationBindings;
class ArtifactPanelPresence;
class ArtifactPanelDependencies;
class EditableVideoArtifact;

// The edit modes of the video or audio open in the panel, and the derived
// versions edits are saved as. Entering a mode stages the file locally with
// the video tools, probes it and swaps the player for an editable artifact
// in the same item; video and audio share that one preparation, which
// leaves the player in place and the mode unentered when any step fails.
class MediaEditModes : public QObject {
    Q_OBJECT
public:
    MediaEditModes(ArtifactPanelPresence& presence, ArtifactConversationBindings& bindings,
        ArtifactPanelDependencies& services, QObject* parent = nullptr);

    bool isPreparingVideoEdit() const { return _preparingVideoEdit; }
    bool isPreparingAudioEdit() const { return _preparingAudioEdit; }
    // A video saved as an edit reopens from its first version with the
    // saved recipe applied; an expired link is renewed once. Failures end
    // in the panel's load error.
    QCoro::Task<> enterVideoEditMode();
    // The same for the open audio (no recipe, no link renewal).
    QCoro::Task<> enterAudioEditMode();
    // Back to playing the address the edited video was opened from.
    void exitVideoEditMode();

    QCoro::Task<BoundArtifact> saveVideoAsDerivedVersion(QPointer<EditableVideoArtifact> editable,
        std::optional<QString> conversationId, QString sourceArtifactId, QString title);
    void applyDerivedVersion(const BoundArtifact& binding, const std::optional<QString>& conversationId,
        const QString& sourceArtifactId, DocumentFormat format);

    void reset();

private:
    struct Kind;
    struct ReopenSource {
        QString url;
        VideoEditParams params;
        QString artifactId;
        QStringList droppedTracks; // the recipe's music no longer staged here
    };
    QCoro::Task<> enterEditMode(Kind kind, QString openedUrl);
    QCoro::Task<Artifact*> buildVideoEditor(QString stagedPath, QString openedUrl, OpenArtifact item,
        int generation, std::optional<ReopenSource> reopen);
    QCoro::Task<Artifact*> buildAudioEditor(
        QString stagedPath, QString openedUrl, OpenArtifact item, int generation);
    QCoro::Task<std::optional<ReopenSource>> resolveReopenSource(OpenArtifact item);
    void surfaceSupersession(const OpenArtifact& item);
    void setPreparing(DocumentFormat format, bool preparing);

    ArtifactPanelPresence& _presence;
    ArtifactConversationBindings& _bindings;
    ArtifactPanelDependencies& _services;
    bool _preparingVideoEdit = false;
    bool _preparingAudioEdit = false;
};
