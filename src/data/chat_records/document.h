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
} // namespace document_status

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
};
