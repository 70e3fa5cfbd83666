#pragma once

#include "base/json.h"
#include "data/pending_actions/pending_action_wording.h"

#include <QList>
#include <QString>
#include <QStringList>

// The replies a pending action drafts (an e-mail, a review reply, a direct
// message, a comment, a send to several recipients), each read once from
// its record into the values its review shows. Each part compares by value,
// so the review rebuilds only the part whose values changed.

// The header card: the title, the platform line and the status badge.
struct ReplyHeaderValues {
    QString title;
    QString subtitle;
    QString status;
    bool operator==(const ReplyHeaderValues&) const = default;
};

// "What I am seeing" of a direct message or a comment: shown only when the
// reply is time-sensitive or the assistant gave a reason.
struct ReplySeeingValues {
    bool critical = false; // the "Time-sensitive" chip
    QString reason;
    bool shown() const { return critical || !reason.isEmpty(); }
    bool operator==(const ReplySeeingValues&) const = default;
};

// A reply to a store or marketplace review.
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

// The e-mail's sender card: the sender line, the title and address lines,
// when it arrived, the snippet and the thread's size (each empty when not
// shown).
struct EmailSenderValues {
    QString line;
    QStringList details;
    QString received; // humanized; empty without `receivedAt`
    QString snippet;
    QString thread;
    bool operator==(const EmailSenderValues&) const = default;
};

// The e-mail's "What I am seeing": the reasoning (else `fallback`) and the
// classification and confidence chips.
struct EmailSeeingValues {
    QString reasoning;
    QString fallback;
    QList<PendingChip> chips;
    bool operator==(const EmailSeeingValues&) const = default;
};

// The e-mail's "What I would do next": the reply that went out once it was
// sent, else the editor of the drafted one.
struct EmailNextValues {
    QString sent; // only once processed
    QString sentAt; // "Sent …"; empty without `respondedAt`
    bool showsSent() const { return !sent.isEmpty(); }
    bool operator==(const EmailNextValues&) const = default;
};

struct EmailReplyValues {
    ReplyHeaderValues header;
    EmailSenderValues sender;
    EmailSeeingValues seeing;
    EmailNextValues next;
    bool processed = false;
    bool operator==(const EmailReplyValues&) const = default;
};

// One message of a direct-message thread, as the review lists it.
struct ReplyMessage {
    bool outbound = false; // "You", else "Them"
    QString at; // humanized; may be empty
    QString text;
    bool operator==(const ReplyMessage&) const = default;
};

// Whom a direct message answers and what they said: the thread (messages
// without text left out), else the inbound preview.
struct DmWhoValues {
    QString contact; // empty: "Contact not available"
    QString sendMode; // the mode's label; may be empty
    QList<ReplyMessage> messages;
    QString preview;
    bool operator==(const DmWhoValues&) const = default;
};

struct DmReplyValues {
    ReplyHeaderValues header;
    DmWhoValues who;
    ReplySeeingValues seeing;
    bool templateRule = false; // only a template can go out
    bool processed = false;
    bool operator==(const DmReplyValues&) const = default;
};

// The comment replied to and the post it is on (its text, else its link).
struct CommentValues {
    QString author;
    QString headline;
    QString comment; // the text, else "(no comment text)"
    QString postText;
    QString postUrl;
    bool operator==(const CommentValues&) const = default;
};

struct CommentReplyValues {
    ReplyHeaderValues header;
    CommentValues comment;
    ReplySeeingValues seeing;
    bool processed = false;
    bool operator==(const CommentReplyValues&) const = default;
};

// One recipient of a send to several: `id` empty when the record gives
// none (such a recipient cannot be ticked).
struct RecipientValues {
    QString id;
    QString name;
    QString channel; // upper-cased; may be empty
    QString preview; // the message, else the draft
    bool approved = false; // only the value true counts
    bool operator==(const RecipientValues&) const = default;
};

struct RecipientsValues {
    ReplyHeaderValues header;
    bool fromStrategy = false; // the "From a strategy" chip
    QList<RecipientValues> recipients;
    bool processed = false;
    int approvedCount() const;
    bool operator==(const RecipientsValues&) const = default;
};

namespace pending_fields {
ReviewReplyValues readReviewReply(const Json& record);
EmailReplyValues readEmailReply(const Json& record);
DmReplyValues readDmReply(const Json& record);
CommentReplyValues readCommentReply(const Json& record);
RecipientsValues readRecipients(const Json& record);
} // namespace pending_fields
