#include "ui/style/app_theme.h"

#include "base/ahead.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

struct Radii {
    qreal tl = 0, tr = 0, bl = 0, br = 0;
};

// CSS rule: when adjacent radii add up to more than the side, all radii are
// scaled by the same factor.
Radii fittedRadii(const QRectF& rect, Radii r)
{
    r.tl = std::max<qreal>(0, r.tl);
    r.tr = std::max<qreal>(0, r.tr);
    r.bl = std::max<qreal>(0, r.bl);
    r.br = std::max<qreal>(0, r.br);
    qreal f = 1;
    auto limit = [&f](qreal side, qreal sum) {
        if (sum > side && sum > 0)
            f = std::min(f, side / sum);
    };
    limit(rect.width(), r.tl + r.tr);
    limit(rect.width(), r.bl + r.br);
    limit(rect.height(), r.tl + r.bl);
    limit(rect.height(), r.tr + r.br);
    return { r.tl * f, r.tr * f, r.bl * f, r.br * f };
}

QPainterPath roundedPath(const QRectF& rect, Radii radii)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const Radii r = fittedRadii(rect, radii);
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    path.moveTo(x + r.tl, y);
    path.lineTo(x + w - r.tr, y);
    if (r.tr > 0)
        path.arcTo(QRectF(x + w - 2 * r.tr, y, 2 * r.tr, 2 * r.tr), 90, -90);
    path.lineTo(x + w, y + h - r.br);
    if (r.br > 0)
        path.arcTo(QRectF(x + w - 2 * r.br, y + h - 2 * r.br, 2 * r.br, 2 * r.br), 0, -90);
    path.lineTo(x + r.bl, y + h);
    if (r.bl > 0)
        path.arcTo(QRectF(x, y + h - 2 * r.bl, 2 * r.bl, 2 * r.bl), 270, -90);
    path.lineTo(x, y + r.tl);
    if (r.tl > 0)
        path.arcTo(QRectF(x, y, 2 * r.tl, 2 * r.tl), 180, -90);
    path.closeSubpath();
    return path;
}

Radii radiiOf(const BoxDecoration& d)
{
    return { d.radiusTopLeft, d.radiusTopRight, d.radiusBottomLeft, d.radiusBottomRight };
}

// --- Blur ------------------------------------------------------------------

