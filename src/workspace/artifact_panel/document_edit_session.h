#pragma once

#include "base/loadable.h"
#include "data/artifacts/artifact.h"
#include "data/artifacts/artifact_io.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class ArtifactPanelPresence;
class ArtifactPanelDependencies;
class QTimer;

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

// Editing the document open in the panel: the server-side write lease (taken
// when a saveable document opens, renewed, released when it leaves), saving
// in place under the lease and the expected hash, discarding the edits, and
// copying the document (or any editable artifact) into the library.
class ArtifactEditSession : public QObject {
    Q_OBJECT
public:
    ArtifactEditSession(
        ArtifactPanelPresence& presence, ArtifactPanelDependencies& services, QObject* parent = nullptr);

    void start(QString documentId, std::optional<QString> expectedHash);
    // Releases a held lease and forgets the session.
    void end();

    bool isSaving() const { return _submission.isLoading(); }
    bool hasWriteLease() const { return _lease.has_value(); }
    std::optional<DocumentEditSession> editSession() const;
    const std::optional<QString>& expectedHash() const { return _expectedHash; }

    // Sends the open buffer's bytes to its save address. Only what was sent
    // is marked clean: text typed while the save is in flight stays dirty.
    // Throws the failure (StaleDocumentException on a conflict).
    QCoro::Task<> saveToSource();
    // Rebuilds the open buffer from the bytes it was opened (or last saved)
    // with; keeps the item's id and the edit session. A table or workbook is
    // rebuilt on a worker thread, and dropped if another open or a close
    // came first.
    QCoro::Task<> discardChanges();
    QCoro::Task<QString> saveAsNewDocument();
    QCoro::Task<QString> saveArtifactAsNewDocument(
        QPointer<EditableArtifact> artifact, DocumentFormat format, QString title);
    QCoro::Task<QString> uploadSnapshot();

    void reset();

    static constexpr std::chrono::seconds leaseRenewInterval { 3000 };
    static constexpr std::chrono::seconds leaseRetryDelay { 120 };

private:
    QCoro::Task<> acquire(QString documentId, int sessionGeneration);
    QCoro::Task<> renewLease();

    ArtifactPanelPresence& _presence;
    ArtifactPanelDependencies& _services;
    // The save on its way.
    LoadOnly _submission;
    std::optional<QString> _leaseDocumentId;
    std::optional<WriteLease> _lease;
    std::optional<QString> _lockedMessage;
    bool _leaseSettled = false;
    std::optional<QString> _expectedHash;
    QTimer* _leaseRenewTimer = nullptr;
    QTimer* _leaseRetryTimer = nullptr;
    int _sessionGeneration = 0;
};
