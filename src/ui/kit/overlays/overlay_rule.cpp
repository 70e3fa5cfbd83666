#include "ui/kit/overlays/overlay_rule.h"

#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>

#include <cmath>

OverlayRule::OverlayRule(const KitInk& colour, qreal thickness, qreal height, QWidget* parent)
    : QWidget(parent)
    , _colour(colour)
    , _thickness(thickness)
    , _height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ThemeController::instance(), &ThemeController::changed, this, qOverload<>(&QWidget::update));
}

QSize OverlayRule::sizeHint() const
{
    return QSize(0, std::max(1, int(std::ceil(_height * ZoomScope::factorAt(this)))));
}

void OverlayRule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal zoom = ZoomScope::factorAt(this);
    const qreal thickness = _thickness * zoom;
    const QRectF line(0, (height() - thickness) / 2.0, width(), thickness);
    painter.fillRect(line, _colour.resolve(this));
}
