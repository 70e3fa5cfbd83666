#include "ui/kit/overlays/blur_backdrop.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int scaleDown = 4;

// One box pass of radius r along rows (horizontal) or columns, on the
// premultiplied pixels in place; edges repeat the outermost pixel.
void boxPass(QImage& image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype step = horizontal ? 1 : stride;
    QRgb* pixels = reinterpret_cast<QRgb*>(image.bits());
    const int window = 2 * radius + 1;
    // The line with `radius` copies of its end pixels on either side.
    std::vector<QRgb> padded(static_cast<size_t>(length + 2 * radius + 1));
    for (int l = 0; l < lines; ++l) {
        QRgb* first = horizontal ? pixels + l * stride : pixels + l;
        for (int i = 0; i < length; ++i)
            padded[size_t(i + radius)] = first[i * step];
        for (int i = 0; i < radius; ++i) {
            padded[size_t(i)] = first[0];
            padded[size_t(length + radius + i)] = first[(length - 1) * step];
        }
        padded[size_t(length + 2 * radius)] = first[(length - 1) * step];
        int sa = 0, sr = 0, sg = 0, sb = 0;
        for (int i = 0; i < window; ++i) {
            const QRgb p = padded[size_t(i)];
            sa += qAlpha(p);
            sr += qRed(p);
            sg += qGreen(p);
            sb += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            first[i * step] = qRgba(sr / window, sg / window, sb / window, sa / window);
            const QRgb out = padded[size_t(i)];
            const QRgb in = padded[size_t(i + window)];
            sa += int(qAlpha(in)) - int(qAlpha(out));
            sr += int(qRed(in)) - int(qRed(out));
            sg += int(qGreen(in)) - int(qGreen(out));
            sb += int(qBlue(in)) - int(qBlue(out));
        }
    }
}

} // namespace

namespace blur_backdrop {

QImage blurred(const QImage& source, qreal sigma)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || image.isNull())
        return image;
    // Three box passes of width w approximate a Gaussian of sigma when
    // w = sqrt(12 sigma^2 / 3 + 1).
    const int width = int(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0)));
    const int radius = std::max(1, width / 2);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, radius, true);
        boxPass(image, radius, false);
    }
    return image;
}

QImage capture(QWidget* window, qreal sigma, const QWidget* skip)
{
    if (!window || window->width() <= 0 || window->height() <= 0)
        return {};
    const QSize small(
        (window->width() + scaleDown - 1) / scaleDown, (window->height() + scaleDown - 1) / scaleDown);
    QImage image(small, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(1.0 / scaleDown, 1.0 / scaleDown);
        if (!skip || !window->isAncestorOf(skip)) {
            window->render(
                &painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        } else {
            window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            // The window's children in stacking order; the one holding
            // `skip` is drawn child by child without it.
            std::function<void(QWidget*, QPoint)> draw = [&](QWidget* parent, QPoint origin) {
                for (QObject* object : parent->children()) {
                    auto child = qobject_cast<QWidget*>(object);
                    if (!child || child->isWindow() || !child->isVisible() || child == skip)
                        continue;
                    const QPoint at = origin + child->pos();
                    if (child->isAncestorOf(skip))
                        draw(child, at);
                    else
                        child->render(
                            &painter, at, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
                }
            };
            draw(window, QPoint());
        }
    }
    return blurred(image, sigma / scaleDown);
}

} // namespace blur_backdrop
