#include "ui/voice/recording_dot.h"

#include <QPainter>
#include <QVariantAnimation>

RecordingDot::RecordingDot(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(diameter, diameter);
}

qreal RecordingDot::opacityNow() const
{
    const qreal t = _pulse ? _pulse->currentValue().toReal() : 0.0;
    return 0.45 + 0.55 * t;
}

bool RecordingDot::isPulsing() const
{
    return _pulse && _pulse->state() == QAbstractAnimation::Running;
}

void RecordingDot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_pulse)
        return;
    _pulse = new QVariantAnimation(this);
    _pulse->setDuration(2 * halfPeriodMs);
    _pulse->setStartValue(0.0);
    _pulse->setKeyValueAt(0.5, 1.0);
    _pulse->setEndValue(0.0);
    _pulse->setLoopCount(-1);
    connect(_pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _pulse->start();
}

void RecordingDot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (_pulse) {
        _pulse->stop();
        _pulse->deleteLater();
        _pulse = nullptr;
    }
}

void RecordingDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(opacityNow());
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawEllipse(rect());
}
