#pragma once

#include "workspace/artifact_panel/artifact_exports.h"
#include "workspace/artifact_panel/artifact_panel_dependencies.h"
#include "workspace/artifact_panel/artifact_panel_presence.h"
#include "workspace/artifact_panel/conversation_bindings.h"
#include "workspace/artifact_panel/document_edit_session.h"
#include "workspace/artifact_panel/media_edit_modes.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class EditableVideoArtifact;
class FfmpegService;

// The state of the right-hand artifact panel, in five parts: what the panel
// shows and whether it is there (presence), which conversation it belongs to
// and the files bound to each conversation (bindings), the edit session of
// the document open in it, the video and audio edit modes, and the exports.
// The application owns one for its whole run and hands it to the shell, the
// panel and the cards; tests make their own. Requests in flight use its
// artifact requests object, so it outlives them. The functions below are the panel's one
// interface to its callers and forward to the parts.
//
// Every start of a load advances generation(), so a caller that started an
// open can recognise it later (closeIfStillOnGeneration). Opening, or
// starting a load while the panel is hidden, asks for the shell's middle
// column to collapse; closing asks for it to expand again
// (middleColumnCollapseRequested). changed() is never emitted inside a frame.
class ArtifactPanelController : public QObject {
    Q_OBJECT
public:
    using Uploader = ArtifactPanelDependencies::Uploader;
    using SaveFilePicker = ArtifactExports::SaveFilePicker;

    // `upload` sends the copies the panel saves to the library and the
    // derived versions; `videoTools` (not owned) runs the video and audio
    // edit modes. Without them those fail with a message.
    explicit ArtifactPanelController(
        Uploader upload = {}, FfmpegService* videoTools = nullptr, QObject* parent = nullptr);

    ArtifactPanelPresence& presence() { return _presence; }
    ArtifactConversationBindings& conversationBindings() { return _bindings; }
    ArtifactEditSession& documentEditing() { return _editing; }
    MediaEditModes& mediaEditing() { return _media; }
    ArtifactExports& exports() { return _exports; }

    const std::optional<PanelArtifact>& openArtifact() const { return _presence.openArtifact(); }
    bool isLoading() const { return _presence.isLoading(); }
    const std::optional<QString>& loadError() const { return _presence.loadError(); }
    bool isVisible() const { return _presence.isVisible(); }
    const std::optional<QString>& activeConversationId() const { return _bindings.activeConversationId(); }
    int generation() const { return _presence.generation(); }
    // The title of the load in progress ("" when none was given).
    const QString& loadingTitle() const { return _presence.loadingTitle(); }

    // An artifact is open, loading or failed to load, and the panel is visible.
    bool isShown() const { return _presence.isShown(); }

    // Starts a load titled `title`: advances the generation, clears a held
    // error and shows the panel in its loading state. Returns the generation.
    int beginLoad(const QString& title = {}) { return _presence.beginLoad(title); }
    // The load of `generation` failed with `message` (ignored when a newer load started).
    void failLoad(int generation, const QString& message) { _presence.failLoad(generation, message); }
    // Shows `artifact` in the panel (ends any load).
    void open(const PanelArtifact& artifact) { _presence.open(artifact); }
    // Closes what is open or loading, clears an error, expands the middle column.
    void close() { _presence.close(); }
    // close() when no load started after `generation`.
    void closeIfStillOnGeneration(int generation) { _presence.closeIfStillOnGeneration(generation); }
    // Shows the panel when hidden, hides it when shown.
    void toggleVisibility() { _presence.toggleVisibility(); }
    // Records the conversation in view. Going from a conversation to none
    // closes the panel after the current frame unless something was opened
    // since.
    void setActiveConversation(const std::optional<QString>& conversationId)
    {
        _bindings.setActiveConversation(conversationId);
    }
    // A full-window editor of the open item lies over the conversation
    // (the shell follows the route): leaving the conversation meanwhile
    // keeps it active and the panel open on the item the editor saves to.
    void setCoveredByEditor(bool covered) { _bindings.setCoveredByEditor(covered); }
    bool isCoveredByEditor() const { return _bindings.isCoveredByEditor(); }