// Box sizes of three successive box blurs that approximate a Gaussian of
// the given sigma (W. Jarosz, "Fast image convolutions").
std::array<int, 3> boxSizes(double sigma)
{
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round(
        (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4));
    std::array<int, 3> sizes {};
    for (int i = 0; i < n; ++i)
        sizes[size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// One box blur pass of radius r down each column: every output pixel is the
// mean of the 2r + 1 pixels around it, pixels outside the image counting as
// zero. All columns at once, row by row, so that memory is read in order and
// the inner loops run as vector code.
void boxBlurColumns(const std::vector<float>& src, std::vector<float>& dst, int w, int h, int r)
{
    const float scale = 1.0f / float(2 * r + 1);
    std::vector<float> acc(size_t(w), 0.0f);
    auto row = [&src, w](int y) { return src.data() + size_t(y) * size_t(w); };
    for (int y = 0; y <= std::min(r, h - 1); ++y) {
        const float* in = row(y);
        for (int x = 0; x < w; ++x)
            acc[size_t(x)] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        float* out = dst.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = acc[size_t(x)] * scale;
        if (y + r + 1 < h) {
            const float* in = row(y + r + 1);
            for (int x = 0; x < w; ++x)
                acc[size_t(x)] += in[x];
        }
        if (y - r >= 0) {
            const float* in = row(y - r);
            for (int x = 0; x < w; ++x)
                acc[size_t(x)] -= in[x];
        }
    }
}

// `src` (w by h) turned over its diagonal into `dst` (h by w), in tiles so
// that both sides are read and written close together.
void transpose(const std::vector<float>& src, std::vector<float>& dst, int w, int h)
{
    constexpr int tile = 32;
    for (int y0 = 0; y0 < h; y0 += tile) {
        for (int x0 = 0; x0 < w; x0 += tile) {
            for (int y = y0; y < std::min(h, y0 + tile); ++y) {
                for (int x = x0; x < std::min(w, x0 + tile); ++x)
                    dst[size_t(x) * size_t(h) + size_t(y)] = src[size_t(y) * size_t(w) + size_t(x)];
            }
        }
    }
}

// `tmp` is the passes' scratch, of alpha's size. Box blurs along the rows
// and along the columns commute, so the three along the rows run first, as
// passes down the columns of the transposed image, and the three down the
// columns after them: every pass is a column pass.
void gaussianBlurAlpha(std::vector<float>& alpha, std::vector<float>& tmp, int w, int h, double sigma)
{
    if (sigma <= 0.0)
        return;
    std::vector<int> radii;
    for (int size : boxSizes(sigma)) {
        if (const int r = (size - 1) / 2; r > 0)
            radii.push_back(r);
    }
    if (radii.empty())
        return;
    tmp.resize(alpha.size());
    // Each step reads one buffer and writes the other, which the next reads.
    std::vector<float>* in = &alpha;
    std::vector<float>* out = &tmp;
    const auto written = [&in, &out] { std::swap(in, out); };
    transpose(*in, *out, w, h);
    written();
    for (int r : radii) {
        boxBlurColumns(*in, *out, h, w, r);
        written();
    }
    transpose(*in, *out, h, w);
    written();
    for (int r : radii) {
        boxBlurColumns(*in, *out, w, h, r);
        written();
    }
    // Two turns and two passes a box: an even count of steps, the last of
    // which wrote alpha.
    Q_ASSERT(in == &alpha);
}

// --- Shadow cache ------------------------------------------------------------

struct ShadowKey {
    qreal width, height;
    qreal tl, tr, bl, br;
    qreal blur;
    QRgb color;
    qreal dpr;
    bool operator==(const ShadowKey&) const = default;
};

size_t qHash(const ShadowKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.width, k.height, k.tl, k.tr, k.bl, k.br, k.blur, k.color, k.dpr);
}

constexpr int shadowBudgetKiB = 12 * 1024;

struct ShadowKeyHash {
    size_t operator()(const ShadowKey& k) const { return qHash(k); }
};

class ShadowCache : public QObject {
public:
    ShadowCache()
    {
        // Kilobytes: a few screens of shadows. Keyed by the exact shape, the
        // cache takes new entries for every box size at every zoom (at a
        // factor that puts boxes between device pixels none are stretched),
        // so that over a long use with zoom changes a larger budget only
        // filled up with shadows of pages long gone.
        _pixmaps.setMaxCost(shadowBudgetKiB);
        connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
            _pixmaps.clear();
            _ahead.clear();
        });
    }

    static ShadowCache& instance()
    {
        static ShadowCache* cache = new ShadowCache;
        return *cache;
    }

    // The blurred shadow of a shape of `size` with `radii`, `margin` logical
    // pixels larger on every side.
    QPixmap pixmap(const QSizeF& size, const Radii& radii, const BoxShadow& shadow, qreal dpr, qreal margin)
    {
        const ShadowKey key = keyOf(size, radii, shadow, dpr);
        if (QPixmap* cached = _pixmaps.object(key))
            return *cached;
        QImage image;
        if (auto ahead = _ahead.find(key); ahead != _ahead.end()) {
            image = ahead->second.result();
            _ahead.erase(ahead);
        } else {
            image = render(size, radii, shadow, dpr, margin);
        }
        QPixmap result = QPixmap::fromImage(std::move(image));
        result.setDevicePixelRatio(dpr);
        const int cost = std::max(1, int(qint64(result.width()) * result.height() * 4 / 1024));
        _pixmaps.insert(key, new QPixmap(result), cost);
        return result;
    }

    // Starts blurring the shadow pixmap() will be asked for on a worker
    // thread, unless it is made or under way.
    void prepare(const QSizeF& size, const Radii& radii, const BoxShadow& shadow, qreal dpr, qreal margin)
    {
        const ShadowKey key = keyOf(size, radii, shadow, dpr);
        if (_pixmaps.contains(key) || _ahead.count(key))
            return;
        // Shadows prepared and never painted (the box moved before its first
        // paint) are dropped rather than kept.
        constexpr size_t kept = 16;
        if (_ahead.size() >= kept)
            _ahead.clear();
        _ahead.emplace(key, runAhead([size, radii, shadow, dpr, margin] {
            return render(size, radii, shadow, dpr, margin);
        }));
    }

