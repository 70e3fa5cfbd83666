#include "features/onboarding_plan/review_schedule_chip.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr TextSpec scheduleChipText { 13, 500, 0, 1.3 };
constexpr qreal sidePadding = 10;
constexpr qreal clockSize = 14;
constexpr qreal disclosureSize = 12;
constexpr qreal gap = 6;
constexpr qreal verticalPadding = 5;
} // namespace

ReviewScheduleChip::ReviewScheduleChip(const QString& label, QWidget* parent)
    : KitWidget(parent)
    , _label(label)
{
    setClickable(true);
    setAccessibleName(label);
}

QSize ReviewScheduleChip::sizeHint() const
{
    const qreal text = KitPaint::textWidth(this, scheduleChipText, _label);
    const qreal width = pxf(sidePadding * 2 + clockSize + gap * 2 + disclosureSize) + text;
    const qreal height
        = std::max(KitPaint::lineHeight(this, scheduleChipText), pxf(clockSize)) + pxf(verticalPadding * 2);
    return { int(std::ceil(width)) + 1, int(std::ceil(height)) };
}

QRect ReviewScheduleChip::disclosureRect() const
{
    const int size = px(disclosureSize);
    return { width() - px(sidePadding) - size, (height() - size) / 2, size, size };
}

void ReviewScheduleChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = KitPaint::roundedRect(box, box.height() / 2);
    painter.fillPath(shape, AppTheme::bgSecondary(this));
    if (isEnabled())
        KitPaint::stateOverlay(painter, this, shape);
    const QColor secondary = AppTheme::txtSecondary(this);
    const qreal clock = pxf(clockSize);
    qreal x = pxf(sidePadding);
    KitIcons::paint(painter, QRectF(x, (height() - clock) / 2, clock, clock), KitIcon::clock, secondary);
    x += clock + pxf(gap);
    const qreal textTop = (height() - KitPaint::lineHeight(this, scheduleChipText)) / 2;
    const qreal textWidth = std::max<qreal>(0, disclosureRect().left() - pxf(gap) - x);
    KitPaint::drawText(painter, this, scheduleChipText, _label, { x, textTop }, textWidth, secondary, 1);
    KitIcons::paint(painter, QRectF(disclosureRect()), KitIcon::chevronDown, AppTheme::txtTertiary(this));
    if (showsFocusRing())
        KitPaint::focusRing(painter, this, box, box.height() / 2);
}
