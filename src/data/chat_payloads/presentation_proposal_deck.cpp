#include "data/chat_payloads/presentation_proposal_deck.h"

#include "data/chat_records/payload_reader.h"

namespace presentation {

PresentationTheme themeFromWire(const std::optional<QString>& text)
{
    return text && text->toLower() == QLatin1String("dark") ? PresentationTheme::dark
                                                            : PresentationTheme::light;
}

PresentationAspectRatio aspectRatioFromWire(const std::optional<QString>& text)
{
    return fromWire<PresentationAspectRatio>(text).value_or(PresentationAspectRatio::widescreen);
}

QString aspectRatioLabel(PresentationAspectRatio ratio)
{
    switch (ratio) {
    case PresentationAspectRatio::vertical:
        return QStringLiteral("Vertical (9:16)");
    case PresentationAspectRatio::portrait:
        return QStringLiteral("Portrait (3:4)");
    case PresentationAspectRatio::square:
        return QStringLiteral("Square (1:1)");
    case PresentationAspectRatio::portraitSocial:
        return QStringLiteral("Portrait (4:5)");
    case PresentationAspectRatio::printA4:
        return QStringLiteral("Print (A4)");
    case PresentationAspectRatio::printLetter:
        return QStringLiteral("Print (US Letter)");
    case PresentationAspectRatio::poster:
        return QStringLiteral("Portrait (2:3)");
    default:
        return toWire(ratio);
    }
}

} // namespace presentation

std::optional<PresentationProposalSlideV1> PresentationProposalSlideV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    PresentationProposalSlideV1 s;
    s.heading = r.text("heading");
    s.subheading = r.text("subheading");
    s.bullets = r.texts("bullets");
    r.checkText("notes");
    return s;
}

std::optional<PresentationProposalSpecV1> PresentationProposalSpecV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> title = r.text("title");
    if (!title)
        return std::nullopt;
    PresentationProposalSpecV1 s;
    s.title = std::move(*title);
    s.slides = r.records<PresentationProposalSlideV1>("slides", &PresentationProposalSlideV1::fromJson);
    s.theme = presentation::themeFromWire(r.text("theme"));
    const Json* watermark = r.raw("watermark");
    s.watermark = !(watermark && watermark->is_boolean() && !watermark->get<bool>());
    s.aspectRatio = presentation::aspectRatioFromWire(r.text("aspectRatio"));
    s.placementPreset = r.text("placementPreset");
    return s;
}

Json PresentationProposalSpecV1::toJson() const
{
    return PayloadWriter()
        .put("title", title)
        .put("slides", Json::array())
        .put("theme", toWire(theme))
        .put("watermark", watermark)
        .put("aspectRatio", toWire(aspectRatio))
        .putIfSet("placementPreset", placementPreset)
        .take();
}

PresentationProposalSpecV1 PresentationProposalSpecV1::copyWith(
    const PresentationProposalSpecChanges& changes) const
{
    PresentationProposalSpecV1 copy = *this;
    copy.aspectRatio = changes.aspectRatio.value_or(aspectRatio);
    copy.theme = changes.theme.value_or(theme);
    copy.watermark = changes.watermark.value_or(watermark);
    return copy;
}

PresentationProposalSpecV1 PresentationProposalSpecV1::copyWithPreset(const PlacementPreset& preset) const
{
    PresentationProposalSpecV1 copy = *this;
    copy.aspectRatio = presentation::aspectRatioFromWire(preset.aspectRatio);
    copy.placementPreset = preset.id;
    return copy;
}
