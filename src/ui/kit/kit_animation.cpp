#include "ui/kit/kit_animation.h"

#include <QVariantAnimation>
#include <QWidget>

KitAnimation::KitAnimation(QWidget* owner, qreal initial)
    : QObject(owner)
    , _owner(owner)
    , _animation(new QVariantAnimation(this))
    , _value(initial)
    , _target(initial)
{
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (_animation->state() == QAbstractAnimation::Running)
            setValue(v.toReal());
    });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        if (!_looping)
            setValue(_target);
        Q_EMIT finished();
    });
}

KitAnimation::~KitAnimation() = default;

void KitAnimation::prepareThread()
{
    // Started, an animation registers with the thread's timers, which makes
    // them; one of no length ends at once.
    QVariantAnimation first;
    first.setDuration(0);
    first.start();
}

bool KitAnimation::isRunning() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

void KitAnimation::setValue(qreal v)
{
    if (qFuzzyCompare(1.0 + v, 1.0 + _value))
        return;
    _value = v;
    if (_owner)
        _owner->update();
    Q_EMIT valueChanged(v);
}

void KitAnimation::animateTo(qreal target, int durationMs, QEasingCurve easing)
{
    _looping = false;
    _animation->stop();
    _animation->setLoopCount(1);
    _target = target;
    if (durationMs <= 0 || qFuzzyCompare(1.0 + target, 1.0 + _value)) {
        setValue(target);
        return;
    }
    _animation->setStartValue(_value);
    _animation->setEndValue(target);
    _animation->setDuration(durationMs);
    _animation->setEasingCurve(easing);
    _animation->start();
}

void KitAnimation::jumpTo(qreal value)
{
    _looping = false;
    _animation->stop();
    _target = value;
    setValue(value);
}

void KitAnimation::startLoop(int periodMs, QEasingCurve easing)
{
    if (_looping && isRunning())
        return;
    _looping = true;
    _animation->stop();
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(qMax(1, periodMs));
    _animation->setEasingCurve(easing);
    _animation->setLoopCount(-1);
    _animation->start();
    // Resume from where the value stood (a cycle's phase is linear in time).
    const qreal phase = qBound(0.0, _value, 1.0);
    _animation->setCurrentTime(int(phase * periodMs));
}

void KitAnimation::stop()
{
    _animation->stop();
    _target = _value;
}
