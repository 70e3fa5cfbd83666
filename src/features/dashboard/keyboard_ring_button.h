#pragma once

#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolButton>

#include <type_traits>

// A Qt push or tool button that takes the keyboard as the kit's controls do:
// focused from the keyboard it shows the kit's ring instead of the style's
// focus frame, and Enter or Return clicks it as Space does.
template<class Button> class KeyboardRingButton : public Button {
public:
    using Button::Button;

    // The ring's corner radius in logical pixels; negative: half the height.
    void setRingRadius(qreal radius) { _ringRadius = radius; }
    bool showsFocusRing() const { return this->hasFocus() && _keyboardFocus; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!showsFocusRing()) {
            Button::paintEvent(event);
            return;
        }
        {
            QStylePainter face(this);
            if constexpr (std::is_base_of_v<QToolButton, Button>) {
                QStyleOptionToolButton option;
                this->initStyleOption(&option);
                option.state &= ~QStyle::State_HasFocus;
                face.drawComplexControl(QStyle::CC_ToolButton, option);
            } else {
                QStyleOptionButton option;
                this->initStyleOption(&option);
                option.state &= ~QStyle::State_HasFocus;
                face.drawControl(QStyle::CE_PushButton, option);
            }
        }
        QPainter painter(this);
        const qreal radius = _ringRadius < 0 ? this->height() / 2.0 : ZoomScope::px(this, _ringRadius);
        KitPaint::focusRing(painter, this, QRectF(this->rect()), radius);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        _keyboardFocus = KitFocus::fromKeyboard(event->reason());
        Button::focusInEvent(event);
        this->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        _keyboardFocus = false;
        Button::focusOutEvent(event);
        this->update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        _keyboardFocus = false;
        Button::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                this->click();
            event->accept();
            return;
        }
        Button::keyPressEvent(event);
    }

private:
    qreal _ringRadius = 6;
    bool _keyboardFocus = false;
};
