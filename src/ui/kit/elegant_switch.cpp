#include "ui/kit/elegant_switch.h"

#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

ElegantSwitch::ElegantSwitch(bool value, const QString& label, QWidget* parent, const SwitchStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _value(value)
    , _label(label)
    , _position(new KitAnimation(this, value ? 1.0 : 0.0))
{
    setClickable(true);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(label);
}

void ElegantSwitch::setValue(bool value)
{
    if (_value == value)
        return;
    _value = value;
    QAccessible::State changed;
    changed.checked = true;
    KitAccessibility::notifyState(this, changed);
    _position->animateTo(value ? 1.0 : 0.0, _style.transitionMs, QEasingCurve::OutCubic);
}

void ElegantSwitch::setLabel(const QString& label)
{
    _label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

qreal ElegantSwitch::position() const
{
    return _position->value();
}

void ElegantSwitch::clicked()
{
    if (isEnabled())
        Q_EMIT toggled(!_value);
}

QSize ElegantSwitch::sizeHint() const
{
    qreal w = pxf(_style.trackWidth);
    if (!_label.isEmpty())
        w += pxf(_style.labelGap) + KitPaint::textWidth(this, _style.label, _label);
    return { int(std::ceil(w)), px(_style.height) };
}

QSize ElegantSwitch::minimumSizeHint() const
{
    return { px(_style.trackWidth), px(_style.height) };
}

int ElegantSwitch::heightForWidth(int width) const
{
    if (_label.isEmpty())
        return px(_style.height);
    const qreal textW = width - pxf(_style.trackWidth + _style.labelGap);
    return int(std::ceil(
        qMax(pxf(_style.height), KitPaint::measureText(this, _style.label, _label, textW).height())));
}

void ElegantSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(_style.disabledOpacity);
    if (isEnabled())
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(rect(), pxf(_style.radius)), KitOverlay::soft);
    const qreal t = _position->value();
    const qreal tw = pxf(_style.trackWidth), th = pxf(_style.trackHeight);
    const QRectF track(0, (height() - th) / 2, tw, th);
    const QColor on = QColor::fromRgba(AppTheme::accent);
    const QColor off = AppTheme::withAlpha(AppTheme::txtTertiary(this), _style.offTrackAlpha);
    const QColor fill = AppTheme::mix(off, on, t);
    p.fillPath(KitPaint::roundedRect(track, th / 2), fill);

    const qreal d = pxf(_style.thumb);
    const qreal inset = pxf(_style.thumbInset);
    const qreal x = track.left() + inset + (tw - d - 2 * inset) * t;
    const QRectF thumb(x, track.top() + inset, d, d);
    BoxDecoration shadow;
    shadow.fill = QColor(AppTheme::inkOnFill);
    shadow.setRadius(d / 2);
    shadow.shadows = { { AppTheme::shade(31), { 0, pxf(1) }, pxf(3), 0 } };
    paintDecoration(p, thumb, shadow);

    if (!_label.isEmpty()) {
        const qreal lx = tw + pxf(_style.labelGap);
        const qreal textH = KitPaint::measureText(this, _style.label, _label, width() - lx).height();
        KitPaint::drawText(p, this, _style.label, _label, QPointF(lx, (height() - textH) / 2), width() - lx,
            AppTheme::txtSecondary(this));
    }
    p.setOpacity(1.0);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(_style.radius));
}
