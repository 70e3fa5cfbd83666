#include "ui/content/media_placeholder.h"

#include "ui/kit/kit_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>

namespace {
constexpr QRgb placeholderInk = AppTheme::neutralInk;
constexpr qreal placeholderIcon = 20;
} // namespace

MediaPlaceholder::MediaPlaceholder(qreal cornerRadius, QWidget* parent)
    : KitWidget(parent)
    , _radius(cornerRadius)
{
    setAccessibleName(QStringLiteral("No media"));
}

void MediaPlaceholder::paint(
    QPainter& painter, const QWidget* context, const QRectF& rect, qreal cornerRadius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withAlpha(QColor::fromRgba(placeholderInk), 0.12));
    painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
    auto kit = qobject_cast<const KitWidget*>(context);
    const qreal s
        = std::min({ kit ? kit->pxf(placeholderIcon) : placeholderIcon, rect.width(), rect.height() });
    KitIcons::paint(painter, QRectF(rect.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), KitIcon::image,
        QColor::fromRgba(placeholderInk));
    painter.restore();
}

void MediaPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, this, rect(), pxf(_radius));
}
