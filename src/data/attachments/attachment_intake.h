#pragma once

#include "base/json.h"
#include "data/attachments/attachment.h"
#include "data/attachments/file_upload_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AttachmentStagingController;
class DioClient;

// A local file handed to the intake.
struct LocalFile {
    QString path;
    QString name; // the last segment of the path
    std::optional<QString> mimeType;

    // The name is taken from the path.
    static LocalFile fromPath(const QString& path, std::optional<QString> mimeType = std::nullopt);
};

// Where every file that reaches the composer ends up (file picker, drag and
// drop, paste): enforces the limits, stages each file, shrinks large images,
// uploads and writes every step back into the staging list.
class AttachmentIntake {
public:
    static constexpr int maxStagedFiles = 10;
    static constexpr qint64 maxFileBytes = FileUploadService::maxFileBytes;

    using DuplicateHandler = std::function<void(const Attachment& duplicate)>;
    using ErrorReporter = std::function<void(const QString& title)>;
    using WarningReporter = std::function<void(const QString& title, const std::optional<QString>& message)>;
    using UploadOperation = std::function<QCoro::Task<Attachment>(
        Attachment attachment, FileUploadService::ProgressCallback onProgress)>;
    // Asked before each write to the staging list after the first of a call;
    // false skips that write (the owner of the list has gone away).
    using WriteBackTest = std::function<bool()>;

    // Stages and uploads `files` one after the other, in order; finishes
    // when the last accepted file's upload has ended. At most
    // maxStagedFiles are staged in all: the first files that fit are kept
    // and the warning "Maximum 10 files allowed" tells the rest were left.
    // An unreadable file is reported through `onError`, a file above
    // maxFileBytes through `onWarning` ("File too large"), an upload that
    // threw through `onError` ("Failed to upload <name>"); the others go on
    // regardless. An upload that ends as a duplicate is handed to
    // `onDuplicate`. `logTag` names the caller in debug lines. When the
    // staging list is destroyed meanwhile, no further file is taken and
    // the upload under way is left to finish unrecorded.
    static QCoro::Task<> addFiles(QList<LocalFile> files, QString logTag, DuplicateHandler onDuplicate,
        ErrorReporter onError, WarningReporter onWarning, AttachmentStagingController* staging,
        UploadOperation upload, WriteBackTest canWriteBack = {});

    // FileUploadService::uploadFile through `client` as an upload operation.
    static UploadOperation uploaderFor(DioClient* client);

    // What becomes of a document the server already had (a duplicate
    // upload): POST /documents/{id}/<action> ("clone": a separate copy,
    // "reprocess": read again) gives the reply's body; failures throw.
    using DocumentAction = std::function<QCoro::Task<Json>(QString documentId, QString action)>;
    static DocumentAction documentActionFor(DioClient* client);

    // The text after the last dot in lower case; none for a name without a
    // dot, with only a leading dot, or ending in a dot.
    static std::optional<QString> extensionOf(const QString& name);
};
