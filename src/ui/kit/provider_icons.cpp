#include "ui/kit/provider_icons.h"

#include "base/provider_icon_assets.h"

#include "ui/kit/kit_icons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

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
    const bool known = isKnownProviderIconKey(key);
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
