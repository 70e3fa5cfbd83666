#include "ui/style/shadow_underlay.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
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
    attach(true);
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

void ShadowUnderlay::attach(bool repaint)
{
    if (!_target)
        return;
    if (parentWidget() != _target->parentWidget())
        setParent(_target->parentWidget());
    if (!parentWidget() || !_target->isVisibleTo(parentWidget())) {
        hide();
        return;
    }
    const QMargins reach = _decoration ? ShadowUnderlay::reach(_decoration().shadows) : QMargins();
    if (reach != _reach)
        repaint = true;
    _reach = reach;
    if (_reach.isNull()) {
        hide();
        return;
    }
    // A move of the target (a list scrolling) only moves the underlay: no
    // repaint and no restacking unless they are needed.
    const QRect geometry = _target->geometry().marginsAdded(_reach);
    if (this->geometry() != geometry)
        setGeometry(geometry);
    const QObjectList& siblings = parentWidget()->children();
    const qsizetype at = siblings.indexOf(this);
    if (at < 0 || at + 1 >= siblings.size() || siblings.at(at + 1) != _target)
        stackUnder(_target);
    if (!isVisible())
        show();
    if (repaint)
        update();
}

void ShadowUnderlay::refresh()
{
    attach(true);
}

void ShadowUnderlay::setOpaqueTarget(bool opaque)
{
    if (_opaqueTarget == opaque)
        return;
    _opaqueTarget = opaque;
    update();
}

bool ShadowUnderlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _target) {
        switch (event->type()) {
        case QEvent::Move:
            attach(false);
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // A target shown or hidden before its window was first shown gets
        // no Show or Hide event, only these.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            attach(true);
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
    const QRect box(QPoint(_reach.left(), _reach.top()), _target->size());
    QPainter painter(this);
    if (_opaqueTarget && decoration.fill.isValid() && decoration.fill.alpha() == 255) {
        // The target's opaque fill covers its box except the rounded corners:
        // leave out the two bands between the corners.
        const int r = int(std::ceil(std::max({ decoration.radiusTopLeft, decoration.radiusTopRight,
            decoration.radiusBottomLeft, decoration.radiusBottomRight, qreal(0) })));
        QRegion ring(rect());
        ring -= QRegion(box.adjusted(r, 0, -r, 0));
        ring -= QRegion(box.adjusted(0, r, 0, -r));
        painter.setClipRegion(ring);
    }
    // Only the shadows: the target paints its own fill and border.
    decoration.fill = QColor();
    decoration.border = QColor();
    paintDecoration(painter, QRectF(box), decoration);
}
