#include "app_state/workspace/artifact_panel_controller.h"

#include "base/after_frame.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/document_format_detector.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/url_artifacts.h"
#include "data/artifacts/xlsx_buffer.h"
#include "data/attachments/file_upload_service.h"
#include "net/error_translator.h"
#include "platform/preferences_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

namespace {

const QString kPanelWidthKey = QStringLiteral("document_panel_width");

QString titleFromPath(const QString& path)
{
    QString bare = path;
    for (const QChar mark : { QLatin1Char('?'), QLatin1Char('#') }) {
        const qsizetype at = bare.indexOf(mark);
        if (at >= 0)
            bare.truncate(at);
    }
    const QStringList pieces = bare.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QStringLiteral("Document") : pieces.last();
}

QString freshItemId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A buffer for the formats the panel edits; null for the others.
EditableArtifact* buildBuffer(const QByteArray& bytes, DocumentFormat format, bool prettyPrintJson,
    const std::optional<QString>& sourceLanguage)
{
    switch (format) {
    case DocumentFormat::markdown:
        return MarkdownBuffer::fromBytes(bytes, prettyPrintJson, sourceLanguage);
    case DocumentFormat::csv:
        return CsvBuffer::fromBytes(bytes);
    case DocumentFormat::xlsx:
        return XlsxBuffer::fromBytes(bytes);
    default:
        return nullptr;
    }
}

// The artifacts shown from their address. Video and audio play through the
// players their viewers install (media_players::setFactory).
Artifact* buildMediaArtifact(const QString& url, DocumentFormat format,
    const std::optional<QString>& backendId, const std::optional<QString>& contentHash, const QString& title)
{
    switch (format) {
    case DocumentFormat::image:
        return new ImageArtifact(url);
    case DocumentFormat::pdf:
        return new PdfArtifact(url);
    case DocumentFormat::docx:
        return new DocxArtifact(url);
    case DocumentFormat::pptx:
        return new PptxArtifact(url);
    case DocumentFormat::deck:
        if (backendId.value_or(QString()).isEmpty())
            throw ArtifactIOError(QStringLiteral("Deck artifacts require a backend id to open."));
        return new DeckArtifact(*backendId, title, url, contentHash);
    case DocumentFormat::magazine:
        if (backendId.value_or(QString()).isEmpty())
            throw ArtifactIOError(QStringLiteral("Magazine artifacts require a backend id to open."));
        return new MagazineArtifact(*backendId, title, url, contentHash);
    case DocumentFormat::video:
        return new VideoArtifact(url);
    case DocumentFormat::audio:
        return new AudioArtifact(url);
    default:
        throw ArtifactIOError(QStringLiteral("Non-media format ") + document_format::text(format)
            + QStringLiteral(" cannot use the media streaming path."));
    }
}

} // namespace

ArtifactPanelController& ArtifactPanelController::instance()
{
    static ArtifactPanelController* controller = new ArtifactPanelController;
    return *controller;
}

ArtifactPanelController::ArtifactPanelController()
    : _notifier(this, [this] { emit changed(); })
    , _leaseRenewTimer(new QTimer(this))
    , _leaseRetryTimer(new QTimer(this))
{
    _width = PreferencesStore::instance().getDouble(kPanelWidthKey);
    _leaseRenewTimer->setInterval(leaseRenewInterval);
    _leaseRetryTimer->setSingleShot(true);
    _leaseRetryTimer->setInterval(leaseRetryDelay);
    connect(_leaseRenewTimer, &QTimer::timeout, this, [this] { runDetached(renewLease()); });
    connect(_leaseRetryTimer, &QTimer::timeout, this, [this] { runDetached(renewLease()); });
}

const ArtifactIO& ArtifactPanelController::io() const
{
    // One object for the controller's life: detached requests keep
    // referring to it after the call that started them returned.
    if (!_io)
        _io.emplace();
    return *_io;
}

void ArtifactPanelController::setIOForTesting(std::optional<ArtifactIO> io)
{
    _io = io;
}

bool ArtifactPanelController::isShown() const
{
    return _visible && (_open || _loading || _error);
}

