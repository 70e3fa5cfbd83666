#pragma once

#include <QString>

#include <optional>

enum class MediaAssetType { image, video };

// One media item shown by the media tiles and the viewer.
struct MediaAsset {
    MediaAssetType type = MediaAssetType::image;
    QString url;
    std::optional<QString> thumbnailUrl;
    std::optional<double> aspectRatio; // width over height

    bool isVideo() const { return type == MediaAssetType::video; }
    // What a tile or the viewer shows as the picture: a video's thumbnail when
    // not empty, otherwise the url.
    QString pictureUrl() const;
};

namespace media_asset {
// "MediaAssetType.video"
QString typeName(MediaAssetType type);
// The name a shared picture takes: the last non-empty path segment of
// `url`, or "image.jpg" when the address does not parse or has none.
QString shareFileName(const QString& url);
// "image/png", "image/gif", "image/webp", "image/heic", else "image/jpeg",
// from the text after the name's last "." in lower case.
QString shareMimeType(const QString& fileName);
} // namespace media_asset
