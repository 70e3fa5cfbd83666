#include "ui/kit/fade_rise_effect.h"

#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace {

class FadeRiseEffect : public QGraphicsEffect {
public:
    FadeRiseEffect(double rise, QObject* parent)
        : QGraphicsEffect(parent)
        , _rise(rise)
    { }

    void setProgress(double t)
    {
        _t = t;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        if (_t >= 1.0) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset);
        const double lift = (1.0 - _t) * _rise * sourceBoundingRect(Qt::LogicalCoordinates).height();
        painter->save();
        painter->setOpacity(painter->opacity() * _t);
        painter->drawPixmap(QPointF(offset) + QPointF(0, lift), picture);
        painter->restore();
    }

private:
    double _rise;
    double _t = 0.0;
};

} // namespace

void fadeRiseIn(QWidget* widget, int durationMs, double rise)
{
    if (!widget)
        return;
    auto* effect = new FadeRiseEffect(rise, widget);
    widget->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(effect);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
        [effect](const QVariant& value) { effect->setProgress(value.toDouble()); });
    const QPointer<QWidget> owner(widget);
    const QPointer<FadeRiseEffect> self(effect);
    QObject::connect(animation, &QVariantAnimation::finished, effect, [owner, self] {
        // Off the animation's own signal: removing the effect deletes it.
        QTimer::singleShot(0, owner, [owner, self] {
            if (owner && self && owner->graphicsEffect() == self)
                owner->setGraphicsEffect(nullptr);
        });
    });
    animation->start();
}

void fadeOutAndHide(QWidget* widget, int durationMs)
{
    if (!widget)
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setDuration(durationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    const QPointer<QGraphicsOpacityEffect> self(effect);
    QObject::connect(fade, &QPropertyAnimation::finished, widget, [widget, self] {
        widget->hide();
        // Off the animation's own signal: removing the effect deletes its
        // target. Shown again, the widget is whole.
        QTimer::singleShot(0, widget, [widget, self] {
            if (self && widget->graphicsEffect() == self)
                widget->setGraphicsEffect(nullptr);
        });
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
