#pragma once

#include <QString>

// The example hex codes the brand colour fields show as hints: texts the
// leader reads, not colours the page paints.
namespace brand_kit_hints {
inline QString colourLine()
{
    return QStringLiteral("Hex codes, e.g. #D97548. Leave blank to skip.");
}
inline QString primary()
{
    return QStringLiteral("#000000");
}
inline QString secondary()
{
    return QStringLiteral("#FFFFFF");
}
inline QString accent()
{
    return QStringLiteral("#D97548");
}
} // namespace brand_kit_hints
