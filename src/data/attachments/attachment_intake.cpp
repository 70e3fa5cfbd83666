#include "data/attachments/attachment_intake.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/attachments/attachment_staging_controller.h"
#include "data/attachments/clipboard_paste_service.h"
#include "data/attachments/image_compression.h"
#include "net/dio_client.h"
#include "net/error_translator.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <exception>
#include <memory>

namespace {

QCoro::Task<Json> postDocumentAction(DioClient* client, QString documentId, QString action)
{
    const QString path
        = QStringLiteral("/documents/") + url_utils::pathSegment(documentId) + QLatin1Char('/') + action;
    auto request = client->post(path);
    const HttpResponse response = co_await std::move(request);
    co_return response.body();
}

// Writes into the staging list of one addFiles call: the first write goes
// through, every later one asks the caller's test first; nothing is written
// once the list is gone.
class WriteBack {
public:
    WriteBack(AttachmentStagingController* staging, AttachmentIntake::WriteBackTest test)
        : _staging(staging)
        , _test(std::move(test))
    { }

    bool listIsGone() const { return !_staging; }

    bool allowed()
    {
        if (!_staging)
            return false;
        if (_first) {
            _first = false;
            return true;
        }
        return !_test || _test();
    }

    int stagedCount() const { return _staging ? _staging->count() : 0; }

    void add(const Attachment& a)
    {
        if (allowed())
            _staging->add(a);
    }
    void update(const QString& id, const Attachment& a)
    {
        if (allowed())
            _staging->update(id, a);
    }

private:
    QPointer<AttachmentStagingController> _staging;
    AttachmentIntake::WriteBackTest _test;
    bool _first = true;
};

// The service is a value of the coroutine's own, so it lasts as long as the
// upload.
QCoro::Task<Attachment> uploadThrough(
    FileUploadService service, Attachment attachment, FileUploadService::ProgressCallback onProgress)
{
    co_return co_await service.uploadFile(std::move(attachment), std::move(onProgress));
}

} // namespace

LocalFile LocalFile::fromPath(const QString& path, std::optional<QString> mimeType)
{
    return LocalFile { path, QFileInfo(path).fileName(), std::move(mimeType) };
}

std::optional<QString> AttachmentIntake::extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return std::nullopt;
    return name.mid(dot + 1).toLower();
}

AttachmentIntake::DocumentAction AttachmentIntake::documentActionFor(DioClient* client)
{
    return [client](QString documentId, QString action) -> QCoro::Task<Json> {
        return postDocumentAction(client, std::move(documentId), std::move(action));
    };
}

AttachmentIntake::UploadOperation AttachmentIntake::uploaderFor(DioClient* client)
{
    return [client](Attachment attachment, FileUploadService::ProgressCallback onProgress) {
        const FileUploadService service(client);
        return uploadThrough(service, std::move(attachment), std::move(onProgress));
    };
}

QCoro::Task<> AttachmentIntake::addFiles(QList<LocalFile> files, QString logTag, DuplicateHandler onDuplicate,
    ErrorReporter onError, WarningReporter onWarning, AttachmentStagingController* staging,
    UploadOperation upload, WriteBackTest canWriteBack)
{
    if (files.isEmpty() || !staging)
        co_return;
    const QString tag = QLatin1Char('[') + logTag + QStringLiteral("] ");
    auto warn = [&](const QString& title, const std::optional<QString>& message) {
        if (onWarning)
            onWarning(title, message);
    };
    auto fail = [&](const QString& title) {
        if (onError)
            onError(title);
    };

    // Shared with the progress callbacks, which may outlive one iteration.
    auto list = std::make_shared<WriteBack>(staging, std::move(canWriteBack));
    const int staged = list->stagedCount();
    if (staged >= maxStagedFiles) {
        warn(QStringLiteral("Maximum 10 files allowed"), std::nullopt);
        co_return;
    }
    const int room = maxStagedFiles - staged;
    if (files.size() > room) {
        files = files.mid(0, room);
        warn(QStringLiteral("Maximum 10 files allowed"),
            QStringLiteral("Kept the first ") + QString::number(room) + QLatin1Char('.'));
    }

    for (const LocalFile& file : std::as_const(files)) {
        if (list->listIsGone())
            co_return;

        const QFileInfo info(file.path);
        if (!info.isFile()) {
            const QString reason
                = info.exists() ? QStringLiteral("not a regular file") : QStringLiteral("no such file");
            debugPrint(tag + QStringLiteral("Could not read ") + file.name + QStringLiteral(": ") + reason);
            fail(QStringLiteral("Could not read ") + file.name);
            continue;
        }
        const qint64 length = info.size();
        if (length > maxFileBytes) {
            warn(QStringLiteral("File too large"), QStringLiteral("Max 25MB."));
            continue;
        }

        QString mimeType;
        if (file.mimeType && !file.mimeType->isEmpty())
            mimeType = *file.mimeType;
        else
            mimeType = ClipboardPasteService::mimeFromExtension(extensionOf(file.name).value_or(QString()));

        const QString stagedId = Attachment::generateId(file.name);
        Attachment current = Attachment::fromLocalFile(file.name, stagedId, file.path, mimeType, length);
        list->add(current);
        debugPrint(tag + QStringLiteral("Added file: ") + file.name + QStringLiteral(" (") + file.path
            + QStringLiteral(", ") + QString::number(length) + QStringLiteral(" bytes)"));

        if (current.fileType == AttachmentFileType::IMAGE) {
            auto compression = compressAttachmentIfImage(current);
            Attachment compressed = co_await std::move(compression);
            if (!(compressed == current)) {
                current = std::move(compressed);
                list->update(stagedId, current);
            }
        }

        std::exception_ptr uploadError;
        std::optional<Attachment> result;
        try {
            const Attachment sending = current;
            auto onProgress = [list, sending, stagedId](int percent) {
                list->update(stagedId,
                    sending.copyWith({ .uploadStatus = UploadStatus::uploading, .uploadProgress = percent }));
            };
            auto task = upload(current, onProgress);
            result = co_await std::move(task);
        } catch (...) {
            uploadError = std::current_exception();
        }

        if (result) {
            list->update(stagedId, *result);
            const QString url
                = result->url ? url_utils::loggable(QUrl(*result->url)) : QStringLiteral("none");
            debugPrint(tag + QStringLiteral("Upload finished: ") + file.name + QStringLiteral(" — status ")
                + uploadStatusName(result->uploadStatus) + QStringLiteral(", url ") + url);
            if (result->uploadStatus == UploadStatus::duplicate && onDuplicate)
                onDuplicate(*result);
        } else {
            const QString reason = describeException(uploadError);
            debugPrint(tag + QStringLiteral("Upload failed: ") + file.name + QStringLiteral(" — ") + reason);
            const QString shown = friendlyErrorMessage(uploadError);
            list->update(
                stagedId, current.copyWith({ .uploadStatus = UploadStatus::error, .errorMessage = shown }));
            fail(QStringLiteral("Failed to upload ") + file.name);
        }
    }
}