    // --- The open artifact. The controller owns it: a replaced artifact is
    // disposed after the frame plus 300 ms, so a view still painting it
    // keeps a live object; views hold a QPointer.
    const std::optional<OpenArtifact>& current() const { return _presence.current(); }
    // Shows `item` (ends any load and any edit session).
    void openItem(OpenArtifact item) { _presence.openItem(std::move(item)); }
    // Fetches and opens an address: media formats open from the address,
    // the rest are fetched into a buffer; an expired signed link is renewed
    // once. Tables and workbooks are read on a worker thread while the panel
    // shows its loading state. Fails with the error after the panel showed
    // it (what was open stays open); an open overtaken by a newer one ends
    // silently and its result is dropped.
    QCoro::Task<> openFromUrl(ArtifactOpenRequest request)
    {
        return _presence.openFromUrl(std::move(request));
    }
    // A created or derived markdown or CSV binding is saved back to
    // "/documents/<id>/content"; anything else opens read-only to its source.
    // A failed or refused download, or a file the reader refuses, ends here
    // once the panel showed it (callers run this detached).
    QCoro::Task<> openFromBoundArtifact(BoundArtifact artifact, std::optional<QString> conversationId)
    {
        return _presence.openFromBoundArtifact(std::move(artifact), std::move(conversationId));
    }
    // A CSV held in memory.
    void openFromBytes(const QByteArray& bytes, const QString& title)
    {
        _presence.openFromBytes(bytes, title);
    }
    // A CSV made by `produceBytes` on a worker thread (a workbook sheet's
    // export), read there too; see ArtifactPanelPresence::openTableOffThread.
    QCoro::Task<> openTableOffThread(std::function<QByteArray()> produceBytes, QString title)
    {
        return _presence.openTableOffThread(std::move(produceBytes), std::move(title));
    }
    // A video played from its address, titled by its file name.
    void openVideo(const QString& url) { _presence.openVideo(url); }
    // See ArtifactConversationBindings::refreshSignedUrl.
    QCoro::Task<std::optional<QString>> refreshSignedUrl(
        QString backendArtifactId, std::optional<QString> conversationId = std::nullopt)
    {
        return _bindings.refreshSignedUrl(std::move(backendArtifactId), std::move(conversationId));
    }
    // The document id in one of the service's own document addresses
    // (".../documents/<id>/..."); none for any other host.
    static std::optional<QString> idFromDocumentUrl(const QString& url)
    {
        return artifact_panel::idFromDocumentUrl(url);
    }
    void setVisibility(bool visible) { _presence.setVisibility(visible); }

    // --- Width the user chose, kept in the preference "document_panel_width".
    const std::optional<double>& width() const { return _presence.width(); }
    void setWidth(double width) { _presence.setWidth(width); }

    // --- Saving in place under the write lease and the expected hash.
    bool isSaving() const { return _editing.isSaving(); }
    bool hasWriteLease() const { return _editing.hasWriteLease(); }
    // The session of the document open with a save address; none otherwise.
    std::optional<DocumentEditSession> editSession() const { return _editing.editSession(); }
    // Rebuilds the open buffer from the bytes it was opened (or last saved)
    // with; keeps the item's id and the edit session. A table or workbook is
    // rebuilt on a worker thread (see ArtifactEditSession::discardChanges).
    QCoro::Task<> discardChanges() { return _editing.discardChanges(); }

    // Installed by the panel's widgets; unset, exports fail with a message.
    static void setSaveFilePicker(SaveFilePicker picker)
    {
        ArtifactExports::setSaveFilePicker(std::move(picker));
    }
    // Saves the open artifact to a local file in `format` (none: its own).
    // An edited CSV exported as markdown is its markdown table. Returns
    // whether a file was written (false when cancelled or nothing is open);
    // throws the failure.
    QCoro::Task<bool> exportAs(std::optional<DocumentFormat> format = std::nullopt)
    {
        return _exports.exportAs(format);
    }
    bool isConverting() const { return _exports.isConverting(); }
    // Converts the open markdown document on the server ("pdf", "docx") and
    // saves the file through the save picker; false when nothing was
    // written. A second conversion while one runs does nothing. Throws.
    QCoro::Task<bool> exportMarkdownConverted(QString target)
    {
        return _exports.exportMarkdownConverted(std::move(target));
    }
    // Uploads a copy of the open editable artifact to the library as
    // "<title> (copy).<ext>"; gives the new document's file name. Throws.
    QCoro::Task<QString> saveAsNewDocument() { return _editing.saveAsNewDocument(); }
    // The same for any editable artifact (the video editor saves its edit
    // this way): flushed first, named after `title` with the extension of
    // the artifact's own format.
    QCoro::Task<QString> saveArtifactAsNewDocument(
        QPointer<EditableArtifact> artifact, DocumentFormat format, QString title)
    {
        return _editing.saveArtifactAsNewDocument(std::move(artifact), format, std::move(title));
    }
    // Uploads the open editable artifact as a snapshot; gives the uploaded
    // id. Throws ("Read-only artifact has no bytes to snapshot.", the
    // upload's error, or the duplicate notice).
    QCoro::Task<QString> uploadSnapshot() { return _editing.uploadSnapshot(); }
    void setUploaderForTesting(Uploader uploader) { _services.setUploader(std::move(uploader)); }
    void setVideoTools(FfmpegService* tools) { _services.setVideoTools(tools); }
    // The bytes an export of `item` in `target` writes.
    static QByteArray serializeFor(const OpenArtifact& item, DocumentFormat target)
    {
        return ArtifactExports::serializeFor(item, target);
    }
    const std::optional<QString>& expectedHash() const { return _editing.expectedHash(); }
    // Sends the open buffer's bytes to its save address. Only what was sent
    // is marked clean: text typed while the save is in flight stays dirty.
    // Throws the failure (StaleDocumentException on a conflict).
    QCoro::Task<> saveToSource() { return _editing.saveToSource(); }

