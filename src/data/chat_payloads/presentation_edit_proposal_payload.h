#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QString>

#include <optional>

// What an edit does to a deck. Slide positions count from 0.
enum class PresentationEditOperation { add, replace, remove, reorder };

template<> struct WireNames<PresentationEditOperation> {
    static constexpr std::array names = { "add", "replace", "remove", "reorder" };
};

// A short description of one slide before or after an edit.
struct SlideContentSummaryV1 {
    std::optional<QString> heading;

    // Always a record; `subheading` (text) and `bulletCount` (number) are
    // checked but not kept.
    static SlideContentSummaryV1 fromJson(const Json& json);
};

// The payload of a "presentation-edit-proposal-v1" interrupt: one change to
// a deck that is already an artifact.
struct PresentationEditProposalPayloadV1 {
    QString artifactId;
    PresentationEditOperation operation = PresentationEditOperation::add;
    std::optional<qint64> slideIndex;
    std::optional<qint64> toIndex;
    std::optional<SlideContentSummaryV1> after;
    std::optional<SlideContentSummaryV1> before;
    QString proposalIndexId;
    std::optional<QString> summary;
    std::optional<QString> reasoning;

    // Nothing when `artifactId`, `proposalIndexId` or `operation` is missing
    // or the operation is unknown. Indices keep their integer part.
    static std::optional<PresentationEditProposalPayloadV1> fromJson(const Json& json);
    // Exactly artifactId, operation, slideIndex, toIndex; absent indices as null.
    Json toJson() const;
};
