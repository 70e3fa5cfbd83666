#include "theme/ui/elegant/provider_icons.h"

#include "theme/ui/elegant/kit_icons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> t = {
        { QStringLiteral("twitter"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("x"), QStringLiteral("assets/icons/x.svg") },
        { QStringLiteral("youtube"), QStringLiteral("assets/icons/youtube.svg") },
        { QStringLiteral("facebook"), QStringLiteral("assets/icons/facebook.svg") },
        { QStringLiteral("instagram"), QStringLiteral("assets/icons/instagram.svg") },
        { QStringLiteral("linkedin"), QStringLiteral("assets/icons/linkedin.svg") },
        { QStringLiteral("reddit"), QStringLiteral("assets/icons/reddit.svg") },
        { QStringLiteral("news"), QStringLiteral("assets/icons/news.svg") },
        { QStringLiteral("newspaper"), QStringLiteral("assets/icons/newspaper.svg") },
        { QStringLiteral("telegram"), QStringLiteral("assets/icons/telegram.svg") },
        { QStringLiteral("whatsapp"), QStringLiteral("assets/icons/whatsapp.svg") },
        { QStringLiteral("medium"), QStringLiteral("assets/icons/medium.svg") },
        { QStringLiteral("pinterest"), QStringLiteral("assets/icons/pinterest.svg") },
        { QStringLiteral("tiktok"), QStringLiteral("assets/icons/tiktok.svg") },
        { QStringLiteral("snapchat"), QStringLiteral("assets/icons/snapchat.svg") },
        { QStringLiteral("quora"), QStringLiteral("assets/icons/quora.svg") },
        { QStringLiteral("github"), QStringLiteral("assets/icons/github.svg") },
        { QStringLiteral("email"), QStringLiteral("assets/icons/email.svg") },
        { QStringLiteral("meta_ads"), QStringLiteral("assets/icons/facebook.svg") },
        { QStringLiteral("rtsp_camera"), QStringLiteral("assets/icons/automated.svg") },
        { QStringLiteral("manual_csv"), QStringLiteral("assets/icons/automated.svg") },
        { QStringLiteral("webhook_generic"), QStringLiteral("assets/icons/automated.svg") },
        { QStringLiteral("connection"), QStringLiteral("assets/icons/automated.svg") },
    };
    return t;
}

} // namespace

std::optional<QString> providerIconAsset(
    const std::optional<QString>& key, const std::optional<QString>& fallback)
{
    if (!key || key->isEmpty())
        return fallback;
    const auto it = table().constFind(key->toLower());
    if (it == table().constEnd())
        return fallback;
    return *it;
}

namespace ProviderIcons {

QString monogram(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("twitter") || k == QLatin1String("x"))
        return QStringLiteral("X");
    if (k == QLatin1String("linkedin"))
        return QStringLiteral("in");
    if (k == QLatin1String("meta_ads"))
        return QStringLiteral("f");
    if (k.isEmpty())
        return {};
    return k.left(1).toUpper();
}

void paint(QPainter& painter, const QRectF& rect, const QString& key, const QColor& colour,
    const std::optional<QString>& fallback)
{
    const std::optional<QString> asset = providerIconAsset(key, fallback);
    if (asset && KitIcons::paintSvg(painter, rect, *asset, colour))
        return;
    const bool known = table().contains(key.toLower());
    const QString path = asset.value_or(QString());
    if (!known || path.endsWith(QLatin1String("automated.svg"))) {
        KitIcons::paint(painter, rect,
            path.endsWith(QLatin1String("automated.svg")) ? KitIcon::settings : KitIcon::globe, colour);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(rect.width(), rect.height());
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.setPen(QPen(colour, qMax<qreal>(1, side / 12)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(side / 16, side / 16, -side / 16, -side / 16), side / 4, side / 4);
    QFont f = painter.font();
    f.setBold(true);
    const QString letters = monogram(key);
    f.setPixelSize(qMax(1, int(std::lround(side * (letters.size() > 1 ? 0.45 : 0.55)))));
    painter.setFont(f);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, letters);
    painter.restore();
}

} // namespace ProviderIcons