int ArtifactPanelController::beginLoad(const QString& title)
{
    ++_generation;
    const bool wasHidden = !isShown();
    _loading = true;
    _error.reset();
    _loadingTitle = title;
    _visible = true;
    if (wasHidden)
        emit middleColumnCollapseRequested(true);
    notify();
    return _generation;
}

void ArtifactPanelController::failLoad(int generation, const QString& message)
{
    if (generation != _generation || !_loading)
        return;
    _loading = false;
    _error = message;
    notify();
}

void ArtifactPanelController::open(const PanelArtifact& artifact)
{
    // What the previous item held does not stay behind the new one.
    endEditSession();
    replaceCurrent(std::nullopt);
    _open = artifact;
    _loading = false;
    _error.reset();
    _visible = true;
    emit middleColumnCollapseRequested(true);
    notify();
}

void ArtifactPanelController::close()
{
    if (!_open && !_current && !_loading && !_error)
        return;
    endEditSession();
    replaceCurrent(std::nullopt);
    _open.reset();
    _loading = false;
    _error.reset();
    _loadingTitle.clear();
    emit middleColumnCollapseRequested(false);
    notify();
}

void ArtifactPanelController::closeIfStillOnGeneration(int generation)
{
    if (generation == _generation)
        close();
}

void ArtifactPanelController::toggleVisibility()
{
    setVisibility(!_visible);
}

void ArtifactPanelController::setVisibility(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    if (_current && _current->artifact)
        _current->artifact->onVisibilityChanged(visible);
    notify();
}

void ArtifactPanelController::setWidth(double width)
{
    _width = width;
    notify();
    PreferencesStore::instance().setDouble(kPanelWidthKey, width);
}

void ArtifactPanelController::setActiveConversation(const std::optional<QString>& conversationId)
{
    if (conversationId == _conversationId)
        return;
    const bool leftConversation = _conversationId.has_value() && !conversationId.has_value();
    _conversationId = conversationId;
    if (!leftConversation) {
        notify();
        return;
    }
    const int generation = _generation;
    const auto openedBefore = _open;
    afterFrame(this, [this, generation, openedBefore] {
        // Something opened since the conversation was left: keep it.
        if (generation != _generation || _open != openedBefore)
            return;
        close();
    });
}

void ArtifactPanelController::resetForTesting()
{
    endEditSession();
    replaceCurrent(std::nullopt);
    _open.reset();
    _loading = false;
    _error.reset();
    _visible = true;
    _conversationId.reset();
    _loadingTitle.clear();
    _bindings.clear();
    _saving = false;
    _converting = false;
    _width = PreferencesStore::instance().getDouble(kPanelWidthKey);
    emit changed();
}

void ArtifactPanelController::replaceCurrent(std::optional<OpenArtifact> item)
{
    disconnect(_artifactListener);
    QPointer<Artifact> previous = _current ? _current->artifact : QPointer<Artifact>();
    _current = std::move(item);
    if (_current && _current->artifact) {
        _artifactListener = connect(_current->artifact, &Artifact::changed, this, [this] { notify(); });
    }
    if (previous && (!_current || _current->artifact != previous))
        disposeLater(previous);
}

void ArtifactPanelController::disposeLater(Artifact* artifact)
{
    QPointer<Artifact> guard(artifact);
    afterFrame(this, [guard] {
        QTimer::singleShot(disposeDelay, [guard] {
            if (guard)
                guard->dispose();
        });
    });
}

void ArtifactPanelController::openItem(OpenArtifact item)
{
    ++_generation;
    endEditSession();
    _open = PanelArtifact { item.id, item.title,
        std::holds_alternative<UrlSource>(item.source) ? std::get<UrlSource>(item.source).url : QString() };
    replaceCurrent(std::move(item));
    _error.reset();
    _loading = false;
    _loadingTitle.clear();
    _visible = true;
    emit middleColumnCollapseRequested(true);
    notify();
}

