#include "ui/onboarding/plan_check_box.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

PlanCheckBox::PlanCheckBox(QWidget* parent)
    : KitWidget(parent)
    , _fill(new KitAnimation(this))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    connect(_fill, &KitAnimation::valueChanged, this, [this] { update(); });
}

void PlanCheckBox::setState(bool ticked, bool locked)
{
    if (locked != _locked) {
        _locked = locked;
        setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
    if (ticked != _ticked) {
        _ticked = ticked;
        _fill->animateTo(ticked ? 1 : 0, isVisible() ? 120 : 0);
    }
}

QSize PlanCheckBox::sizeHint() const
{
    return { px(20), px(20) };
}

void PlanCheckBox::clicked()
{
    if (!_locked)
        Q_EMIT toggled();
}

void PlanCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_locked)
        painter.setOpacity(0.5);
    const qreal side = qMin(width(), height()) - pxf(2);
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    const QPainterPath shape = KitPaint::roundedRect(box, pxf(4));
    const QColor picked = AppTheme::accentAdapted(this, QColor(AppTheme::accent));
    const qreal t = _fill->value();
    painter.fillPath(shape, AppTheme::withAlpha(picked, t));
    painter.setPen(QPen(t > 0.5 ? picked : AppTheme::bdrMedium(this), pxf(1.5)));
    painter.drawPath(shape);
    if (t > 0) {
        painter.setOpacity(painter.opacity() * t);
        KitIcons::paint(
            painter, box.adjusted(pxf(3), pxf(3), -pxf(3), -pxf(3)), KitIcon::check, AppTheme::bgCard(this));
    }
    // Keyboard focus: the kit's accent ring vanishes on a ticked (accent)
    // box, so a ticked box takes the ring inside its edge in its check's ink,
    // which stands out on the fill in both themes (the dark theme lightens it).
    if (showsFocusRing()) {
        painter.setOpacity(1.0);
        if (t > 0.5)
            KitPaint::focusRingOnFill(painter, this, box, pxf(4), 1.5, AppTheme::bgCard(this));
        else
            KitPaint::focusRing(painter, this, QRectF(rect()), pxf(6));
    }
}
