#pragma once

#include "data/artifacts/document_format.h"
#include "ui/kit/kit_icons.h"

#include <optional>

// Glyphs of the artifact panel that the kit's icon table does not name
// (code points of the bundled outline icon font).
namespace PanelGlyphs {
inline constexpr KitIcon table = KitIcon(0xE17D);
inline constexpr KitIcon sheet = KitIcon(0xE157);
inline constexpr KitIcon history = KitIcon(0xE1F5);
inline constexpr KitIcon save = KitIcon(0xE14D);
inline constexpr KitIcon edit = KitIcon(0xE1F9);
inline constexpr KitIcon preview = KitIcon(0xE0BA);
inline constexpr KitIcon studio = KitIcon(0xE05F);
inline constexpr KitIcon video = KitIcon(0xE1A5);
inline constexpr KitIcon audio = KitIcon(0xE0F1);
inline constexpr KitIcon deck = KitIcon(0xE4AE);
inline constexpr KitIcon magazine = KitIcon(0xE348);
inline constexpr KitIcon rowInsert = KitIcon(0xE23F);
inline constexpr KitIcon duplicate = KitIcon(0xE3FD);
inline constexpr KitIcon columnInsert = KitIcon(0xE593);
inline constexpr KitIcon rename = KitIcon(0xE265);
inline constexpr KitIcon moveLeft = KitIcon(0xE48F);
inline constexpr KitIcon moveRight = KitIcon(0xE490);
inline constexpr KitIcon paste = KitIcon(0xE3E8);
inline constexpr KitIcon undo = KitIcon(0xE2A1);
inline constexpr KitIcon library = KitIcon(0xE100);
inline constexpr KitIcon grip = KitIcon(0xE0EB);
inline constexpr KitIcon contentsHide = KitIcon(0xE21C);
inline constexpr KitIcon contentsShow = KitIcon(0xE21D);

// The identity glyph of a format (none: the document glyph).
KitIcon forFormat(std::optional<DocumentFormat> format);
} // namespace PanelGlyphs
