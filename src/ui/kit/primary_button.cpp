#include "ui/kit/primary_button.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent, const PrimaryButtonStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _text(text)
    , _overlay(new KitAnimation(this, 0.0))
    , _enabledness(new KitAnimation(this, 1.0))
{
    setClickable(true);
    setDisabledCursor(Qt::ForbiddenCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

PrimaryButton* PrimaryButton::topBar(const QString& text, QWidget* parent)
{
    return new PrimaryButton(text, parent, PrimaryButtonStyles::topBar);
}

void PrimaryButton::setText(const QString& text)
{
    if (_text == text)
        return;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void PrimaryButton::setIcon(KitIcon icon)
{
    _icon = icon;
    updateGeometry();
    update();
}

void PrimaryButton::setTrailingIcon(KitIcon icon)
{
    _trailing = icon;
    updateGeometry();
    update();
}

void PrimaryButton::setButtonWidth(qreal logicalWidth)
{
    _width = logicalWidth;
    updateGeometry();
}

void PrimaryButton::setFillWidth(bool fill)
{
    setSizePolicy(fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PrimaryButton::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    if (busy) {
        if (!_spin)
            _spin = new KitAnimation(this);
        _spin->startLoop(CircularLoaderStyles::standard.periodMs);
    } else if (_spin) {
        _spin->stop();
    }
    updateGeometry();
    update();
}

qreal PrimaryButton::overlayAlpha() const
{
    return isEnabled() ? _overlay->value() : 0.0;
}

QSize PrimaryButton::sizeHint() const
{
    const int h = px(_style.height);
    if (_width > 0)
        return { px(_width), h };
    qreal content = KitPaint::textWidth(this, _style.label, _text);
    if (_icon != KitIcon::none || _busy)
        content += pxf(_style.iconSize) + (_text.isEmpty() ? 0 : pxf(_style.iconGap));
    if (_trailing != KitIcon::none)
        content += pxf(_style.iconSize) + pxf(_style.iconGap);
    return { int(std::ceil(content + pxf(_style.padding.horizontal()))), h };
}

QSize PrimaryButton::minimumSizeHint() const
{
    return sizePolicy().horizontalPolicy() == QSizePolicy::Fixed
        ? sizeHint()
        : QSize(px(_style.height), px(_style.height));
}

void PrimaryButton::retarget()
{
    const qreal target = isEnabled() ? _style.overlay.opacity(isHovered(), isPressed()) : 0.0;
    _overlay->animateTo(target, _style.transitionMs, QEasingCurve::OutCubic);
}

void PrimaryButton::interactionChanged()
{
    retarget();
    update();
}

void PrimaryButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        _enabledness->animateTo(isEnabled() ? 1.0 : 0.0, _style.transitionMs, QEasingCurve::OutCubic);
        if (!isEnabled())
            _overlay->jumpTo(0.0);
    }
    KitWidget::changeEvent(event);
}

void PrimaryButton::clicked()
{
    Q_EMIT activated();
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QPainterPath shape = KitPaint::roundedRect(r, pxf(_style.radius));
    const qreal e = _enabledness->value();

    if (e < 1.0)
        p.fillPath(shape, AppTheme::subtleOverlay(this, _style.disabledFill));
    if (e > 0.0) {
        QLinearGradient gradient(r.topLeft(), r.bottomRight());
        // Deepened where the white label would read at less than 4.5:1.
        gradient.setColorAt(0, AppTheme::fillUnderInk(QColor::fromRgba(_style.fill)));
        gradient.setColorAt(1, AppTheme::fillUnderInk(QColor::fromRgba(_style.fillEnd)));
        p.setOpacity(e);
        p.fillPath(shape, gradient);
        p.setOpacity(1.0);
    }

    const QColor tertiary = AppTheme::txtTertiary(this);
    QColor content = AppTheme::mix(tertiary, QColor::fromRgba(AppTheme::inkOnFill), e);
    content.setAlphaF(1.0);
    const QRectF inner = r.adjusted(pxf(_style.padding.left), 0, -pxf(_style.padding.right), 0);
    qreal contentWidth = KitPaint::textWidth(this, _style.label, _text);
    const qreal iconSize = pxf(_style.iconSize);
    if (_icon != KitIcon::none || _busy)
        contentWidth += iconSize + (_text.isEmpty() ? 0 : pxf(_style.iconGap));
    const qreal trailingWidth = _trailing != KitIcon::none ? iconSize + pxf(_style.iconGap) : 0;
    contentWidth += trailingWidth;
    qreal x = inner.left() + qMax<qreal>(0, (inner.width() - contentWidth) / 2);
    if (_busy) {
        CircularLoader::paintSpinner(p, QRectF(x, r.center().y() - iconSize / 2, iconSize, iconSize),
            _spin->value(), content, pxf(CircularLoaderStyles::standard.stroke));
        x += iconSize + pxf(_style.iconGap);
    } else if (_icon != KitIcon::none) {
        KitIcons::paint(p, QRectF(x, r.center().y() - iconSize / 2, iconSize, iconSize), _icon, content);
        x += iconSize + pxf(_style.iconGap);
    }
    if (!_text.isEmpty()) {
        const qreal lh = KitPaint::lineHeight(this, _style.label);
        const qreal available = inner.right() - x - trailingWidth;
        const QFont f = KitPaint::font(this, _style.label);
        p.setFont(f);
        p.setPen(content);
        const QString shown = QFontMetricsF(f).elidedText(_text, Qt::ElideRight, available);
        p.drawText(
            QRectF(x, r.center().y() - lh / 2, available, lh), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += QFontMetricsF(f).horizontalAdvance(shown);
    }
    if (_trailing != KitIcon::none)
        KitIcons::paint(p, QRectF(x + pxf(_style.iconGap), r.center().y() - iconSize / 2, iconSize, iconSize),
            _trailing, content);

    const qreal overlay = overlayAlpha();
    if (overlay > 0.001)
        p.fillPath(shape, AppTheme::shade(int(std::lround(overlay * 255))));
    if (showsFocusRing()) {
        if (e >= 0.5)
            KitPaint::focusRingOnFill(p, this, r, pxf(_style.radius));
        else
            KitPaint::focusRing(p, this, r, pxf(_style.radius));
    }
}
