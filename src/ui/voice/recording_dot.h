#pragma once

#include "ui/style/fixed_colours.h"

#include <QWidget>

class QVariantAnimation;

// The pulsing red dot of a running recording: opacity 0.45 + 0.55 t, t
// swinging 0 -> 1 -> 0 over 900 ms each way while the dot is shown.
class RecordingDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 10;
    static constexpr int halfPeriodMs = 900;
    static constexpr QRgb colour = AppTheme::errorRed;

    explicit RecordingDot(QWidget* parent = nullptr);
    qreal opacityNow() const;
    bool isPulsing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* _pulse = nullptr;
};
