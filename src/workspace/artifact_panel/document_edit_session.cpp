#include "workspace/artifact_panel/document_edit_session.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/markdown_buffer.h"
#include "net/error_translator.h"
#include "workspace/artifact_panel/artifact_buffers.h"
#include "workspace/artifact_panel/artifact_panel_dependencies.h"
#include "workspace/artifact_panel/artifact_panel_presence.h"

#include <QTimer>

ArtifactEditSession::ArtifactEditSession(
    ArtifactPanelPresence& presence, ArtifactPanelDependencies& services, QObject* parent)
    : QObject(parent)
    , _presence(presence)
    , _services(services)
    , _leaseRenewTimer(new QTimer(this))
    , _leaseRetryTimer(new QTimer(this))
{
    _leaseRenewTimer->setInterval(leaseRenewInterval);
    _leaseRetryTimer->setSingleShot(true);
    _leaseRetryTimer->setInterval(leaseRetryDelay);
    connect(_leaseRenewTimer, &QTimer::timeout, this, [this] { runDetached(renewLease()); });
    connect(_leaseRetryTimer, &QTimer::timeout, this, [this] { runDetached(renewLease()); });
}

void ArtifactEditSession::start(QString documentId, std::optional<QString> expectedHash)
{
    end();
    _leaseDocumentId = documentId;
    _expectedHash = std::move(expectedHash);
    runDetached(acquire(std::move(documentId), _sessionGeneration));
}

QCoro::Task<> ArtifactEditSession::acquire(QString documentId, int sessionGeneration)
{
    // The session's owner can end while the request is in flight.
    QPointer<ArtifactEditSession> self(this);
    const ArtifactIO& io = _services.io();
    try {
        WriteLease lease = co_await io.acquireWriteLease(documentId);
        if (!self)
            co_return;
        if (sessionGeneration != _sessionGeneration) {
            runDetached(io.releaseWriteLease(documentId, lease.leaseToken));
            co_return;
        }
        _lease = lease;
        _lockedMessage.reset();
        _leaseSettled = true;
        _leaseRenewTimer->start();
        _presence.notify();
    } catch (const WriteLeaseLockedException& locked) {
        if (self && sessionGeneration == _sessionGeneration) {
            _lockedMessage = locked.message();
            _leaseSettled = true;
            _presence.notify();
        }
    } catch (const std::exception& error) {
        // Without a lease the document still reads; saving is not offered.
        if (self && sessionGeneration == _sessionGeneration) {
            debugPrint(QStringLiteral("[ArtifactPanel] write-lease acquire failed: ")
                + QString::fromUtf8(error.what()));
            _leaseSettled = true;
            _presence.notify();
        }
    }
}

QCoro::Task<> ArtifactEditSession::renewLease()
{
    QPointer<ArtifactEditSession> self(this);
    if (!_leaseDocumentId)
        co_return;
    const int sessionGeneration = _sessionGeneration;
    try {
        WriteLease lease = co_await _services.io().acquireWriteLease(*_leaseDocumentId);
        if (self && sessionGeneration == _sessionGeneration)
            _lease = lease;
    } catch (const WriteLeaseLockedException& locked) {
        if (!self || sessionGeneration != _sessionGeneration)
            co_return;
        // Someone else took the document over: nothing renews any more.
        _lockedMessage = locked.message();
        _lease.reset();
        _leaseRenewTimer->stop();
        _leaseRetryTimer->stop();
        _presence.notify();
    } catch (const std::exception& error) {
        if (self && sessionGeneration == _sessionGeneration) {
            debugPrint(QStringLiteral("[ArtifactPanel] write-lease renewal failed: ")
                + QString::fromUtf8(error.what()));
            _leaseRetryTimer->start();
        }
    }
}

void ArtifactEditSession::end()
{
    ++_sessionGeneration;
    _leaseRenewTimer->stop();
    _leaseRetryTimer->stop();
    if (_leaseDocumentId && _lease)
        runDetached(_services.io().releaseWriteLease(*_leaseDocumentId, _lease->leaseToken));
    _leaseDocumentId.reset();
    _lease.reset();
    _lockedMessage.reset();
    _leaseSettled = false;
    _expectedHash.reset();
}

void ArtifactEditSession::reset()
{
    end();
    _submission.set({});
}

std::optional<DocumentEditSession> ArtifactEditSession::editSession() const
{
    if (!_leaseDocumentId)
        return std::nullopt;
    DocumentEditSession session;
    session.backendArtifactId = _leaseDocumentId;
    session.contentHash = _expectedHash;
    if (_lease)
        session.leaseToken = _lease->leaseToken;
    session.lockedMessage = _lockedMessage;
    session.leaseSettled = _leaseSettled;
    return session;
}

