#pragma once

#include "ui/style/fixed_colours.h"

#include <QList>
#include <QRectF>
#include <QWidget>

// The microphone level of a dictation: the last 32 levels as rounded bars,
// 3 pixels wide and 6 apart, centred, the newest on the right.
class VoiceDictationWaveform : public QWidget {
    Q_OBJECT
public:
    static constexpr int barCount = 32;
    static constexpr qreal barWidth = 3;
    static constexpr qreal barPitch = 6;
    static constexpr qreal fullLevel = 0.08; // levels from here up fill the height
    static constexpr qreal minBarHeight = 2;
    static constexpr QRgb barColour = AppTheme::secondary;

    explicit VoiceDictationWaveform(int height, QWidget* parent = nullptr);

    void setLevels(const QList<double>& levels);
    QList<double> levels() const { return _levels; }
    int paintCount() const { return _paints; }

    // The bars for `levels` in a strip of `width` x `height`.
    static QList<QRectF> barRects(const QList<double>& levels, qreal width, qreal height);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> _levels;
    int _paints = 0;
};
