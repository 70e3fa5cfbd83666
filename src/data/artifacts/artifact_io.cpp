#include "data/artifacts/artifact_io.h"

#include "base/debug_print.h"
#include "base/json.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "data/artifacts/document_format.h"
#include "data/attachments/attachment.h"
#include "data/attachments/file_upload_service.h"
#include "logging/file_logger.h"
#include "net/dio_client.h"
#include "net/http_status_of.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

using namespace std::chrono_literals;

QString hostForMessage(const QString& url, const char* unparsed)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return QString::fromLatin1(unparsed);
    return parsed.host();
}

// The reply's "message", else its "error", when it is a text.
std::optional<QString> ioServerMessage(const HttpError& error)
{
    const Json& body = error.body();
    if (!body.is_object())
        return std::nullopt;
    for (const char* key : { "message", "error" }) {
        const Json* value = json::find(body, key);
        if (value && value->is_string())
            return json::toQString(value->get<std::string>());
    }
    return std::nullopt;
}

QString pathForDocument(const QString& id, const char* tail)
{
    return QStringLiteral("/documents/") + url_utils::pathSegment(id) + QLatin1String(tail);
}

// A transport failure of a fetch, said with the host only (a signed link's
// query never enters the message).
ArtifactFetchException fetchFailure(const QString& url, const HttpError& error)
{
    const QString host = hostForMessage(url, "url");
    if (error.isTimeout()) {
        return ArtifactFetchException(
            QStringLiteral("Fetch timed out — the storage URL did not respond. URL host: ")
                + hostForMessage(url, "unknown"),
            std::nullopt, error);
    }
    if (const auto status = error.status()) {
        QString excerpt;
        if (error.response()) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString decoded = decoder.decode(error.response()->rawBody());
            if (!decoder.hasError())
                excerpt = decoded.left(200);
        }
        QString message = QStringLiteral("Fetch failed (HTTP ") + QString::number(*status)
            + QStringLiteral(") for ") + host;
        if (!excerpt.isEmpty())
            message += QStringLiteral(": ") + excerpt;
        return ArtifactFetchException(message, status, error);
    }
    const QString detail = error.detail().isEmpty() ? QStringLiteral("unknown error") : error.detail();
    return ArtifactFetchException(QStringLiteral("Fetch failed (") + toString(error.kind())
            + QStringLiteral(") for ") + host + QStringLiteral(": ") + detail,
        std::nullopt, error);
}

} // namespace

