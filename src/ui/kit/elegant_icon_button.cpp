#include "ui/kit/elegant_icon_button.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/fixed_colours.h"

#include <QEvent>
#include <QPainter>

ElegantIconButton::ElegantIconButton(
    KitIcon icon, const QString& tooltip, QWidget* parent, const ElegantIconButtonStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _icon(icon)
{
    init(tooltip);
}

ElegantIconButton::ElegantIconButton(
    const QString& svgAssetPath, const QString& tooltip, QWidget* parent, const ElegantIconButtonStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _svg(svgAssetPath)
{
    init(tooltip);
}

void ElegantIconButton::init(const QString& tooltip)
{
    _fade = new KitAnimation(this, isEnabled() ? 1.0 : _style.disabledOpacity);
    setClickable(true);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ElegantIconButton::setIcon(KitIcon icon)
{
    _icon = icon;
    update();
}

void ElegantIconButton::setButtonStyle(const ElegantIconButtonStyle& style)
{
    _style = style;
    updateGeometry();
    update();
}

void ElegantIconButton::setCornerRadius(std::optional<qreal> radius)
{
    _cornerRadius = radius;
    update();
}

void ElegantIconButton::setSvgAsset(const QString& path)
{
    _svg = path;
    update();
}

void ElegantIconButton::setActive(bool active)
{
    if (_active != active) {
        _active = active;
        update();
    }
}

void ElegantIconButton::setActiveColour(const QColor& colour)
{
    _activeColour = colour;
    update();
}

void ElegantIconButton::setOnDarkGround()
{
    setActiveColour(QColor::fromRgba(AppTheme::inkOnFill));
    setActive(true);
}

void ElegantIconButton::setShowDot(bool dot)
{
    if (_dot != dot) {
        _dot = dot;
        update();
    }
}

QColor ElegantIconButton::glyphColour() const
{
    return _active ? _activeColour.value_or(QColor::fromRgba(AppTheme::accent))
                   : AppTheme::txtSecondary(this);
}

qreal ElegantIconButton::glyphOpacity() const
{
    return _fade->value();
}

QSize ElegantIconButton::sizeHint() const
{
    return { px(_style.size), px(_style.size) };
}

void ElegantIconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        _fade->animateTo(isEnabled() ? 1.0 : _style.disabledOpacity, _style.fadeMs, QEasingCurve::OutCubic);
    KitWidget::changeEvent(event);
}

void ElegantIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    const qreal radius = _cornerRadius ? qMin(pxf(*_cornerRadius), side / 2) : side / 2;
    if (isEnabled() && (isPressed() || isHovered())) {
        p.setPen(Qt::NoPen);
        p.setBrush(KitPaint::interactionOverlay(this, isHovered(), isPressed(), _style.overlay));
        if (_cornerRadius)
            p.drawRoundedRect(circle, radius, radius);
        else
            p.drawEllipse(circle);
    }
    const qreal g = pxf(_style.glyph);
    const QRectF glyph(circle.center().x() - g / 2, circle.center().y() - g / 2, g, g);
    const QColor colour = glyphColour();
    p.setOpacity(_fade->value());
    if (_icon != KitIcon::none)
        KitIcons::paint(p, glyph, _icon, colour);
    else if (!KitIcons::paintSvg(p, glyph, _svg, colour))
        KitIcons::paint(p, glyph, KitIcon::circle, colour);
    p.setOpacity(1.0);
    if (_dot) {
        const qreal d = pxf(_style.dot);
        const qreal o = pxf(_style.dotOverhang);
        p.setPen(Qt::NoPen);
        p.setBrush(_activeColour.value_or(QColor::fromRgba(AppTheme::accent)));
        p.drawEllipse(QRectF(glyph.right() + o - d, glyph.top() - o, d, d));
    }
    if (showsFocusRing())
        KitPaint::focusRing(p, this, circle, radius);
}
