#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include "base/provider_icon_assets.h"

#include <optional>

class QPainter;

namespace ProviderIcons {

// Paints the platform's logo tinted with `colour`. The application ships no
// brand artwork, so when the asset cannot be read a neutral monogram is drawn
// instead: the platform's initial in a rounded outline (a globe for keys
// without an entry).
void paint(QPainter& painter, const QRectF& rect, const QString& key, const QColor& colour,
    const std::optional<QString>& fallback = std::nullopt);

// The monogram letters drawn for a key ("X" for twitter/x, "in" for linkedin, ...).
QString monogram(const QString& key);

} // namespace ProviderIcons
