#pragma once

class ElegantDivider;
class QWidget;

namespace plan_divider {

// The line between two rows of a plan card, and between a card's header and
// its rows: the kit's faint black at `opacity` on the light card; on the dark
// card, where that black would not show, the theme's light border.
ElegantDivider* make(qreal opacity = 0.04, QWidget* parent = nullptr);

} // namespace plan_divider
