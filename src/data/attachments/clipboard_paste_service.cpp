#include "data/attachments/clipboard_paste_service.h"

#include "base/debug_print.h"
#include "data/attachments/attachment_temp_folder.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The part after the last dot of a name; none when it has no dot.
std::optional<QString> lastDotPart(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    return name.mid(dot + 1);
}

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

QString ClipboardPasteService::mimeFromExtension(const QString& extension)
{
    static const QHash<QString, QString> table = {
        { QStringLiteral("pdf"), QStringLiteral("application/pdf") },
        { QStringLiteral("doc"), QStringLiteral("application/msword") },
        { QStringLiteral("docx"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document") },
        { QStringLiteral("xls"), QStringLiteral("application/vnd.ms-excel") },
        { QStringLiteral("xlsx"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") },
        { QStringLiteral("ppt"), QStringLiteral("application/vnd.ms-powerpoint") },
        { QStringLiteral("pptx"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation") },
        { QStringLiteral("txt"), QStringLiteral("text/plain") },
        { QStringLiteral("csv"), QStringLiteral("text/csv") },
        { QStringLiteral("jpg"), QStringLiteral("image/jpeg") },
        { QStringLiteral("jpeg"), QStringLiteral("image/jpeg") },
        { QStringLiteral("png"), QStringLiteral("image/png") },
        { QStringLiteral("gif"), QStringLiteral("image/gif") },
        { QStringLiteral("webp"), QStringLiteral("image/webp") },
        { QStringLiteral("heic"), QStringLiteral("image/heic") },
        { QStringLiteral("mp4"), QStringLiteral("video/mp4") },
        { QStringLiteral("mov"), QStringLiteral("video/quicktime") },
    };
    return table.value(extension.toLower(), QStringLiteral("application/octet-stream"));
}

QString ClipboardPasteService::pasteFolder()
{
    const QString root = attachment_temp::privateFolder();
    if (root.isEmpty())
        return {};
    return QDir(root).filePath(QString::fromLatin1(pasteFolderName));
}

QCoro::Task<QList<PastedFile>> ClipboardPasteService::read(int maxFiles, QClipboard* clipboard)
{
    if (maxFiles <= 0)
        co_return {};
    if (!clipboard)
        clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        co_return {};

    const QMimeData* mime = clipboard->mimeData();
    if (!mime)
        co_return {};

    try {
        QList<PastedFile> files;
        for (const QUrl& url : mime->urls()) {
            if (files.size() >= maxFiles)
                break;
            if (!url.isLocalFile())
                continue;
            const QString path = url.toLocalFile();
            const QFileInfo info(path);
            if (!info.isFile())
                continue;
            const QString name = fileNameOf(path);
            std::optional<QString> type;
            if (auto ext = lastDotPart(name))
                type = mimeFromExtension(*ext);
            files.append(PastedFile { path, name, type, info.size() });
        }
        if (!files.isEmpty())
            co_return files;
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[ClipboardPasteService] files() failed: ") + QString::fromUtf8(e.what()));
    }

    QByteArray png;
    try {
        if (mime->hasFormat(QStringLiteral("image/png")))
            png = mime->data(QStringLiteral("image/png"));
        if (png.isEmpty() && mime->hasImage()) {
            const QImage image = qvariant_cast<QImage>(mime->imageData());
            if (!image.isNull()) {
                // PNG encoding of a large screenshot takes long enough to be
                // felt; it runs off the event loop on a copy of the image.
                QFuture<QByteArray> encoding = QtConcurrent::run(encodePng, image);
                png = co_await encoding;
                if (png.isEmpty())
                    throw std::runtime_error("the copied image could not be encoded as PNG");
            }
        }
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[ClipboardPasteService] image read failed: ") + QString::fromUtf8(e.what()));
        co_return {};
    }
    if (png.isEmpty())
        co_return {};
    if (auto pasted = _writeTempImage(png))
        co_return QList<PastedFile> { *pasted };
    co_return {};
}

std::optional<PastedFile> ClipboardPasteService::_writeTempImage(const QByteArray& pngBytes)
{
    try {
        const QString folder = pasteFolder();
        if (folder.isEmpty())
            throw std::runtime_error("no private temporary folder");
        if (QFileInfo(folder).isDir()) {
            _prune(folder);
        } else if (!QDir().mkpath(folder)) {
            throw std::runtime_error("cannot create " + folder.toStdString());
        }
        const QString name = QStringLiteral("pasted-image-")
            + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".png");
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(file.errorString().toStdString());
        if (file.write(pngBytes) != pngBytes.size() || !file.flush())
            throw std::runtime_error(file.errorString().toStdString());
        file.close();
        return PastedFile { path, name, QStringLiteral("image/png"), pngBytes.size() };
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[ClipboardPasteService] temp write failed: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void ClipboardPasteService::_prune(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.isReadable()) {
        debugPrint(QStringLiteral("[ClipboardPasteService] prune skipped: cannot list ") + folder);
        return;
    }
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-pruneAgeSeconds);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        if (entry.lastModified().toUTC() < cutoff)
            QFile::remove(entry.absoluteFilePath());
    }
}
