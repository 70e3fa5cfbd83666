#include "features/desktop_context/desktop_context_status_pill.h"

#include "features/desktop_context/desktop_context_status_chip.h"
#include "ui/kit/kit_layouts.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>

DesktopContextStatusPill::DesktopContextStatusPill(DesktopContextServices services, QWidget* parent)
    : QWidget(parent)
    , _chip(new DesktopContextStatusChip(true, std::move(services), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // as wide as the chip needs
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, shadowMargin + 12, shadowMargin + 6, shadowMargin + 12, shadowMargin + 6);
    row->addWidget(_chip);
    connect(_chip->viewModel(), &ViewModel::changed, this, &DesktopContextStatusPill::follow);
    follow();
}

void DesktopContextStatusPill::follow()
{
    KitLayouts::setShown(this, _chip->viewModel()->isVisible());
    updateGeometry();
    update();
}

void DesktopContextStatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal m = ZoomScope::px(this, shadowMargin);
    const QRectF pill = QRectF(rect()).adjusted(m, m, -m, -m);
    BoxDecoration decoration;
    decoration.fill = AppTheme::bgCard(this);
    decoration.setRadius(pill.height() / 2);
    decoration.shadows = { BoxShadow { AppTheme::shadeF(0.08), QPointF(0, 2), 8, 0 } };
    paintDecoration(painter, pill, decoration);
}
