#include "workspace/artifact_panel/artifact_panel_dependencies.h"

#include "net/dio_client.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

ArtifactPanelDependencies::ArtifactPanelDependencies(Uploader upload, FfmpegService* videoTools)
    : _upload(std::move(upload))
    , _videoTools(videoTools)
{ }

const ArtifactIO& ArtifactPanelDependencies::io() const
{
    if (!_io)
        _io.emplace(&DioClient::instance());
    return *_io;
}

QCoro::Task<Attachment> ArtifactPanelDependencies::uploadTempFile(
    QString prefix, QString fileName, QByteArray bytes, std::optional<DocumentFormat> format)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    if (!_upload)
        throw ArtifactIOError(QStringLiteral("Uploading files is not available here."));
    QString safeName = fileName;
    safeName.replace(unsafe, QStringLiteral("_"));
    const QString path = QDir::temp().filePath(
        prefix + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_') + safeName);
    Attachment attachment;
    attachment.id = QStringLiteral("pending");
    attachment.fileName = fileName;
    attachment.fileType
        = format ? document_format::attachmentFileType(*format) : AttachmentFileType::DOCUMENT;
    const QByteArray mime = format ? document_format::mimeType(*format) : QByteArray();
    attachment.mimeType
        = mime.isEmpty() ? QStringLiteral("application/octet-stream") : QString::fromLatin1(mime);
    attachment.size = bytes.size();
    attachment.localPath = path;
    attachment.uploadStatus = UploadStatus::uploading;
    attachment.uploadProgress = 0;
    Attachment result;
    try {
        ArtifactIO::writeBytesTo(path, bytes);
        result = co_await _upload(attachment);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    QFile::remove(path);
    if (result.uploadStatus == UploadStatus::error)
        throw ArtifactIOError(result.errorMessage.value_or(QStringLiteral("Upload failed.")));
    if (result.uploadStatus == UploadStatus::duplicate)
        throw ArtifactIOError(
            QStringLiteral("This already exists — saving an identical copy isn't supported here yet."));
    co_return result;
}

namespace artifact_panel {

std::optional<QString> idFromDocumentUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || !DioClient::isServiceHost(parsed))
        return std::nullopt;
    const QStringList segments = parsed.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The marker is never the last segment: an id follows it.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i] != QStringLiteral("documents"))
            continue;
        const QString id = QUrl::fromPercentEncoding(segments[i + 1].toUtf8());
        if (id == QStringLiteral("available") || id.isEmpty())
            return std::nullopt;
        return id;
    }
    return std::nullopt;
}

QString stagedFilePath(const QString& prefix, const QString& suffix)
{
    return QDir::temp().filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

void deleteFileQuietly(const QString& path)
{
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

void deleteStagedFileLater(const QString& path)
{
    if (path.isEmpty())
        return;
    QTimer::singleShot(stagedFileDeleteDelay, [path] { deleteFileQuietly(path); });
}

} // namespace artifact_panel
