#include "shell/shell_icon_button.h"

#include "ui/kit/kit_paint.h"

#include <QPainter>
#include <QPainterPath>

ShellIconButton::ShellIconButton(
    KitIcon icon, const QString& tooltip, const ShellIconButtonStyle& style, QWidget* parent)
    : KitWidget(parent)
    , _icon(icon)
    , _style(style)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setClickable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ShellIconButton::setFace(KitIcon icon, const QString& tooltip)
{
    _icon = icon;
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    update();
}

QSize ShellIconButton::sizeHint() const
{
    return { px(_style.size), px(_style.size) };
}

void ShellIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const qreal overlay = _style.overlay.opacity(isHovered(), isPressed());
    if (overlay > 0) {
        QColor tint = _style.ink.resolve(this);
        tint.setAlphaF(overlay);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawPath(KitPaint::roundedRect(box, std::min(pxf(_style.radius), box.width() / 2)));
    }
    const qreal glyph = pxf(_style.glyph);
    const QRectF glyphBox(box.center().x() - glyph / 2, box.center().y() - glyph / 2, glyph, glyph);
    KitIcons::paint(painter, glyphBox, _icon, _style.ink.resolve(this));
    if (showsFocusRing())
        KitPaint::focusRing(painter, this, box.adjusted(1, 1, -1, -1), pxf(_style.radius));
}
