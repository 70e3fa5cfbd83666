#include "ui/kit/painted_parts_focus.h"

#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>

PaintedPartsFocus::PaintedPartsFocus(QWidget* widget, PaintedParts parts)
    : QObject(widget)
    , _widget(widget)
    , _parts(std::move(parts))
{
    if (!(widget->focusPolicy() & Qt::TabFocus))
        widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() | Qt::TabFocus));
    widget->installEventFilter(this);
    if (_parts.name && _parts.press) {
        KitAccessibleItems items;
        items.itemRole = QAccessible::Button;
        items.count = [this] { return count(); };
        items.item = [this](int index) {
            return KitAccessibleItem { _parts.name(index),
                _parts.rect ? _parts.rect(index).toRect() : QRect(), index == current() };
        };
        items.press = [this](int index) {
            if (index >= 0 && index < count())
                _parts.press(index);
        };
        KitAccessibility::setItems(widget, QAccessible::List, std::move(items));
    }
}

int PaintedPartsFocus::count() const
{
    return _parts.count ? _parts.count() : 0;
}

int PaintedPartsFocus::current() const
{
    return _keyboard && _widget->hasFocus() && _current >= 0 && _current < count() ? _current : -1;
}

void PaintedPartsFocus::paintRing(QPainter& painter) const
{
    const int part = current();
    if (part < 0 || !_parts.rect)
        return;
    const QRectF at = _parts.rect(part);
    if (at.isEmpty())
        return;
    KitPaint::focusRing(painter, _widget, at, ZoomScope::px(_widget, _parts.ringRadius));
}

void PaintedPartsFocus::moveTo(int index)
{
    _current = std::clamp(index, 0, std::max(0, count() - 1));
    _keyboard = true;
    _widget->update();
}

bool PaintedPartsFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _widget)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        _keyboard = KitFocus::fromKeyboard(reason);
        if (_parts.arrowsMove)
            _current = std::clamp(_current, 0, std::max(0, count() - 1));
        else if (reason == Qt::TabFocusReason)
            _current = 0;
        else if (reason == Qt::BacktabFocusReason)
            _current = count() - 1;
        else
            _current = std::clamp(_current, 0, std::max(0, count() - 1));
        if (_keyboard && _parts.reveal && _current < count())
            _parts.reveal(_current);
        _widget->update();
        return false;
    }
    case QEvent::FocusOut:
        _keyboard = false;
        _widget->update();
        return false;
    case QEvent::MouseButtonPress:
        if (_keyboard) {
            _keyboard = false;
            _widget->update();
        }
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const int n = count();
    if (!_widget->hasFocus() || n <= 0
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int part = std::clamp(_current, 0, n - 1);
    if (_parts.arrowsMove) {
        int next = -1;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            next = part - 1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            next = part + 1;
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = n - 1;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false; // one stop: Tab leaves the list
        default:
            break;
        }
        if (next >= 0) {
            moveTo(next);
            if (_parts.reveal)
                _parts.reveal(_current);
            key->accept();
            return true;
        }
    }
    switch (key->key()) {
    case Qt::Key_Tab:
        if (key->modifiers() & Qt::ShiftModifier)
            return false;
        if (part + 1 >= n)
            return false; // Tab leaves the widget
        moveTo(part + 1);
        return true;
    case Qt::Key_Backtab:
        if (part <= 0)
            return false;
        moveTo(part - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        key->accept();
        if (!key->isAutoRepeat() && _parts.press) {
            _keyboard = true;
            _parts.press(part);
        }
        return true;
    default:
        if (_parts.key && _parts.key(part, key->key())) {
            _keyboard = true;
            _widget->update();
            key->accept();
            return true;
        }
        return false;
    }
}