QCoro::Task<> ArtifactPanelController::openMedia(
    ArtifactOpenRequest request, QString title, DocumentFormat format, QString url)
{
    Artifact* artifact
        = buildMediaArtifact(url, format, request.backendArtifactId, request.contentHash, title);
    OpenArtifact item { freshItemId(), title, request.summary, UrlSource { url, request.saveUrl }, format,
        artifact, request.backendArtifactId, request.openedFromConversationId, request.refreshUrl };
    openItem(std::move(item));
    co_return;
}

QCoro::Task<> ArtifactPanelController::openFromUrl(ArtifactOpenRequest request)
{
    QPointer<ArtifactPanelController> self(this);
    const QString title = request.title.value_or(titleFromPath(request.url));
    std::optional<DocumentFormat> format = request.formatHint;
    if (!format)
        format = DocumentFormatDetector::fromUrl(request.url);
    const int generation = beginLoad(title);
    bool expired = false;
    try {
        if (format && document_format::isMedia(*format)) {
            co_await openMedia(request, title, *format, request.url);
            co_return;
        }
        const ArtifactIO& artifactIO = io();
        QString finalUrl = request.url;
        QByteArray bytes;
        std::exception_ptr firstFailure;
        try {
            bytes = co_await artifactIO.fetchUrl(request.url, false, true);
        } catch (const std::exception& error) {
            firstFailure = std::current_exception();
            expired = ArtifactIO::isExpiredUrlError(error);
        }
        if (!self)
            co_return;
        if (firstFailure) {
            if (!expired || (!request.refreshUrl && !request.backendArtifactId))
                std::rethrow_exception(firstFailure);
            std::optional<QString> renewed;
            if (request.refreshUrl)
                renewed = co_await artifactIO.refreshVendorLink(*request.refreshUrl);
            else
                renewed = co_await refreshSignedUrl(*request.backendArtifactId);
            if (!self || generation != _generation)
                co_return;
            if (!renewed || renewed->isEmpty())
                std::rethrow_exception(firstFailure);
            finalUrl = *renewed;
            bytes = co_await artifactIO.fetchUrl(finalUrl, true, true);
            expired = false;
        }
        if (!self || generation != _generation)
            co_return;
        if (!format)
            format = DocumentFormatDetector::fromPath(request.url);
        if (!format)
            format = DocumentFormatDetector::detect(finalUrl, bytes);
        if (!format)
            throw ArtifactIOError(
                QStringLiteral("Unsupported document format for ") + url_utils::loggable(QUrl(request.url)));
        if (document_format::isMedia(*format)) {
            co_await openMedia(request, title, *format, finalUrl);
            co_return;
        }
        EditableArtifact* buffer
            = buildBuffer(bytes, *format, request.prettyPrintJson, request.sourceLanguage);
        if (!buffer)
            throw ArtifactIOError(
                QStringLiteral("No buffer builder for format ") + document_format::text(*format));
        OpenArtifact item { freshItemId(), title, request.summary, UrlSource { finalUrl, request.saveUrl },
            *format, buffer, request.backendArtifactId, request.openedFromConversationId,
            request.refreshUrl };
        openItem(std::move(item));
        if (request.saveUrl && request.backendArtifactId)
            startEditSession(*request.backendArtifactId, request.contentHash);
    } catch (const std::exception& error) {
        if (self && generation == _generation) {
            failLoad(generation,
                expired ? QStringLiteral("This link timed out and I couldn't renew it. Try opening it again.")
                        : friendlyErrorMessage(error));
        }
        throw;
    }
}

QCoro::Task<> ArtifactPanelController::openFromBoundArtifact(
    BoundArtifact artifact, std::optional<QString> conversationId)
{
    if (!artifact.downloadUrl || artifact.downloadUrl->isEmpty()) {
        debugPrint(QStringLiteral("[ArtifactPanel] openFromBoundArtifact: no downloadUrl on ")
            + artifact.artifactId + QStringLiteral(" (") + artifact.fileName + QStringLiteral(")"));
        co_return;
    }
    std::optional<DocumentFormat> format = DocumentFormatDetector::fromKind(artifact.kind);
    if (!format)
        format = DocumentFormatDetector::fromUrl(*artifact.downloadUrl);
    std::optional<QString> saveUrl;
    const bool ownVersion
        = artifact.role == BoundArtifactRole::created || artifact.role == BoundArtifactRole::derived;
    if (ownVersion && (format == DocumentFormat::markdown || format == DocumentFormat::csv))
        saveUrl = QStringLiteral("/documents/") + url_utils::pathSegment(artifact.artifactId)
            + QStringLiteral("/content");
    ArtifactOpenRequest request { *artifact.downloadUrl, artifact.fileName, format, artifact.artifactId,
        artifact.fingerprint, conversationId, artifact.refreshUrl, saveUrl, artifact.summary };
    co_await openFromUrl(std::move(request));
}

