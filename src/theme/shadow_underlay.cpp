#include "theme/shadow_underlay.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

ShadowUnderlay::ShadowUnderlay(QWidget* target, std::function<BoxDecoration()> decoration)
    : QWidget(target ? target->parentWidget() : nullptr)
    , _target(target)
    , _decoration(std::move(decoration))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    if (!target)
        return;
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    connect(&ThemeController::instance(), &ThemeController::changed, this, &ShadowUnderlay::refresh);
    attach();
}

QMargins ShadowUnderlay::reach(const QList<BoxShadow>& shadows)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const BoxShadow& s : shadows) {
        if (s.color.alpha() == 0)
            continue;
        const qreal extent = s.spread + std::ceil(1.5 * std::max<qreal>(0, s.blur));
        left = std::max(left, int(std::ceil(extent - s.offset.x())));
        right = std::max(right, int(std::ceil(extent + s.offset.x())));
        top = std::max(top, int(std::ceil(extent - s.offset.y())));
        bottom = std::max(bottom, int(std::ceil(extent + s.offset.y())));
    }
    return QMargins(left, top, right, bottom);
}

void ShadowUnderlay::attach()
{
    if (!_target)
        return;
    if (parentWidget() != _target->parentWidget())
        setParent(_target->parentWidget());
    if (!parentWidget() || !_target->isVisibleTo(parentWidget())) {
        hide();
        return;
    }
    _reach = _decoration ? reach(_decoration().shadows) : QMargins();
    if (_reach.isNull()) {
        hide();
        return;
    }
    setGeometry(_target->geometry().marginsAdded(_reach));
    stackUnder(_target);
    show();
    update();
}

void ShadowUnderlay::refresh()
{
    attach();
}

bool ShadowUnderlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            attach();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShadowUnderlay::paintEvent(QPaintEvent*)
{
    if (!_target || !_decoration)
        return;
    BoxDecoration decoration = _decoration();
    // Only the shadows: the target paints its own fill and border.
    decoration.fill = QColor();
    decoration.border = QColor();
    QPainter painter(this);
    paintDecoration(
        painter, QRectF(QPointF(_reach.left(), _reach.top()), QSizeF(_target->size())), decoration);
}
