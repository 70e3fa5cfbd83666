#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The logo asset of an outside platform or data provider by its key
// ("twitter", "youtube", "meta_ads", ...), looked up in lower case (keys are
// not trimmed). An absent, empty or unknown key gives `fallback`.
std::optional<QString> providerIconAsset(
    const std::optional<QString>& key, const std::optional<QString>& fallback = std::nullopt);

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
