#include "workspace/artifact_panel_controller.h"

#include "base/after_frame.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/document_format_detector.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/url_artifacts.h"
#include "data/artifacts/xlsx_buffer.h"
#include "data/attachments/file_upload_service.h"
#include "data/chat/conversation_service.h"
#include "data/chat_payloads/document_service.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "platform/preferences_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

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

QString objectHash(const QObject* object)
{
    return QString::number(quintptr(object) & 0xfffff, 16);
}

// "[Controller#<hash>]": the tag of this controller's debug lines.
QString controllerTag(const QObject* controller)
{
    return QStringLiteral("[Controller#") + objectHash(controller) + QLatin1Char(']');
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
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

struct BuiltBuffer {
    EditableArtifact* buffer = nullptr;
    std::exception_ptr error;
};

// The buffer built on a worker thread for the formats whose reading takes
// seconds on a large file (tables and workbooks), so that the window keeps
// painting meanwhile; the buffer is handed back to this thread. Markdown is
// built here. Throws what the reader throws.
QCoro::Task<EditableArtifact*> buildBufferOffThread(
    QByteArray bytes, DocumentFormat format, bool prettyPrintJson, std::optional<QString> sourceLanguage)
{
    if (format != DocumentFormat::csv && format != DocumentFormat::xlsx)
        co_return buildBuffer(bytes, format, prettyPrintJson, sourceLanguage);
    QThread* home = QThread::currentThread();
    QFuture<BuiltBuffer> reading = QtConcurrent::run([bytes, format, home]() -> BuiltBuffer {
        BuiltBuffer built;
        try {
            built.buffer = buildBuffer(bytes, format, false, std::nullopt);
            if (built.buffer)
                built.buffer->moveToThread(home);
        } catch (...) {
            built.error = std::current_exception();
        }
        return built;
    });
    const BuiltBuffer built = co_await reading;
    if (built.error)
        std::rethrow_exception(built.error);
    co_return built.buffer;
}

// The sentence shown for a failed open: the reader's own for a file refused
// for its size or content, else the friendly one for the failure.
QString openFailureMessage(const std::exception& error)
{
    if (const auto* tooLarge = dynamic_cast<const ArtifactTooLargeError*>(&error))
        return tooLarge->message();
    if (dynamic_cast<const XlsxReadError*>(&error))
        return QString::fromUtf8(error.what());
    return friendlyErrorMessage(error);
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
    : _notifier(this,
        [this] {
            const QString tag = controllerTag(this);
            const bool listening
                = isSignalConnected(QMetaMethod::fromSignal(&ArtifactPanelController::changed));
            debugPrint(tag + QStringLiteral(" notifyListeners START hasListeners=") + yesNo(listening));
            emit changed();
            debugPrint(tag + QStringLiteral(" notifyListeners END"));
        })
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
        _io.emplace(DioClient::instance());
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
    replaceCurrent(std::nullopt, true);
    _preparingVideoEdit = false;
    _preparingAudioEdit = false;
    _signedUrlRefreshes.clear();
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

void ArtifactPanelController::replaceCurrent(std::optional<OpenArtifact> item, bool endingEditSession)
{
    disconnect(_artifactListener);
    QPointer<Artifact> previous = _current ? _current->artifact : QPointer<Artifact>();
    _current = std::move(item);
    if (_current && _current->artifact) {
        Artifact* artifact = _current->artifact;
        _artifactListener = connect(artifact, &Artifact::changed, this, [this] {
            const bool listening
                = isSignalConnected(QMetaMethod::fromSignal(&ArtifactPanelController::changed));
            debugPrint(controllerTag(this)
                + QStringLiteral(" buffer fired; calling notifyListeners (listeners=") + yesNo(listening)
                + QStringLiteral(")"));
            notify();
        });
        debugPrint(controllerTag(this) + QStringLiteral(" _bufferListener attached to ")
            + QString::fromLatin1(artifact->metaObject()->className()) + QLatin1Char('#')
            + objectHash(artifact) + QStringLiteral(" (listenerHash=") + objectHash(this)
            + QStringLiteral(")"));
    }
    if (previous && (!_current || _current->artifact != previous))
        disposeLater(previous, endingEditSession);
}

void ArtifactPanelController::replaceInPlace(OpenArtifact item, bool endingEditSession)
{
    if (_open) {
        _open->title = item.title;
        _open->url = std::holds_alternative<UrlSource>(item.source) ? std::get<UrlSource>(item.source).url
                                                                    : QString();
    }
    replaceCurrent(std::move(item), endingEditSession);
    notify();
}

void ArtifactPanelController::disposeLater(Artifact* artifact, bool endingEditSession)
{
    // The video editor holds its artifact across panel changes; only the
    // end of the edit session lets it go.
    if (qobject_cast<EditableVideoArtifact*>(artifact) && !endingEditSession) {
        debugPrint(QStringLiteral(
            "[ArtifactPanel] refused to dispose a live video edit session — only exitVideoEditMode ends it"));
        return;
    }
    // An audio edit ends whenever its artifact leaves the panel; its staged
    // copy goes with it.
    if (auto* audio = qobject_cast<EditableAudioArtifact*>(artifact))
        deleteStagedFileLater(audio->sourcePath());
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
            const std::optional<QString> candidateId
                = request.backendArtifactId ? request.backendArtifactId : idFromDocumentUrl(request.url);
            if (!expired || (!request.refreshUrl && !candidateId))
                std::rethrow_exception(firstFailure);
            std::optional<QString> renewed;
            if (request.refreshUrl)
                renewed = co_await artifactIO.refreshVendorLink(*request.refreshUrl);
            else
                renewed = co_await refreshSignedUrl(*candidateId, request.openedFromConversationId);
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
        const DocumentFormat bufferFormat = *format;
        const std::optional<QString> sourceLanguage = request.sourceLanguage;
        EditableArtifact* buffer
            = co_await buildBufferOffThread(bytes, bufferFormat, request.prettyPrintJson, sourceLanguage);
        if (!self || generation != _generation) {
            // A newer open or a close came first: this one is dropped.
            delete buffer;
            co_return;
        }
        if (!buffer)
            throw ArtifactIOError(
                QStringLiteral("No buffer builder for format ") + document_format::text(*format));
        const std::optional<QString> backendId
            = request.backendArtifactId ? request.backendArtifactId : idFromDocumentUrl(request.url);
        OpenArtifact item { freshItemId(), title, request.summary, UrlSource { finalUrl, request.saveUrl },
            *format, buffer, backendId, request.openedFromConversationId, request.refreshUrl };
        openItem(std::move(item));
        if (request.saveUrl && backendId)
            startEditSession(*backendId, request.contentHash);
    } catch (const std::exception& error) {
        if (self && generation == _generation) {
            failLoad(generation,
                expired ? QStringLiteral("This link timed out and I couldn't renew it. Try opening it again.")
                        : openFailureMessage(error));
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
    // The open has shown its failure in the panel, which keeps what it had
    // open: a download that failed or was refused, or a file the reader
    // refused, is an expected outcome here, not an error of the program.
    try {
        co_await openFromUrl(std::move(request));
    } catch (const ArtifactIOError& error) {
        debugPrint(QStringLiteral("[ArtifactPanel] openFromBoundArtifact failed: ") + error.message());
    } catch (const ArtifactFetchException& error) {
        debugPrint(QStringLiteral("[ArtifactPanel] openFromBoundArtifact failed: ") + error.message());
    } catch (const XlsxReadError& error) {
        debugPrint(QStringLiteral("[ArtifactPanel] openFromBoundArtifact failed: ")
            + QString::fromUtf8(error.what()));
    }
}

void ArtifactPanelController::openVideo(const QString& url)
{
    openItem(OpenArtifact { freshItemId(), titleFromPath(url), std::nullopt, UrlSource { url, std::nullopt },
        DocumentFormat::video, new VideoArtifact(url), std::nullopt, std::nullopt, std::nullopt });
}

void ArtifactPanelController::openFromBytes(const QByteArray& bytes, const QString& title)
{
    openItem(OpenArtifact { freshItemId(), title, std::nullopt, InlineSource {}, DocumentFormat::csv,
        CsvBuffer::fromBytes(bytes), std::nullopt, std::nullopt, std::nullopt });
}

QCoro::Task<std::optional<QString>> ArtifactPanelController::refreshSignedUrl(
    QString backendArtifactId, std::optional<QString> conversationId)
{
    QPointer<ArtifactPanelController> self(this);
    if (_signedUrlRefreshes.contains(backendArtifactId)) {
        // One lookup per id: wait for the one in flight.
        while (true) {
            const auto [id, url] = co_await qCoro(this, &ArtifactPanelController::signedUrlRefreshed);
            if (id == backendArtifactId)
                co_return url;
        }
    }
    if (!conversationId || conversationId->isEmpty()) {
        conversationId = _current && _current->openedFromConversationId ? _current->openedFromConversationId
                                                                        : _conversationId;
    }
    _signedUrlRefreshes.insert(backendArtifactId);
    std::optional<QString> url;
    try {
        url = co_await lookUpSignedUrl(backendArtifactId, conversationId);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ArtifactPanel] refreshSignedUrl(") + backendArtifactId
            + QStringLiteral(") failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return url;
    _signedUrlRefreshes.remove(backendArtifactId);
    emit signedUrlRefreshed(backendArtifactId, url);
    co_return url;
}

QCoro::Task<std::optional<QString>> ArtifactPanelController::lookUpSignedUrl(
    QString backendArtifactId, std::optional<QString> conversationId)
{
    if (conversationId && !conversationId->isEmpty()) {
        const QList<BoundArtifact> bound
            = co_await ConversationArtifactService::list(*conversationId, io().client());
        for (const BoundArtifact& artifact : bound) {
            // The binding's own link, even none: it is the current answer.
            if (artifact.artifactId == backendArtifactId)
                co_return artifact.downloadUrl;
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

std::optional<QString> ArtifactPanelController::idFromDocumentUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || !DioClient::isServiceHost(parsed))
        return std::nullopt;
    const QStringList segments = parsed.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The marker is never the last segment: an id follows it.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i] != QStringLiteral("documents"))
            continue;
        const QString id = QUrl::fromPercentEncoding(segments[i + 1].toUtf8());
        if (id == QStringLiteral("available") || id.isEmpty())
            return std::nullopt;
        return id;
    }
    return std::nullopt;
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
    if (auto* video = qobject_cast<EditableVideoArtifact*>(old)) {
        video->resetAll();
        video->markClean();
        notify();
        return;
    }
    // Nothing to rebuild from (an edited audio file): the panel closes.
    if (old->originalBytes().isEmpty() && qobject_cast<EditableAudioArtifact*>(old)) {
        close();
        return;
    }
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
    std::optional<QString> address; // a media file fetched from it
    if (QPointer<EditableArtifact> editable = item.editable()) {
        co_await editable->flush();
        if (!self || !editable)
            co_return false;
        target = format.value_or(*item.formatHint);
        bytes = serializeFor(item, target);
    } else if (document_format::isMedia(*item.formatHint) && std::holds_alternative<UrlSource>(item.source)) {
        address = std::get<UrlSource>(item.source).url;
        bytes = co_await io().fetchUrl(*address);
        if (!self)
            co_return false;
    } else {
        co_return false;
    }
    if (!saveFilePicker())
        throw ArtifactIOError(QStringLiteral("Saving files is not available here."));
    // A media file keeps the extension of what it is (a JPEG is no ".png").
    const QString extension = address
        ? DocumentFormatDetector::mediaExtension(target, { item.title, *address }, bytes)
        : document_format::extension(target);
    const QString proposed = ArtifactIO::documentFilenameWithExtension(item.title, extension);
    const std::optional<QString> chosen = co_await saveFilePicker()(proposed, extension);
    if (!chosen || chosen->isEmpty())
        co_return false;
    QString path = *chosen;
    // The file keeps its real extension whatever the dialog returned.
    if (!DocumentFormatDetector::hasExtension(path, extension))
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
    const OpenArtifact item = *_current;
    if (!item.editable() || !item.formatHint)
        throw ArtifactIOError(QStringLiteral("This artifact has no editable content to copy."));
    co_return co_await saveArtifactAsNewDocument(item.editable(), *item.formatHint, item.title);
}

QCoro::Task<QString> ArtifactPanelController::saveArtifactAsNewDocument(
    QPointer<EditableArtifact> artifact, DocumentFormat format, QString title)
{
    if (!artifact)
        throw ArtifactIOError(QStringLiteral("This artifact has no editable content to copy."));
    QPointer<ArtifactPanelController> self(this);
    co_await artifact->flush();
    if (!self || !artifact)
        throw ArtifactIOError(QStringLiteral("No document is open."));
    const DocumentFormat ownFormat = artifact->format();
    const QString fileName = ArtifactIO::documentFilenameWithExtension(
        title, document_format::extension(ownFormat), QStringLiteral(" (copy)"));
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

// --- Edit modes and derived versions.

struct ArtifactPanelController::VideoReopenSource {
    QString url;
    VideoEditParams params;
    QString artifactId;
};

namespace {

QString stagedFilePath(const QString& prefix, const QString& suffix)
{
    return QDir::temp().filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

void deleteFileQuietly(const QString& path)
{
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

void logVideoEdit(const QString& line)
{
    runDetached(FileLogger::log(line));
}

// The open item with another artifact in it; the rest stays but the vendor
// refresh address, which belongs to the link the item was opened with.
OpenArtifact withArtifact(const OpenArtifact& item, Artifact* artifact, DocumentFormat format)
{
    OpenArtifact next = item;
    next.artifact = artifact;
    next.formatHint = format;
    next.refreshUrl.reset();
    return next;
}

} // namespace

// What a failed entry into an edit mode shows, and what the logs say of it.
struct EditModeFailure {
    QString message;
    QString detail;
    bool toolsMissing = false;
    // Not a failure of the tools: the debug output hears of it too.
    bool unexpected = false;
};

static EditModeFailure editModeFailure(std::exception_ptr error, const QString& toolsMissing,
    const QString& whatFailed, const std::optional<QString>& expiredLink)
{
    try {
        std::rethrow_exception(error);
    } catch (const FfmpegUnavailableException& missing) {
        return { toolsMissing, QString::fromUtf8(missing.what()), true, false };
    } catch (const FfmpegException& failed) {
        return { failed.message(), failed.message(), false, false };
    } catch (const std::exception& other) {
        return { expiredLink.value_or(friendlyErrorMessage(other, whatFailed)),
            QString::fromUtf8(other.what()), false, true };
    } catch (...) {
        return { friendlyErrorMessage(error, whatFailed), QStringLiteral("unknown error"), false, true };
    }
}

bool ArtifactPanelController::isSuperseded(int generation, const QString& itemId) const
{
    return generation != _generation || !_current || _current->id != itemId;
}

void ArtifactPanelController::surfaceEditSupersession(const OpenArtifact& item)
{
    if (item.backendArtifactId && _current && _current->backendArtifactId == item.backendArtifactId)
        _error = QStringLiteral("Opening the editor got interrupted. Tap Edit again.");
}

void ArtifactPanelController::deleteStagedFileLater(const QString& path)
{
    if (path.isEmpty())
        return;
    QTimer::singleShot(stagedFileDeleteDelay, [path] { deleteFileQuietly(path); });
}

QCoro::Task<std::optional<ArtifactPanelController::VideoReopenSource>>
ArtifactPanelController::resolveVideoReopenSource(OpenArtifact item)
{
    if (!item.backendArtifactId || item.backendArtifactId->isEmpty())
        co_return std::nullopt;
    try {
        const DocumentService documents { DocumentRepository(io().client()) };
        // Background look-ups: without a recipe the video reopens as it is, so no toast.
        const std::optional<Document> document
            = co_await documents.getDocumentById(*item.backendArtifactId, true);
        if (!document || !document->metadata)
            co_return std::nullopt;
        const std::optional<QString> recipeId = json::lenientString(*document->metadata, "recipeFileId");
        if (!recipeId || recipeId->isEmpty())
            co_return std::nullopt;
        const std::optional<Document> recipeDocument = co_await documents.getDocumentById(*recipeId, true);
        if (!recipeDocument || !recipeDocument->documentUrl || recipeDocument->documentUrl->isEmpty())
            co_return std::nullopt;
        const QByteArray bytes = co_await io().fetchUrl(*recipeDocument->documentUrl, false, true);
        const std::optional<Json> recipe = json::parse(bytes);
        if (!recipe || !recipe->is_object())
            co_return std::nullopt;
        const std::optional<VideoEditParams> params = fromComposition(*recipe);
        if (!params)
            co_return std::nullopt;
        const QList<BoundArtifact> versions = co_await io().fetchVersions(*item.backendArtifactId);
        if (versions.isEmpty())
            co_return std::nullopt;
        // The first row is where the recipe starts.
        const BoundArtifact& first = versions.first();
        if (first.artifactId == *item.backendArtifactId || first.downloadUrl.value_or(QString()).isEmpty())
            co_return std::nullopt;
        const VideoReopenSource source { *first.downloadUrl, *params, first.artifactId };
        co_return source;
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ArtifactPanel] video recipe reopen resolve failed (non-fatal): ")
            + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<> ArtifactPanelController::enterVideoEditMode()
{
    auto* video = _current ? qobject_cast<VideoArtifact*>(_current->artifact.data()) : nullptr;
    if (!video) {
        const QString type = _current && _current->artifact
            ? QString::fromLatin1(_current->artifact->metaObject()->className())
            : QStringLiteral("null");
        logVideoEdit(QStringLiteral("[VIDEO_EDIT] skipped — no video open (doc=")
            + (_current ? _current->id : QStringLiteral("null")) + QStringLiteral(", buffer=") + type
            + QStringLiteral(")"));
        co_return;
    }
    if (_preparingVideoEdit) {
        logVideoEdit(QStringLiteral("[VIDEO_EDIT] skipped — already preparing"));
        co_return;
    }
    QPointer<ArtifactPanelController> self(this);
    _preparingVideoEdit = true;
    _error.reset();
    notify();
    const int generation = _generation;
    const OpenArtifact item = *_current;
    const QString openedUrl = video->url();
    logVideoEdit(QStringLiteral("[VIDEO_EDIT] begin id=") + item.id);
    logVideoEdit(QStringLiteral("[VIDEO_EDIT] locate()"));
    QString stagedPath;
    bool expired = false;
    try {
        FfmpegService& tools = FfmpegService::instance();
        const std::optional<FfmpegBinaries> located = co_await tools.locate();
        if (!self)
            co_return;
        if (!located) {
            _error = QStringLiteral("This computer isn't set up to edit videos yet.");
        } else {
            const std::optional<VideoReopenSource> reopen = co_await resolveVideoReopenSource(item);
            if (!self)
                co_return;
            const QString stageUrl = reopen ? reopen->url : openedUrl;
            QByteArray bytes;
            std::exception_ptr firstFailure;
            try {
                bytes = co_await io().fetchUrl(stageUrl, false, true);
            } catch (const std::exception& error) {
                firstFailure = std::current_exception();
                expired = ArtifactIO::isExpiredUrlError(error);
            }
            if (!self)
                co_return;
            if (firstFailure) {
                const std::optional<QString> knownId
                    = reopen ? std::optional<QString>(reopen->artifactId) : item.backendArtifactId;
                if (!expired || !knownId || knownId->isEmpty())
                    std::rethrow_exception(firstFailure);
                logVideoEdit(QStringLiteral("[VIDEO_EDIT] stage url expired — re-signing"));
                const std::optional<QString> renewed
                    = co_await refreshSignedUrl(*knownId, item.openedFromConversationId);
                if (!self)
                    co_return;
                if (!renewed || renewed->isEmpty())
                    std::rethrow_exception(firstFailure);
                bytes = co_await io().fetchUrl(*renewed, true, true);
                if (!self)
                    co_return;
                expired = false;
            }
            if (isSuperseded(generation, item.id)) {
                logVideoEdit(QStringLiteral("[VIDEO_EDIT] superseded after fetch"));
                surfaceEditSupersession(item);
            } else {
                stagedPath = stagedFilePath(QStringLiteral("nuvoro_edit_"), QStringLiteral(".mp4"));
                ArtifactIO::writeBytesTo(stagedPath, bytes);
                logVideoEdit(QStringLiteral("[VIDEO_EDIT] staged, probing"));
                const VideoSourceInfo probe = co_await tools.probe(stagedPath);
                if (!self)
                    co_return;
                logVideoEdit(QStringLiteral("[VIDEO_EDIT] probed ") + QString::number(probe.durationMs)
                    + QStringLiteral("ms"));
                if (isSuperseded(generation, item.id)) {
                    logVideoEdit(QStringLiteral("[VIDEO_EDIT] superseded after probe"));
                    deleteFileQuietly(stagedPath);
                    surfaceEditSupersession(item);
                } else {
                    logVideoEdit(QStringLiteral("[VIDEO_EDIT] building player"));
                    auto* editable = new EditableVideoArtifact(probe, stagedPath,
                        reopen ? std::optional<QString>(reopen->artifactId) : std::nullopt, openedUrl);
                    if (reopen) {
                        editable->update(reopen->params);
                        editable->markClean();
                    }
                    replaceInPlace(withArtifact(*_current, editable, DocumentFormat::video), false);
                    logVideoEdit(QStringLiteral("[VIDEO_EDIT] editor open"));
                }
            }
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        deleteFileQuietly(stagedPath);
        const EditModeFailure failure = editModeFailure(error,
            QStringLiteral("This computer isn't set up to edit videos yet."),
            QStringLiteral("open this video for editing"),
            expired ? std::optional<QString>(
                QStringLiteral("This video's link timed out and I couldn't renew it. Try again in a moment."))
                    : std::nullopt);
        logVideoEdit(failure.toolsMissing ? QStringLiteral("[VIDEO_EDIT] failed — tools unavailable")
                                          : QStringLiteral("[VIDEO_EDIT] failed: ") + failure.detail);
        if (failure.unexpected)
            debugPrint(QStringLiteral("[ArtifactPanel] enterVideoEditMode failed: ") + failure.detail);
        _error = failure.message;
    }
    _preparingVideoEdit = false;
    notify();
}

void ArtifactPanelController::exitVideoEditMode()
{
    auto* editable = _current ? qobject_cast<EditableVideoArtifact*>(_current->artifact.data()) : nullptr;
    if (!editable)
        return;
    const QString stagedPath = editable->sourcePath();
    const QString openedUrl = editable->sourceUrl();
    replaceInPlace(withArtifact(*_current, new VideoArtifact(openedUrl), DocumentFormat::video), true);
    deleteStagedFileLater(stagedPath);
}

QCoro::Task<> ArtifactPanelController::enterAudioEditMode()
{
    auto* audio = _current ? qobject_cast<AudioArtifact*>(_current->artifact.data()) : nullptr;
    if (!audio || _preparingAudioEdit)
        co_return;
    QPointer<ArtifactPanelController> self(this);
    _preparingAudioEdit = true;
    _error.reset();
    notify();
    const int generation = _generation;
    const OpenArtifact item = *_current;
    const QString openedUrl = audio->url();
    QString stagedPath;
    try {
        FfmpegService& tools = FfmpegService::instance();
        const std::optional<FfmpegBinaries> located = co_await tools.locate();
        if (!self)
            co_return;
        if (!located) {
            _error = QStringLiteral("This computer isn't set up to edit audio yet.");
        } else {
            const QByteArray bytes = co_await io().fetchUrl(openedUrl, false, true);
            if (!self)
                co_return;
            if (!isSuperseded(generation, item.id)) {
                stagedPath = stagedFilePath(QStringLiteral("nuvoro_audio_src_"), QString());
                ArtifactIO::writeBytesTo(stagedPath, bytes);
                const AudioSourceInfo probe = co_await tools.probeAudio(stagedPath);
                if (!self)
                    co_return;
                QList<double> peaks;
                const bool supersededAfterProbe = isSuperseded(generation, item.id);
                if (!supersededAfterProbe)
                    peaks = co_await tools.decodePcmPeaks(stagedPath);
                if (!self)
                    co_return;
                if (supersededAfterProbe || isSuperseded(generation, item.id)) {
                    deleteFileQuietly(stagedPath);
                } else {
                    auto* editable = new EditableAudioArtifact(probe, stagedPath, peaks, openedUrl);
                    QPointer<Artifact> old = _current->artifact;
                    disconnect(_artifactListener);
                    _current->artifact = nullptr;
                    if (old)
                        old->dispose();
                    replaceInPlace(withArtifact(*_current, editable, DocumentFormat::audio), false);
                }
            }
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        deleteFileQuietly(stagedPath);
        const EditModeFailure failure
            = editModeFailure(error, QStringLiteral("This computer isn't set up to edit audio yet."),
                QStringLiteral("open this audio for editing"), std::nullopt);
        if (failure.unexpected)
            debugPrint(QStringLiteral("[ArtifactPanel] enterAudioEditMode failed: ") + failure.detail);
        _error = failure.message;
    }
    _preparingAudioEdit = false;
    notify();
}

QCoro::Task<BoundArtifact> ArtifactPanelController::saveVideoAsDerivedVersion(
    QPointer<EditableVideoArtifact> editable, std::optional<QString> conversationId, QString sourceArtifactId,
    QString title)
{
    if (!editable)
        throw ArtifactIOError(QStringLiteral("The edited video is no longer open."));
    QPointer<ArtifactPanelController> self(this);
    co_await editable->flush();
    if (!self || !editable)
        throw ArtifactIOError(QStringLiteral("The edited video is no longer open."));
    const QByteArray bytes = editable->serialize();
    const QString fileName = ArtifactIO::documentFilename(title, DocumentFormat::video);
    const Attachment uploaded
        = co_await uploadTempFile(QStringLiteral("video_derived_"), fileName, bytes, DocumentFormat::video);
    if (!self || !editable)
        throw ArtifactIOError(QStringLiteral("The edited video is no longer open."));
    const Json recipe = toComposition(
        editable->params(), editable->sourceArtifactId().value_or(sourceArtifactId), editable->sourceInfo());
    const QString summaryText = summarizeVideoEdit(editable->params(), editable->sourceInfo().durationMs);
    const std::optional<QString> summary
        = summaryText.isEmpty() ? std::nullopt : std::optional<QString>(summaryText);
    ImageDerivedVersionResult result;
    std::exception_ptr bindFailure;
    QString bindError;
    try {
        result = co_await io().saveVideoDerivedVersion(
            conversationId, sourceArtifactId, recipe, summary, uploaded.id);
    } catch (const std::exception& error) {
        bindFailure = std::current_exception();
        bindError = QString::fromUtf8(error.what());
    }
    if (bindFailure) {
        // The uploaded file is bound to nothing: take it back.
        try {
            co_await io().deleteUpload(uploaded.id);
        } catch (const std::exception& cleanup) {
            logVideoEdit(QStringLiteral("[VIDEO_EDIT] bind failed AND orphan cleanup failed — FileUpload ")
                + uploaded.id + QStringLiteral(" leaked (bind: ") + bindError + QStringLiteral(", cleanup: ")
                + QString::fromUtf8(cleanup.what()) + QStringLiteral(")"));
        }
        std::rethrow_exception(bindFailure);
    }
    if (!self)
        co_return result.boundArtifact;
    if (editable)
        editable->markClean();
    applyVideoDerivedVersion(result.boundArtifact, conversationId, sourceArtifactId);
    co_return result.boundArtifact;
}

void ArtifactPanelController::applyVideoDerivedVersion(const BoundArtifact& binding,
    const std::optional<QString>& conversationId, const QString& sourceArtifactId)
{
    applyDerivedVersion(binding, conversationId, sourceArtifactId, DocumentFormat::video);
}

void ArtifactPanelController::applyImageDerivedVersion(const BoundArtifact& binding,
    const std::optional<QString>& conversationId, const QString& sourceArtifactId)
{
    applyDerivedVersion(binding, conversationId, sourceArtifactId, DocumentFormat::image);
}

void ArtifactPanelController::applyDerivedVersion(const BoundArtifact& binding,
    const std::optional<QString>& conversationId, const QString& sourceArtifactId, DocumentFormat format)
{
    if (conversationId && !conversationId->isEmpty()) {
        QList<BoundArtifact>& list = _bindings[*conversationId];
        if (!list.contains(binding))
            list << binding;
        bumpConversationArtifactsRefresh(conversationId);
        notify();
    }
    if (!_current || _current->backendArtifactId != sourceArtifactId
        || binding.downloadUrl.value_or(QString()).isEmpty())
        return;
    QString stagedPath;
    if (auto* editable = qobject_cast<EditableVideoArtifact*>(_current->artifact.data()))
        stagedPath = editable->sourcePath();
    OpenArtifact next = *_current;
    next.title = binding.fileName;
    if (binding.summary)
        next.summary = binding.summary;
    next.source = UrlSource { *binding.downloadUrl, std::nullopt };
    next.formatHint = format;
    next.artifact = format == DocumentFormat::video
        ? static_cast<Artifact*>(new VideoArtifact(*binding.downloadUrl))
        : static_cast<Artifact*>(new ImageArtifact(*binding.downloadUrl));
    next.backendArtifactId = binding.artifactId;
    next.refreshUrl.reset();
    replaceInPlace(std::move(next), format == DocumentFormat::video);
    deleteStagedFileLater(stagedPath);
}

void ArtifactPanelController::bumpConversationArtifactsRefresh(const std::optional<QString>& conversationId)
{
    _lastRefreshedConversation = conversationId;
    ++_artifactsRefresh;
    emit conversationArtifactsRefreshed(conversationId);
}
