#include "ui/onboarding/plan_select_chip.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr TextSpec planSelectChipText { 13, 500, 0.2, 1.3 };
constexpr TextSpec planSelectChipTextSelected { 13, 700, 0.2, 1.3 };
const QColor planSelectAccent(AppTheme::primary);
} // namespace

PlanSelectChip::PlanSelectChip(QString caption, bool selected, std::function<void()> onTap, QWidget* parent)
    : KitWidget(parent)
    , _caption(std::move(caption))
    , _onTap(std::move(onTap))
    , _look(new KitAnimation(this))
    , _selected(selected)
{
    setClickable(static_cast<bool>(_onTap));
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _look->animateTo(selected ? 1 : 0, 0);
    connect(_look, &KitAnimation::valueChanged, this, [this] { update(); });
}

void PlanSelectChip::setSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    _look->animateTo(selected ? 1 : 0, isVisible() ? 150 : 0);
    updateGeometry();
}

void PlanSelectChip::tap()
{
    if (_onTap)
        _onTap();
}

QSize PlanSelectChip::sizeHint() const
{
    const qreal width = KitPaint::textWidth(this, planSelectChipTextSelected, _caption);
    return { int(width) + px(24) + 2, int(KitPaint::lineHeight(this, planSelectChipText)) + px(12) };
}

void PlanSelectChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = _look->value();
    const QColor accent = AppTheme::accentAdapted(this, planSelectAccent);
    const QRectF box(rect());
    const QPainterPath shape = KitPaint::roundedRect(box, box.height() / 2);
    painter.fillPath(shape, AppTheme::mix(AppTheme::bgSecondary(this), AppTheme::withAlpha(accent, 0.10), t));
    const QColor ink = AppTheme::mix(AppTheme::txtSecondary(this), accent, t);
    const TextSpec& spec = _selected ? planSelectChipTextSelected : planSelectChipText;
    const qreal top = (height() - KitPaint::lineHeight(this, spec)) / 2;
    KitPaint::drawText(painter, this, spec, _caption, { 0, top }, width(), ink, 1, Qt::AlignHCenter);
}
