#pragma once

#include <QColor>

// The twelve colour tokens each theme carries; interpolated channel by
// channel while the application switches between light and dark.
struct VeskTokens {
    QColor ground;
    QColor surface;
    QColor raised;
    QColor paper;
    QColor inkPrimary;
    QColor inkSecondary;
    QColor inkTertiary;
    QColor hairline;
    QColor tint;
    QColor accent;
    QColor accentTint;
    QColor accentOn;

    static VeskTokens light();
    static VeskTokens dark();

    // t = 0 gives this value's colours, t = 1 the other's.
    VeskTokens lerp(const VeskTokens& other, double t) const;

    bool operator==(const VeskTokens& other) const;
    bool operator!=(const VeskTokens& other) const { return !(*this == other); }
};

size_t qHash(const VeskTokens& tokens, size_t seed = 0);
