#include "data/chat_payloads/broadcast_batch_approval_payload.h"

#include "data/chat_records/payload_reader.h"

std::optional<BroadcastChannelSummary> BroadcastChannelSummary::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> platform = r.text("platform");
    const std::optional<qint64> count = r.number("count");
    const std::optional<QString> mode = r.text("mode");
    if (!platform || !count || !mode)
        return std::nullopt;
    return BroadcastChannelSummary { std::move(*platform), *count };
}

std::optional<BroadcastSingleItemMedia> BroadcastSingleItemMedia::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> type = r.text("type");
    if (!type)
        return std::nullopt;
    r.checkText("name");
    return BroadcastSingleItemMedia { std::move(*type), r.text("url"), r.text("thumbnailUrl") };
}

std::optional<BroadcastSingleItemPreview> BroadcastSingleItemPreview::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> platform = r.text("platform");
    std::optional<QString> text = r.text("text");
    if (!platform || !text)
        return std::nullopt;
    BroadcastSingleItemPreview p;
    p.platform = std::move(*platform);
    p.text = std::move(*text);
    p.media = r.records<BroadcastSingleItemMedia>("media", &BroadcastSingleItemMedia::fromJson);
    p.targetLabel = r.text("targetLabel");
    return p;
}

std::optional<BroadcastBatchApprovalPayloadV1> BroadcastBatchApprovalPayloadV1::fromJson(const Json& json)
{
    const PayloadReader r(json);
    std::optional<QString> sagaId = r.text("sagaId");
    std::optional<QString> title = r.text("title");
    const std::optional<qint64> totalPosts = r.number("totalPosts");
    std::optional<QString> reviewState = r.text("reviewState");
    if (!sagaId || !title || !totalPosts || !reviewState)
        return std::nullopt;
    BroadcastBatchApprovalPayloadV1 p;
    p.sagaId = std::move(*sagaId);
    p.title = std::move(*title);
    p.totalPosts = *totalPosts;
    p.reviewState = std::move(*reviewState);
    p.channelSummary
        = r.records<BroadcastChannelSummary>("channelSummary", &BroadcastChannelSummary::fromJson);
    p.flaggedCount = r.number("flaggedCount", 0);
    if (const std::optional<Json> preview = r.object("singleItemPreview"))
        p.singleItemPreview = BroadcastSingleItemPreview::fromJson(*preview);
    return p;
}
