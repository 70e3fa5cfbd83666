#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

// A reply to a store or marketplace review, read once from its record into
// the values its review shows; the values compare by value.
struct ReviewReplyValues {
    QString providerLabel; // the header's platform line
    QString status;
    QString stars; // "★★★★☆", "—" without a rating
    QString subjectName;
    QString author;
    QStringList details; // the surface, the territory and when it was written
    QString body; // the review text, else the star-rating-only line
    QString vendorUrl;
    QString draft; // may be empty
    bool processed = false;
    bool postsThroughApi = false; // approve and reject, else the manual send
    QString orderId; // only a marketplace review's
    QString manualHint;
    bool hasWebLink = false;
    bool operator==(const ReviewReplyValues&) const = default;
};

namespace pending_fields {
ReviewReplyValues readReviewReply(const Json& record);
} // namespace pending_fields
