#include "features/supporters/qr_image.h"

#include "base/debug_print.h"
#include "platform/image_decode.h"

namespace supporters {

std::optional<QByteArray> qrBytes(const QString& qrCode)
{
    QString text = qrCode.trimmed();
    if (text.startsWith(QLatin1String("data:image"))) {
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma < 0)
            return std::nullopt;
        text = text.mid(comma + 1);
    }
    if (text.isEmpty())
        return std::nullopt;
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        debugPrint(QStringLiteral("Error decoding QR code: not base64"));
        return std::nullopt;
    }
    return decoded.decoded;
}

QImage qrImage(const QString& qrCode)
{
    const std::optional<QByteArray> bytes = qrBytes(qrCode);
    if (!bytes)
        return {};
    return image_decode::fromData(*bytes, QSize(), Qt::KeepAspectRatio, "PNG").image;
}

bool isFetchableImageUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !url.host().isEmpty();
}

QrSource qrSource(const TarvenixCard& card)
{
    QrSource source;
    if (!card.qrCode.isEmpty())
        source.image = qrImage(card.qrCode);
    if (source.image.isNull() && card.qrCodeDataUrl) {
        const QUrl url(*card.qrCodeDataUrl);
        if (isFetchableImageUrl(url))
            source.remote = url;
    }
    return source;
}

} // namespace supporters
