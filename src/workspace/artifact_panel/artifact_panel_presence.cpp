#include "workspace/artifact_panel/artifact_panel_presence.h"

#include "base/after_frame.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/document_format_detector.h"
#include "data/artifacts/editable_media_artifacts.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/media_artifacts.h"
#include "data/artifacts/url_artifacts.h"
#include "data/artifacts/xlsx_buffer.h"
#include "net/error_translator.h"
#include "platform/preferences_store.h"
#include "workspace/artifact_panel/artifact_buffers.h"
#include "workspace/artifact_panel/artifact_panel_dependencies.h"

#include <QMetaMethod>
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

QString objectHash(const QObject* object)
{
    return QString::number(quintptr(object) & 0xfffff, 16);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString freshItemId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The sentence shown for a failed open: the reader's own for a file refused
// for its size or content, else the friendly one for the failure.
QString openFailureMessage(const std::exception& error)
{
    if (const auto* tooLarge = dynamic_cast<const ArtifactTooLargeError*>(&error))
        return tooLarge->message();
    if (dynamic_cast<const ArtifactReadError*>(&error))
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

ArtifactPanelPresence::ArtifactPanelPresence(
    ArtifactPanelDependencies& services, std::function<void()> notifyListeners, QObject* parent)
    : QObject(parent)
    , _services(services)
    , _notifier(this, std::move(notifyListeners))
{
    _width = PreferencesStore::instance().getDouble(kPanelWidthKey);
}

QString ArtifactPanelPresence::widthPreferenceKey()
{
    return kPanelWidthKey;
}

void ArtifactPanelPresence::endEditSession()
{
    if (_hooks.endEditSession)
        _hooks.endEditSession();
}

bool ArtifactPanelPresence::isShown() const
{
    return _visible && (_open || _loading || _error);
}

int ArtifactPanelPresence::beginLoad(const QString& title)
{
    ++_generation;
    const bool wasHidden = !isShown();
    _loading = true;
    _rebuilding = false;
    _error.reset();
    _loadingTitle = title;
    _visible = true;
    if (wasHidden)
        emit middleColumnCollapseRequested(true);
    notify();
    return _generation;
}

void ArtifactPanelPresence::failLoad(int generation, const QString& message)
{
    if (generation != _generation || !_loading)
        return;
    _loading = false;
    _rebuilding = false;
    _error = message;
    notify();
}

int ArtifactPanelPresence::beginRebuild()
{
    // A load already under way keeps its own state.
    if (!_loading) {
        _loading = true;
        _rebuilding = true;
        notify();
    }
    return _generation;
}

void ArtifactPanelPresence::endRebuild(int generation)
{
    if (generation != _generation || !_rebuilding)
        return;
    _loading = false;
    _rebuilding = false;
    notify();
}

void ArtifactPanelPresence::open(const PanelArtifact& artifact)
{
    // What the previous item held does not stay behind the new one.
    endEditSession();
    replaceCurrent(std::nullopt);
    _open = artifact;
    _loading = false;
    _rebuilding = false;
    _error.reset();
    _visible = true;
    emit middleColumnCollapseRequested(true);
    notify();
}

void ArtifactPanelPresence::close()
{
    if (!_open && !_current && !_loading && !_error)
        return;
    endEditSession();
    replaceCurrent(std::nullopt);
    _open.reset();
    _loading = false;
    _rebuilding = false;
    _error.reset();
    _loadingTitle.clear();
    emit middleColumnCollapseRequested(false);
    notify();
}

void ArtifactPanelPresence::closeIfStillOnGeneration(int generation)
{
    if (generation == _generation)
        close();
}

void ArtifactPanelPresence::toggleVisibility()
{
    setVisibility(!_visible);
}

void ArtifactPanelPresence::setVisibility(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    if (_current && _current->artifact)
        _current->artifact->onVisibilityChanged(visible);
    notify();
}

void ArtifactPanelPresence::setWidth(double width)
{
    _width = width;
    notify();
    PreferencesStore::instance().setDouble(kPanelWidthKey, width);
}

void ArtifactPanelPresence::reset()
{
    endEditSession();
    replaceCurrent(std::nullopt, true);
    _open.reset();
    _loading = false;
    _rebuilding = false;
    _error.reset();
    _visible = true;
    _loadingTitle.clear();
    _width = PreferencesStore::instance().getDouble(kPanelWidthKey);
}

void ArtifactPanelPresence::replaceCurrent(std::optional<OpenArtifact> item, bool endingEditSession)
{
    disconnect(_artifactListener);
    QPointer<Artifact> previous = _current ? _current->artifact : QPointer<Artifact>();
    _current = std::move(item);
    if (_current && _current->artifact) {
        Artifact* artifact = _current->artifact;
        _artifactListener = connect(artifact, &Artifact::changed, this, [this] {
            debugPrint(QStringLiteral("[Controller#") + objectHash(parent() ? parent() : this)
                + QStringLiteral("] buffer fired; calling notifyListeners (listeners=")
                + yesNo(_hooks.hasListeners && _hooks.hasListeners()) + QStringLiteral(")"));
            notify();
        });
        debugPrint(QStringLiteral("[Controller#") + objectHash(parent() ? parent() : this)
            + QStringLiteral("] _bufferListener attached to ")
            + QString::fromLatin1(artifact->metaObject()->className()) + QLatin1Char('#')
            + objectHash(artifact) + QStringLiteral(" (listenerHash=")
            + objectHash(parent() ? parent() : this) + QStringLiteral(")"));
    }
    if (previous && (!_current || _current->artifact != previous))
        disposeLater(previous, endingEditSession);
}

void ArtifactPanelPresence::replaceInPlace(OpenArtifact item, bool endingEditSession)
{
    if (_open) {
        _open->title = item.title;
        _open->url = std::holds_alternative<UrlSource>(item.source) ? std::get<UrlSource>(item.source).url
                                                                    : QString();
    }
    replaceCurrent(std::move(item), endingEditSession);
    notify();
}

void ArtifactPanelPresence::dropCurrentArtifactNow()
{
    if (!_current)
        return;
    QPointer<Artifact> old = _current->artifact;
    disconnect(_artifactListener);
    _current->artifact = nullptr;
    if (old)
        old->dispose();
}

bool ArtifactPanelPresence::isSuperseded(int generation, const QString& itemId) const
{
    return generation != _generation || !_current || _current->id != itemId;
}

void ArtifactPanelPresence::disposeLater(Artifact* artifact, bool endingEditSession)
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
        artifact_panel::deleteStagedFileLater(audio->sourcePath());
    QPointer<Artifact> guard(artifact);
    afterFrame(this, [guard] {
        QTimer::singleShot(disposeDelay, [guard] {
            if (guard)
                guard->dispose();
        });
    });
}

void ArtifactPanelPresence::openItem(OpenArtifact item)
{
    ++_generation;
    endEditSession();
    _open = PanelArtifact { item.id, item.title,
        std::holds_alternative<UrlSource>(item.source) ? std::get<UrlSource>(item.source).url : QString() };
    replaceCurrent(std::move(item));
    _error.reset();
    _loading = false;
    _rebuilding = false;
    _loadingTitle.clear();
    _visible = true;
    emit middleColumnCollapseRequested(true);
    notify();
}

QCoro::Task<> ArtifactPanelPresence::openMedia(
    ArtifactOpenRequest request, QString title, DocumentFormat format, QString url)
{
    Artifact* artifact
        = buildMediaArtifact(url, format, request.backendArtifactId, request.contentHash, title);
    OpenArtifact item { freshItemId(), title, request.summary, UrlSource { url, request.saveUrl }, format,
        artifact, request.backendArtifactId, request.openedFromConversationId, request.refreshUrl };
    openItem(std::move(item));
    co_return;
}

QCoro::Task<> ArtifactPanelPresence::openFromUrl(ArtifactOpenRequest request)
{
    // The panel's owner (the application root, a test) can end while the
    // fetch is in flight.
    QPointer<ArtifactPanelPresence> self(this);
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
        const ArtifactIO& artifactIO = _services.io();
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
            const std::optional<QString> candidateId = request.backendArtifactId
                ? request.backendArtifactId
                : artifact_panel::idFromDocumentUrl(request.url);
            if (!expired || (!request.refreshUrl && !candidateId)
                || (!request.refreshUrl && !_hooks.renewSignedUrl))
                std::rethrow_exception(firstFailure);
            std::optional<QString> renewed;
            if (request.refreshUrl)
                renewed = co_await artifactIO.refreshVendorLink(*request.refreshUrl);
            else
                renewed = co_await _hooks.renewSignedUrl(*candidateId, request.openedFromConversationId);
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
        EditableArtifact* buffer = co_await artifact_panel::buildBufferOffThread(
            bytes, bufferFormat, request.prettyPrintJson, sourceLanguage);
        if (!self || generation != _generation) {
            // A newer open or a close came first: this one is dropped.
            delete buffer;
            co_return;
        }
        if (!buffer)
            throw ArtifactIOError(
                QStringLiteral("No buffer builder for format ") + document_format::text(*format));
        const std::optional<QString> backendId = request.backendArtifactId
            ? request.backendArtifactId
            : artifact_panel::idFromDocumentUrl(request.url);
        OpenArtifact item { freshItemId(), title, request.summary, UrlSource { finalUrl, request.saveUrl },
            *format, buffer, backendId, request.openedFromConversationId, request.refreshUrl };
        openItem(std::move(item));
        if (request.saveUrl && backendId && _hooks.startEditSession)
            _hooks.startEditSession(*backendId, request.contentHash);
    } catch (const std::exception& error) {
        if (self && generation == _generation) {
            failLoad(generation,
                expired ? QStringLiteral("This link timed out and I couldn't renew it. Try opening it again.")
                        : openFailureMessage(error));
        }
        throw;
    }
}

