#include "ui/artifact_panel/panel_glyphs.h"

KitIcon PanelGlyphs::forFormat(std::optional<DocumentFormat> format)
{
    if (!format)
        return KitIcon::fileText;
    switch (*format) {
    case DocumentFormat::csv:
        return table;
    case DocumentFormat::xlsx:
        return sheet;
    case DocumentFormat::image:
        return KitIcon::image;
    case DocumentFormat::video:
        return video;
    case DocumentFormat::audio:
        return audio;
    case DocumentFormat::deck:
        return deck;
    case DocumentFormat::magazine:
        return magazine;
    case DocumentFormat::markdown:
    case DocumentFormat::pdf:
    case DocumentFormat::docx:
    case DocumentFormat::pptx:
        return KitIcon::fileText;
    }
    return KitIcon::fileText;
}