public:
    // The blurred shape as text: what names it outside the cache.
    static QString keyText(const QSizeF& size, const Radii& radii, const BoxShadow& shadow, qreal dpr)
    {
        const ShadowKey k = keyOf(size, radii, shadow, dpr);
        return QString::asprintf("%g,%g,%g,%g,%g,%g,%g,%08x,%g", k.width, k.height, k.tl, k.tr, k.bl, k.br,
            k.blur, unsigned(k.color), k.dpr);
    }

private:
    static ShadowKey keyOf(const QSizeF& size, const Radii& radii, const BoxShadow& shadow, qreal dpr)
    {
        return { size.width(), size.height(), radii.tl, radii.tr, radii.bl, radii.br, shadow.blur,
            shadow.color.rgba(), dpr };
    }

    // The shadow's image, in device pixels; safe on any thread.
    static QImage render(
        const QSizeF& size, const Radii& radii, const BoxShadow& shadow, qreal dpr, qreal margin)
    {
        const int w = std::max(1, int(std::ceil((size.width() + 2 * margin) * dpr)));
        const int h = std::max(1, int(std::ceil((size.height() + 2 * margin) * dpr)));
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            p.fillPath(roundedPath(QRectF(QPointF(margin, margin), size), radii), Qt::black);
        }
        // The shape's coverage, blurred in the buffers the last shadow of this
        // thread used: a page paints several shadows at once, and fresh memory
        // costs a page fault per page.
        Buffers& buffers = blurBuffers();
        std::vector<float>& alpha = buffers.alpha;
        alpha.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                alpha[size_t(y) * size_t(w) + size_t(x)] = float(qAlpha(line[x]));
        }
        gaussianBlurAlpha(alpha, buffers.scratch, w, h, shadow.blur / 2.0 * dpr);

        // The shadow's colour at each of its 256 opacities, premultiplied,
        // written over the shape it was blurred from.
        const QColor c = shadow.color;
        const float opacity = float(c.alpha());
        std::array<QRgb, 256> inks {};
        for (int a = 0; a < 256; ++a)
            inks[size_t(a)] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), a));
        for (int y = 0; y < h; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const float* coverageLine = alpha.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                const float coverage = std::clamp(coverageLine[x] / 255.0f, 0.0f, 1.0f);
                line[x] = inks[size_t(int(coverage * opacity + 0.5f))];
            }
        }
        buffers.release();
        return image;
    }

    // The blur's buffers, kept between shadows up to a bound, one pair a
    // thread.
    struct Buffers {
        std::vector<float> alpha;
        std::vector<float> scratch;
        void release()
        {
            constexpr size_t kept = 256 * 1024; // floats: 1 MiB a buffer
            if (alpha.capacity() > kept)
                alpha = {};
            if (scratch.capacity() > kept)
                scratch = {};
        }
    };
    static Buffers& blurBuffers()
    {
        thread_local Buffers buffers;
        return buffers;
    }

    QCache<ShadowKey, QPixmap> _pixmaps;
    // Shadows blurred ahead on a worker, by the key they are drawn for.
    std::unordered_map<ShadowKey, QFuture<QImage>, ShadowKeyHash> _ahead;
};

// How far (device pixels) the blur of gaussianBlurAlpha() carries a pixel.
int blurReach(double sigma)
{
    if (sigma <= 0.0)
        return 0;
    int reach = 0;
    for (int size : boxSizes(sigma))
        reach += std::max(0, (size - 1) / 2);
    return reach;
}

bool isIntegral(qreal v)
{
    return std::abs(v - std::round(v)) < 1e-6;
}

// The nine pieces of a blurred shape cut at its middle column and row
// (corners, one-pixel edges, one-pixel centre), kept per pixmap and cut. A
// middle piece's tile is short: a few more blits a paint, and little memory
// to fill when the first page makes its shadows.
constexpr int stretchTile = 32;
bool stretchShadows = true;

