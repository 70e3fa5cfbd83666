#include "ui/kit/overlays/overlay_icon_button.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>

OverlayIconButton::OverlayIconButton(KitIcon icon, int iconSize, int touchSize, const QString& tooltip,
    std::function<void()> onPressed, QWidget* parent)
    : KitWidget(parent)
    , _icon(icon)
    , _iconSize(iconSize)
    , _touchSize(touchSize)
    , _onPressed(std::move(onPressed))
{
    setClickable(true);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize OverlayIconButton::sizeHint() const
{
    return QSize(px(_touchSize), px(_touchSize));
}

void OverlayIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered() || isPressed() || showsFocusRing()) {
        painter.setPen(Qt::NoPen);
        // Keyboard focus shows the hover tint.
        painter.setBrush(KitPaint::interactionOverlay(this, true, isPressed(), KitOverlay::iconButton));
        painter.drawEllipse(QRectF(rect()));
    }
    const qreal size = pxf(_iconSize);
    const QRectF box(QPointF(width() / 2.0 - size / 2, height() / 2.0 - size / 2), QSizeF(size, size));
    KitIcons::paint(painter, box, _icon, AppTheme::txtSecondary(this));
}

void OverlayIconButton::clicked()
{
    if (_onPressed)
        _onPressed();
}
