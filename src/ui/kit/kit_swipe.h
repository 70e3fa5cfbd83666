#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QWidget;

// Turns horizontal swipes over `area` and the widgets inside it (a drag with
// the pointer, or a sideways scroll of a touchpad) into a step to the next
// (+1) or the previous (-1) page. A drag that swipes does not also click
// what it started on. The step is handed over after the event, so `onSwipe`
// may rebuild the area. The swipe belongs to `area` and ends with it.
class KitSwipe : public QObject {
public:
    // A drag shorter than this (logical pixels, at the zoom in force) is no swipe.
    static constexpr qreal minimumDrag = 60;

    KitSwipe(QWidget* area, std::function<void(int step)> onSwipe);
    ~KitSwipe() override;

    // The step a drag of (`dx`, `dy`) makes: none unless it runs at least
    // `threshold` sideways and more sideways than up or down; a drag to the
    // left goes to the next page.
    static int stepOf(qreal dx, qreal dy, qreal threshold);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void swipe(int step);

    QPointer<QWidget> _area;
    std::function<void(int)> _onSwipe;
    QPointF _pressAt;
    bool _pressed = false;
    int _wheel = 0;
};
