#pragma once

#include "data/artifacts/artifact.h"
#include "data/artifacts/artifact_io.h"
#include "data/attachments/attachment.h"
#include "data/chat_records/bound_artifact.h"
#include "workspace/frame_safe_notifier.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class EditableVideoArtifact;
class QTimer;

// What an open from an address knows besides the address.
struct ArtifactOpenRequest {
    QString url;
    std::optional<QString> title = {};
    std::optional<DocumentFormat> formatHint = {};
    std::optional<QString> backendArtifactId = {};
    std::optional<QString> contentHash = {};
    std::optional<QString> openedFromConversationId = {};
    std::optional<QString> refreshUrl = {};
    std::optional<QString> saveUrl = {};
    std::optional<QString> summary = {};
    std::optional<QString> sourceLanguage = {};
    bool prettyPrintJson = false;
};

// The write-lease session of the document open in the panel.
struct DocumentEditSession {
    std::optional<QString> backendArtifactId;
    // The server's content hash as last known; saves send it as the expected hash.
    std::optional<QString> contentHash;
    std::optional<QString> leaseToken;
    // Someone else holds the lease: the message to show.
    std::optional<QString> lockedMessage;
    // The first lease attempt finished, whichever way.
    bool leaseSettled = false;
};

// The document open in the right-hand artifact panel, as far as the shell
// needs to know it.
struct PanelArtifact {
    QString id;
    QString title;
    QString url;
    friend bool operator==(const PanelArtifact&, const PanelArtifact&) = default;
};

// Application-wide state of the right-hand artifact panel: what is open
// (or loading, or failed to load), whether the panel is visible, and which
// conversation the panel belongs to. The panel and its viewers fill it; the
// shell's top bar reads it.
//
// Every start of a load advances generation(), so a caller that started an
// open can recognise it later (closeIfStillOnGeneration). Opening, or
// starting a load while the panel is hidden, asks for the shell's middle
// column to collapse; closing asks for it to expand again
// (middleColumnCollapseRequested). changed() is never emitted inside a frame.
class ArtifactPanelController : public QObject {
    Q_OBJECT
public:
    static ArtifactPanelController& instance();