ArtifactIO::ArtifactIO(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

bool ArtifactIO::isBackendOwn(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return true;
    return DioClient::isServiceHost(parsed);
}

QCoro::Task<QByteArray> ArtifactIO::fetchUrl(QString url, bool skipAuth, bool suppressErrorToast,
    std::function<void(qint64 received, qint64 total)> onProgress) const
{
    RequestOptions options;
    options.onReceiveProgress = std::move(onProgress);
    options.skipAuthInterceptor = skipAuth || !isBackendOwn(url);
    options.suppressErrorToast = suppressErrorToast;
    options.sendTimeout = 15s;
    options.receiveTimeout = 30s;
    options.maxBodyBytes = maxFetchBytes;
    // The bytes may open for editing and be saved back over the stored file:
    // a body whose framing broke must fail, not arrive shorter.
    options.strictFraming = true;
    std::optional<HttpResponse> response;
    try {
        response = co_await _client->get(url, options);
    } catch (const HttpError& error) {
        // The client refuses a body past the bound (declared or as it
        // arrives) before any response is made of it.
        if (error.kind() == HttpErrorKind::badResponse && error.isNetworkFailure()) {
            debugPrint(QStringLiteral("[ArtifactIO] fetchUrl(") + url_utils::loggable(QUrl(url))
                + QStringLiteral(") refused: ") + error.detail());
            throw ArtifactTooLargeError(QStringLiteral("This file is too large to open here."));
        }
        throw fetchFailure(url, error);
    }
    if (response->rawBody().isEmpty())
        throw ArtifactIOError(QStringLiteral("Empty response body for ") + url_utils::loggable(QUrl(url)));
    co_return response->rawBody();
}

bool ArtifactIO::isExpiredUrlError(const std::exception& error)
{
    if (const auto* fetch = dynamic_cast<const ArtifactFetchException*>(&error))
        return fetch->isExpiredLink();
    // A request's failure tells by its answer's status: its text also holds
    // the server's words. A failure of another kind (a player's) has only
    // its text.
    if (dynamic_cast<const HttpError*>(&error) || dynamic_cast<const CarriesHttpError*>(&error)) {
        const std::optional<int> status = httpStatusOf(error);
        return status == 401 || status == 403 || status == 410;
    }
    const QString text = QString::fromUtf8(error.what());
    return text.contains(QLatin1String("HTTP 410")) || text.contains(QLatin1String("HTTP 403"))
        || text.contains(QLatin1String("HTTP 401"));
}

QCoro::Task<std::optional<QString>> ArtifactIO::refreshVendorLink(QString refreshUrl) const
{
    RequestOptions options;
    options.suppressErrorToast = true;
    options.skipAuthInterceptor = !isBackendOwn(refreshUrl);
    try {
        const HttpResponse response = co_await _client->get(refreshUrl, options);
        const Json* data = json::find(response.body(), "data");
        const Json* url = data ? json::find(*data, "url") : nullptr;
        if (url && url->is_string() && !url->get<std::string>().empty())
            co_return json::toQString(url->get<std::string>());
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ArtifactIO] refreshVendorLink(") + url_utils::loggable(QUrl(refreshUrl))
            + QStringLiteral(") failed: ") + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<WriteLease> ArtifactIO::acquireWriteLease(QString documentId) const
{
    std::optional<HttpResponse> response;
    try {
        response = co_await _client->post(pathForDocument(documentId, "/write-lease"));
    } catch (const HttpError& error) {
        if (error.status() == 409) {
            throw WriteLeaseLockedException(ioServerMessage(error).value_or(
                QStringLiteral("This document is being edited by someone else.")));
        }
        throw;
    }
    const Json* data = json::find(response->body(), "data");
    const Json* token = data ? json::find(*data, "leaseToken") : nullptr;
    if (!token || !token->is_string())
        throw ArtifactIOError(QStringLiteral("Write-lease response missing leaseToken."));
    WriteLease lease { json::toQString(token->get<std::string>()), std::nullopt };
    if (const Json* expires = json::find(*data, "expiresAt"); expires && expires->is_string())
        lease.expiresAt = json::parseDateTime(json::toQString(expires->get<std::string>()));
    co_return lease;
}

QCoro::Task<QByteArray> ArtifactIO::convertMarkdown(QString fileName, QString markdown, QString target) const
{
    RequestOptions options;
    options.suppressErrorToast = true;
    options.sendTimeout = std::chrono::seconds(15);
    // The server renders the document while the request waits.
    options.receiveTimeout = std::chrono::seconds(90);
    const Json body { { "markdown", markdown.toStdString() }, { "target", target.toStdString() },
        { "fileName", fileName.toStdString() } };
    std::optional<HttpResponse> response;
    try {
        response = co_await _client->post(QStringLiteral("/documents/convert"), body, options);
    } catch (const HttpError& error) {
        throw ArtifactIOError(ioServerMessage(error).value_or(QStringLiteral("Conversion failed.")));
    }
    if (response->rawBody().isEmpty())
        throw ArtifactIOError(QStringLiteral("Conversion returned an empty file."));
    co_return response->rawBody();
}

QCoro::Task<> ArtifactIO::releaseWriteLease(QString documentId, QString leaseToken) const
{
    RequestOptions options;
    options.headers << qMakePair(QByteArrayLiteral("X-Lease-Token"), leaseToken.toUtf8());
    try {
        co_await _client->del(pathForDocument(documentId, "/write-lease"), RequestBody(), options);
    } catch (...) { }
}

QCoro::Task<std::optional<QString>> ArtifactIO::saveToSource(OpenArtifact item, QByteArray bytes,
    std::optional<QString> expectedHash, std::optional<QString> leaseToken) const
{
    if (!item.editable() || !item.formatHint)
        throw ArtifactIOError(QStringLiteral("Read-only artifact has no bytes to save."));
    const auto* source = std::get_if<UrlSource>(&item.source);
    if (!source) {
        throw ArtifactIOError(QStringLiteral("Source ") + sourceTypeName(item.source)
            + QStringLiteral(" is not saveable in place."));
    }
    if (!source->saveUrl)
        throw ArtifactIOError(QStringLiteral("Document has no save URL. Use Save as… instead."));
    const QByteArray mime = document_format::mimeType(*item.formatHint);
    RequestOptions options;
    if (leaseToken)
        options.headers << qMakePair(QByteArrayLiteral("X-Lease-Token"), leaseToken->toUtf8());
    if (expectedHash)
        options.headers << qMakePair(QByteArrayLiteral("X-Expected-Hash"), expectedHash->toUtf8());
    std::optional<HttpResponse> response;
    try {
        response = co_await _client->put(*source->saveUrl, RequestBody::bytes(bytes, mime), options);
    } catch (const HttpError& error) {
        if (error.status() == 409) {
            throw StaleDocumentException(ioServerMessage(error).value_or(
                QStringLiteral("This document changed elsewhere. Refresh to see the latest.")));
        }
        throw ArtifactIOError(
            ioServerMessage(error).value_or(QStringLiteral("Could not save the document.")));
    }
    const Json* data = json::find(response->body(), "data");
    const Json* hash = data ? json::find(*data, "contentHash") : nullptr;
    if (hash && hash->is_string())
        co_return json::toQString(hash->get<std::string>());
    co_return std::nullopt;
}

QCoro::Task<QList<BoundArtifact>> ArtifactIO::fetchVersions(QString documentId) const
{
    QList<BoundArtifact> versions;
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const HttpResponse response
            = co_await _client->get(pathForDocument(documentId, "/versions"), options);
        const Json* data = json::find(response.body(), "data");
        if (!data || !data->is_array())
            throw ArtifactIOError(QStringLiteral("Version list response missing data."));
        for (const Json& row : *data) {
            if (row.is_object())
                versions << BoundArtifact::fromJson(row);
        }
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ArtifactIO] fetchVersions(") + documentId + QStringLiteral(") failed: ")
            + QString::fromUtf8(error.what()));
        co_return QList<BoundArtifact> {};
    }
    co_return versions;
}

