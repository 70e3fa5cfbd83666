#include "data/attachments/file_upload_service.h"

#include "base/debug_print.h"
#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "logging/log_redaction.h"
#include "net/dio_client.h"
#include "net/error_translator.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

QString& objectStoreOverride()
{
    static QString value;
    return value;
}

// Where the reply puts the uploaded file or the duplicate.
struct ReplyEntry {
    enum class Kind { none, file, duplicate };
    Kind kind = Kind::none;
    Json entry;
};

bool nonEmptyArray(const Json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_array() && !it->empty();
}

ReplyEntry locateEntry(const Json& body)
{
    using Kind = ReplyEntry::Kind;
    if (body.is_array() && !body.empty()) {
        const Json& first = body.front();
        QString keys = QStringLiteral("N/A");
        if (first.is_object()) {
            QStringList names;
            for (auto it = first.begin(); it != first.end(); ++it)
                names << json::toQString(it.key());
            keys = names.join(QStringLiteral(", "));
        }
        debugPrint(QStringLiteral("[FileUploadService]    Format: Direct array"));
        debugPrint(QStringLiteral("[FileUploadService]    Keys: ") + keys);
        return { Kind::file, first };
    }
    if (!body.is_object())
        return {};
    if (nonEmptyArray(body, "files"))
        return { Kind::file, body["files"].front() };
    if (nonEmptyArray(body, "duplicates"))
        return { Kind::duplicate, body["duplicates"].front() };
    auto data = body.find("data");
    if (data == body.end())
        return {};
    if (data->is_array() && !data->empty())
        return { Kind::file, data->front() };
    if (data->is_object()) {
        if (nonEmptyArray(*data, "successful"))
            return { Kind::file, (*data)["successful"].front() };
        if (nonEmptyArray(*data, "duplicates"))
            return { Kind::duplicate, (*data)["duplicates"].front() };
        return { Kind::file, *data };
    }
    return {};
}

std::optional<ExistingDocumentMatch> matchOf(const Json& duplicate)
{
    if (!duplicate.is_object())
        return std::nullopt;
    auto existing = duplicate.find("existing");
    if (existing == duplicate.end() || !existing->is_object())
        return std::nullopt;
    ExistingDocumentMatch match = ExistingDocumentMatch::fromJson(*existing);
    if (!match.isValid())
        return std::nullopt;
    return match;
}

Attachment failed(const Attachment& attachment, const QString& message)
{
    return attachment.copyWith({ .uploadStatus = UploadStatus::error, .errorMessage = message });
}

// The outcome of a 2xx reply. Throws json::TypeError or std::runtime_error
// for an entry that cannot be read.
Attachment readReply(const Attachment& attachment, const Json& body)
{
    const ReplyEntry located = locateEntry(body);

    if (located.kind == ReplyEntry::Kind::duplicate) {
        if (auto match = matchOf(located.entry)) {
            debugPrint(QStringLiteral("[FileUploadService] Duplicate of an existing document: ")
                + attachment.fileName + QStringLiteral(" matches ") + match->fileName + QStringLiteral(" (")
                + match->id + QLatin1Char(')'));
            return attachment.copyWith(
                { .uploadStatus = UploadStatus::duplicate, .uploadProgress = 100, .duplicateOf = *match });
        }
    }

    std::optional<QString> url;
    std::optional<QString> id;
    if (located.kind == ReplyEntry::Kind::file) {
        if (!located.entry.is_object())
            throw std::runtime_error("the uploaded file entry is not an object");
        const json::Reader entry(located.entry);
        url = entry.optString("url");
        if (!url && entry.has("bucketName") && entry.has("path")) {
            url = FileUploadService::objectStoreBaseUrl() + json::printed(located.entry["bucketName"])
                + QLatin1Char('/') + json::printed(located.entry["path"]);
        }
        id = entry.optString("id");
    }

    if (url) {
        return attachment.copyWith({ .id = id.value_or(attachment.id),
            .url = *url,
            .uploadStatus = UploadStatus::success,
            .uploadProgress = 100 });
    }
    debugPrint(QStringLiteral("[FileUploadService] ❌ Upload failed: No URL in response"));
    debugPrint(QStringLiteral("[FileUploadService]    Response: ") + redactData(body));
    return failed(attachment, QStringLiteral("Upload failed: No URL returned"));
}

} // namespace

