#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

// The kit's one animation helper: a value animated over a duration and read
// in paintEvent. Every step repaints the owner. Either a transition
// (animateTo / jumpTo) or a repeating cycle from 0 to 1 (startLoop), which
// restarts at 0 after each period and never runs backwards.
class KitAnimation : public QObject {
    Q_OBJECT
public:
    explicit KitAnimation(QWidget* owner, qreal initial = 0.0);
    ~KitAnimation() override;

    qreal value() const { return _value; }
    // Where a running transition ends (the value when idle).
    qreal target() const { return _target; }
    bool isRunning() const;

    // Moves from the current value to `target`; a running transition is
    // replaced (it continues from where it stands). A zero duration jumps.
    void animateTo(qreal target, int durationMs, QEasingCurve easing = QEasingCurve::OutCubic);
    void jumpTo(qreal value);

    // Repeats 0 → 1 every `periodMs`, shaped by `easing` within each cycle;
    // continues from the current value when resumed after stop().
    void startLoop(int periodMs, QEasingCurve easing = QEasingCurve::Linear);
    // Freezes the value where it stands.
    void stop();

    // Makes the calling thread's animation timers, which its first animation
    // would otherwise make as it starts.
    static void prepareThread();

Q_SIGNALS:
    void valueChanged(qreal value);
    void finished();

private:
    void setValue(qreal v);

    QPointer<QWidget> _owner;
    QVariantAnimation* _animation = nullptr;
    qreal _value = 0.0;
    qreal _target = 0.0;
    bool _looping = false;
};