    // --- Edit modes of videos and audio, and derived versions.
    bool isPreparingVideoEdit() const { return _media.isPreparingVideoEdit(); }
    bool isPreparingAudioEdit() const { return _media.isPreparingAudioEdit(); }
    // Stages the open video locally, probes it and opens it for editing in
    // place (same item). A video saved as an edit reopens from its first
    // version with the saved recipe applied. Failures end in loadError().
    QCoro::Task<> enterVideoEditMode() { return _media.enterVideoEditMode(); }
    // The same for the open audio (no recipe, no link renewal).
    QCoro::Task<> enterAudioEditMode() { return _media.enterAudioEditMode(); }
    // Back to playing the address the edited video was opened from.
    void exitVideoEditMode() { _media.exitVideoEditMode(); }
    // Builds the edited video, uploads it and binds it as a derived version
    // of `sourceArtifactId`; the panel then shows the new version. A failed
    // binding removes the upload from the server. Throws the failure.
    QCoro::Task<BoundArtifact> saveVideoAsDerivedVersion(QPointer<EditableVideoArtifact> editable,
        std::optional<QString> conversationId, QString sourceArtifactId, QString title)
    {
        return _media.saveVideoAsDerivedVersion(
            std::move(editable), std::move(conversationId), std::move(sourceArtifactId), std::move(title));
    }
    // A derived version saved elsewhere (editor pages, server renders): the
    // conversation's files learn of it, and the panel moves to it when it
    // shows its source.
    void applyVideoDerivedVersion(const BoundArtifact& binding, const std::optional<QString>& conversationId,
        const QString& sourceArtifactId)
    {
        _media.applyDerivedVersion(binding, conversationId, sourceArtifactId, DocumentFormat::video);
    }
    void applyImageDerivedVersion(const BoundArtifact& binding, const std::optional<QString>& conversationId,
        const QString& sourceArtifactId)
    {
        _media.applyDerivedVersion(binding, conversationId, sourceArtifactId, DocumentFormat::image);
    }
    static constexpr std::chrono::milliseconds stagedFileDeleteDelay = artifact_panel::stagedFileDeleteDelay;

    // A conversation's files changed (none: every conversation's); the
    // counter rises by one. changed() is not emitted.
    void bumpConversationArtifactsRefresh(const std::optional<QString>& conversationId)
    {
        _bindings.bumpConversationArtifactsRefresh(conversationId);
    }
    int conversationArtifactsRefresh() const { return _bindings.conversationArtifactsRefresh(); }
    const std::optional<QString>& lastRefreshedConversationId() const
    {
        return _bindings.lastRefreshedConversationId();
    }

    // --- Files bound to each conversation.
    QList<BoundArtifact> boundFor(const QString& conversationId) const
    {
        return _bindings.boundFor(conversationId);
    }
    void hydrateBindings(const QString& conversationId, const QList<BoundArtifact>& artifacts)
    {
        _bindings.hydrateBindings(conversationId, artifacts);
    }
    void bindToConversation(const QString& conversationId, const BoundArtifact& artifact)
    {
        _bindings.bindToConversation(conversationId, artifact);
    }
    // Records the binding and waits for the server: false (and the local
    // record taken back) when the server did not accept it.
    QCoro::Task<bool> bindToConversationConfirmed(QString conversationId, BoundArtifact artifact)
    {
        return _bindings.bindToConversationConfirmed(std::move(conversationId), std::move(artifact));
    }
    void unbindFromConversation(const QString& conversationId, const QString& artifactId)
    {
        _bindings.unbindFromConversation(conversationId, artifactId);
    }
    bool currentIsBoundToActiveConversation() const { return _bindings.currentIsBoundToActiveConversation(); }
    // The signed-in account or the acting team changed: closes the panel and
    // forgets every conversation's bindings.
    void clearAccountState() { _bindings.clearAccountState(); }

    static constexpr std::chrono::milliseconds disposeDelay = ArtifactPanelPresence::disposeDelay;
    static constexpr std::chrono::seconds leaseRenewInterval = ArtifactEditSession::leaseRenewInterval;
    static constexpr std::chrono::seconds leaseRetryDelay = ArtifactEditSession::leaseRetryDelay;

    // The panel's artifact requests, for the panel's own widgets.
    const ArtifactIO& io() const { return _services.io(); }
    void setIOForTesting(std::optional<ArtifactIO> io) { _services.setIO(std::move(io)); }
    void resetForTesting();

Q_SIGNALS:
    void changed();
    void middleColumnCollapseRequested(bool collapsed);
    void conversationArtifactsRefreshed(const std::optional<QString>& conversationId);
    // A renewal of `backendArtifactId`'s link ended (for callers sharing it).
    void signedUrlRefreshed(const QString& backendArtifactId, const std::optional<QString>& url);

private:
    void notifyListeners();

    ArtifactPanelDependencies _services;
    ArtifactPanelPresence _presence;
    ArtifactConversationBindings _bindings;
    ArtifactEditSession _editing;
    MediaEditModes _media;
    ArtifactExports _exports;
};
