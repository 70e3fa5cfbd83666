#pragma once

#include "base/json.h"
#include "data/attachments/existing_document_match.h"
#include "net/wire_enum.h"

#include <QString>

#include <optional>

// Coarse kind of an attached file; travels as its member name.
enum class AttachmentFileType { IMAGE, VIDEO, DOCUMENT, AUDIO };

template<> struct WireNames<AttachmentFileType> {
    static constexpr std::array names = { "IMAGE", "VIDEO", "DOCUMENT", "AUDIO" };
};

namespace attachment_file_type {
// The first member whose name equals `text` ignoring case; none or no
// match gives DOCUMENT.
AttachmentFileType fromJson(const std::optional<QString>& text);
// "image/..." gives IMAGE, "video/..." VIDEO, "audio/..." AUDIO, anything
// else DOCUMENT. The prefixes are compared in lower case as written.
AttachmentFileType fromMimeType(const QString& mimeType);
} // namespace attachment_file_type

// Where a file is in its upload. Never leaves the client.
enum class UploadStatus {
    pending, // staged, upload not started
    uploading, // bytes are being sent
    success, // uploaded
    error, // failed; `errorMessage` says why
    duplicate, // the server already has this file; `duplicateOf` names it
};

QString uploadStatusName(UploadStatus status); // "pending", ... (for log lines)

// The replacements an `Attachment::copyWith` applies. A field left empty
// keeps the current value, so an optional field cannot be cleared and the
// file type never changes.
struct AttachmentChanges {
    std::optional<QString> id {};
    std::optional<QString> url {};
    std::optional<QString> fileName {};
    std::optional<QString> mimeType {};
    std::optional<qint64> size {};
    std::optional<QString> localPath {};
    std::optional<UploadStatus> uploadStatus {};
    std::optional<int> uploadProgress {};
    std::optional<QString> errorMessage {};
    std::optional<ExistingDocumentMatch> duplicateOf {};
};

// A file that travels with a chat turn, from the moment it is picked,
// dropped or pasted, through compression and upload, to the stored message.
// An immutable value: a change is a new record made with `copyWith`.
struct Attachment {
    QString id; // local id while staged; the server's id once the upload reply names one
    std::optional<QString> url; // where the uploaded file can be fetched
    QString fileName; // shown to the user and sent as the multipart file name
    AttachmentFileType fileType = AttachmentFileType::DOCUMENT;
    QString mimeType;
    qint64 size = 0; // bytes
    std::optional<QString> localPath; // the file to upload (after compression: the compressed copy)
    UploadStatus uploadStatus = UploadStatus::pending;
    int uploadProgress = 0; // percent, 0 to 100
    std::optional<QString> errorMessage;
    std::optional<ExistingDocumentMatch> duplicateOf;

    // Reads a stored or server record: "fileName" falls back to "name",
    // "mimeType" to "contentType" (then "application/octet-stream"). The
    // result counts as uploaded (status success, progress 100). A present
    // value of the wrong type throws json::TypeError.
    static Attachment fromJson(const Json& json);
    // Exactly "id", "url" (null when absent), "fileName", "fileType",
    // "mimeType" and "size", in that order.
    Json toJson() const;

    // A staged file: the type follows the MIME type; status pending.
    static Attachment fromLocalFile(const QString& fileName, const QString& id, const QString& localPath,
        const QString& mimeType, qint64 size);

    Attachment copyWith(AttachmentChanges changes) const;

    // `prefix`, "-", the epoch milliseconds, "-", and the microsecond within
    // the millisecond of a second clock reading times 1000.
    static QString generateId(const QString& prefix);

    // "512 B", "1.5 KB", "2.0 MB".
    QString formattedSize() const;
    // The part after the last dot in lower case; empty without a dot or when
    // the name ends in one.
    QString extension() const;

    // Status success with a url.
    bool isUploaded() const { return uploadStatus == UploadStatus::success && url.has_value(); }
    // Pending, uploading, or a duplicate waiting for the user's decision.
    bool isActive() const
    {
        return uploadStatus == UploadStatus::pending || uploadStatus == UploadStatus::uploading
            || uploadStatus == UploadStatus::duplicate;
    }

    friend bool operator==(const Attachment&, const Attachment&) = default;
};
