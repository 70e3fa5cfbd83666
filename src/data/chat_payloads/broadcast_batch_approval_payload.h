#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// One line of a broadcast's per-channel count.
struct BroadcastChannelSummary {
    QString platform;
    qint64 count = 0;

    // Nothing unless `platform`, `count` and `mode` are present (`mode` is
    // checked but not kept).
    static std::optional<BroadcastChannelSummary> fromJson(const Json& json);
};

// One attachment of the previewed item.
struct BroadcastSingleItemMedia {
    QString type; // as sent
    std::optional<QString> url;
    std::optional<QString> thumbnailUrl;

    // Nothing without `type`; `name` is checked but not kept.
    static std::optional<BroadcastSingleItemMedia> fromJson(const Json& json);
};

// The one item of a batch of one, shown instead of the review grid.
struct BroadcastSingleItemPreview {
    QString platform;
    QString text;
    std::optional<QString> targetLabel;
    QList<BroadcastSingleItemMedia> media;

    // Nothing without `platform` or `text`.
    static std::optional<BroadcastSingleItemPreview> fromJson(const Json& json);
};

// The payload of a "broadcast-batch-approval-v1" interrupt. Read only.
struct BroadcastBatchApprovalPayloadV1 {
    QString sagaId;
    QString title;
    QList<BroadcastChannelSummary> channelSummary;
    qint64 totalPosts = 0;
    qint64 flaggedCount = 0;
    QString reviewState; // kept as sent; see the known states below
    std::optional<BroadcastSingleItemPreview> singleItemPreview;

    static constexpr const char* awaitingReview = "AWAITING_REVIEW";
    static constexpr const char* partiallyReleased = "PARTIALLY_RELEASED";
    static constexpr const char* inProgress = "IN_PROGRESS";
    static constexpr const char* completed = "COMPLETED";
    static constexpr const char* abandoned = "ABANDONED";

    // Nothing unless `sagaId`, `title`, `totalPosts` and `reviewState` are
    // present. Numbers keep their integer part.
    static std::optional<BroadcastBatchApprovalPayloadV1> fromJson(const Json& json);

    bool isSingleItem() const { return totalPosts == 1; }
};
