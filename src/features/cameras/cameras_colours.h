#pragma once

#include <QRgb>

// The camera environment's own colour: the dark frame a stage tile sits in on
// the full layout, the same in both themes (a picture frame, not a surface).
namespace cameras_colours {

inline constexpr QRgb stageFrame = 0xFF141414;

} // namespace cameras_colours
