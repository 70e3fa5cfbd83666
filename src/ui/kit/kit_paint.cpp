#include "ui/kit/kit_paint.h"

#include "ui/kit/elided_line.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QThread>
#include <QWidget>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

QColor KitInk::resolve(const QWidget* context) const
{
    QColor c = role ? role(context) : QColor::fromRgba(fixed);
    if (alpha >= 0)
        c = AppTheme::withAlpha(c, alpha);
    return c;
}

namespace KitPaint {

namespace {

// Fonts, laid-out text and widths are kept between paints: list rows repaint
// the same strings at the same widths on every scroll step. Everything is
// dropped when the theme changes or fonts are registered, because either can
// change which faces the same request resolves to.
struct FontKey {
    qreal size, letterSpacing, zoom;
    int weight;
    bool italic, mono, serif;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.size, k.letterSpacing, k.zoom, k.weight, k.italic, k.mono, k.serif);
}

struct BlockKey {
    QFont font;
    QString text;
    qreal width;
    int maxLines;
    bool operator==(const BlockKey&) const = default;
};

size_t qHash(const BlockKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.text, k.width, k.maxLines);
}

struct WidthKey {
    QFont font;
    QString text;
    bool operator==(const WidthKey&) const = default;
};

size_t qHash(const WidthKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.text);
}

struct LaidLine {
    QString text;
    qreal width = 0;
    // The line shaped once per painter text direction (left-to-right,
    // right-to-left, auto), built on first draw.
    std::array<std::shared_ptr<QTextLayout>, 3> shaped;
};

struct TextBlock {
    QList<LaidLine> lines;
    qreal widest = 0;
};

class TextCache : public QObject {
public:
    static TextCache* forThisThread()
    {
        // Widgets live on the GUI thread; anything else lays out uncached.
        if (!qApp || QThread::currentThread() != qApp->thread())
            return nullptr;
        static TextCache* cache = new TextCache;
        return cache;
    }

    QHash<FontKey, QFont> fonts;
    QCache<BlockKey, TextBlock> blocks { 4096 };
    QHash<WidthKey, qreal> widths;
    // One-line texts by font: their whole advance and their shaped glyphs
    // (a dashboard of a hundred tiles draws about 1,200).
    QCache<WidthKey, LaidLine> lines { 2048 };

private:
    TextCache()
    {
        connect(&ThemeController::instance(), &ThemeController::changed, this, [this] { clear(); });
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::fontDatabaseChanged, this, [this] { clear(); });
    }

    void clear()
    {
        fonts.clear();
        blocks.clear();
        widths.clear();
        lines.clear();
    }
};

QFont buildFont(const QWidget* context, const TextSpec& spec, qreal z)
{
    QFont f = AppTheme::text(context, TextRole::bodyMedium).font;
    if (spec.mono) {
        f.setFamilies({ AppTheme::monoFontFamily(), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New"), QStringLiteral("monospace") });
        f.setStyleHint(QFont::Monospace);
    } else if (spec.serif) {
        f.setFamilies({ AppTheme::serifFontFamily() });
        f.setStyleHint(QFont::Serif);
    }
    f.setPixelSize(qMax(1, int(std::lround(spec.size * z))));
    f.setWeight(QFont::Weight(spec.weight));
    f.setItalic(spec.italic);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spec.letterSpacing * z);
    return f;
}

} // namespace

QFont font(const QWidget* context, const TextSpec& spec)
{
    const qreal z = ZoomScope::factorAt(context);
    TextCache* cache = TextCache::forThisThread();
    if (!cache)
        return buildFont(context, spec, z);
    const FontKey key { spec.size, spec.letterSpacing, z, spec.weight, spec.italic, spec.mono, spec.serif };
    auto it = cache->fonts.constFind(key);
    if (it == cache->fonts.constEnd()) {
        if (cache->fonts.size() > 256)
            cache->fonts.clear();
        it = cache->fonts.insert(key, buildFont(context, spec, z));
    }
    return *it;
}

qreal lineHeight(const QWidget* context, const TextSpec& spec)
{
    return std::ceil(spec.size * ZoomScope::factorAt(context) * spec.lineHeight);
}

namespace {

QList<LaidLine> layoutLines(const QFont& font, const QString& source, qreal width, int maxLines)
{
    QList<LaidLine> lines;
    if (source.isEmpty())
        return lines;
    QString text = source;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QFontMetricsF fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const qreal w = qMax<qreal>(1, width);
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(w);
        const int start = line.textStart();
        const int end = start + line.textLength();
        const bool last = maxLines > 0 && lines.size() == maxLines - 1;
        if (last && end < text.size()) {
            QString rest = text.mid(start);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString elided = fm.elidedText(rest.trimmed(), Qt::ElideRight, w);
            lines.append({ elided, fm.horizontalAdvance(elided), {} });
            break;
        }
        QString part = text.mid(start, end - start);
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
            part.chop(1);
        lines.append({ part, qMin(w, line.naturalTextWidth()), {} });
        if (last)
            break;
    }
    layout.endLayout();
    return lines;
}