QCoro::Task<bool> ArtifactIO::tryBindArtifact(QString conversationId, BoundArtifact artifact) const
{
    RequestOptions options;
    options.suppressErrorToast = true;
    try {
        co_await _client->post(QStringLiteral("/conversations/") + url_utils::pathSegment(conversationId)
                + QStringLiteral("/artifacts"),
            artifact.toJson(), options);
        co_return true;
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ArtifactIO] bindArtifact failed (non-fatal): ")
            + QString::fromUtf8(error.what()));
        co_return false;
    }
}

namespace {

ImageDerivedVersionResult readDerivedVersion(const HttpResponse& response)
{
    const Json& body = response.body();
    if (response.rawBody().trimmed().isEmpty() || body.is_null())
        throw ArtifactIOError(QStringLiteral("Save response was empty."));
    const Json* bound = json::find(body, "boundArtifact");
    if (!bound || !bound->is_object())
        throw ArtifactIOError(QStringLiteral("Response missing boundArtifact."));
    ImageDerivedVersionResult result;
    try {
        result.boundArtifact = BoundArtifact::fromJson(*bound);
    } catch (const std::exception&) {
        throw ArtifactIOError(QStringLiteral("Response missing boundArtifact."));
    }
    result.recipeFileId = json::lenientString(body, "recipeFileId");
    return result;
}

void addDerivedSummary(Json& body, const std::optional<QString>& summary)
{
    if (summary && !summary->trimmed().isEmpty())
        body["summary"] = json::toStd(summary->trimmed());
}

QCoro::Task<ImageDerivedVersionResult> postDerivedVersion(
    DioClient* client, QString path, Json body, QString fallback)
{
    RequestOptions options;
    options.suppressErrorToast = true;
    std::optional<HttpResponse> response;
    try {
        response = co_await client->post(path, body, options);
    } catch (const HttpError& error) {
        throw ArtifactIOError(ioServerMessage(error).value_or(fallback));
    }
    co_return readDerivedVersion(*response);
}

} // namespace

