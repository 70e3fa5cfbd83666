#pragma once

#include "base/json.h"

#include <QString>

// The three short reviews (a deep-dive request, a paused automatic action,
// a generic action), read once from their record into the values they
// show. Compared by value, so the review rebuilds only what changed.
struct BriefReviewValues {
    QString title; // the header's
    QString status;
    bool processed = false;
    QString body; // the deep dive's body, the paused action's summary, the generic action's reason
    QString noticed; // the deep dive's "What I noticed"; may be empty
    QString payloadText; // the generic action's payload as text
    bool operator==(const BriefReviewValues&) const = default;
};

namespace pending_fields {
BriefReviewValues readDeepDive(const Json& record);
BriefReviewValues readAgentInterrupt(const Json& record);
BriefReviewValues readGenericAction(const Json& record);
} // namespace pending_fields