TextBlock makeBlock(const QFont& font, const QString& text, qreal width, int maxLines)
{
    TextBlock block;
    block.lines = layoutLines(font, text, width, maxLines);
    for (const auto& l : std::as_const(block.lines))
        block.widest = qMax(block.widest, l.width);
    return block;
}

// The laid-out block of `text`; `scratch` holds it when nothing is cached.
// The pointer stays valid until the next call.
TextBlock* block(const QFont& font, const QString& text, qreal width, int maxLines, TextBlock& scratch)
{
    TextCache* cache = TextCache::forThisThread();
    if (!cache) {
        scratch = makeBlock(font, text, width, maxLines);
        return &scratch;
    }
    BlockKey key { font, text, width, maxLines };
    if (TextBlock* cached = cache->blocks.object(key))
        return cached;
    // A text that stays on one line unwrapped is laid out alike at every
    // width it fits in: the layouts that weigh several widths for a label
    // shape it once, for its natural size.
    if (width < unboundedWidth) {
        if (TextBlock* natural = cache->blocks.object({ font, text, unboundedWidth, maxLines });
            natural && natural->lines.size() == 1 && natural->widest < width)
            return natural;
    }
    auto* made = new TextBlock(makeBlock(font, text, width, maxLines));
    cache->blocks.insert(std::move(key), made); // cost 1: never refused
    return made;
}

