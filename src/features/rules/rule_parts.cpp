#include "features/rules/rule_parts.h"

#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>

namespace rule_parts {

ElegantTone tone(rule_wording::Tone tone)
{
    switch (tone) {
    case rule_wording::Tone::success:
        return ElegantTone::success;
    case rule_wording::Tone::warning:
    case rule_wording::Tone::attention:
        return ElegantTone::warning;
    case rule_wording::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

QWidget* chipWrap(const QList<rule_wording::Chip>& chips, QWidget* parent)
{
    if (chips.isEmpty())
        return nullptr;
    auto* wrap = new QWidget(parent);
    auto* flow = new KitFlowLayout(wrap, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const rule_wording::Chip& chip : chips)
        flow->addWidget(new ElegantToneChip(chip.text, tone(chip.tone), chip.solid));
    return wrap;
}

QWidget* chipWrap(const QStringList& labels, QWidget* parent)
{
    QList<rule_wording::Chip> chips;
    for (const QString& label : labels)
        chips << rule_wording::Chip { label };
    return chipWrap(chips, parent);
}

StepSlider::StepSlider(int minimum, int maximum, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setPageStep(1);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void StepSlider::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

QSize StepSlider::sizeHint() const
{
    return QSize(ZoomScope::px(this, 200), ZoomScope::px(this, 28));
}

QSize StepSlider::minimumSizeHint() const
{
    return QSize(ZoomScope::px(this, 80), ZoomScope::px(this, 28));
}

QRect StepSlider::handleRect() const
{
    // The style's handle place, so that the handle is drawn where a press finds it.
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QPointF StepSlider::handleCentre() const
{
    return QRectF(handleRect()).center();
}

void StepSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal z = ZoomScope::factorAt(this);
    const QColor accent = isEnabled() ? QColor::fromRgba(AppTheme::accent)
                                      : AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.4);
    const QPointF centre = handleCentre();
    const qreal half = handleRect().width() / 2.0;
    const qreal left = half, right = width() - half, y = centre.y();
    const qreal track = 4 * z;

    // The track, filled with the accent up to the handle.
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::bdrMedium(this));
    p.drawRoundedRect(QRectF(left, y - track / 2, right - left, track), track / 2, track / 2);
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(left, y - track / 2, centre.x() - left, track), track / 2, track / 2);

    // A dot at every whole step.
    const int steps = maximum() - minimum();
    const qreal dot = 1.5 * z;
    for (int i = 0; steps > 0 && i <= steps; ++i) {
        const qreal x = left + (right - left) * i / steps;
        p.setBrush(x <= centre.x() ? AppTheme::bgCard(this) : AppTheme::txtTertiary(this));
        p.drawEllipse(QPointF(x, y), dot, dot);
    }

    // The handle: an accent disc with a ring of the card's fill, and a soft
    // halo while it has the keyboard focus or the pointer.
    const qreal radius = 8 * z;
    if (hasFocus() || underMouse() || isSliderDown()) {
        p.setBrush(AppTheme::withAlpha(accent, 0.2));
        p.drawEllipse(centre, radius + 5 * z, radius + 5 * z);
    }
    p.setBrush(AppTheme::bgCard(this));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(accent);
    p.drawEllipse(centre, radius - 2 * z, radius - 2 * z);
}

} // namespace rule_parts
