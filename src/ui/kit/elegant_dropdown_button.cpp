#include "ui/kit/elegant_dropdown_button.h"

#include "ui/kit/kit_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ElegantDropdownButton::ElegantDropdownButton(
    const QString& label, QWidget* parent, const DropdownButtonStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _label(label)
{
    setClickable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void ElegantDropdownButton::setLabel(const QString& label)
{
    // A bar refreshing its pills sets every label; only a changed one is
    // laid out and painted again.
    if (label == _label)
        return;
    _label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void ElegantDropdownButton::setIcon(KitIcon icon)
{
    if (icon == _icon)
        return;
    _icon = icon;
    updateGeometry();
    update();
}

void ElegantDropdownButton::setButtonStyle(const DropdownButtonStyle& style)
{
    _style = style;
    updateGeometry();
    update();
}

QSize ElegantDropdownButton::sizeHint() const
{
    qreal w = pxf(2 * _style.sidePadding) + KitPaint::textWidth(this, _style.label, _label)
        + pxf(_style.gap + _style.chevron);
    if (_icon != KitIcon::none)
        w += pxf(_style.icon + _style.gap);
    return { int(std::ceil(w)), px(_style.height) };
}

QSize ElegantDropdownButton::minimumSizeHint() const
{
    return { px(2 * _style.sidePadding + _style.chevron + _style.gap + 24), px(_style.height) };
}

void ElegantDropdownButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(_style.disabledOpacity);
    const qreal bw = pxf(_style.borderWidth);
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    const QPainterPath shape = KitPaint::roundedRect(r, pxf(_style.radius));
    p.fillPath(shape, _style.fill.resolve(this));
    if (isEnabled())
        KitPaint::stateOverlay(p, this, shape);
    p.setPen(QPen(AppTheme::bdrLight(this), bw));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    const qreal cy = height() / 2.0;
    qreal x = pxf(_style.sidePadding);
    const QColor secondary = AppTheme::txtSecondary(this);
    if (_icon != KitIcon::none) {
        const qreal s = pxf(_style.icon);
        KitIcons::paint(p, QRectF(x, cy - s / 2, s, s), _icon, secondary);
        x += s + pxf(_style.gap);
    }
    const qreal chev = pxf(_style.chevron);
    const qreal chevX = width() - pxf(_style.sidePadding) - chev;
    const QFont f = KitPaint::font(this, _style.label);
    p.setFont(f);
    p.setPen(AppTheme::txtPrimary(this));
    const qreal labelW = qMax<qreal>(0, chevX - pxf(_style.gap) - x);
    if (_elided.width != labelW || _elided.source != _label || _elided.font != f)
        _elided
            = Elided { _label, f, labelW, QFontMetricsF(f).elidedText(_label, Qt::ElideRight, labelW + 1) };
    p.drawText(QRectF(x, 0, labelW, height()), Qt::AlignVCenter | Qt::AlignLeft, _elided.text);
    KitIcons::paint(p, QRectF(chevX, cy - chev / 2, chev, chev), KitIcon::chevronDown, secondary);
    p.setOpacity(1.0);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(_style.radius));
}
