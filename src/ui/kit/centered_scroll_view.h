#pragma once

#include "ui/kit/kit_style.h"

#include <QScrollArea>

class QVBoxLayout;

// A vertical scroll view whose content is centred horizontally, at most
// maxWidth wide, inside the given padding. A gutter as wide as the vertical
// bar is kept on either side whether the bar shows or not, so the content
// stays where it is when the bar comes or goes.
class CenteredScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit CenteredScrollView(
        QWidget* child, qreal maxWidth, const KitInsets& padding = {}, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }

protected:
    // A zoom change arrives as its own event type.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The content's margins: the padding and the gutters, the right one
    // left to the bar while it shows.
    void placeGutters();

    // Installs, once, the application's hook that scrolls a focused control
    // into view in the views around it.
    static void installFocusHook();

    QWidget* _child;
    QVBoxLayout* _column;
    KitInsets _padding;
};
