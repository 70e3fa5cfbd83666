#include "ui/kit/elegant_radio_row.h"

#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr KitInsets radioPadding = KitInsets::symmetric(4, 6);
constexpr qreal mark = 18;
constexpr qreal markGap = 8;
constexpr qreal radioRadius = 6;
} // namespace

ElegantRadioRow::ElegantRadioRow(const QString& label, bool selected, QWidget* parent)
    : KitWidget(parent)
    , _label(label)
    , _selected(selected)
{
    setClickable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void ElegantRadioRow::setSelected(bool selected)
{
    if (_selected != selected) {
        _selected = selected;
        QAccessible::State changed;
        changed.checked = true;
        KitAccessibility::notifyState(this, changed);
        updateGeometry();
        update();
    }
}

QSize ElegantRadioRow::sizeHint() const
{
    const TextSpec spec = _selected ? KitText::body.withWeight(600) : KitText::body;
    const qreal w = pxf(radioPadding.horizontal() + mark + markGap) + KitPaint::textWidth(this, spec, _label);
    const qreal h = qMax(pxf(mark), KitPaint::lineHeight(this, spec)) + pxf(radioPadding.vertical());
    return { int(std::ceil(w)), int(std::ceil(h)) };
}

void ElegantRadioRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(KitOpacity::disabledButton);
    if (isEnabled())
        KitPaint::stateOverlay(p, this, KitPaint::roundedRect(rect(), pxf(radioRadius)));
    const qreal cy = height() / 2.0;
    const qreal m = pxf(mark);
    KitIcons::paint(p, QRectF(pxf(radioPadding.left), cy - m / 2, m, m),
        _selected ? KitIcon::circleDot : KitIcon::circle,
        _selected ? QColor::fromRgba(AppTheme::infoBlue) : AppTheme::txtTertiary(this));
    const TextSpec spec = _selected ? KitText::body.withWeight(600) : KitText::body;
    const qreal x = pxf(radioPadding.left + mark + markGap);
    const qreal lh = KitPaint::lineHeight(this, spec);
    KitPaint::drawText(p, this, spec, _label, QPointF(x, cy - lh / 2), width() - x - pxf(radioPadding.right),
        AppTheme::txtPrimary(this), 1);
    p.setOpacity(1.0);
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(radioRadius));
}