QCoro::Task<ImageDerivedVersionResult> ArtifactIO::saveImageDerivedVersion(QByteArray imageBytes,
    std::optional<QString> conversationId, QString documentId, QString fileName, std::optional<Json> recipe,
    std::optional<QString> summary) const
{
    Json body { { "imageBase64", imageBytes.toBase64().toStdString() },
        { "fileName", json::toStd(fileName) } };
    if (conversationId)
        body["conversationId"] = json::toStd(*conversationId);
    if (recipe)
        body["recipeJson"] = *recipe;
    addDerivedSummary(body, summary);
    co_return co_await postDerivedVersion(_client, pathForDocument(documentId, "/derived-version"),
        std::move(body), QStringLiteral("Could not save this image."));
}

QCoro::Task<ImageDerivedVersionResult> ArtifactIO::saveVideoDerivedVersion(
    std::optional<QString> conversationId, QString documentId, Json recipe, std::optional<QString> summary,
    QString uploadedFileId) const
{
    Json body { { "uploadedFileId", json::toStd(uploadedFileId) } };
    if (conversationId)
        body["conversationId"] = json::toStd(*conversationId);
    body["recipeJson"] = std::move(recipe);
    addDerivedSummary(body, summary);
    co_return co_await postDerivedVersion(_client, pathForDocument(documentId, "/derived-video-version"),
        std::move(body), QStringLiteral("Could not save this video."));
}

QCoro::Task<QString> ArtifactIO::removeBackgroundBytes(QString imageBase64) const
{
    RequestOptions options;
    options.suppressErrorToast = true;
    Json body { { "imageBase64", json::toStd(imageBase64) } };
    std::optional<HttpResponse> response;
    try {
        const QString path = QStringLiteral("/media/remove-background-bytes");
        response = co_await _client->post(path, std::move(body), options);
    } catch (const HttpError& error) {
        if (error.status() == 502) {
            throw BackgroundRemovalUnavailableException(ioServerMessage(error).value_or(
                QStringLiteral("Could not remove the background right now. Please try again.")));
        }
        throw ArtifactIOError(
            ioServerMessage(error).value_or(QStringLiteral("Could not remove the background.")));
    }
    const Json* data = json::find(response->body(), "data");
    const Json* image = data ? json::find(*data, "imageBase64") : nullptr;
    if (!image || !image->is_string() || image->get<std::string>().empty())
        throw ArtifactIOError(QStringLiteral("Background-removal response was empty."));
    co_return json::toQString(image->get<std::string>());
}

QCoro::Task<> ArtifactIO::deleteUpload(QString uploadId) const
{
    RequestOptions options;
    options.suppressErrorToast = true;
    co_await _client->del(
        QStringLiteral("/upload/") + url_utils::pathSegment(uploadId), RequestBody(), options);
}

