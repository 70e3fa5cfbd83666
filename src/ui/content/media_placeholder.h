#pragma once

#include "ui/kit/kit_widget.h"

// The stand-in for a picture that is empty, loading or broken: a box in
// 0xFF8C887F at 12 % with a centred 20-pixel image icon ("No media").
class MediaPlaceholder : public KitWidget {
    Q_OBJECT
public:
    explicit MediaPlaceholder(qreal cornerRadius = 4, QWidget* parent = nullptr);

    // Paints the placeholder into `rect` (shared with the tiles that draw it).
    static void paint(QPainter& painter, const QWidget* context, const QRectF& rect, qreal cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _radius;
};
