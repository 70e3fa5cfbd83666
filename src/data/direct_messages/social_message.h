#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One party of a direct-message conversation, or the sender of a message.
struct SocialParticipant {
    QString id = {}; // "" when the server gave none
    QString name = QStringLiteral("Unknown"); // "name", else "username", else "Unknown"

    // "email" must be text when present (it is not kept); a wrong type throws
    // json::TypeError.
    static SocialParticipant fromJson(const Json& json);
};

// One message of a thread.
struct SocialDMMessage {
    QString id = {};
    std::optional<QString> message = {}; // absent for attachment-only messages
    QString createdTime = {}; // the server's text, "" when absent
    std::optional<SocialParticipant> from = {};
    bool unsupported = false; // only a JSON true sets it

    // "to", when present, must be an object whose "data" is a list of
    // participant objects (not kept). A wrong type throws json::TypeError.
    static SocialDMMessage fromJson(const Json& json);

    // `createdTime` read as ISO-8601; the current local time when it does not parse.
    QDateTime createdAt() const;
};

// One page of a thread's messages, newest first as the server lists them.
struct SocialMessagesResponse {
    QList<SocialDMMessage> data = {};

    // `page` is the object holding "data" (and an optional "paging" whose
    // "cursors"."after" must be text). Throws json::TypeError on wrong types.
    static SocialMessagesResponse fromJson(const Json& page);
};

// One conversation of one account, tagged with what it was fetched for.
struct SocialConversation {
    QString id = {}; // WhatsApp: the contact's phone number
    std::optional<QString> snippet = {};
    std::optional<QString> updatedTime = {};
    qint64 unreadCount = 0;
    QList<SocialParticipant> participants = {};
    QString pageId = {}; // the Facebook Page id; "self" for WhatsApp
    QString platform = {}; // "facebook", "instagram" or "whatsapp"
    std::optional<QString> sourceIgAccountId = {};

    static SocialConversation fromJson(const Json& json, const QString& pageId, const QString& platform,
        const std::optional<QString>& sourceIgAccountId);

    // The party the account talks to: with two participants or more the
    // first whose id is not one of the account's own (page id, Instagram
    // account id), else the first; none without participants.
    std::optional<SocialParticipant> counterpart() const;
    std::optional<QString> recipientId() const;
    QString displayName() const; // "Unknown" without participants
    // `updatedTime` read as ISO-8601; 1 January 2000, 00:00 local time when
    // absent or unreadable, so such conversations sort last.
    QDateTime sortTime() const;

private:
    QSet<QString> ownIds() const;
};

// One page of one account's conversations.
struct SocialConversationsResponse {
    QList<SocialConversation> data = {};

    static SocialConversationsResponse fromJson(const Json& page, const QString& pageId,
        const QString& platform, const std::optional<QString>& sourceIgAccountId);
};

namespace direct_messages {
// The page object of a reply body: its "data" member when that is set, else
// the body itself; none when that is not an object (an empty page).
std::optional<Json> replyPage(const Json& body);
} // namespace direct_messages
