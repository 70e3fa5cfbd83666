#include "ui/kit/kit_tap_widget.h"

KitTapWidget::KitTapWidget(std::function<void()> onTap, QWidget* parent)
    : KitWidget(parent)
    , _onTap(std::move(onTap))
{
    setClickable(static_cast<bool>(_onTap));
    if (_onTap)
        setCursor(Qt::PointingHandCursor);
}

void KitTapWidget::clicked()
{
    if (!_onTap)
        return;
    // The action may delete or rebuild this widget: run a copy.
    const auto tap = _onTap;
    tap();
}
