#include "data/chat_payloads/video_proposal_payload.h"

#include "data/chat_records/payload_reader.h"

namespace {
constexpr qsizetype summaryLength = 60;
}

QString VideoProposalPayloadV1::summaryOf(const QString& script)
{
    if (script.size() <= summaryLength)
        return script;
    QString head = script.left(summaryLength);
    // Never end on half of a surrogate pair.
    if (head.back().isHighSurrogate())
        head.chop(1);
    return head.trimmed() + QChar(0x2026);
}

std::optional<VideoProposalPayloadV1> VideoProposalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> script = r.text("script");
    if (!script)
        return std::nullopt;
    VideoProposalPayloadV1 p;
    p.script = std::move(*script);
    p.durationSec = r.lenientRounded("durationSec", 15);
    p.proposalId = r.text("proposalId", QString());
    const QString summary = r.text("summary", QString()).trimmed();
    p.summary = summary.isEmpty() ? summaryOf(p.script) : summary;
    p.style = r.text("style", p.style);
    p.aspect = r.text("aspect", p.aspect);
    p.quality = r.text("quality", p.quality);
    p.writingStyle = r.text("writingStyle", p.writingStyle);
    p.visualStyle = r.text("visualStyle", p.visualStyle);
    p.narrationText = r.text("narrationText");
    p.covers = r.text("covers", p.script);
    p.scriptIsProse = r.truth("scriptIsProse", false);
    p.scriptWordCount = r.rounded("scriptWordCount").value_or(0);
    p.narration = r.truth("narration", true);
    p.backgroundMusic = r.truth("backgroundMusic", false);
    return p;
}

Json VideoProposalPayloadV1::toJson() const
{
    return PayloadWriter()
        .put("proposalId", proposalId)
        .put("script", script)
        .putOrNull("narrationText", narrationText)
        .put("covers", covers)
        .put("summary", summary)
        .put("style", style)
        .put("durationSec", durationSec)
        .put("aspect", aspect)
        .put("quality", quality)
        .put("writingStyle", writingStyle)
        .put("visualStyle", visualStyle)
        .put("scriptIsProse", scriptIsProse)
        .put("scriptWordCount", scriptWordCount)
        .put("narration", narration)
        .put("backgroundMusic", backgroundMusic)
        .take();
}

VideoProposalPayloadV1 VideoProposalPayloadV1::copyWith(const VideoProposalChanges& changes) const
{
    VideoProposalPayloadV1 copy = *this;
    copy.aspect = changes.aspect.value_or(aspect);
    copy.backgroundMusic = changes.backgroundMusic.value_or(backgroundMusic);
    copy.durationSec = changes.durationSec.value_or(durationSec);
    copy.narration = changes.narration.value_or(narration);
    copy.quality = changes.quality.value_or(quality);
    copy.style = changes.style.value_or(style);
    copy.visualStyle = changes.visualStyle.value_or(visualStyle);
    copy.writingStyle = changes.writingStyle.value_or(writingStyle);
    return copy;
}
