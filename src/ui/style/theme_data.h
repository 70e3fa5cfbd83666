#pragma once

#include "ui/style/vesk_tokens.h"

#include <optional>

// A theme as a subtree sees it: its brightness and, for the two application
// themes, the token set. A widget can install a theme of its own for its
// subtree (AppTheme::setThemeOverride); such a theme may carry no tokens, in
// which case the accessors fall back to their brightness pairs.
struct ThemeData {
    bool dark = false;
    std::optional<VeskTokens> tokens;

    static ThemeData lightTheme();
    static ThemeData darkTheme();

    bool operator==(const ThemeData& o) const { return dark == o.dark && tokens == o.tokens; }
};
