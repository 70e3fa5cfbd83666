#pragma once

#include "data/planning/goal.h"
#include "data/planning/strategy.h"
#include "ui/content/paginated_list_view.h"

#include <QRect>

class QPainter;
class QWidget;

// The painted goal row of the goals page and its three tap areas.
namespace goal_row {
struct Zones {
    QRect menu;
    QRect strategize;
    QRect analyze;
    QRect ring; // the progress ring and its "% there"; empty without a projection
};
int height(const Goal& goal);
// Where the menu button and the two pills sit in a row painted in `rect`.
Zones zones(const QRect& rect, const Goal& goal, const QWidget* context);
void paint(QPainter& p, const QRect& rect, const Goal& goal, bool busy, const PagedRowState& state,
    const QWidget* context);
} // namespace goal_row

// The painted strategy row of the strategies page (a tap opens it).
namespace strategy_row {
int height(const Strategy& strategy, int width);
void paint(QPainter& p, const QRect& rect, const Strategy& strategy, const PagedRowState& state,
    const QWidget* context);
} // namespace strategy_row
