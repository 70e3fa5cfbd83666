#include "ui/kit/clean_button.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/shadow_underlay.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QString toString(CleanButtonVariant variant)
{
    switch (variant) {
    case CleanButtonVariant::primary:
        return QStringLiteral("CleanButtonVariant.primary");
    case CleanButtonVariant::secondary:
        return QStringLiteral("CleanButtonVariant.secondary");
    case CleanButtonVariant::outline:
        return QStringLiteral("CleanButtonVariant.outline");
    case CleanButtonVariant::ghost:
        return QStringLiteral("CleanButtonVariant.ghost");
    }
    return {};
}

CleanButton::CleanButton(
    const QString& text, CleanButtonVariant variant, QWidget* parent, const CleanButtonStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _text(text)
    , _variant(variant)
    , _opacity(new KitAnimation(this, 1.0))
    , _spin(new KitAnimation(this))
{
    setClickable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    new ShadowUnderlay(this, [this] {
        BoxDecoration d;
        d.setRadius(pxf(_style.radius));
        if (_variant == CleanButtonVariant::primary || _variant == CleanButtonVariant::secondary) {
            const qreal z = zoom();
            d.shadows = { { AppTheme::shade(0x04), { 0, 1 * z }, 3 * z, 0 },
                { AppTheme::shade(0x03), { 0, 2 * z }, 8 * z, -1 * z } };
        }
        return d;
    });
}

void CleanButton::setText(const QString& text)
{
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void CleanButton::setIcon(KitIcon icon)
{
    _icon = icon;
    updateGeometry();
    update();
}

void CleanButton::setVariant(CleanButtonVariant variant)
{
    _variant = variant;
    update();
}

void CleanButton::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    if (loading)
        _spin->startLoop(1200);
    else
        _spin->stop();
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateActive();
}

void CleanButton::updateActive()
{
    _opacity->animateTo(
        isActive() ? 1.0 : _style.disabledOpacity, _style.transitionMs, QEasingCurve::OutCubic);
    update();
}

void CleanButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        updateActive();
    KitWidget::changeEvent(event);
}

qreal CleanButton::contentOpacity() const
{
    return _opacity->value();
}

QColor CleanButton::foregroundColour() const
{
    return _variant == CleanButtonVariant::primary ? QColor(AppTheme::inkOnFill) : AppTheme::txtPrimary(this);
}

void CleanButton::clicked()
{
    if (isActive())
        Q_EMIT activated();
}

QSize CleanButton::sizeHint() const
{
    qreal w = KitPaint::textWidth(this, _style.label, _text);
    if (_icon != KitIcon::none)
        w += pxf(_style.iconSize) + (_text.isEmpty() ? 0 : pxf(_style.iconGap));
    const qreal h = qMax(KitPaint::lineHeight(this, _style.label), pxf(_style.iconSize));
    return { int(std::ceil(w + pxf(_style.padding.horizontal()))),
        int(std::ceil(h + pxf(_style.padding.vertical()))) };
}

void CleanButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(_opacity->value());
    const qreal radius = pxf(_style.radius);
    const qreal z = zoom();
    const QRectF r = QRectF(rect());

    BoxDecoration deco;
    deco.setRadius(radius);
    switch (_variant) {
    case CleanButtonVariant::primary: {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, AppTheme::fillUnderInk(QColor::fromRgba(AppTheme::accent)));
        g.setColorAt(1, AppTheme::fillUnderInk(QColor::fromRgba(AppTheme::accentGradientEnd)));
        p.fillPath(KitPaint::roundedRect(r, radius), g);
        break;
    }
    case CleanButtonVariant::secondary:
        deco.fill = AppTheme::bgSecondary(this);
        deco.border = AppTheme::bdrLight(this);
        deco.borderWidth = 1 * z;
        paintDecoration(p, r, deco);
        break;
    case CleanButtonVariant::outline: {
        QPen pen(AppTheme::txtPrimary(this), 1 * z);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(KitPaint::roundedRect(r.adjusted(0.5 * z, 0.5 * z, -0.5 * z, -0.5 * z), radius));
        break;
    }
    case CleanButtonVariant::ghost:
        break;
    }
    if (isActive())
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(r, radius));

    const QColor fg = foregroundColour();
    if (_loading) {
        const qreal s = pxf(_style.spinnerSize);
        CircularLoader::paintSpinner(p, QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s),
            _spin->value(), fg, pxf(_style.spinnerStroke));
    } else {
        qreal contentWidth = KitPaint::textWidth(this, _style.label, _text);
        const qreal iconSize = pxf(_style.iconSize);
        if (_icon != KitIcon::none)
            contentWidth += iconSize + (_text.isEmpty() ? 0 : pxf(_style.iconGap));
        qreal x = r.left() + qMax<qreal>(pxf(_style.padding.left), (r.width() - contentWidth) / 2);
        if (_icon != KitIcon::none) {
            KitIcons::paint(p, QRectF(x, r.center().y() - iconSize / 2, iconSize, iconSize), _icon, fg);
            x += iconSize + pxf(_style.iconGap);
        }
        const qreal lh = KitPaint::lineHeight(this, _style.label);
        KitPaint::drawText(p, this, _style.label, _text, QPointF(x, r.center().y() - lh / 2),
            r.right() - x - pxf(_style.padding.right) + 1, fg, 1);
    }
    p.setOpacity(1.0);
    // On the accent fill the accent ring would not show: the fill's own ink.
    if (showsFocusRing() && _variant == CleanButtonVariant::primary)
        KitPaint::focusRingOnFill(p, this, r, radius);
    else if (showsFocusRing())
        KitPaint::focusRing(p, this, r, radius);
}
