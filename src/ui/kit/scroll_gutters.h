#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

// Wraps a layout whose scrollable sits in a centred band: a mouse wheel or
// trackpad scroll over the rest of the child (the gutters) scrolls the first
// scrollable found inside it, breadth-first, by the same amount (held within
// its range). Scrolls over the scrollable itself are left to it.
class ScrollGutters : public QWidget {
    Q_OBJECT
public:
    explicit ScrollGutters(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    // The first scroll area below `root`, breadth-first (shallower first, at
    // equal depth the earlier child), that is visible and laid out.
    static QAbstractScrollArea* findDescendantScrollable(QWidget* root);
    // Forwards a vertical delta (positive: towards the end) given at
    // `globalPos`; returns whether the target moved.
    bool forward(qreal delta, const QPoint& globalPos);
    // Off, wheel events are left to go on up (no gutters to forward from).
    void setForwarding(bool on) { _forwarding = on; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointer<QWidget> _child;
    bool _forwarding = true;
};
