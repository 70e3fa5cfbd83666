#pragma once

#include "ui/kit/elegant_surface.h"

#include <QString>

#include <optional>

struct SagaReviewFlag;
struct SagaReviewResponse;
struct SagaReviewRow;

// The words the broadcast review shows, kept apart from its widgets.
namespace saga_review_labels {

struct StatusChip {
    QString label;
    ElegantTone tone;
};
// "EXECUTING" Sending, "COMPLETED" Done, "FAILED" Didn't go through,
// "EXPIRED" Held back; nothing for "PENDING" and unknown values.
std::optional<StatusChip> statusChip(const QString& status);
// The heading of a channel's block ("voice" -> "Calls").
QString channelLabel(const QString& channel);
// The first three variables as "name: value" joined by " · ", else the
// drafted text, else empty.
QString rowSubtitle(const SagaReviewRow& row);
// The recipient: the handle, else the name.
QString recipient(const SagaReviewRow& row);
// "Call completed", "Delivered" or the call outcome.
QString resultSummary(const SagaReviewRow& row);
// "12 items ready to send" or "12 items — 1 needs a fix before it can go out".
QString countsLine(const SagaReviewResponse& response);
// "Nothing sent yet" or "3 of 10 sent".
QString progressLine(const SagaReviewResponse& response);
// "" when every item is shown, else how many are not.
QString notShownLine(const SagaReviewResponse& response);
// The big-batch banner's button: "Send 5 calls first".
QString canaryButtonLabel(int count, const QString& unit);
// Its success toast: "Sent the first 5 calls" or "Sent the first 5".
QString canarySentLabel(int count, const QString& unit);

} // namespace saga_review_labels
