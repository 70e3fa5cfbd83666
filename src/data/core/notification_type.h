#pragma once

#include <QList>
#include <QString>

#include <optional>

// The kinds of notification payload; the routing picks the page by it.
enum class NotificationType {
    NEW_TWEET,
    NEW_NEWS,
    CONTENT_READY,
    RESPONSE_SUGGESTION,
    ONBOARDING,
    ACCOUNT,
    NEW_CONVERSATION,
    NEW_REEL,
    NEW_YOUTUBE_VIDEO,
    NEW_FACEBOOK_POST,
    NEW_INSTAGRAM_POST,
    NEW_REDDIT_POST,
    NEW_LINKEDIN_POST,
    PENDING_APPROVAL,
    CONTENT_PROPOSAL_READY,
    CONTACT_SPECIAL_DAY,
    BROADCAST_COMPLETE,
    ENGAGEMENT_ALERT,
    INCOMING_DM,
};

namespace notification_type {

// Every member in declaration order.
const QList<NotificationType>& all();

// The member's name ("NEW_TWEET").
QString name(NotificationType type);
// "NotificationType." + name.
QString toString(NotificationType type);

// The member whose accepted wire names hold `value` after upper-casing;
// nothing or an unknown value gives ACCOUNT. Never fails.
NotificationType fromString(const std::optional<QString>& value);

} // namespace notification_type
