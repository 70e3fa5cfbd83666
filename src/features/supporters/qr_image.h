#pragma once

#include "data/supporters/supporter_records.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <optional>

// The one QR decoder of the card views.
namespace supporters {

// The PNG bytes of a card's `qrCode`: a leading "data:image…," prefix
// dropped, then strict base64. None when empty, without the prefix's comma
// or not base64.
std::optional<QByteArray> qrBytes(const QString& qrCode);
// The decoded picture; null when the bytes are no image.
QImage qrImage(const QString& qrCode);

// What a card view shows: the decoded picture, else the picture at
// `qrCodeDataUrl` (http and https only), else the placeholder.
struct QrSource {
    QImage image;
    std::optional<QUrl> remote;
    bool isPlaceholder() const { return image.isNull() && !remote; }
};
QrSource qrSource(const TarvenixCard& card);

// An address the card views may fetch a picture from: http or https with a
// host.
bool isFetchableImageUrl(const QUrl& url);

} // namespace supporters
