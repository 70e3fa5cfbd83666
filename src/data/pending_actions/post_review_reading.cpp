#include "data/pending_actions/post_review_reading.h"

#include "data/pending_actions/pending_action_fields.h"

#include <QStringList>

namespace pending_fields {

PostReviewValues readPostReview(const Json& record)
{
    PostReviewValues values;
    values.status = text(record, "status");
    values.processed = isProcessedStatus(values.status);
    values.postsThroughApi = supportsApiPosting(record);

    PostRequestValues& request = values.request;
    request.platform = text(record, "platform");
    request.platformName = platformName(record);
    const QString requester
        = json::find(record, "leaderName") ? text(record, "leaderName") : text(record, "invokingUserId");
    request.headline = requester.isEmpty() ? QStringLiteral("Approval requested")
                                           : requester + QStringLiteral(" is requesting your approval");
    QStringList summary;
    for (const QString& part :
        { text(record, "action").toUpper(), text(record, "campaignName"), values.status }) {
        if (!part.isEmpty())
            summary << part;
    }
    request.summary = summary.join(QStringLiteral(" • "));
    request.needsReconnect = text(record, "reason") == u"no_oauth_credentials";
    request.expiresAt = text(record, "expiresAt");

    PostPreviewValues& preview = values.preview;
    const Json* content = json::find(record, "content");
    QList<Json> media;
    if (content && content->is_object()) {
        preview.body = firstOr(*content, { "text", "caption" });
        media = objectsAt(*content, "media");
        preview.documents = objectsAt(*content, "documents");
    } else if (content) {
        preview.body = text(record, "content");
    }
    for (const Json& item : media) {
        const QString type = text(item, "type");
        if (type == u"IMAGE")
            preview.images << item;
        else if (type == u"VIDEO")
            preview.videos << item;
    }
    return values;
}

} // namespace pending_fields