FileUploadService::FileUploadService(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QString FileUploadService::objectStoreBaseUrl()
{
    if (!objectStoreOverride().isEmpty())
        return objectStoreOverride();
    return QStringLiteral(VESK_OBJECT_STORE_BASE_URL);
}

void FileUploadService::setObjectStoreBaseUrl(const QString& baseUrl)
{
    objectStoreOverride() = baseUrl;
}

QCoro::Task<Attachment> FileUploadService::uploadFile(Attachment attachment, ProgressCallback onProgress)
{
    if (!attachment.localPath || attachment.localPath->isEmpty())
        co_return failed(attachment, QStringLiteral("No local file path provided"));
    const QFileInfo file(*attachment.localPath);
    if (!file.isFile())
        co_return failed(attachment, QStringLiteral("File not found"));
    if (file.size() > maxFileBytes)
        co_return failed(attachment, QStringLiteral("File exceeds 25MB limit"));

    QPointer<DioClient> client = _client;
    if (!client)
        co_return failed(attachment, QStringLiteral("Upload failed"));

    HttpResponse response;
    try {
        MultipartForm form;
        form.addField(QStringLiteral("fileType"), toWire(attachment.fileType));
        form.addField(
            QStringLiteral("metadata"), QString::fromUtf8(json::dump(Json { { "tags", Json::array() } })));
        form.addFileFromPath(QStringLiteral("files"), *attachment.localPath, attachment.fileName,
            attachment.mimeType.toUtf8());
        if (onProgress)
            onProgress(0);
        const QString path = QString::fromLatin1(uploadPath);
        RequestBody body = RequestBody::multipart(std::move(form));
        RequestOptions options;
        if (onProgress) {
            // The nearest whole percent, told once per change (the send
            // reports every piece of the body).
            auto last = std::make_shared<int>(0);
            options.onSendProgress = [onProgress, last](qint64 sent, qint64 total) {
                if (total <= 0)
                    return;
                const int percent = int(std::clamp<qint64>((sent * 100 + total / 2) / total, 0, 100));
                if (percent == *last)
                    return;
                *last = percent;
                onProgress(percent);
            };
        }
        auto request = client->post(path, std::move(body), std::move(options));
        response = co_await std::move(request);
    } catch (const HttpError& e) {
        QString log = QStringLiteral("[FileUploadService] ❌ DioException during upload: ")
            + toString(e.kind()) + QStringLiteral(" — ") + QString::fromUtf8(e.what());
        if (e.status())
            log += QStringLiteral(" — status ") + QString::number(*e.status());
        if (e.response())
            log += QStringLiteral(" — body ") + redactedExcerpt(redactData(e.body()));
        debugPrint(log);
        // The server's own words reach the user; a failure without them
        // (no answer, or an answer that explains nothing) reads as a plain
        // failure rather than a status line.
        const QString message = e.message();
        co_return failed(attachment, message.isEmpty() ? QStringLiteral("Upload failed") : message);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[FileUploadService] ❌ Unexpected error during upload: ")
            + QString::fromUtf8(e.what()));
        co_return failed(attachment, QStringLiteral("Upload failed: ") + friendlyErrorMessage(e));
    }

    try {
        co_return readReply(attachment, response.body());
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[FileUploadService] ❌ Unexpected error during upload: ")
            + QString::fromUtf8(e.what()));
        co_return failed(attachment, QStringLiteral("Upload failed: ") + friendlyErrorMessage(e));
    }
}