QCoro::Task<> ArtifactEditSession::discardChanges()
{
    const std::optional<OpenArtifact>& current = _presence.current();
    if (!current || !current->formatHint)
        co_return;
    EditableArtifact* old = current->editable();
    if (!old)
        co_return;
    if (auto* video = qobject_cast<EditableVideoArtifact*>(old)) {
        video->resetAll();
        video->markClean();
        _presence.notify();
        co_return;
    }
    // Nothing to rebuild from (an edited audio file): the panel closes.
    if (old->originalBytes().isEmpty() && qobject_cast<EditableAudioArtifact*>(old)) {
        _presence.close();
        co_return;
    }
    bool prettyPrint = false;
    std::optional<QString> sourceLanguage;
    if (auto* markdown = qobject_cast<MarkdownBuffer*>(old)) {
        prettyPrint = markdown->prettyPrintJson();
        sourceLanguage = markdown->sourceLanguage();
    }
    QPointer<ArtifactEditSession> self(this);
    OpenArtifact item = *current;
    const QPointer<EditableArtifact> discarded(old);
    const QByteArray bytes = old->originalBytes();
    const DocumentFormat format = *item.formatHint;
    // A large table is read on a worker thread, the panel loading over the
    // document meanwhile.
    const int generation = _presence.beginRebuild();
    EditableArtifact* fresh = nullptr;
    try {
        fresh = co_await artifact_panel::buildBufferOffThread(bytes, format, prettyPrint, sourceLanguage);
    } catch (const std::exception& error) {
        debugPrint(
            QStringLiteral("[ArtifactPanel] discard could not rebuild: ") + QString::fromUtf8(error.what()));
        if (self)
            _presence.endRebuild(generation);
        co_return;
    }
    if (!self || _presence.isSuperseded(generation, item.id) || _presence.current()->artifact != discarded) {
        // Another open or a close came first: the rebuilt buffer is dropped.
        delete fresh;
        co_return;
    }
    _presence.endRebuild(generation);
    if (!fresh)
        co_return;
    item.artifact = fresh;
    item.refreshUrl.reset();
    // Same item, same session: only the buffer is new.
    _presence.replaceCurrent(std::move(item));
    _presence.notify();
}

QCoro::Task<> ArtifactEditSession::saveToSource()
{
    if (!_presence.current() || _submission.isLoading())
        co_return;
    QPointer<ArtifactEditSession> self(this);
    const OpenArtifact item = *_presence.current();
    QPointer<EditableArtifact> artifact = item.editable();
    if (!artifact)
        throw ArtifactIOError(QStringLiteral("Read-only artifact has no bytes to save."));
    if (!item.canSaveToSource())
        throw ArtifactIOError(QStringLiteral("No save destination. Use Save as… (exportAs) instead."));
    _submission.begin();
    _presence.setError(std::nullopt);
    _presence.notify();
    try {
        co_await artifact->flush();
        if (!self || !artifact)
            co_return;
        const QByteArray sent = artifact->serialize();
        std::optional<QString> leaseToken;
        if (_lease)
            leaseToken = _lease->leaseToken;
        const std::optional<QString> expected = _expectedHash;
        const std::optional<QString> hash
            = co_await _services.io().saveToSource(item, sent, expected, leaseToken);
        if (!self)
            co_return;
        _submission.set({});
        if (hash)
            _expectedHash = hash;
        if (artifact)
            artifact->markSaved(sent);
        _presence.notify();
    } catch (const std::exception& error) {
        if (self) {
            _submission.set({});
            const auto* ioError = dynamic_cast<const ArtifactIOError*>(&error);
            _presence.setError(ioError ? ioError->message() : friendlyErrorMessage(error));
            _presence.notify();
        }
        throw;
    }
}

QCoro::Task<QString> ArtifactEditSession::saveAsNewDocument()
{
    if (!_presence.current())
        throw ArtifactIOError(QStringLiteral("No document is open."));
    const OpenArtifact item = *_presence.current();
    if (!item.editable() || !item.formatHint)
        throw ArtifactIOError(QStringLiteral("This artifact has no editable content to copy."));
    QPointer<EditableArtifact> editable = item.editable();
    const DocumentFormat format = *item.formatHint;
    const QString title = item.title;
    co_return co_await saveArtifactAsNewDocument(editable, format, title);
}

QCoro::Task<QString> ArtifactEditSession::saveArtifactAsNewDocument(
    QPointer<EditableArtifact> artifact, DocumentFormat format, QString title)
{
    if (!artifact)
        throw ArtifactIOError(QStringLiteral("This artifact has no editable content to copy."));
    QPointer<ArtifactEditSession> self(this);
    co_await artifact->flush();
    if (!self || !artifact)
        throw ArtifactIOError(QStringLiteral("No document is open."));
    const DocumentFormat ownFormat = artifact->format();
    const QString fileName = ArtifactIO::documentFilenameWithExtension(
        title, document_format::extension(ownFormat), QStringLiteral(" (copy)"));
    const QString prefix = QStringLiteral("saveasnew_");
    const QByteArray bytes = artifact->serialize();
    co_await _services.uploadTempFile(prefix, fileName, bytes, format);
    co_return fileName;
}

QCoro::Task<QString> ArtifactEditSession::uploadSnapshot()
{
    if (!_presence.current())
        throw ArtifactIOError(QStringLiteral("No document is open."));
    QPointer<ArtifactEditSession> self(this);
    const OpenArtifact item = *_presence.current();
    QPointer<EditableArtifact> artifact = item.editable();
    if (!artifact)
        throw ArtifactIOError(QStringLiteral("Read-only artifact has no bytes to snapshot."));
    co_await artifact->flush();
    if (!self || !artifact)
        throw ArtifactIOError(QStringLiteral("Read-only artifact has no bytes to snapshot."));
    const QString prefix = QStringLiteral("snapshot_");
    const QByteArray bytes = artifact->serialize();
    const Attachment uploaded = co_await _services.uploadTempFile(prefix, item.title, bytes, item.formatHint);
    co_return uploaded.id;
}