void ArtifactPanelController::openFromBytes(const QByteArray& bytes, const QString& title)
{
    openItem(OpenArtifact { freshItemId(), title, std::nullopt, InlineSource {}, DocumentFormat::csv,
        CsvBuffer::fromBytes(bytes), std::nullopt, std::nullopt, std::nullopt });
}

QCoro::Task<std::optional<QString>> ArtifactPanelController::refreshSignedUrl(QString backendArtifactId)
{
    const std::optional<QString> conversation = _current && _current->openedFromConversationId
        ? _current->openedFromConversationId
        : _conversationId;
    if (conversation) {
        for (const BoundArtifact& bound : _bindings.value(*conversation)) {
            if (bound.artifactId == backendArtifactId)
                co_return bound.downloadUrl;
        }
    }
    const QList<BoundArtifact> versions = co_await io().fetchVersions(backendArtifactId);
    for (const BoundArtifact& version : versions) {
        if (version.artifactId == backendArtifactId && !version.downloadUrl.value_or(QString()).isEmpty())
            co_return version.downloadUrl;
    }
    debugPrint(QStringLiteral("[ArtifactPanel] refreshSignedUrl(") + backendArtifactId
        + QStringLiteral("): no active binding and no version row with a signed URL."));
    co_return std::nullopt;
}

void ArtifactPanelController::startEditSession(QString documentId, std::optional<QString> expectedHash)
{
    endEditSession();
    _leaseDocumentId = documentId;
    _expectedHash = std::move(expectedHash);
    runDetached(doStartEditSession(std::move(documentId), _sessionGeneration));
}

QCoro::Task<> ArtifactPanelController::doStartEditSession(QString documentId, int sessionGeneration)
{
    QPointer<ArtifactPanelController> self(this);
    try {
        WriteLease lease = co_await io().acquireWriteLease(documentId);
        if (!self)
            co_return;
        if (sessionGeneration != _sessionGeneration) {
            runDetached(io().releaseWriteLease(documentId, lease.leaseToken));
            co_return;
        }
        _lease = lease;
        _lockedMessage.reset();
        _leaseSettled = true;
        _leaseRenewTimer->start();
        notify();
    } catch (const WriteLeaseLockedException& locked) {
        if (self && sessionGeneration == _sessionGeneration) {
            _lockedMessage = locked.message();
            _leaseSettled = true;
            notify();
        }
    } catch (const std::exception& error) {
        // Without a lease the document still reads; saving is not offered.
        if (self && sessionGeneration == _sessionGeneration) {
            debugPrint(QStringLiteral("[ArtifactPanel] write-lease acquire failed: ")
                + QString::fromUtf8(error.what()));
            _leaseSettled = true;
            notify();
        }
    }
}

QCoro::Task<> ArtifactPanelController::renewLease()
{
    QPointer<ArtifactPanelController> self(this);
    if (!_leaseDocumentId)
        co_return;
    const int sessionGeneration = _sessionGeneration;
    try {
        WriteLease lease = co_await io().acquireWriteLease(*_leaseDocumentId);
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
        notify();
    } catch (const std::exception& error) {
        if (self && sessionGeneration == _sessionGeneration) {
            debugPrint(QStringLiteral("[ArtifactPanel] write-lease renewal failed: ")
                + QString::fromUtf8(error.what()));
            _leaseRetryTimer->start();
        }
    }
}

