#include "data/core/media_asset.h"

#include <QUrl>

QString MediaAsset::pictureUrl() const
{
    if (isVideo() && thumbnailUrl && !thumbnailUrl->isEmpty())
        return *thumbnailUrl;
    return url;
}

namespace media_asset {

QString typeName(MediaAssetType type)
{
    return type == MediaAssetType::video ? QStringLiteral("MediaAssetType.video")
                                         : QStringLiteral("MediaAssetType.image");
}

QString shareFileName(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid()) {
        const QStringList segments = parsed.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!segments.isEmpty())
            return segments.last();
    }
    return QStringLiteral("image.jpg");
}

QString shareMimeType(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (extension == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (extension == QLatin1String("heic"))
        return QStringLiteral("image/heic");
    return QStringLiteral("image/jpeg");
}

} // namespace media_asset
