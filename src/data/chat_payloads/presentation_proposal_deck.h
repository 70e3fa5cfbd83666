#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class PresentationTheme { light, dark };

template<> struct WireNames<PresentationTheme> {
    static constexpr std::array names = { "light", "dark" };
};

// The deck's aspect ratio; wire values in member order.
enum class PresentationAspectRatio {
    widescreen,
    standard,
    wide,
    vertical,
    portrait,
    square,
    portraitSocial,
    printA4,
    printLetter,
    poster,
};

template<> struct WireNames<PresentationAspectRatio> {
    static constexpr std::array names
        = { "16:9", "4:3", "16:10", "9:16", "3:4", "1:1", "4:5", "A4", "Letter", "2:3" };
};
static_assert(
    WireNames<PresentationAspectRatio>::names.size() == std::size_t(PresentationAspectRatio::poster) + 1);

namespace presentation {
// "dark" in any letter case gives `dark`; anything else `light`.
PresentationTheme themeFromWire(const std::optional<QString>& text);
// Exact wire value; `widescreen` for none or any other text.
PresentationAspectRatio aspectRatioFromWire(const std::optional<QString>& text);
// The label pickers show ("Vertical (9:16)", "Print (A4)", ...).
QString aspectRatioLabel(PresentationAspectRatio ratio);
} // namespace presentation

// A placement a deck can be made for (the presentation card's presets).
struct PlacementPreset {
    QString id;
    QString label;
    QString aspectRatio; // a PresentationAspectRatio wire value
};

// One planned slide; never rejected.
struct PresentationProposalSlideV1 {
    std::optional<QString> heading;
    std::optional<QString> subheading;
    QStringList bullets; // text members only
    // `notes` is checked but not kept.
    static std::optional<PresentationProposalSlideV1> fromJson(const Json& json);
};

// The values a copy of a deck's spec record replaces; unset keeps.
struct PresentationProposalSpecChanges {
    std::optional<PresentationAspectRatio> aspectRatio;
    std::optional<PresentationTheme> theme;
    std::optional<bool> watermark;
};

// A slide deck's spec record: what the deck should contain.
struct PresentationProposalSpecV1 {
    QString title;
    QList<PresentationProposalSlideV1> slides;
    PresentationTheme theme = PresentationTheme::light;
    bool watermark = true; // false only for the JSON false
    PresentationAspectRatio aspectRatio = PresentationAspectRatio::widescreen;
    std::optional<QString> placementPreset;

    // Nothing without `title`.
    static std::optional<PresentationProposalSpecV1> fromJson(const Json& json);
    // title, slides (always written empty: slides are not sent back), theme,
    // watermark, aspectRatio, then placementPreset when set.
    Json toJson() const;

    PresentationProposalSpecV1 copyWith(const PresentationProposalSpecChanges& changes) const;
    // The preset's aspect ratio (read like the wire value) and its id.
    PresentationProposalSpecV1 copyWithPreset(const PlacementPreset& preset) const;
};