std::array<QPixmap, 9> stretchPieces(const QString& shape, const QPixmap& pixmap, QPoint middle)
{
    // Kilobytes. Kept by the blurred shape, not by the pixmap: the shadow
    // cache may drop a shape's pixmap and blur it again, and pieces kept by
    // the old pixmap would then never be hit again, filling the budget with
    // pieces of pixmaps long gone.
    static auto* cache = new QCache<QString, std::array<QPixmap, 9>>(16 * 1024);
    const QString key = shape + QLatin1Char(':') + QString::number(middle.x()) + QLatin1Char(',')
        + QString::number(middle.y());
    if (auto* cached = cache->object(key))
        return *cached;
    const int xs[4] = { 0, middle.x(), middle.x() + 1, pixmap.width() };
    const int ys[4] = { 0, middle.y(), middle.y() + 1, pixmap.height() };
    auto* pieces = new std::array<QPixmap, 9>;
    // Assembled in device pixels, row by row: a tile's pixel is its band's
    // pixel at the same place modulo the band's size.
    const QImage whole = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const QRect source(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            if (source.isEmpty())
                continue;
            // A middle piece is repeated to a tile of stretchTile pixels
            // along the direction it stretches in.
            const QImage band = whole.copy(source);
            const QSize tile(
                col == 1 ? stretchTile : source.width(), row == 1 ? stretchTile : source.height());
            QImage piece(tile, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < tile.height(); ++y) {
                const QRgb* from = reinterpret_cast<const QRgb*>(band.constScanLine(y % band.height()));
                QRgb* to = reinterpret_cast<QRgb*>(piece.scanLine(y));
                for (int x = 0; x < tile.width(); x += band.width())
                    std::copy_n(from, std::min(band.width(), tile.width() - x), to + x);
            }
            QPixmap result = QPixmap::fromImage(std::move(piece));
            result.setDevicePixelRatio(pixmap.devicePixelRatio());
            (*pieces)[size_t(row * 3 + col)] = result;
        }
    const std::array<QPixmap, 9> result = *pieces;
    qint64 bytes = 0;
    for (const QPixmap& piece : result)
        bytes += qint64(piece.width()) * piece.height() * 4;
    cache->insert(key, pieces, std::max<qint64>(1, bytes / 1024));
    return result;
}

// Device pixels that a box's opaque fill, painted after its shadows, covers
// whole: what is painted there before it never shows. Two bands, one
// between the left and right corners and one between the top and bottom
// ones, a pixel in from the box's antialiased edge.
struct Covered {
    QRect across;
    QRect down;
    bool contains(const QRect& r) const { return across.contains(r) || down.contains(r); }
};

std::optional<Covered> coveredByFill(
    const QPainter& painter, const QRectF& rect, const Radii& radii, const QColor& fill, qreal dpr)
{
    const QTransform& t = painter.worldTransform();
    if (!fill.isValid() || fill.alpha() != 255 || painter.opacity() < 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || t.type() > QTransform::TxTranslate)
        return std::nullopt;
    const Radii r = fittedRadii(rect, radii);
    const QRectF device((rect.topLeft() + QPointF(t.dx(), t.dy())) * dpr, rect.size() * dpr);
    const int left = int(std::ceil(device.left())) + 1;
    const int top = int(std::ceil(device.top())) + 1;
    const int right = int(std::floor(device.right())) - 1; // exclusive
    const int bottom = int(std::floor(device.bottom())) - 1;
    const int corner = int(std::ceil(std::max({ r.tl, r.tr, r.bl, r.br }) * dpr));
    return Covered { QRect(left + corner, top, right - left - 2 * corner, bottom - top),
        QRect(left, top + corner, right - left, bottom - top - 2 * corner) };
}

