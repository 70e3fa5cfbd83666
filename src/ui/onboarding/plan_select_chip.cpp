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
    applyTapAction();
    _look->animateTo(selected ? 1 : 0, 0);
    connect(_look, &KitAnimation::valueChanged, this, [this] { update(); });
}

void PlanSelectChip::applyTapAction()
{
    setClickable(static_cast<bool>(_onTap));
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PlanSelectChip::setTapAction(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    applyTapAction();
}

void PlanSelectChip::setSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    // A chip kept across its owner's rebuild may be between layouts for a
    // moment: its window being on screen is what counts.
    _look->animateTo(selected ? 1 : 0, window()->isVisible() ? 150 : 0);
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
    // The unpicked fill fades out as the accent's wash comes in, so the blend
    // stays between the two looks (a straight mix of an opaque and a faint
    // colour passes through a darker one).
    if (t < 1)
        painter.fillPath(shape, AppTheme::withAlpha(AppTheme::bgSecondary(this), 1 - t));
    painter.fillPath(shape, AppTheme::withAlpha(accent, 0.10 * t));
    const QColor ink = AppTheme::mix(AppTheme::txtSecondary(this), accent, t);
    const TextSpec& spec = _selected ? planSelectChipTextSelected : planSelectChipText;
    const qreal top = (height() - KitPaint::lineHeight(this, spec)) / 2;
    KitPaint::drawText(painter, this, spec, _caption, { 0, top }, width(), ink, 1, Qt::AlignHCenter);
}
