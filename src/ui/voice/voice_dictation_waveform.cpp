#include "ui/voice/voice_dictation_waveform.h"

#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

VoiceDictationWaveform::VoiceDictationWaveform(int height, QWidget* parent)
    : QWidget(parent)
{
    Zoom::setFixedHeight(this, qMax(2, height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VoiceDictationWaveform::setLevels(const QList<double>& levels)
{
    if (levels == _levels)
        return;
    _levels = levels;
    update();
}

QList<QRectF> VoiceDictationWaveform::barRects(const QList<double>& levels, qreal width, qreal height)
{
    QList<QRectF> bars;
    bars.reserve(barCount);
    const qreal rowWidth = (barCount - 1) * barPitch + barWidth;
    const qreal left = (width - rowWidth) / 2;
    const qsizetype missing = qMax<qsizetype>(0, barCount - levels.size());
    for (int i = 0; i < barCount; ++i) {
        const double level = i < missing ? 0.0 : levels.at(levels.size() - barCount + i);
        const double scaled = std::sqrt(qBound(0.0, level / fullLevel, 1.0));
        const qreal barHeight = qBound(minBarHeight, qreal(scaled * height), height);
        bars.append(QRectF(left + i * barPitch, (height - barHeight) / 2, barWidth, barHeight));
    }
    return bars;
}

QSize VoiceDictationWaveform::sizeHint() const
{
    return { int((barCount - 1) * barPitch + barWidth), height() };
}

void VoiceDictationWaveform::paintEvent(QPaintEvent*)
{
    ++_paints;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(barColour));
    for (const QRectF& bar : barRects(_levels, width(), height()))
        painter.drawRoundedRect(bar, 1.5, 1.5);
}
