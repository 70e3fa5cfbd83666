#include "ui/kit/elegant_filter_bar.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

ElegantFilterBar::ElegantFilterBar(QWidget* parent)
    : KitWidget(parent)
    , _row(new QHBoxLayout(this))
{
    _row->setSpacing(px(8));
    zoomChanged();
}

void ElegantFilterBar::addControl(QWidget* control)
{
    _row->addWidget(control);
}

void ElegantFilterBar::zoomChanged()
{
    _row->setContentsMargins(px(12), px(12), px(12), px(12));
    KitWidget::zoomChanged();
}

void ElegantFilterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal bw = pxf(0.5);
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    p.setPen(QPen(AppTheme::bdrHairline(this), bw));
    p.setBrush(AppTheme::bgSecondary(this));
    p.drawPath(KitPaint::roundedRect(r, pxf(8)));
}