// A large blurred shape is the blur of a small one with its straight middle
// stretched: beyond the blur's reach from the corners every column (row) of
// the blurred image is the same. Paints `pixmap`, blurred from a shape
// `cut` device pixels narrower and shorter, at the device-pixel position
// `at`, repeating its middle column and row; the result is the blurred
// image of the full shape, without blurring (and caching) one per size.
// Pieces wholly inside `covered` are left out.
void paintStretched(QPainter& painter, const QString& shape, const QPixmap& pixmap, QPoint at, QSize cut,
    QPoint middle, const std::optional<Covered>& covered)
{
    const std::array<QPixmap, 9> pieces = stretchPieces(shape, pixmap, middle);
    const int xs[4] = { 0, middle.x(), middle.x() + 1, pixmap.width() };
    const int ys[4] = { 0, middle.y(), middle.y() + 1, pixmap.height() };
    const qreal dpr = pixmap.devicePixelRatio();
    // Device-pixel span of source band i in the full image.
    auto span = [](const int* edges, int i, int extra, int origin) {
        const int from = origin + edges[i] + (i > 1 ? extra : 0);
        const int to = origin + edges[i + 1] + (i >= 1 ? extra : 0);
        return std::pair { from, to };
    };
    painter.save();
    painter.resetTransform();
    for (int row = 0; row < 3; ++row) {
        const auto [y0, y1] = span(ys, row, cut.height(), at.y());
        for (int col = 0; col < 3; ++col) {
            const QPixmap& piece = pieces[size_t(row * 3 + col)];
            const auto [x0, x1] = span(xs, col, cut.width(), at.x());
            if (piece.isNull() || x1 <= x0 || y1 <= y0)
                continue;
            // Whole pixels only: plain blits of the (tiled) piece.
            for (int y = y0; y < y1; y += piece.height())
                for (int x = x0; x < x1; x += piece.width()) {
                    const QSize part(std::min(piece.width(), x1 - x), std::min(piece.height(), y1 - y));
                    if (covered && covered->contains(QRect(QPoint(x, y), part)))
                        continue;
                    painter.drawPixmap(QPointF(x / dpr, y / dpr), piece, QRectF(QPointF(0, 0), QSizeF(part)));
                }
        }
    }
    painter.restore();
}

// Where and how a shadow of a box is painted: the blurred shape the shadow
// cache is asked for, and, when a long shape's shadow is composed from a
// short one (paintStretched()), how it is cut.
struct ShadowLayout {
    QRectF shape;
    Radii shapeRadii;
    BoxShadow normalized;
    qreal margin = 0;
    QPointF origin;
    // The blurred shape's size: the whole shape, or the short one stretched.
    QSizeF blurred;
    bool stretched = false;
    QPoint at;
    QSize cut;
    QPoint middle;
};

// The layout of `shadow` under a box of `rect` on a device of `dpr`, where
// the painter's transform is `transform`; nothing when nothing is drawn (an
// invisible shadow, an empty shape). Without blur the shape is filled.
std::optional<ShadowLayout> layoutShadow(
    const QRectF& rect, const Radii& radii, const BoxShadow& shadow, qreal dpr, const QTransform& transform)
{
    if (shadow.color.alpha() == 0)
        return std::nullopt;
    ShadowLayout l;
    l.shape = rect.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread)
                  .translated(shadow.offset);
    if (l.shape.width() <= 0 || l.shape.height() <= 0)
        return std::nullopt;
    l.shapeRadii = fittedRadii(l.shape,
        { radii.tl > 0 ? radii.tl + shadow.spread : 0, radii.tr > 0 ? radii.tr + shadow.spread : 0,
            radii.bl > 0 ? radii.bl + shadow.spread : 0, radii.br > 0 ? radii.br + shadow.spread : 0 });
    const qreal blur = std::max<qreal>(0, shadow.blur);
    l.normalized = shadow;
    l.normalized.blur = blur;
    if (blur == 0)
        return l;
    l.margin = std::ceil(1.5 * blur); // three sigmas
    l.origin = l.shape.topLeft() - QPointF(l.margin, l.margin);
    l.blurred = l.shape.size();

    // Stretch a small blurred shape when the pixmap lands on whole device
    // pixels (no resampling) and the shape is long enough to have a middle.
    const QPointF device = (l.origin + QPointF(transform.dx(), transform.dy())) * dpr;
    if (!stretchShadows || transform.type() > QTransform::TxTranslate || !isIntegral(device.x())
        || !isIntegral(device.y()))
        return l;
    const Radii& r = l.shapeRadii;
    const int reach = blurReach(blur / 2.0 * dpr) + 1;
    const qreal left = std::max(r.tl, r.bl), right = std::max(r.tr, r.br);
    const qreal top = std::max(r.tl, r.tr), bottom = std::max(r.bl, r.br);
    // Device pixels of the shape that may go: all but the corners and the
    // blur's reach on either side of the kept middle line.
    const int cutW
        = std::max(0, int(std::floor(l.shape.width() * dpr - (left + right) * dpr - 2 * reach - 2)));
    const int cutH
        = std::max(0, int(std::floor(l.shape.height() * dpr - (top + bottom) * dpr - 2 * reach - 2)));
    if (cutW == 0 && cutH == 0)
        return l;
    const QSizeF small(l.shape.width() - cutW / dpr, l.shape.height() - cutH / dpr);
    const auto deviceSide
        = [&l, dpr](qreal side) { return std::max(1, int(std::ceil((side + 2 * l.margin) * dpr))); };
    if (deviceSide(small.width()) + cutW != deviceSide(l.shape.width())
        || deviceSide(small.height()) + cutH != deviceSide(l.shape.height()))
        return l;
    l.blurred = small;
    l.stretched = true;
    l.at = QPoint(int(std::round(device.x())), int(std::round(device.y())));
    l.cut = QSize(cutW, cutH);
    l.middle = QPoint(
        int(std::ceil((l.margin + left) * dpr)) + reach, int(std::ceil((l.margin + top) * dpr)) + reach);
    return l;
}

