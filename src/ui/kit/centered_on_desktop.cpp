#include "ui/kit/centered_on_desktop.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>
#include <QWidgetItem>

KitCenteredLayout::KitCenteredLayout(qreal maxWidth, qreal margin, bool onlyWhenExpanded, QWidget* parent)
    : QLayout(parent)
    , _maxWidth(maxWidth)
    , _margin(margin)
    , _onlyWhenExpanded(onlyWhenExpanded)
{
    setContentsMargins(0, 0, 0, 0);
}

KitCenteredLayout::~KitCenteredLayout()
{
    delete _item;
}

qreal KitCenteredLayout::bandWidth(qreal available, qreal maxWidth, qreal margin)
{
    const qreal free = available - 2 * margin;
    if (free <= 0)
        return maxWidth;
    return qBound<qreal>(0, free, maxWidth);
}

int list_band::widthFor(const QWidget* context, int available)
{
    if (!layout_breakpoint::isExpanded(context))
        return available;
    const qreal z = ZoomScope::factorAt(context);
    return qMax(0, int(KitCenteredLayout::bandWidth(available, maxWidth * z, margin * z)));
}

QMargins list_band::barMargins(const QWidget* context)
{
    const auto px = [context](qreal v) { return ZoomScope::px(context, v); };
    return layout_breakpoint::isExpanded(context) ? QMargins(0, px(20), 0, px(12))
                                                  : QMargins(px(16), px(16), px(16), px(8));
}

ListBarSlot::ListBarSlot(QWidget* parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
{
    followWidthClass();
}

void ListBarSlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWidthClass();
}

bool ListBarSlot::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show)
        followWidthClass();
    return QWidget::event(event);
}

void ListBarSlot::followWidthClass()
{
    const QMargins margins = list_band::barMargins(this);
    if (_column->contentsMargins() != margins)
        _column->setContentsMargins(margins);
}

qreal KitCenteredLayout::zoom() const
{
    return ZoomScope::factorAt(parentWidget());
}

void KitCenteredLayout::setWidget(QWidget* widget)
{
    delete takeAt(0);
    if (widget)
        addWidget(widget);
}

QWidget* KitCenteredLayout::widget() const
{
    return _item ? _item->widget() : nullptr;
}

void KitCenteredLayout::addItem(QLayoutItem* item)
{
    delete _item;
    _item = item;
    invalidate();
}

QLayoutItem* KitCenteredLayout::itemAt(int index) const
{
    return index == 0 ? _item : nullptr;
}

QLayoutItem* KitCenteredLayout::takeAt(int index)
{
    if (index != 0 || !_item)
        return nullptr;
    QLayoutItem* item = _item;
    _item = nullptr;
    invalidate();
    return item;
}

int KitCenteredLayout::itemWidthFor(int width) const
{
    if (_onlyWhenExpanded && !layout_breakpoint::isExpanded(parentWidget()))
        return width;
    const qreal z = zoom();
    return qMin(width, int(bandWidth(width, _maxWidth * z, _margin * z)));
}

QSize KitCenteredLayout::sizeHint() const
{
    if (!_item)
        return { 0, 0 };
    const QSize s = _item->sizeHint();
    return { s.width(), s.height() };
}

QSize KitCenteredLayout::minimumSize() const
{
    if (!_item)
        return { 0, 0 };
    return { 0, _item->minimumSize().height() };
}

bool KitCenteredLayout::hasHeightForWidth() const
{
    return _item && _item->hasHeightForWidth();
}

int KitCenteredLayout::heightForWidth(int width) const
{
    if (!_item)
        return 0;
    return _item->heightForWidth(itemWidthFor(width));
}

void KitCenteredLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (!_item)
        return;
    const int w = itemWidthFor(rect.width());
    int h = _item->hasHeightForWidth() ? _item->heightForWidth(w) : _item->sizeHint().height();
    if (_item->expandingDirections() & Qt::Vertical || h <= 0)
        h = rect.height();
    h = qMin(h, rect.height());
    _item->setGeometry(QRect(rect.x() + (rect.width() - w) / 2, rect.y(), w, h));
}

CenteredOnDesktop::CenteredOnDesktop(QWidget* child, qreal maxWidth, qreal horizontalMargin, QWidget* parent)
    : QWidget(parent)
    , _child(child)
{
    auto* layout = new KitCenteredLayout(maxWidth, horizontalMargin, true, this);
    layout->setWidget(child);
    QSizePolicy policy(
        QSizePolicy::Expanding, child ? child->sizePolicy().verticalPolicy() : QSizePolicy::Preferred);
    policy.setHeightForWidth(child && child->sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
}
