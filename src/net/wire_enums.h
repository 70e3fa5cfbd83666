#pragma once

#include "net/wire_enum.h"

// Values the server sends and receives by member name, shared by the chat
// data contract, the contact records and the social update records. A name
// the client does not know reads as nothing (RecordStatus: as `active`).

enum class Status {
    ACTIVE,
    PENDING,
    DELETED,
    DRAFT,
    PUBLISHED,
    SCHEDULED,
    COMPLETED,
    CANCELLED,
    EXPIRED,
    INACTIVE,
    FAILED
};

enum class MessageDirection { INBOUND, OUTBOUND };

enum class MessageType { TEXT, IMAGE, DOCUMENT, AUDIO, VIDEO, LOCATION };

enum class ConversationSource {
    NEW_NEWS,
    NEW_TWEET,
    NEW_LINKEDIN_POST,
    NEW_YOUTUBE_VIDEO,
    NEW_FACEBOOK_POST,
    NEW_INSTAGRAM_POST,
    NEW_REDDIT_POST,
    USER_INITIATED,
    NEW_EVENT,
    CONTENT_PROPOSAL,
    SETUP_SESSION,
    OTHERS
};

enum class ContentType { TEXT, IMAGE, VIDEO, AUDIO, DOCUMENT, LINK, OTHER };

enum class ContentProcessingStatus {
    PENDING,
    RELEVANCE_COMPUTED,
    RELEVANCE_NOTIFIED,
    CONTENT_GENERATED,
    CONTENT_NOTIFIED,
    FEEDBACK_RECEIVED,
    FEEDBACK_REVERTED,
    IRRELEVANT,
    NOTIFICATION_FAILED,
    PROCESSING_FAILED
};

enum class RecordStatus { active, inactive };

template<> struct WireNames<Status> {
    static constexpr std::array names = { "ACTIVE", "PENDING", "DELETED", "DRAFT", "PUBLISHED", "SCHEDULED",
        "COMPLETED", "CANCELLED", "EXPIRED", "INACTIVE", "FAILED" };
};

template<> struct WireNames<MessageDirection> {
    static constexpr std::array names = { "INBOUND", "OUTBOUND" };
};

template<> struct WireNames<MessageType> {
    static constexpr std::array names = { "TEXT", "IMAGE", "DOCUMENT", "AUDIO", "VIDEO", "LOCATION" };
};

template<> struct WireNames<ConversationSource> {
    static constexpr std::array names = { "NEW_NEWS", "NEW_TWEET", "NEW_LINKEDIN_POST", "NEW_YOUTUBE_VIDEO",
        "NEW_FACEBOOK_POST", "NEW_INSTAGRAM_POST", "NEW_REDDIT_POST", "USER_INITIATED", "NEW_EVENT",
        "CONTENT_PROPOSAL", "SETUP_SESSION", "OTHERS" };
};

template<> struct WireNames<ContentType> {
    static constexpr std::array names = { "TEXT", "IMAGE", "VIDEO", "AUDIO", "DOCUMENT", "LINK", "OTHER" };
};

template<> struct WireNames<ContentProcessingStatus> {
    static constexpr std::array names = { "PENDING", "RELEVANCE_COMPUTED", "RELEVANCE_NOTIFIED",
        "CONTENT_GENERATED", "CONTENT_NOTIFIED", "FEEDBACK_RECEIVED", "FEEDBACK_REVERTED", "IRRELEVANT",
        "NOTIFICATION_FAILED", "PROCESSING_FAILED" };
};

template<> struct WireNames<RecordStatus> {
    static constexpr std::array names = { "active", "inactive" };
};

// RecordStatus never reads as nothing: an unknown name is `active`.
inline RecordStatus recordStatusFromWire(const QString& text)
{
    return fromWire(text, RecordStatus::active);
}

// Every member has its name.
static_assert(WireNames<Status>::names.size() == std::size_t(Status::FAILED) + 1);
static_assert(WireNames<MessageDirection>::names.size() == std::size_t(MessageDirection::OUTBOUND) + 1);
static_assert(WireNames<MessageType>::names.size() == std::size_t(MessageType::LOCATION) + 1);
static_assert(WireNames<ConversationSource>::names.size() == std::size_t(ConversationSource::OTHERS) + 1);
static_assert(WireNames<ContentType>::names.size() == std::size_t(ContentType::OTHER) + 1);
static_assert(WireNames<ContentProcessingStatus>::names.size()
    == std::size_t(ContentProcessingStatus::PROCESSING_FAILED) + 1);
static_assert(WireNames<RecordStatus>::names.size() == std::size_t(RecordStatus::inactive) + 1);
