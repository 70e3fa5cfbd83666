#include "data/insights/review.h"

#include "base/lenient_json.h"

namespace {

std::optional<QString> reviewText(const Json& object, std::initializer_list<const char*> keys)
{
    return lenient::text(lenient::firstSet(object, keys));
}

std::optional<QDateTime> reviewDate(const Json& object, std::initializer_list<const char*> keys)
{
    const std::optional<QString> text = reviewText(object, keys);
    return text ? json::parseDateTime(*text) : std::nullopt;
}

void putOptional(Json& out, const char* key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::toStd(*value);
}

void putOptional(Json& out, const char* key, const std::optional<QDateTime>& value)
{
    if (value)
        out[key] = json::toStd(json::dateTimeText(*value));
}

} // namespace

ReviewDraft ReviewDraft::fromJson(const Json& object)
{
    ReviewDraft d;
    d.pendingActionId = reviewText(object, { "pendingActionId", "pending_action_id" }).value_or(QString());
    d.draftReplyText = reviewText(object, { "draftReplyText", "draft_reply_text" }).value_or(QString());
    d.status = reviewText(object, { "status" }).value_or(QStringLiteral("PENDING"));
    d.createdAt = reviewDate(object, { "createdAt", "created_at" });
    return d;
}

Json ReviewDraft::toJson() const
{
    Json out { { "pendingActionId", json::toStd(pendingActionId) },
        { "draftReplyText", json::toStd(draftReplyText) }, { "status", json::toStd(status) } };
    putOptional(out, "createdAt", createdAt);
    return out;
}

Review Review::fromJson(const Json& object)
{
    Review r;
    r.reviewId = reviewText(object, { "reviewId", "review_id" }).value_or(QString());
    r.provider = reviewText(object, { "provider" }).value_or(QString());
    r.vendorAccountId = reviewText(object, { "vendorAccountId", "vendor_account_id" }).value_or(QString());
    r.subjectId = reviewText(object, { "subjectId", "subject_id" }).value_or(QString());
    r.subjectName = reviewText(object, { "subjectName", "subject_name" }).value_or(QString());
    if (const Json* rating = json::find(object, "rating")) {
        if (rating->is_number_integer())
            r.rating = rating->get<qint64>();
        else {
            bool ok = false;
            const qint64 parsed = json::printed(*rating).toLongLong(&ok);
            r.rating = ok ? parsed : 0;
        }
    }
    r.title = reviewText(object, { "title" });
    r.body = reviewText(object, { "body" }).value_or(QString());
    r.authorName = reviewText(object, { "authorName", "author_name" });
    r.vendorCreatedAt = reviewDate(object, { "vendorCreatedAt", "vendor_created_at" });
    r.vendorUpdatedAt = reviewDate(object, { "vendorUpdatedAt", "vendor_updated_at" });
    r.vendorUrl = reviewText(object, { "vendorUrl", "vendor_url" });
    r.surface = reviewText(object, { "surface" });
    r.territory = reviewText(object, { "territory" });
    r.language = reviewText(object, { "language" }).value_or(QStringLiteral("en"));
    r.appVersion = reviewText(object, { "appVersion", "app_version" });
    r.responseText = reviewText(object, { "responseText", "response_text" });
    if (const Json* draft = json::find(object, "draft"); draft && draft->is_object())
        r.draft = ReviewDraft::fromJson(*draft);
    return r;
}

Json Review::toJson() const
{
    Json out { { "reviewId", json::toStd(reviewId) }, { "provider", json::toStd(provider) },
        { "vendorAccountId", json::toStd(vendorAccountId) }, { "subjectId", json::toStd(subjectId) },
        { "subjectName", json::toStd(subjectName) }, { "rating", rating } };
    putOptional(out, "title", title);
    out["body"] = json::toStd(body);
    putOptional(out, "authorName", authorName);
    putOptional(out, "vendorCreatedAt", vendorCreatedAt);
    putOptional(out, "vendorUpdatedAt", vendorUpdatedAt);
    putOptional(out, "vendorUrl", vendorUrl);
    putOptional(out, "surface", surface);
    putOptional(out, "territory", territory);
    out["language"] = json::toStd(language);
    putOptional(out, "appVersion", appVersion);
    putOptional(out, "responseText", responseText);
    if (draft)
        out["draft"] = draft->toJson();
    return out;
}