void ArtifactPanelController::endEditSession()
{
    ++_sessionGeneration;
    _leaseRenewTimer->stop();
    _leaseRetryTimer->stop();
    if (_leaseDocumentId && _lease)
        runDetached(io().releaseWriteLease(*_leaseDocumentId, _lease->leaseToken));
    _leaseDocumentId.reset();
    _lease.reset();
    _lockedMessage.reset();
    _leaseSettled = false;
    _expectedHash.reset();
}

std::optional<DocumentEditSession> ArtifactPanelController::editSession() const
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

void ArtifactPanelController::discardChanges()
{
    if (!_current || !_current->formatHint)
        return;
    EditableArtifact* old = _current->editable();
    if (!old)
        return;
    bool prettyPrint = false;
    std::optional<QString> sourceLanguage;
    if (auto* markdown = qobject_cast<MarkdownBuffer*>(old)) {
        prettyPrint = markdown->prettyPrintJson();
        sourceLanguage = markdown->sourceLanguage();
    }
    EditableArtifact* fresh = nullptr;
    try {
        fresh = buildBuffer(old->originalBytes(), *_current->formatHint, prettyPrint, sourceLanguage);
    } catch (const std::exception& error) {
        debugPrint(
            QStringLiteral("[ArtifactPanel] discard could not rebuild: ") + QString::fromUtf8(error.what()));
        return;
    }
    if (!fresh)
        return;
    OpenArtifact item = *_current;
    item.artifact = fresh;
    item.refreshUrl.reset();
    // Same item, same session: only the buffer is new.
    replaceCurrent(std::move(item));
    notify();
}

namespace {
ArtifactPanelController::SaveFilePicker& saveFilePicker()
{
    static ArtifactPanelController::SaveFilePicker picker;
    return picker;
}
} // namespace

void ArtifactPanelController::setSaveFilePicker(SaveFilePicker picker)
{
    saveFilePicker() = std::move(picker);
}

QByteArray ArtifactPanelController::serializeFor(const OpenArtifact& item, DocumentFormat target)
{
    EditableArtifact* artifact = item.editable();
    if (!artifact)
        return {};
    if (auto* csv = qobject_cast<CsvBuffer*>(artifact);
        csv && target == DocumentFormat::markdown && item.formatHint != DocumentFormat::markdown)
        return csv->toMarkdownTable().toUtf8();
    return artifact->serialize();
}