// `covered`: what the box's fill, painted over the shadow afterwards, hides.
void paintShadow(QPainter& painter, const QRectF& rect, const Radii& radii, const BoxShadow& shadow,
    qreal dpr, const std::optional<Covered>& covered)
{
    const std::optional<ShadowLayout> l = layoutShadow(rect, radii, shadow, dpr, painter.worldTransform());
    if (!l)
        return;
    if (l->normalized.blur == 0) {
        painter.fillPath(roundedPath(l->shape, l->shapeRadii), shadow.color);
        return;
    }
    const QPixmap pixmap
        = ShadowCache::instance().pixmap(l->blurred, l->shapeRadii, l->normalized, dpr, l->margin);
    if (l->stretched) {
        paintStretched(painter, ShadowCache::keyText(l->blurred, l->shapeRadii, l->normalized, dpr), pixmap,
            l->at, l->cut, l->middle, covered);
        return;
    }
    painter.drawPixmap(QRectF(l->origin, QSizeF(pixmap.width() / dpr, pixmap.height() / dpr)), pixmap,
        QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
}

} // namespace

void setShadowStretching(bool enabled)
{
    stretchShadows = enabled;
}

void prepareDecoration(const QWidget* widget, const QRectF& rect, const BoxDecoration& decoration)
{
    if (rect.isEmpty())
        return;
    const qreal dpr = widget ? widget->devicePixelRatioF() : 1.0;
    const Radii radii = radiiOf(decoration);
    for (const BoxShadow& shadow : decoration.shadows) {
        const std::optional<ShadowLayout> l = layoutShadow(rect, radii, shadow, dpr, QTransform());
        if (l && l->normalized.blur > 0)
            ShadowCache::instance().prepare(l->blurred, l->shapeRadii, l->normalized, dpr, l->margin);
    }
}

QPainterPath decorationPath(const QRectF& rect, const BoxDecoration& decoration)
{
    return roundedPath(rect, radiiOf(decoration));
}

void paintDecoration(QPainter& painter, const QRectF& rect, const BoxDecoration& decoration)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Radii radii = radiiOf(decoration);
    if (!decoration.shadows.isEmpty()) {
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const std::optional<Covered> covered = coveredByFill(painter, rect, radii, decoration.fill, dpr);
        for (const BoxShadow& shadow : decoration.shadows)
            paintShadow(painter, rect, radii, shadow, dpr, covered);
    }

    if (decoration.fill.isValid() && decoration.fill.alpha() > 0)
        painter.fillPath(roundedPath(rect, radii), decoration.fill);

    const qreal bw = decoration.borderWidth;
    if (decoration.border.isValid() && decoration.border.alpha() > 0 && bw > 0) {
        const qreal half = bw / 2;
        const QRectF inner = rect.adjusted(half, half, -half, -half);
        if (!inner.isEmpty()) {
            QPen pen(decoration.border, bw);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(roundedPath(inner,
                { std::max<qreal>(0, radii.tl - half), std::max<qreal>(0, radii.tr - half),
                    std::max<qreal>(0, radii.bl - half), std::max<qreal>(0, radii.br - half) }));
        }
    }
    painter.restore();
}
