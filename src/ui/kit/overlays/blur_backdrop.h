#pragma once

#include <QImage>

class QWidget;

// The blurred picture of a window that chromed sheets lay under their card.
// The window is rendered at a quarter of its size and blurred there, which
// looks like a Gaussian blur of `sigma` at full size for a fraction of the
// work; the picture is drawn scaled up to the window.
namespace blur_backdrop {

// `skip` (a direct child of the window or of one of its children) is left
// out of the picture: the toast stack, which stays above every sheet.
QImage capture(QWidget* window, qreal sigma, const QWidget* skip = nullptr);

// A Gaussian-like blur (three box passes each way) of a premultiplied image.
QImage blurred(const QImage& image, qreal sigma);

} // namespace blur_backdrop
