#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The processing state of a library document.
enum class DocumentStatus { queued, processing, ready, failed };

// Where a library document came from.
enum class DocumentOrigin { upload, agent };

namespace document_status {
// "QUEUED", "PROCESSING", "READY", "FAILED" in any letter case; else nothing.
std::optional<DocumentStatus> fromWire(const std::optional<QString>& text);
// The member name in upper case, as the library's query sends it.
QString queryValue(DocumentStatus status);
// "DocumentStatus." and the member name.
QString toString(DocumentStatus status);
} // namespace document_status

namespace document_origin {
// "DocumentOrigin." and the member name.
QString toString(DocumentOrigin origin);
} // namespace document_origin

// A library record that cannot be read (a missing `createdAt`, a date that
// does not parse).
class DocumentFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UploadedBy {
    QString userId;
    std::optional<QString> name;
    std::optional<QString> email;
    static UploadedBy fromJson(const Json& json);

    // `name`, else `email`, else "Unknown user" (blank values skipped).
    QString displayName() const;
    // The display name trimmed and cut before its first blank.
    QString firstName() const;
};

// One document of the leader's library.
struct Document {
    QString id;
    QString jobId;
    QString fileName;
    QString fileType;
    std::optional<QString> documentUrl;
    std::optional<QString> description;
    std::optional<QString> summary;
    QStringList tags;
    std::optional<Json> metadata;
    std::optional<QString> mimeType;
    std::optional<qint64> size;
    std::optional<QDateTime> updatedAt;
    std::optional<UploadedBy> uploadedBy;
    std::optional<qint64> totalEntries;
    std::optional<qint64> totalColumns;
    std::optional<DocumentStatus> status;
    std::optional<QString> processingError;
    bool hasProcessingJob = false;
    DocumentOrigin origin = DocumentOrigin::upload;
    QDateTime createdAt;
    std::optional<QDateTime> completedAt;
    std::optional<QDateTime> lastAccessedAt;
    std::optional<Json> analysis;
    bool canSave = false;
    std::optional<QString> contentHash;

    // Where two keys name a field (`id`/`documentId`, `documentUrl`/`url`,
    // `processingStatus`/`status`, `processingError`/`error`) the first one
    // present wins. A wrong scalar type throws json::TypeError; a missing
    // `createdAt` or any date that does not parse throws DocumentFormatError.
    static Document fromJson(const Json& json);

    // The age of `createdAt` at `now`: "3d ago", "5h ago", "12m ago", or
    // "Just now" under a minute (and for a time in the future).
    QString formattedCreatedAt(const QDateTime& now = QDateTime::currentDateTime()) const;
    // "0.5 KB", "1.0 MB", "1.5 GB" (one decimal, 1024 per step), or
    // "Unknown size".
    QString formattedSize() const;
    // "Preparing…" while queued or processing, "Failed", else "".
    QString statusLabel() const;
    Document withStatus(std::optional<DocumentStatus> newStatus) const;
};

// The library's counts that a list reply carries in its page metadata.
struct DocumentCounts {
    qint64 total = 0;
    qint64 uploads = 0;
    qint64 createdInChat = 0;
    qint64 needsAttention = 0;

    // Nothing when `json` is not an object; each count is a number cut
    // toward zero, 0 when missing. A count of the wrong type throws
    // json::TypeError.
    static std::optional<DocumentCounts> fromJson(const Json& json);
};