// Shapes `line` once as drawText(QPointF, QString) would for `direction`.
const QTextLayout& shapedLine(LaidLine& line, const QFont& font, Qt::LayoutDirection direction)
{
    const size_t slot = qBound(0, int(direction), 2);
    std::shared_ptr<QTextLayout>& shaped = line.shaped[slot];
    if (!shaped) {
        auto layout = std::make_shared<QTextLayout>(line.text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(direction);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine l = layout->createLine();
        if (l.isValid()) {
            l.setLineWidth(std::numeric_limits<int>::max() / 256);
            l.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        shaped = std::move(layout);
    }
    return *shaped;
}

} // namespace

QSizeF measureText(
    const QWidget* context, const TextSpec& spec, const QString& text, qreal width, int maxLines)
{
    if (text.isEmpty())
        return { 0, 0 };
    const QFont f = font(context, spec);
    TextBlock scratch;
    const TextBlock* b = block(f, text, width, maxLines, scratch);
    return { std::ceil(b->widest), b->lines.size() * lineHeight(context, spec) };
}

qreal drawText(QPainter& painter, const QWidget* context, const TextSpec& spec, const QString& text,
    const QPointF& topLeft, qreal width, const QColor& colour, int maxLines, Qt::Alignment alignment)
{
    if (text.isEmpty())
        return 0;
    const QFont f = font(context, spec);
    TextBlock scratch;
    TextBlock* b = block(f, text, width, maxLines, scratch);
    const QFontMetricsF fm(f);
    const qreal lh = lineHeight(context, spec);
    const qreal baselineOffset = (lh - fm.height()) / 2 + fm.ascent();
    painter.save();
    painter.setFont(f);
    painter.setPen(colour);
    const Qt::LayoutDirection direction = painter.layoutDirection();
    qreal y = topLeft.y();
    for (auto& l : b->lines) {
        qreal x = topLeft.x();
        if (alignment & Qt::AlignHCenter)
            x += (width - l.width) / 2;
        else if (alignment & Qt::AlignRight)
            x += width - l.width;
        if (!l.text.isEmpty()) {
            const QTextLayout& shaped = shapedLine(l, f, direction);
            const QTextLine first = shaped.lineAt(0);
            // drawText(QPointF, QString) puts the baseline at the point's y.
            shaped.draw(&painter, QPointF(x, y + baselineOffset - first.ascent()));
        }
        y += lh;
    }
    painter.restore();
    return b->lines.size() * lh;
}

qreal textWidth(const QWidget* context, const TextSpec& spec, const QString& text)
{
    const QFont f = font(context, spec);
    TextCache* cache = TextCache::forThisThread();
    if (!cache)
        return std::ceil(QFontMetricsF(f).horizontalAdvance(text));
    WidthKey key { f, text };
    auto it = cache->widths.constFind(key);
    if (it == cache->widths.constEnd()) {
        if (cache->widths.size() > 4096)
            cache->widths.clear();
        it = cache->widths.insert(std::move(key), std::ceil(QFontMetricsF(f).horizontalAdvance(text)));
    }
    return *it;
}

namespace {

// Text that lays out as one left-to-right run: no control characters or
// line breaks, nothing written right to left and no direction marks.
bool plainLeftToRight(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (c < 0x20 || c == 0x7F || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
        case QChar::DirPDF:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

void drawElidedLine(
    QPainter& painter, const QFont& font, const QRectF& rect, Qt::Alignment alignment, const QString& text)
{
    painter.setFont(font);
    const auto plainly = [&] {
        painter.drawText(
            rect, int(alignment), QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
    };
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    TextCache* cache = TextCache::forThisThread();
    // What the kept line reproduces: one left-to-right line, placed left or
    // centred, at the top or the middle; anything else is drawn as it is.
    const Qt::LayoutDirection direction = painter.layoutDirection(); // Auto on images
    const bool kept = cache && direction != Qt::RightToLeft
        && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter || horizontal == 0)
        && (vertical == Qt::AlignVCenter || vertical == Qt::AlignTop || vertical == 0) && !text.isEmpty()
        && !font.underline() && !font.strikeOut() && !font.overline() && plainLeftToRight(text);
    if (!kept)
        return plainly();
    WidthKey key { font, text };
    LaidLine* line = cache->lines.object(key);
    if (!line) {
        line = new LaidLine { text, QFontMetricsF(font).horizontalAdvance(text), {} };
        cache->lines.insert(std::move(key), line); // cost 1: never refused
    }
    // Too wide: elided, and drawn as it is (each width elides differently).
    if (line->width > rect.width())
        return plainly();
    const QTextLayout& shaped = shapedLine(*line, font, direction);
    const QTextLine first = shaped.lineAt(0);
    // Taller than the rect: drawText would clip it.
    if (first.height() > rect.height())
        return plainly();
    // Placed as drawText(rect, alignment, text) places its one line.
    const qreal x = horizontal == Qt::AlignHCenter ? (rect.width() - first.horizontalAdvance()) / 2 : 0;
    const qreal y = vertical == Qt::AlignVCenter ? (rect.height() - first.height()) / 2 : 0;
    shaped.draw(&painter, rect.topLeft() + QPointF(x, y));
}

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal r = qMin(radius, qMin(rect.width(), rect.height()) / 2);
    if (r <= 0)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, r, r);
    return path;
}

namespace {
const QWidget* g_lastFocusRingWidget = nullptr;
} // namespace

const QWidget* lastFocusRingWidget()
{
    return g_lastFocusRingWidget;
}

void forgetLastFocusRingWidget()
{
    g_lastFocusRingWidget = nullptr;
}

void focusRing(QPainter& painter, const QWidget* context, const QRectF& rect, qreal radius)
{
    g_lastFocusRingWidget = context;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(AppTheme::focusRingInk(context));
    pen.setWidthF(2 * ZoomScope::factorAt(context));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRect(rect.adjusted(1, 1, -1, -1), radius));
    painter.restore();
}

void focusRingOnFill(QPainter& painter, const QWidget* context, const QRectF& rect, qreal radius, qreal inset,
    const QColor& ink)
{
    g_lastFocusRingWidget = context;
    const qreal zoom = ZoomScope::factorAt(context);
    inset *= zoom;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(AppTheme::withAlpha(ink.isValid() ? ink : QColor::fromRgba(AppTheme::inkOnFill), 0.9));
    pen.setWidthF(2 * zoom);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(
        roundedRect(rect.adjusted(inset, inset, -inset, -inset), qMax<qreal>(0, radius - inset)));
    painter.restore();
}

QColor interactionOverlay(
    const QWidget* context, bool hovered, bool pressed, const InteractionOverlay& overlay)
{
    const qreal opacity = overlay.opacity(hovered, pressed);
    if (opacity <= 0)
        return Qt::transparent;
    return AppTheme::subtleOverlay(context, opacity);
}

void stateOverlay(
    QPainter& painter, const KitWidget* widget, const QPainterPath& shape, const InteractionOverlay& overlay)
{
    if (!widget->isHovered() && !widget->isPressed())
        return;
    painter.fillPath(shape, interactionOverlay(widget, widget->isHovered(), widget->isPressed(), overlay));
}

void stateOverlay(
    QPainter& painter, const KitWidget* widget, const QRectF& rect, const InteractionOverlay& overlay)
{
    if (!widget->isHovered() && !widget->isPressed())
        return;
    painter.fillRect(rect, interactionOverlay(widget, widget->isHovered(), widget->isPressed(), overlay));
}

} // namespace KitPaint
