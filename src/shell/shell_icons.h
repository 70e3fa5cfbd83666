#pragma once

#include "ui/kit/kit_icons.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The application's icon assets ("assets/icons/<name>.svg") as they are
// drawn in the shell: the SVG file when the build ships it, else the glyph
// of the outline icon font that stands for it.
namespace shell_icons {

// The glyph for an asset, given by file name ("target.svg") or path
// ("assets/icons/target.svg"); KitIcon::none for an asset without one.
KitIcon glyphFor(const QString& asset);

// Paints the asset tinted with `colour` into `rect`: the SVG when it
// exists, else its glyph. Returns false when neither could be drawn.
bool paint(QPainter& painter, const QRectF& rect, const QString& asset, const QColor& colour);

} // namespace shell_icons
