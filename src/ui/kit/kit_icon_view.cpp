#include "ui/kit/kit_icon_view.h"

#include <QPainter>

KitIconView::KitIconView(KitIcon icon, qreal logicalSize, const KitInk& colour, QWidget* parent)
    : KitWidget(parent)
    , _icon(icon)
    , _size(logicalSize)
    , _ink(colour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitIconView::setIcon(KitIcon icon)
{
    _icon = icon;
    update();
}

void KitIconView::setSvg(const QString& assetPath)
{
    _svg = assetPath;
    update();
}

void KitIconView::setInk(const KitInk& colour)
{
    _ink = colour;
    update();
}

void KitIconView::setIconSize(qreal logicalSize)
{
    _size = logicalSize;
    updateGeometry();
    update();
}

void KitIconView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal s = pxf(_size);
    const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
    const QColor c = _ink.resolve(this);
    if (!_svg.isEmpty() && KitIcons::paintSvg(p, box, _svg, c))
        return;
    KitIcons::paint(p, box, _icon, c);
}