QCoro::Task<bool> ArtifactPanelController::exportAs(std::optional<DocumentFormat> format)
{
    if (!_current)
        co_return false;
    QPointer<ArtifactPanelController> self(this);
    const OpenArtifact item = *_current;
    if (!item.formatHint)
        co_return false;
    QByteArray bytes;
    DocumentFormat target = *item.formatHint;
    if (QPointer<EditableArtifact> editable = item.editable()) {
        co_await editable->flush();
        if (!self || !editable)
            co_return false;
        target = format.value_or(*item.formatHint);
        bytes = serializeFor(item, target);
    } else if (document_format::isMedia(*item.formatHint) && std::holds_alternative<UrlSource>(item.source)) {
        bytes = co_await io().fetchUrl(std::get<UrlSource>(item.source).url);
        if (!self)
            co_return false;
    } else {
        co_return false;
    }
    if (!saveFilePicker())
        throw ArtifactIOError(QStringLiteral("Saving files is not available here."));
    const QString extension = document_format::extension(target);
    const QString proposed = ArtifactIO::documentFilename(item.title, target);
    const std::optional<QString> chosen = co_await saveFilePicker()(proposed, extension);
    if (!chosen || chosen->isEmpty())
        co_return false;
    QString path = *chosen;
    // The file keeps the format's real extension whatever the dialog returned.
    if (!path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        path += QLatin1Char('.') + extension;
    ArtifactIO::writeBytesTo(path, bytes);
    debugPrint(QStringLiteral("[SaveAs] wrote ") + QString::number(bytes.size()) + QStringLiteral(" bytes"));
    co_return true;
}

QCoro::Task<> ArtifactPanelController::saveToSource()
{
    if (!_current || _saving)
        co_return;
    QPointer<ArtifactPanelController> self(this);
    const OpenArtifact item = *_current;
    QPointer<EditableArtifact> artifact = item.editable();
    if (!artifact)
        throw ArtifactIOError(QStringLiteral("Read-only artifact has no bytes to save."));
    if (!item.canSaveToSource())
        throw ArtifactIOError(QStringLiteral("No save destination. Use Save as… (exportAs) instead."));
    _saving = true;
    _error.reset();
    notify();
    try {
        co_await artifact->flush();
        if (!self || !artifact)
            co_return;
        const QByteArray sent = artifact->serialize();
        std::optional<QString> leaseToken;
        if (_lease)
            leaseToken = _lease->leaseToken;
        const std::optional<QString> hash = co_await io().saveToSource(item, sent, _expectedHash, leaseToken);
        if (!self)
            co_return;
        _saving = false;
        if (hash)
            _expectedHash = hash;
        if (artifact)
            artifact->markSaved(sent);
        notify();
    } catch (const std::exception& error) {
        if (self) {
            _saving = false;
            const auto* ioError = dynamic_cast<const ArtifactIOError*>(&error);
            _error = ioError ? ioError->message() : friendlyErrorMessage(error);
            notify();
        }
        throw;
    }
}

QList<BoundArtifact> ArtifactPanelController::boundFor(const QString& conversationId) const
{
    return _bindings.value(conversationId);
}

void ArtifactPanelController::hydrateBindings(
    const QString& conversationId, const QList<BoundArtifact>& artifacts)
{
    if (artifacts.isEmpty())
        return;
    _bindings.insert(conversationId, artifacts);
    notify();
}

void ArtifactPanelController::bindToConversation(const QString& conversationId, const BoundArtifact& artifact)
{
    QList<BoundArtifact>& list = _bindings[conversationId];
    if (list.contains(artifact))
        return;
    list << artifact;
    notify();
    runDetached(io().bindArtifact(conversationId, artifact));
}

QCoro::Task<bool> ArtifactPanelController::bindToConversationConfirmed(
    QString conversationId, BoundArtifact artifact)
{
    QPointer<ArtifactPanelController> self(this);
    QList<BoundArtifact>& list = _bindings[conversationId];
    const bool known = list.contains(artifact);
    if (!known) {
        list << artifact;
        notify();
    }
    const bool accepted = co_await io().tryBindArtifact(conversationId, artifact);
    if (!self)
        co_return false;
    if (!accepted && !known) {
        _bindings[conversationId].removeOne(artifact);
        notify();
    }
    co_return accepted;
}

void ArtifactPanelController::unbindFromConversation(const QString& conversationId, const QString& artifactId)
{
    auto it = _bindings.find(conversationId);
    if (it == _bindings.end())
        return;
    const qsizetype removed
        = it->removeIf([&artifactId](const BoundArtifact& bound) { return bound.artifactId == artifactId; });
    if (removed == 0)
        return;
    notify();
    runDetached(io().unbindArtifact(conversationId, artifactId));
}

void ArtifactPanelController::clearAccountState()
{
    close();
    _conversationId.reset();
    if (_bindings.isEmpty())
        return;
    _bindings.clear();
    notify();
}

bool ArtifactPanelController::currentIsBoundToActiveConversation() const
{
    if (!_conversationId || !_current || !_current->backendArtifactId)
        return false;
    for (const BoundArtifact& bound : _bindings.value(*_conversationId)) {
        if (bound.artifactId == *_current->backendArtifactId)
            return true;
    }
    return false;
}

QCoro::Task<Attachment> ArtifactPanelController::uploadTempFile(
    QString prefix, QString fileName, QByteArray bytes, std::optional<DocumentFormat> format)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString safeName = fileName;
    safeName.replace(unsafe, QStringLiteral("_"));
    const QString path = QDir::temp().filePath(
        prefix + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_') + safeName);
    Attachment attachment;
    attachment.id = QStringLiteral("pending");
    attachment.fileName = fileName;
    attachment.fileType
        = format ? document_format::attachmentFileType(*format) : AttachmentFileType::DOCUMENT;
    const QByteArray mime = format ? document_format::mimeType(*format) : QByteArray();
    attachment.mimeType
        = mime.isEmpty() ? QStringLiteral("application/octet-stream") : QString::fromLatin1(mime);
    attachment.size = bytes.size();
    attachment.localPath = path;
    attachment.uploadStatus = UploadStatus::uploading;
    attachment.uploadProgress = 0;
    Attachment result;
    try {
        ArtifactIO::writeBytesTo(path, bytes);
        if (_uploader)
            result = co_await _uploader(attachment);
        else
            result = co_await FileUploadService::instance().uploadFile(attachment);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    // The temporary copy never outlives the upload.
    QFile::remove(path);
    if (result.uploadStatus == UploadStatus::error)
        throw ArtifactIOError(result.errorMessage.value_or(QStringLiteral("Upload failed.")));
    if (result.uploadStatus == UploadStatus::duplicate)
        throw ArtifactIOError(
            QStringLiteral("This already exists — saving an identical copy isn't supported here yet."));
    co_return result;
}

QCoro::Task<QString> ArtifactPanelController::saveAsNewDocument()
{
    if (!_current)
        throw ArtifactIOError(QStringLiteral("No document is open."));
    QPointer<ArtifactPanelController> self(this);
    const OpenArtifact item = *_current;
    QPointer<EditableArtifact> artifact = item.editable();
    if (!artifact || !item.formatHint)
        throw ArtifactIOError(QStringLiteral("This artifact has no editable content to copy."));
    co_await artifact->flush();
    if (!self || !artifact)
        throw ArtifactIOError(QStringLiteral("No document is open."));
    const DocumentFormat format = artifact->format();
    const QString fileName = ArtifactIO::documentFilenameWithExtension(
        item.title, document_format::extension(format), QStringLiteral(" (copy)"));
    co_await uploadTempFile(QStringLiteral("saveasnew_"), fileName, artifact->serialize(), format);
    co_return fileName;
}

QCoro::Task<QString> ArtifactPanelController::uploadSnapshot()
{
    if (!_current)
        throw ArtifactIOError(QStringLiteral("No document is open."));
    QPointer<ArtifactPanelController> self(this);
    const OpenArtifact item = *_current;
    QPointer<EditableArtifact> artifact = item.editable();
    if (!artifact)
        throw ArtifactIOError(QStringLiteral("Read-only artifact has no bytes to snapshot."));
    co_await artifact->flush();
    if (!self || !artifact)
        throw ArtifactIOError(QStringLiteral("Read-only artifact has no bytes to snapshot."));
    const Attachment uploaded = co_await uploadTempFile(
        QStringLiteral("snapshot_"), item.title, artifact->serialize(), item.formatHint);
    co_return uploaded.id;
}

QCoro::Task<bool> ArtifactPanelController::exportMarkdownConverted(QString target)
{
    if (!_current || _converting)
        co_return false;
    auto* buffer = qobject_cast<MarkdownBuffer*>(_current->artifact.data());
    if (!buffer)
        co_return false;
    QPointer<ArtifactPanelController> self(this);
    const QString title = _current->title;
    const QString text = buffer->rawMarkdown();
    _converting = true;
    notify();
    try {
        const QByteArray bytes = co_await io().convertMarkdown(title, text, target);
        if (!self)
            co_return false;
        if (!saveFilePicker())
            throw ArtifactIOError(QStringLiteral("Saving files is not available here."));
        const std::optional<QString> chosen
            = co_await saveFilePicker()(ArtifactIO::documentFilenameWithExtension(title, target), target);
        if (!self)
            co_return false;
        bool written = false;
        if (chosen && !chosen->isEmpty()) {
            QString path = *chosen;
            if (!path.endsWith(QLatin1Char('.') + target, Qt::CaseInsensitive))
                path += QLatin1Char('.') + target;
            ArtifactIO::writeBytesTo(path, bytes);
            written = true;
        }
        _converting = false;
        notify();
        co_return written;
    } catch (...) {
        if (self) {
            _converting = false;
            notify();
        }
        throw;
    }
}
