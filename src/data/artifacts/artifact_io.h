#pragma once

#include "data/artifacts/artifact.h"
#include "data/chat_records/bound_artifact.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

class DioClient;
struct Attachment;

// A failure whose message is shown to the user unchanged.
class ArtifactIOError : public std::runtime_error {
public:
    explicit ArtifactIOError(const QString& message)
        : std::runtime_error(message.toStdString())
        , _message(message)
    { }
    const QString& message() const { return _message; }

private:
    QString _message;
};

// A download that is refused for what it is rather than for the network:
// its body is larger than a fetch holds. An expected failure; its message is
// the one to show.
class ArtifactTooLargeError : public ArtifactIOError {
public:
    using ArtifactIOError::ArtifactIOError;
};

// Taking a write lease answered 409.
class WriteLeaseLockedException : public ArtifactIOError {
public:
    using ArtifactIOError::ArtifactIOError;
};

// A save answered 409: the stored version is not the one the caller expected.
class StaleDocumentException : public ArtifactIOError {
public:
    using ArtifactIOError::ArtifactIOError;
};

// The background-removal service is down (it answered 502).
class BackgroundRemovalUnavailableException : public ArtifactIOError {
public:
    using ArtifactIOError::ArtifactIOError;
};

// The reply to saving a derived version of an image or a video.
struct ImageDerivedVersionResult {
    BoundArtifact boundArtifact;
    std::optional<QString> recipeFileId;
};

struct WriteLease {
    QString leaseToken;
    std::optional<QDateTime> expiresAt;
};

// The artifact panel's path to the backend and to local files. No state.
//
// The bearer token goes only to the service hosts (same scheme, host and
// port); every other address is fetched with "skipAuthInterceptor", and the
// client drops the credentials on a redirect to another origin. Addresses are
// logged without their query and fragment; ids enter paths percent-encoded.
class ArtifactIO {
public:
    explicit ArtifactIO(DioClient* client);

    // The most bytes a fetch holds: a body declared or found larger is refused.
    static constexpr qint64 maxFetchBytes = 512LL * 1024 * 1024;

    // GET with the reply as raw bytes (15 s to send, 30 s to receive).
    // Throws ArtifactFetchException (a body that ends before its declared
    // length or its last chunk, or whose chunk framing is broken, is one),
    // ArtifactTooLargeError ("This file is too large to open here.") for a
    // body past maxFetchBytes, or ArtifactIOError for an empty body.
    // `onProgress` hears the bytes received and the expected total (-1
    // while unknown) as they arrive.
    QCoro::Task<QByteArray> fetchUrl(QString url, bool skipAuth = false, bool suppressErrorToast = false,
        std::function<void(qint64 received, qint64 total)> onProgress = {}) const;
    // An expired signed link: a fetch or a request answered 401, 403 or 410
    // (its answer's status tells, never its text), or a failure of another
    // kind (a player's) whose text names one of those statuses.
    static bool isExpiredUrlError(const std::exception& error);
    // A fresh link from a vendor refresh address; none on any failure.
    QCoro::Task<std::optional<QString>> refreshVendorLink(QString refreshUrl) const;

    QCoro::Task<WriteLease> acquireWriteLease(QString documentId) const;
    // Never throws.
    QCoro::Task<> releaseWriteLease(QString documentId, QString leaseToken) const;

    // PUTs the serialized bytes to the item's save address; gives the new
    // content hash. Throws ArtifactIOError or StaleDocumentException.
    // `bytes` are what is sent (serialized by the caller, so that it can mark
    // clean exactly what went out).
    QCoro::Task<std::optional<QString>> saveToSource(OpenArtifact item, QByteArray bytes,
        std::optional<QString> expectedHash, std::optional<QString> leaseToken) const;

    // The markdown converted on the server into `target` ("pdf", "docx"):
    // the file's bytes. Throws ArtifactIOError ("Conversion returned an empty
    // file.", the server's message, or "Conversion failed.").
    QCoro::Task<QByteArray> convertMarkdown(QString fileName, QString markdown, QString target) const;

    // Never throws: an empty list on any failure.
    QCoro::Task<QList<BoundArtifact>> fetchVersions(QString documentId) const;
    // Never throw: failures are logged as non-fatal.
    QCoro::Task<> bindArtifact(QString conversationId, BoundArtifact artifact) const;
    QCoro::Task<> unbindArtifact(QString conversationId, QString artifactId) const;
    // Like bindArtifact, but tells whether the server accepted it, so that
    // "Added to conversation" shows only then.
    QCoro::Task<bool> tryBindArtifact(QString conversationId, BoundArtifact artifact) const;

    // A new version of a library image (sent as Base64) or of a video
    // (already uploaded as `uploadedFileId`) that records how it was made.
    // A summary is sent only when it has text, trimmed. Throws
    // ArtifactIOError ("Save response was empty.", "Response missing
    // boundArtifact.", the server's message, or "Could not save this image."
    // / "Could not save this video.").
    QCoro::Task<ImageDerivedVersionResult> saveImageDerivedVersion(QByteArray imageBytes,
        std::optional<QString> conversationId, QString documentId, QString fileName,
        std::optional<Json> recipe, std::optional<QString> summary) const;
    QCoro::Task<ImageDerivedVersionResult> saveVideoDerivedVersion(std::optional<QString> conversationId,
        QString documentId, Json recipe, std::optional<QString> summary, QString uploadedFileId) const;
    // A derived video version from its bytes: a file over the upload limit
    // is refused before anything is sent; otherwise a temporary copy named
    // `tempPrefix`, the time and `fileName` goes up through `upload` and is
    // deleted after; a duplicate answer binds the record already on file;
    // a refused bind takes a new upload back (never a record that was there
    // before) and rethrows, logging a take-back that failed under `logTag`.
    QCoro::Task<ImageDerivedVersionResult> uploadAndBindDerivedVideo(
        std::function<QCoro::Task<Attachment>(Attachment attachment)> upload, QByteArray bytes,
        QString fileName, QString tempPrefix, std::optional<QString> conversationId, QString documentId,
        Json recipe, std::optional<QString> summary, QString logTag) const;
    // The image (Base64) with its background cut away, in Base64. Throws
    // BackgroundRemovalUnavailableException on 502, else ArtifactIOError
    // ("Background-removal response was empty.", the server's message, or
    // "Could not remove the background.").
    QCoro::Task<QString> removeBackgroundBytes(QString imageBase64) const;
    // DELETE "/upload/<id>". Throws the transport failure.
    QCoro::Task<> deleteUpload(QString uploadId) const;
    DioClient& client() const { return *_client; }

    // A file name for `name` with `extension`: characters that are not
    // allowed in file names become "_", a trailing ".<extension>" (any case)
    // or another extension is replaced, and an empty or dot-only base becomes
    // "Untitled" so that no hidden dot-file is made.
    static QString documentFilenameWithExtension(
        const QString& name, const QString& extension, const QString& suffix = {});
    static QString documentFilename(const QString& title, DocumentFormat format);
    // Writes `bytes` to `path`, replacing a file there and flushing to disk.
    // Throws ArtifactIOError.
    static void writeBytesTo(const QString& path, const QByteArray& bytes);

    // Whether `url` may receive the bearer token: a relative path or an
    // address on a service host.
    static bool isBackendOwn(const QString& url);

private:
    DioClient* _client;
};
