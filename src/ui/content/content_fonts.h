#pragma once

#include <QFont>

// Fonts the content components build by pixel size.
namespace ContentFonts {

// The application font at px pixels and the given weight.
inline QFont pixelFont(int px, QFont::Weight weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

} // namespace ContentFonts
