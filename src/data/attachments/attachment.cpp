#include "data/attachments/attachment.h"

#include <QStringList>

#include <chrono>

AttachmentFileType attachment_file_type::fromJson(const std::optional<QString>& text)
{
    return memberNamed(
        text, WireNames<AttachmentFileType>::names, AttachmentFileType::DOCUMENT, Qt::CaseInsensitive);
}

AttachmentFileType attachment_file_type::fromMimeType(const QString& mimeType)
{
    if (mimeType.startsWith(QLatin1String("image/")))
        return AttachmentFileType::IMAGE;
    if (mimeType.startsWith(QLatin1String("video/")))
        return AttachmentFileType::VIDEO;
    if (mimeType.startsWith(QLatin1String("audio/")))
        return AttachmentFileType::AUDIO;
    return AttachmentFileType::DOCUMENT;
}

QString uploadStatusName(UploadStatus status)
{
    switch (status) {
    case UploadStatus::pending:
        return QStringLiteral("pending");
    case UploadStatus::uploading:
        return QStringLiteral("uploading");
    case UploadStatus::success:
        return QStringLiteral("success");
    case UploadStatus::error:
        return QStringLiteral("error");
    case UploadStatus::duplicate:
        return QStringLiteral("duplicate");
    }
    return QStringLiteral("pending");
}

Attachment Attachment::fromJson(const Json& json)
{
    const json::Reader r(json);
    Attachment a;
    a.id = r.string("id");
    a.url = r.optString("url");
    if (auto name = r.optString("fileName"))
        a.fileName = *name;
    else
        a.fileName = r.string("name");
    a.fileType = attachment_file_type::fromJson(r.optString("fileType"));
    if (auto mime = r.optString("mimeType"))
        a.mimeType = *mime;
    else
        a.mimeType = r.string("contentType", QStringLiteral("application/octet-stream"));
    a.size = r.integer("size");
    a.uploadStatus = UploadStatus::success;
    a.uploadProgress = 100;
    return a;
}

Json Attachment::toJson() const
{
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["url"] = url ? Json(json::toStd(*url)) : Json(nullptr);
    out["fileName"] = json::toStd(fileName);
    out["fileType"] = json::toStd(toWire(fileType));
    out["mimeType"] = json::toStd(mimeType);
    out["size"] = size;
    return out;
}

Attachment Attachment::fromLocalFile(const QString& fileName, const QString& id, const QString& localPath,
    const QString& mimeType, qint64 size)
{
    Attachment a;
    a.id = id;
    a.fileName = fileName;
    a.fileType = attachment_file_type::fromMimeType(mimeType);
    a.mimeType = mimeType;
    a.size = size;
    a.localPath = localPath;
    a.uploadStatus = UploadStatus::pending;
    a.uploadProgress = 0;
    return a;
}

Attachment Attachment::copyWith(AttachmentChanges c) const
{
    Attachment a = *this;
    if (c.id)
        a.id = std::move(*c.id);
    if (c.url)
        a.url = std::move(c.url);
    if (c.fileName)
        a.fileName = std::move(*c.fileName);
    if (c.mimeType)
        a.mimeType = std::move(*c.mimeType);
    if (c.size)
        a.size = *c.size;
    if (c.localPath)
        a.localPath = std::move(c.localPath);
    if (c.uploadStatus)
        a.uploadStatus = *c.uploadStatus;
    if (c.uploadProgress)
        a.uploadProgress = *c.uploadProgress;
    if (c.errorMessage)
        a.errorMessage = std::move(c.errorMessage);
    if (c.duplicateOf)
        a.duplicateOf = std::move(c.duplicateOf);
    return a;
}

QString Attachment::generateId(const QString& prefix)
{
    using namespace std::chrono;
    const qint64 millis = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const qint64 microWithinMilli = micros % 1000;
    return prefix + QLatin1Char('-') + QString::number(millis) + QLatin1Char('-')
        + QString::number(microWithinMilli * 1000);
}

QString Attachment::formattedSize() const
{
    if (size < 1024)
        return QString::number(size) + QStringLiteral(" B");
    if (size >= 1024 * 1024)
        return QString::number(static_cast<double>(size) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    return QString::number(static_cast<double>(size) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QString Attachment::extension() const
{
    const QStringList parts = fileName.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return {};
    return parts.last().toLower();
}
