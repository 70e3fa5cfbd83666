#include "ui/kit/elegant_card.h"

#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/shadow_underlay.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ElegantCard::ElegantCard(QWidget* parent)
    : ElegantCard(nullptr, CardStyles::standard, parent)
{ }

ElegantCard::ElegantCard(const CardStyle& style, QWidget* parent)
    : ElegantCard(nullptr, style, parent)
{ }

ElegantCard::ElegantCard(QWidget* child, const CardStyle& style, QWidget* parent)
    : KitWidget(parent)
    , _style(style)
    , _outer(new QVBoxLayout(this))
    , _body(new QVBoxLayout)
    , _footerBox(new QVBoxLayout)
    , _divider(new ElegantDivider(style.dividerOpacity))
{
    _outer->setSpacing(0);
    _body->setSpacing(0);
    _footerBox->setSpacing(0);
    _outer->addLayout(_body);
    _outer->addWidget(_divider);
    _outer->addLayout(_footerBox);
    _divider->hide();
    new ShadowUnderlay(this, [this] { return decoration(); });
    if (child)
        setChild(child);
    applyMargins();
}

void ElegantCard::setChild(QWidget* child)
{
    if (_child == child)
        return;
    delete _child;
    _child = child;
    if (child)
        _body->addWidget(child);
}

void ElegantCard::setFooter(QWidget* footer)
{
    if (_footer == footer)
        return;
    delete _footer;
    _footer = footer;
    if (footer)
        _footerBox->addWidget(footer);
    _divider->setVisible(footer != nullptr);
    applyMargins();
}

void ElegantCard::setPadding(const KitInsets& padding)
{
    _style.padding = padding;
    applyMargins();
}

void ElegantCard::setRadius(qreal radius)
{
    _style.radius = radius;
    update();
}

void ElegantCard::setElevation(ElegantElevation elevation)
{
    _style.elevation = elevation;
    update();
}

void ElegantCard::setAccentColour(std::optional<QColor> colour)
{
    _accent = colour;
    update();
}

void ElegantCard::setTappable(bool tappable)
{
    setClickable(tappable);
    if (!tappable)
        setFocusPolicy(Qt::NoFocus);
    update();
}

void ElegantCard::applyMargins()
{
    const auto& pad = _style.padding;
    const QMargins padding(px(pad.left), px(pad.top), px(pad.right), px(pad.bottom));
    if (_footer) {
        _outer->setContentsMargins(0, 0, 0, 0);
        _body->setContentsMargins(padding);
        _footerBox->setContentsMargins(
            px(pad.left), px(_style.footerGap), px(pad.right), px(_style.footerGap));
    } else {
        _outer->setContentsMargins(padding);
        _body->setContentsMargins(0, 0, 0, 0);
        _footerBox->setContentsMargins(0, 0, 0, 0);
    }
}

void ElegantCard::zoomChanged()
{
    applyMargins();
    KitWidget::zoomChanged();
}

BoxDecoration ElegantCard::decoration() const
{
    BoxDecoration d;
    d.fill = _style.fill.resolve(this);
    const qreal z = zoom();
    d.setRadius(_style.radius * z);
    const std::optional<QColor> accent = _accent
        ? _accent
        : (_style.accentGlowAlpha > 0 ? std::optional<QColor>(QColor::fromRgba(AppTheme::accent))
                                      : std::nullopt);
    if (accent) {
        d.border = AppTheme::withAlpha(*accent, _style.accentBorderAlpha);
        d.borderWidth = _style.borderWidth * z;
    } else if (!_style.border.isNull()) {
        d.border = _style.border.resolve(this);
        d.borderWidth = _style.borderWidth * z;
    }
    if (_style.accentGlowAlpha > 0)
        d.shadows.append({ AppTheme::withAlpha(
                               accent.value_or(QColor::fromRgba(AppTheme::accent)), _style.accentGlowAlpha),
            { 0, _style.accentGlowOffset * z }, _style.accentGlowBlur * z, 0 });
    if (_style.elevation == ElegantElevation::flat && _style.accentGlowAlpha > 0)
        d.shadows.append({ AppTheme::shade(10), { 0, 1 * z }, 6 * z, 0 });
    else
        d.shadows.append(ElegantSurface::shadows(_style.elevation, z));
    return d;
}

void ElegantCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d = decoration();
    d.shadows.clear(); // painted by the underlay, outside the card
    const QRectF r = rect();
    paintDecoration(p, r, d);
    if (isClickable())
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(r, d.radiusTopLeft), _style.overlay);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, r, d.radiusTopLeft);
}
