#pragma once

#include "ui/kit/kit_style.h"
#include "ui/style/layout_breakpoint.h"

#include <QFont>
#include <QRectF>
#include <QString>

class KitWidget;
class QPainter;
class QPainterPath;
class QWidget;

// Paint helpers shared by kit widgets.
namespace KitPaint {

// The kit's font for `spec` at `context`'s zoom (family from the theme's
// type ramp; monospace specs use the code face with its fallbacks).
QFont font(const QWidget* context, const TextSpec& spec);

// Line height in device pixels of `spec` at `context`.
qreal lineHeight(const QWidget* context, const TextSpec& spec);

// The width a text is measured at for its natural (unwrapped) size.
inline constexpr qreal unboundedWidth = 1e6;

// Word-wrapped plain text laid out at `width`, at most `maxLines` lines
// (0 = unlimited), the last one elided. Line height is spec.lineHeight × size.
QSizeF measureText(
    const QWidget* context, const TextSpec& spec, const QString& text, qreal width, int maxLines = 0);
// Draws what measureText measured, with its top-left at `topLeft`, aligned
// within `width` by `alignment` (Qt::AlignLeft/AlignHCenter/AlignRight).
// Returns the height used.
qreal drawText(QPainter& painter, const QWidget* context, const TextSpec& spec, const QString& text,
    const QPointF& topLeft, qreal width, const QColor& colour, int maxLines = 0,
    Qt::Alignment alignment = Qt::AlignLeft);
// Width of `text` on one line.
qreal textWidth(const QWidget* context, const TextSpec& spec, const QString& text);

QPainterPath roundedRect(const QRectF& rect, qreal radius);

// The state tint of `overlay` at `context` (AppTheme::subtleOverlay of the
// state's opacity); transparent when neither hovered nor pressed.
QColor interactionOverlay(const QWidget* context, bool hovered, bool pressed,
    const InteractionOverlay& overlay = KitOverlay::standard);
// Fills `shape` (or `rect`) with the tint for `widget`'s hovered and pressed
// state; paints nothing when it is neither. Conditions beyond the pointer
// (enabled, clickable, current) stay with the caller.
void stateOverlay(QPainter& painter, const KitWidget* widget, const QPainterPath& shape,
    const InteractionOverlay& overlay = KitOverlay::standard);
void stateOverlay(QPainter& painter, const KitWidget* widget, const QRectF& rect,
    const InteractionOverlay& overlay = KitOverlay::standard);

// A focus ring drawn around `rect` for keyboard focus.
void focusRing(QPainter& painter, const QWidget* context, const QRectF& rect, qreal radius);
// The ring for a widget filled with the accent, on which the accent ring
// would not show: drawn `inset` logical pixels inside `rect` in the ink that
// stands on fills, or in `ink` for a fill the theme lightens (a ticked box
// in the dark theme, whose glyph is in the card's colour).
void focusRingOnFill(QPainter& painter, const QWidget* context, const QRectF& rect, qreal radius,
    qreal inset = 3, const QColor& ink = QColor());
// The widget focusRing() last painted for (KitWidget draws the kit's ring
// around a focused clickable widget whose own paint drew none).
const QWidget* lastFocusRingWidget();
void forgetLastFocusRingWidget();

} // namespace KitPaint
