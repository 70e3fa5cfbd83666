#include "ui/kit/keyboard_pressable.h"

#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

constexpr qreal ringRadius = 6;

// Lives as a child of the widget it serves and filters that widget's events.
class KeyboardPress : public QObject {
public:
    KeyboardPress(QWidget* widget, std::function<void()> press)
        : QObject(widget)
        , _widget(widget)
        , _press(std::move(press))
    {
        setObjectName(QStringLiteral("kitKeyboardPress"));
        widget->installEventFilter(this);
    }

    void setPress(std::function<void()> press) { _press = std::move(press); }

    // The press runs after the event that asked for it: it may rebuild or
    // delete the widget.
    void pressLater()
    {
        if (!_press || !_widget->isEnabled())
            return;
        const auto press = _press;
        QMetaObject::invokeMethod(
            _widget, [press] { press(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != _widget)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            _keyboardFocus = KitFocus::fromKeyboard(static_cast<QFocusEvent*>(event)->reason());
            _widget->update();
            break;
        case QEvent::FocusOut:
            _keyboardFocus = false;
            _widget->update();
            break;
        case QEvent::MouseButtonPress:
            if (_keyboardFocus) {
                _keyboardFocus = false;
                _widget->update();
            }
            break;
        case QEvent::Paint:
            if (_keyboardFocus && _widget->hasFocus() && !_painting)
                return paintWithRing(event);
            break;
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent*>(event));
        default:
            break;
        }
        return false;
    }

private:
    // The widget's own paint, then the ring over it unless that paint drew one.
    bool paintWithRing(QEvent* event)
    {
        _painting = true;
        KitPaint::forgetLastFocusRingWidget();
        static_cast<QObject*>(_widget)->event(event);
        _painting = false;
        if (KitPaint::lastFocusRingWidget() != _widget) {
            QPainter painter(_widget);
            KitPaint::focusRing(
                painter, _widget, QRectF(_widget->rect()), ZoomScope::px(_widget, ringRadius));
        }
        return true;
    }

    bool keyPress(QKeyEvent* key)
    {
        // Keys a focused child left unread come here too: they are not ours.
        if (!_widget->hasFocus() || !_widget->isEnabled() || !_press || KitFocus::isChord(key))
            return false;
        const int code = key->key();
        if (code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Space)
            return false;
        key->accept();
        if (!key->isAutoRepeat())
            pressLater();
        return true;
    }

    QWidget* _widget;
    std::function<void()> _press;
    bool _keyboardFocus = false;
    bool _painting = false;
};

// Lies over a scroll area's view, taking no clicks, and draws the ring while
// the area has the keyboard's focus.
class ScrollAreaRing : public QWidget {
public:
    explicit ScrollAreaRing(QAbstractScrollArea* area)
        : QWidget(area)
        , _area(area)
    {
        setObjectName(QStringLiteral("kitScrollAreaRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != _area)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (KitFocus::fromKeyboard(static_cast<QFocusEvent*>(event)->reason())) {
                setGeometry(_area->viewport()->geometry());
                show();
                raise();
            }
            break;
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            hide();
            break;
        case QEvent::Resize:
            if (isVisible())
                setGeometry(_area->viewport()->geometry());
            break;
        default:
            break;
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        KitPaint::focusRing(painter, _area, QRectF(rect()), ZoomScope::px(this, ringRadius));
    }

private:
    QAbstractScrollArea* _area;
};

KeyboardPress* pressOf(const QWidget* widget)
{
    return widget->findChild<KeyboardPress*>(QStringLiteral("kitKeyboardPress"), Qt::FindDirectChildrenOnly);
}

} // namespace

void KitFocus::makePressable(QWidget* widget, std::function<void()> press)
{
    if (!widget)
        return;
    // Reached with Tab; a click leaves the focus where it was (the press
    // may rebuild what it sits in, which would drop the focus with it).
    if (!(widget->focusPolicy() & Qt::TabFocus))
        widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() | Qt::TabFocus));
    if (KeyboardPress* existing = pressOf(widget))
        existing->setPress(std::move(press));
    else
        new KeyboardPress(widget, std::move(press));
    // What the keyboard presses, assistive technology presses too (its press
    // sends Return).
    KitAccessibility::setDefaultRole(widget, QAccessible::Button);
}

bool KitFocus::isPressable(const QWidget* widget)
{
    return widget && pressOf(widget);
}

bool KitFocus::press(QWidget* widget)
{
    KeyboardPress* pressable = widget ? pressOf(widget) : nullptr;
    if (!pressable)
        return false;
    pressable->pressLater();
    return true;
}

void KitFocus::ringWhenFocused(QAbstractScrollArea* area)
{
    if (area && !area->findChild<QWidget*>(QStringLiteral("kitScrollAreaRing"), Qt::FindDirectChildrenOnly))
        new ScrollAreaRing(area);
}
