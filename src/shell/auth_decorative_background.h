#pragma once

#include "base/ahead.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;
class QRectF;

// The quiet backdrop of the signed-out pages: two soft glows, a dot grid and
// two rotated patches of fine lines, in the light or dark theme's colours.
// It ignores the pointer and does not animate. It is drawn once for its
// size, device and theme into an image that every paint copies from; the
// image for the size a layout first gives it is drawn on a worker thread
// while the rest of the page is laid out.
class AuthDecorativeBackground : public QWidget {
    Q_OBJECT
public:
    explicit AuthDecorativeBackground(QWidget* parent = nullptr);
    ~AuthDecorativeBackground() override;

    // The backdrop's colours in one theme.
    struct Colours {
        QColor glowTop, glowBottom, dots, lines;
        static Colours of(bool dark);
    };

    // Circles of radius 1.2 at x, y = 20, 60, 100, ... inside `size`.
    static void paintDotGrid(QPainter& painter, const QSizeF& size, const QColor& colour);
    // Horizontal 0.8 px lines across `box` at y = 0, 8, 16, ... below its height.
    static void paintFineLines(QPainter& painter, const QRectF& box, const QColor& colour);
    // The whole backdrop for a window of `size` (on any thread).
    static void paintBackdrop(QPainter& painter, const QSizeF& size, const Colours& colours);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the image shows: the size, the device's pixel ratio and the theme.
    struct Key {
        QSize size;
        qreal dpr = 0;
        bool dark = false;
        bool operator==(const Key&) const = default;
    };
    Key currentKey() const;
    static QImage draw(const Key& key, const Colours& colours);

    Key _imageKey;
    QImage _image;
    // The first size's image, under way on a worker.
    Key _aheadKey;
    std::optional<QFuture<QImage>> _ahead;
};
