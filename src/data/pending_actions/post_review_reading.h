#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

// A post waiting for the leader's approval, read once from its record into
// the values its review shows. Each part compares by value, so the review
// rebuilds only the part whose values changed.
struct PostRequestValues {
    QString platform; // as the record writes it, for its colour and glyph
    QString platformName;
    QString headline; // "<requester> is requesting your approval", or "Approval requested"
    QString summary; // the action upper-cased, the campaign and the status, " • " between them
    bool needsReconnect = false; // the account has no credentials to post with
    QString expiresAt;
    bool operator==(const PostRequestValues&) const = default;
};

struct PostPreviewValues {
    QString body; // the text (or caption) of the post
    QList<Json> images;
    QList<Json> videos;
    QList<Json> documents;
    bool isEmpty() const
    {
        return body.isEmpty() && images.isEmpty() && videos.isEmpty() && documents.isEmpty();
    }
    bool operator==(const PostPreviewValues&) const = default;
};

struct PostReviewValues {
    PostRequestValues request;
    PostPreviewValues preview;
    QString status;
    bool processed = false; // approved, declined or expired
    bool postsThroughApi = false; // "Post Now" instead of the manual send
    bool operator==(const PostReviewValues&) const = default;
};

namespace pending_fields {
PostReviewValues readPostReview(const Json& record);
} // namespace pending_fields
