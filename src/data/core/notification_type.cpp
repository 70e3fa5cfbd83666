#include "data/core/notification_type.h"

#include <QStringList>

namespace notification_type {

namespace {
struct Entry {
    NotificationType type;
    const char* name;
    QStringList wireNames;
};

const QList<Entry>& entries()
{
    static const QList<Entry> table {
        { NotificationType::NEW_TWEET, "NEW_TWEET", { "NEW_TWEET", "TWEET" } },
        { NotificationType::NEW_NEWS, "NEW_NEWS", { "NEW_NEWS", "NEWS" } },
        { NotificationType::CONTENT_READY, "CONTENT_READY", { "CONTENT_READY", "DIGEST_READY" } },
        { NotificationType::RESPONSE_SUGGESTION, "RESPONSE_SUGGESTION", { "RESPONSE_SUGGESTION" } },
        { NotificationType::ONBOARDING, "ONBOARDING", { "ONBOARDING" } },
        { NotificationType::ACCOUNT, "ACCOUNT", { "ACCOUNT" } },
        { NotificationType::NEW_CONVERSATION, "NEW_CONVERSATION", { "NEW_CONVERSATION", "CONVERSATION" } },
        { NotificationType::NEW_REEL, "NEW_REEL", { "NEW_REEL", "REEL" } },
        { NotificationType::NEW_YOUTUBE_VIDEO, "NEW_YOUTUBE_VIDEO", { "NEW_YOUTUBE_VIDEO", "YOUTUBE" } },
        { NotificationType::NEW_FACEBOOK_POST, "NEW_FACEBOOK_POST", { "NEW_FACEBOOK_POST", "FACEBOOK" } },
        { NotificationType::NEW_INSTAGRAM_POST, "NEW_INSTAGRAM_POST", { "NEW_INSTAGRAM_POST", "INSTAGRAM" } },
        { NotificationType::NEW_REDDIT_POST, "NEW_REDDIT_POST", { "NEW_REDDIT_POST", "REDDIT" } },
        { NotificationType::NEW_LINKEDIN_POST, "NEW_LINKEDIN_POST", { "NEW_LINKEDIN_POST", "LINKEDIN" } },
        { NotificationType::PENDING_APPROVAL, "PENDING_APPROVAL",
            { "PENDING_APPROVAL", "PENDING-APPROVAL", "PENDING_APPROVAL_NOTIFICATION" } },
        { NotificationType::CONTENT_PROPOSAL_READY, "CONTENT_PROPOSAL_READY",
            { "CONTENT_PROPOSAL_READY", "CONTENT_PROPOSAL" } },
        { NotificationType::CONTACT_SPECIAL_DAY, "CONTACT_SPECIAL_DAY",
            { "CONTACT_SPECIAL_DAY", "CONTACT_SPECIAL_DAY_REMINDER", "SPECIAL_DAY" } },
        { NotificationType::BROADCAST_COMPLETE, "BROADCAST_COMPLETE",
            { "BROADCAST_COMPLETE", "BROADCAST_COMPLETION" } },
        { NotificationType::ENGAGEMENT_ALERT, "ENGAGEMENT_ALERT", { "ENGAGEMENT_ALERT", "ENGAGEMENT" } },
        { NotificationType::INCOMING_DM, "INCOMING_DM", { "INCOMING_DM", "DM", "DIRECT_MESSAGE" } },
    };
    return table;
}
} // namespace

const QList<NotificationType>& all()
{
    static const QList<NotificationType> members = [] {
        QList<NotificationType> list;
        for (const Entry& e : entries())
            list << e.type;
        return list;
    }();
    return members;
}

QString name(NotificationType type)
{
    for (const Entry& e : entries()) {
        if (e.type == type)
            return QString::fromLatin1(e.name);
    }
    return QStringLiteral("ACCOUNT");
}

QString toString(NotificationType type)
{
    return QStringLiteral("NotificationType.") + name(type);
}

NotificationType fromString(const std::optional<QString>& value)
{
    if (!value)
        return NotificationType::ACCOUNT;
    const QString upper = value->toUpper();
    for (const Entry& e : entries()) {
        if (e.wireNames.contains(upper))
            return e.type;
    }
    return NotificationType::ACCOUNT;
}

} // namespace notification_type