QCoro::Task<> ArtifactPanelPresence::openFromBoundArtifact(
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
    } catch (const ArtifactReadError& error) {
        debugPrint(QStringLiteral("[ArtifactPanel] openFromBoundArtifact failed: ")
            + QString::fromUtf8(error.what()));
    }
}

void ArtifactPanelPresence::openVideo(const QString& url)
{
    openItem(OpenArtifact { freshItemId(), titleFromPath(url), std::nullopt, UrlSource { url, std::nullopt },
        DocumentFormat::video, new VideoArtifact(url), std::nullopt, std::nullopt, std::nullopt });
}

void ArtifactPanelPresence::openFromBytes(const QByteArray& bytes, const QString& title)
{
    CsvBuffer* buffer = nullptr;
    try {
        buffer = CsvBuffer::fromBytes(bytes);
    } catch (const ArtifactReadError& error) {
        // The panel shows the reader's sentence in place of the table.
        debugPrint(
            QStringLiteral("[ArtifactPanel] openFromBytes failed: ") + QString::fromUtf8(error.what()));
        failLoad(beginLoad(title), openFailureMessage(error));
        return;
    }
    openItem(OpenArtifact { freshItemId(), title, std::nullopt, InlineSource {}, DocumentFormat::csv, buffer,
        std::nullopt, std::nullopt, std::nullopt });
}

QCoro::Task<> ArtifactPanelPresence::openTableOffThread(
    std::function<QByteArray()> produceBytes, QString title)
{
    QPointer<ArtifactPanelPresence> self(this);
    const int generation = beginLoad(title);
    EditableArtifact* buffer = nullptr;
    try {
        buffer = co_await artifact_panel::buildTableOffThread(std::move(produceBytes));
    } catch (const std::exception& error) {
        // The panel shows the failure; the caller runs this detached.
        debugPrint(
            QStringLiteral("[ArtifactPanel] openTableOffThread failed: ") + QString::fromUtf8(error.what()));
        if (self && generation == _generation)
            failLoad(generation, openFailureMessage(error));
        co_return;
    }
    if (!self || generation != _generation) {
        // A newer open or a close came first: this one is dropped.
        delete buffer;
        co_return;
    }
    openItem(OpenArtifact { freshItemId(), title, std::nullopt, InlineSource {}, DocumentFormat::csv, buffer,
        std::nullopt, std::nullopt, std::nullopt });
}
