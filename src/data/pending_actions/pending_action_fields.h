#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

// Lenient readers of a pending-action record: the record is held untyped and
// read key by key, so that a missing key or a value of another type never
// fails a page. A value "as text" is "" when missing or null, the string
// itself for a string, else its printed JSON form.
namespace pending_fields {

QString text(const Json& object, const char* key);
// The first of `keys` whose value is not null, as text; a present empty text
// stops the search. Nothing when all are missing or null.
std::optional<QString> firstOf(const Json& object, std::initializer_list<const char*> keys);
// firstOf, or `fallback`.
QString firstOr(const Json& object, std::initializer_list<const char*> keys, const QString& fallback = {});
// The record's `payload` when it is an object, else an empty object.
const Json& payloadOf(const Json& record);
// The member when it is an object, else an empty object.
const Json& objectAt(const Json& object, const char* key);
// A list becomes its elements as text (null as ""), empty ones dropped;
// anything else gives an empty list.
QStringList asStringList(const Json& value);
// The object entries of the member when it is a list, in order.
QList<Json> objectsAt(const Json& object, const char* key);

// "APPROVED", "REJECTED" or "EXPIRED", exactly.
bool isProcessedStatus(const QString& status);
bool isProcessed(const Json& record);
// The action type upper-cased; missing (or not a text) reads "BROADCAST_POST".
QString actionType(const Json& record);

// How the channel can be reached (`platformConfig`).
QString platformName(const Json& record); // platformName, else platform upper-cased, else "Platform"
std::optional<QString> platformWebUrl(const Json& record);
std::optional<QString> platformAppScheme(const Json& record);
bool supportsApiPosting(const Json& record); // only the value true counts

// The review a record gets on the detail page.
enum class ReviewKind {
    recipients,
    commentReply,
    dmReply,
    reviewReply,
    emailReply,
    generic,
    agentInterrupt,
    deepDive,
    decisionDraft,
    adSpendChange,
    budgetShift,
    calendarInvite,
    calendarConflict,
    calendarAction,
    post,
};
ReviewKind reviewKindFor(const Json& record);
// The object entries of the payload's `recipients`.
QList<Json> recipientsOf(const Json& record);

// A direct-message reply on WhatsApp outside the reply window: only a
// template can go out.
bool needsTemplate(const Json& payload);
// The bottom composer is offered: a loaded, pending, single-recipient DM or
// comment reply that is not a template send.
bool composerEligible(const Json& record);
// Who the bottom composer's reply goes to: the channel and the recipient its
// literal-send binding names ("this contact", "this platform", "this
// commenter" when the record has none).
struct ComposerTarget {
    QString channel;
    QString recipient;
    bool operator==(const ComposerTarget&) const = default;
};
ComposerTarget composerTarget(const Json& record);

// What the assistant sees of the page: `id` (the route's), then actionType,
// platform, status and title when the record holds them non-null.
Json screenContextRecord(const QString& routeId, const Json& record);

// The detail page's load answer: the record when the body is an object whose
// `status` is "success" or whose `success` is true (`data` itself when an
// object, else {"data": data}); nothing otherwise.
std::optional<Json> recordFromLoadBody(const Json& body);
// `status` "success" or `success` true.
bool isSuccessEnvelope(const Json& body);

// The record after a redraft answer: `status`, `payload` and `updatedAt`
// taken from `data` where it holds them non-null. Nothing when the answer is
// not a success envelope with an object `data`.
std::optional<Json> mergeRedraft(const Json& record, const Json& answer);

} // namespace pending_fields
