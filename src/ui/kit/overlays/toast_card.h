#pragma once

#include "ui/kit/overlays/overlay_surface.h"
#include "ui/kit/overlays/toast_stack.h"

#include <functional>

class KitLabel;

// The default face of a toast: an accent stripe, the variant's icon in a
// tinted circle, the title and the message (each wrapped to at most three
// lines), a row of action buttons and a close control.
class ToastCard : public OverlaySurface {
    Q_OBJECT
public:
    ToastCard(const ToastItem& item, std::function<void()> dismiss, QWidget* parent = nullptr);

    KitLabel* titleLabel() const { return _title; }
    KitLabel* messageLabel() const { return _message; }
    QList<QWidget*> actionButtons() const { return _actions; }
    QWidget* closeButton() const { return _close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToastVariant _variant;
    KitLabel* _title = nullptr;
    KitLabel* _message = nullptr;
    QList<QWidget*> _actions;
    QWidget* _close = nullptr;
    bool _acted = false;
};