QCoro::Task<ImageDerivedVersionResult> ArtifactIO::uploadAndBindDerivedVideo(
    std::function<QCoro::Task<Attachment>(Attachment attachment)> upload, QByteArray bytes, QString fileName,
    QString tempPrefix, std::optional<QString> conversationId, QString documentId, Json recipe,
    std::optional<QString> summary, QString logTag) const
{
    // The upload service refuses larger files; nothing is sent for them.
    if (bytes.size() > FileUploadService::maxFileBytes)
        throw ArtifactIOError(
            QStringLiteral("This video is too large to save as a new version here (over 25 MB)."));
    if (!upload)
        throw ArtifactIOError(QStringLiteral("Uploading files is not available here."));
    static const QRegularExpression unsafeInTempName(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString safeName = fileName;
    safeName.replace(unsafeInTempName, QStringLiteral("_"));
    const QString path = QDir::temp().filePath(
        tempPrefix + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_') + safeName);
    Attachment attachment;
    attachment.id = QStringLiteral("pending");
    attachment.fileName = fileName;
    attachment.fileType = document_format::attachmentFileType(DocumentFormat::video);
    attachment.mimeType = QStringLiteral("video/mp4");
    attachment.size = bytes.size();
    attachment.localPath = path;
    attachment.uploadStatus = UploadStatus::uploading;
    attachment.uploadProgress = 0;
    Attachment uploaded;
    try {
        writeBytesTo(path, bytes);
        uploaded = co_await upload(attachment);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    QFile::remove(path);
    if (uploaded.uploadStatus == UploadStatus::error)
        throw ArtifactIOError(uploaded.errorMessage.value_or(QStringLiteral("Upload failed.")));
    QString uploadedId = uploaded.id;
    // The same bytes are already on record: bind that record.
    const bool existedBefore = uploaded.uploadStatus == UploadStatus::duplicate;
    if (existedBefore && uploaded.duplicateOf && !uploaded.duplicateOf->id.isEmpty())
        uploadedId = uploaded.duplicateOf->id;
    if (uploadedId.isEmpty() || uploadedId == QStringLiteral("pending"))
        throw ArtifactIOError(QStringLiteral("Upload failed."));
    ImageDerivedVersionResult result;
    std::exception_ptr bindFailure;
    QString bindError;
    try {
        result = co_await saveVideoDerivedVersion(conversationId, documentId, recipe, summary, uploadedId);
    } catch (const std::exception& error) {
        bindFailure = std::current_exception();
        bindError = QString::fromUtf8(error.what());
    }
    if (!bindFailure)
        co_return result;
    // A record that was there before the upload is not this call's to take back.
    if (!existedBefore) {
        std::optional<QString> cleanupError;
        try {
            co_await deleteUpload(uploadedId);
        } catch (const std::exception& cleanup) {
            cleanupError = QString::fromUtf8(cleanup.what());
        }
        if (cleanupError) {
            const QString line = logTag
                + QStringLiteral(" bind failed AND orphan cleanup failed — FileUpload ") + uploadedId
                + QStringLiteral(" leaked (bind: ") + bindError + QStringLiteral(", cleanup: ")
                + *cleanupError + QStringLiteral(")");
            co_await FileLogger::log(line);
        }
    }
    std::rethrow_exception(bindFailure);
}

QCoro::Task<> ArtifactIO::bindArtifact(QString conversationId, BoundArtifact artifact) const
{
    co_await tryBindArtifact(std::move(conversationId), std::move(artifact));
}

QCoro::Task<> ArtifactIO::unbindArtifact(QString conversationId, QString artifactId) const
{
    RequestOptions options;
    options.suppressErrorToast = true;
    try {
        co_await _client->del(QStringLiteral("/conversations/") + url_utils::pathSegment(conversationId)
                + QStringLiteral("/artifacts/") + url_utils::pathSegment(artifactId),
            RequestBody(), options);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ArtifactIO] unbindArtifact failed (non-fatal): ")
            + QString::fromUtf8(error.what()));
    }
}

QString ArtifactIO::documentFilenameWithExtension(
    const QString& name, const QString& extension, const QString& suffix)
{
    QString cleaned = name;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        cleaned.replace(c, u'_');
    QString base;
    const QString ending = u'.' + extension;
    if (cleaned.endsWith(ending, Qt::CaseInsensitive)) {
        base = cleaned.chopped(ending.size());
    } else {
        const qsizetype dot = cleaned.lastIndexOf(u'.');
        base = dot > 0 ? cleaned.left(dot) : cleaned;
    }
    // A leading dot would hide the file; an empty base gets a name.
    while (base.startsWith(u'.'))
        base.remove(0, 1);
    if (base.trimmed().isEmpty())
        base = QStringLiteral("Untitled");
    return base + suffix + u'.' + extension;
}

QString ArtifactIO::documentFilename(const QString& title, DocumentFormat format)
{
    return documentFilenameWithExtension(title, document_format::extension(format));
}

void ArtifactIO::writeBytesTo(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(QDir::cleanPath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ArtifactIOError(QStringLiteral("Could not write the file: ") + file.errorString());
}
