#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

// The contrast ratio of `ink` laid over `ground` (1 to 21, the way the
// accessibility guidelines measure it): the ink's alpha is blended over the
// ground first, so a faint line over a card is measured as it shows.
inline qreal contrastRatio(const QColor& ink, const QColor& ground)
{
    const qreal a = ink.alphaF();
    const QColor shown = QColor::fromRgbF(ink.redF() * a + ground.redF() * (1 - a),
        ink.greenF() * a + ground.greenF() * (1 - a), ink.blueF() * a + ground.blueF() * (1 - a));
    const auto luminance = [](const QColor& c) {
        const auto channel
            = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal l1 = luminance(shown);
    const qreal l2 = luminance(ground);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}