    const std::optional<PanelArtifact>& openArtifact() const { return _open; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    bool isVisible() const { return _visible; }
    const std::optional<QString>& activeConversationId() const { return _conversationId; }
    int generation() const { return _generation; }
    // The title of the load in progress ("" when none was given).
    const QString& loadingTitle() const { return _loadingTitle; }

    // An artifact is open, loading or failed to load, and the panel is visible.
    bool isShown() const;

    // Starts a load titled `title`: advances the generation, clears a held
    // error and shows the panel in its loading state. Returns the generation.
    int beginLoad(const QString& title = {});
    // The load of `generation` failed with `message` (ignored when a newer load started).
    void failLoad(int generation, const QString& message);
    // Shows `artifact` in the panel (ends any load).
    void open(const PanelArtifact& artifact);
    // Closes what is open or loading, clears an error, expands the middle column.
    void close();
    // close() when no load started after `generation`.
    void closeIfStillOnGeneration(int generation);
    // Shows the panel when hidden, hides it when shown.
    void toggleVisibility();
    // Records the conversation in view. Going from a conversation to none
    // closes the panel after the current frame unless something was opened
    // since.
    void setActiveConversation(const std::optional<QString>& conversationId);

    // --- The open artifact. The controller owns it: a replaced artifact is
    // disposed after the frame plus 300 ms, so a view still painting it
    // keeps a live object; views hold a QPointer.
    const std::optional<OpenArtifact>& current() const { return _current; }
    // Shows `item` (ends any load and any edit session).
    void openItem(OpenArtifact item);
    // Fetches and opens an address: media formats open from the address,
    // the rest are fetched into a buffer; an expired signed link is renewed
    // once. Tables and workbooks are read on a worker thread while the panel
    // shows its loading state. Fails with the error after the panel showed
    // it (what was open stays open); an open overtaken by a newer one ends
    // silently and its result is dropped.
    QCoro::Task<> openFromUrl(ArtifactOpenRequest request);
    // A created or derived markdown or CSV binding is saved back to
    // "/documents/<id>/content"; anything else opens read-only to its source.
    // A failed or refused download, or a file the reader refuses, ends here
    // once the panel showed it (callers run this detached).
    QCoro::Task<> openFromBoundArtifact(BoundArtifact artifact, std::optional<QString> conversationId);
    // A CSV held in memory.
    void openFromBytes(const QByteArray& bytes, const QString& title);
    // A video played from its address, titled by its file name.
    void openVideo(const QString& url);
    // A fresh signed link for `backendArtifactId`: from the conversation's
    // bound artifacts on the server (the given conversation, else the open
    // item's, else the active one), else from the document's version rows;
    // none when neither has one. Concurrent renewals of one id share one
    // lookup. Never throws.
    QCoro::Task<std::optional<QString>> refreshSignedUrl(
        QString backendArtifactId, std::optional<QString> conversationId = std::nullopt);
    // The document id in one of the service's own document addresses
    // (".../documents/<id>/..."); none for any other host.
    static std::optional<QString> idFromDocumentUrl(const QString& url);
    void setVisibility(bool visible);

    // --- Width the user chose, kept in the preference "document_panel_width".
    const std::optional<double>& width() const { return _width; }
    void setWidth(double width);

    // --- Saving in place under the write lease and the expected hash.
    bool isSaving() const { return _saving; }
    bool hasWriteLease() const { return _lease.has_value(); }
    // The session of the document open with a save address; none otherwise.
    std::optional<DocumentEditSession> editSession() const;
    // Rebuilds the open buffer from the bytes it was opened (or last saved)
    // with; keeps the item's id and the edit session.
    void discardChanges();

    // Asks where to save a file: the proposed file name and the extension
    // kept; none when the user cancelled.
    using SaveFilePicker
        = std::function<QCoro::Task<std::optional<QString>>(QString proposedName, QString extension)>;
    // Installed by the panel's widgets; unset, exports fail with a message.
    static void setSaveFilePicker(SaveFilePicker picker);
    // Saves the open artifact to a local file in `format` (none: its own).
    // An edited CSV exported as markdown is its markdown table. Returns
    // whether a file was written (false when cancelled or nothing is open);
    // throws the failure.
    QCoro::Task<bool> exportAs(std::optional<DocumentFormat> format = std::nullopt);
    bool isConverting() const { return _converting; }
    // Converts the open markdown document on the server ("pdf", "docx") and
    // saves the file through the save picker; false when nothing was
    // written. A second conversion while one runs does nothing. Throws.
    QCoro::Task<bool> exportMarkdownConverted(QString target);
    // Uploads a copy of the open editable artifact to the library as
    // "<title> (copy).<ext>"; gives the new document's file name. Throws.
    QCoro::Task<QString> saveAsNewDocument();
    // The same for any editable artifact (the video editor saves its edit
    // this way): flushed first, named after `title` with the extension of
    // the artifact's own format.
    QCoro::Task<QString> saveArtifactAsNewDocument(
        QPointer<EditableArtifact> artifact, DocumentFormat format, QString title);
    // Uploads the open editable artifact as a snapshot; gives the uploaded
    // id. Throws ("Read-only artifact has no bytes to snapshot.", the
    // upload's error, or the duplicate notice).
    QCoro::Task<QString> uploadSnapshot();
    // The upload used by both (tests replace it); unset: FileUploadService.
    using Uploader = std::function<QCoro::Task<Attachment>(Attachment attachment)>;
    void setUploaderForTesting(Uploader uploader) { _uploader = std::move(uploader); }
    // The bytes an export of `item` in `target` writes.
    static QByteArray serializeFor(const OpenArtifact& item, DocumentFormat target);
    const std::optional<QString>& expectedHash() const { return _expectedHash; }
    // Sends the open buffer's bytes to its save address. Only what was sent
    // is marked clean: text typed while the save is in flight stays dirty.
    // Throws the failure (StaleDocumentException on a conflict).
    QCoro::Task<> saveToSource();

    // --- Edit modes of videos and audio, and derived versions.
    bool isPreparingVideoEdit() const { return _preparingVideoEdit; }
    bool isPreparingAudioEdit() const { return _preparingAudioEdit; }
    // Stages the open video locally, probes it and opens it for editing in
    // place (same item). A video saved as an edit reopens from its first
    // version with the saved recipe applied. Failures end in loadError().
    QCoro::Task<> enterVideoEditMode();
    // The same for the open audio (no recipe, no link renewal).
    QCoro::Task<> enterAudioEditMode();
    // Back to playing the address the edited video was opened from.
    void exitVideoEditMode();
    // Builds the edited video, uploads it and binds it as a derived version
    // of `sourceArtifactId`; the panel then shows the new version. A failed
    // binding removes the upload from the server. Throws the failure.
    QCoro::Task<BoundArtifact> saveVideoAsDerivedVersion(QPointer<EditableVideoArtifact> editable,
        std::optional<QString> conversationId, QString sourceArtifactId, QString title);
    // A derived version saved elsewhere (editor pages, server renders): the
    // conversation's files learn of it, and the panel moves to it when it
    // shows its source.
    void applyVideoDerivedVersion(const BoundArtifact& binding, const std::optional<QString>& conversationId,
        const QString& sourceArtifactId);
    void applyImageDerivedVersion(const BoundArtifact& binding, const std::optional<QString>& conversationId,
        const QString& sourceArtifactId);
    static constexpr std::chrono::milliseconds stagedFileDeleteDelay { 600 };

    // A conversation's files changed (none: every conversation's); the
    // counter rises by one. changed() is not emitted.
    void bumpConversationArtifactsRefresh(const std::optional<QString>& conversationId);
    int conversationArtifactsRefresh() const { return _artifactsRefresh; }
    const std::optional<QString>& lastRefreshedConversationId() const { return _lastRefreshedConversation; }

    // --- Files bound to each conversation.
    QList<BoundArtifact> boundFor(const QString& conversationId) const;
    void hydrateBindings(const QString& conversationId, const QList<BoundArtifact>& artifacts);
    void bindToConversation(const QString& conversationId, const BoundArtifact& artifact);
    // Records the binding and waits for the server: false (and the local
    // record taken back) when the server did not accept it.
    QCoro::Task<bool> bindToConversationConfirmed(QString conversationId, BoundArtifact artifact);
    void unbindFromConversation(const QString& conversationId, const QString& artifactId);
    bool currentIsBoundToActiveConversation() const;
    // The signed-in account or the acting team changed: closes the panel and
    // forgets every conversation's bindings.
    void clearAccountState();

    static constexpr std::chrono::milliseconds disposeDelay { 300 };
    static constexpr std::chrono::seconds leaseRenewInterval { 3000 };
    static constexpr std::chrono::seconds leaseRetryDelay { 120 };

    void setIOForTesting(std::optional<ArtifactIO> io);
    void resetForTesting();

Q_SIGNALS:
    void changed();
    void middleColumnCollapseRequested(bool collapsed);
    void conversationArtifactsRefreshed(const std::optional<QString>& conversationId);
    // A renewal of `backendArtifactId`'s link ended (for callers sharing it).
    void signedUrlRefreshed(const QString& backendArtifactId, const std::optional<QString>& url);

private:
    ArtifactPanelController();
    void notify() { _notifier.notify(); }
    const ArtifactIO& io() const;
    void replaceCurrent(std::optional<OpenArtifact> item, bool endingEditSession = false);
    // Replaces the open artifact keeping the item (no new generation).
    void replaceInPlace(OpenArtifact item, bool endingEditSession);
    void disposeLater(Artifact* artifact, bool endingEditSession = false);
    QCoro::Task<std::optional<QString>> lookUpSignedUrl(
        QString backendArtifactId, std::optional<QString> conversationId);
    struct VideoReopenSource;
    QCoro::Task<std::optional<VideoReopenSource>> resolveVideoReopenSource(OpenArtifact item);
    void surfaceEditSupersession(const OpenArtifact& item);
    bool isSuperseded(int generation, const QString& itemId) const;
    void deleteStagedFileLater(const QString& path);
    void applyDerivedVersion(const BoundArtifact& binding, const std::optional<QString>& conversationId,
        const QString& sourceArtifactId, DocumentFormat format);
    void startEditSession(QString documentId, std::optional<QString> expectedHash);
    void endEditSession();
    QCoro::Task<> doStartEditSession(QString documentId, int generation);
    QCoro::Task<> renewLease();
    QCoro::Task<> openMedia(ArtifactOpenRequest request, QString title, DocumentFormat format, QString url);

    FrameSafeNotifier _notifier;
    std::optional<PanelArtifact> _open;
    bool _loading = false;
    std::optional<QString> _error;
    bool _visible = true;
    std::optional<QString> _conversationId;
    int _generation = 0;
    QString _loadingTitle;

    std::optional<OpenArtifact> _current;
    QMetaObject::Connection _artifactListener;
    std::optional<double> _width;
    bool _saving = false;
    bool _converting = false;
    std::optional<QString> _leaseDocumentId;
    std::optional<WriteLease> _lease;
    std::optional<QString> _lockedMessage;
    bool _leaseSettled = false;
    std::optional<QString> _expectedHash;
    QTimer* _leaseRenewTimer = nullptr;
    QTimer* _leaseRetryTimer = nullptr;
    int _sessionGeneration = 0;
    QHash<QString, QList<BoundArtifact>> _bindings;
    bool _preparingVideoEdit = false;
    bool _preparingAudioEdit = false;
    int _artifactsRefresh = 0;
    std::optional<QString> _lastRefreshedConversation;
    QSet<QString> _signedUrlRefreshes;
    mutable std::optional<ArtifactIO> _io;
    Uploader _uploader;
    QCoro::Task<Attachment> uploadTempFile(
        QString prefix, QString fileName, QByteArray bytes, std::optional<DocumentFormat> format);
};
