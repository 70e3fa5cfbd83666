#pragma once

#include "ui/kit/kit_style.h"

#include <QScrollArea>

// A vertical scroll view whose content is centred horizontally, at most
// maxWidth wide, inside the given padding.
class CenteredScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit CenteredScrollView(
        QWidget* child, qreal maxWidth, const KitInsets& padding = {}, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }

private:
    // Installs, once, the application's hook that scrolls a focused control
    // into view in the views around it.
    static void installFocusHook();

    QWidget* _child;
};
