#include "notifications/notification_inbox.h"

#include "net/dio_client.h"

#include <stdexcept>

namespace notification_inbox {

const QList<TypeGroup>& typeGroups()
{
    static const QList<TypeGroup> groups {
        { QStringLiteral("content"), QStringLiteral("Content"),
            { QStringLiteral("NEW_TWEET"), QStringLiteral("NEW_NEWS"), QStringLiteral("CONTENT_READY"),
                QStringLiteral("NEW_REEL"), QStringLiteral("NEW_YOUTUBE_VIDEO"),
                QStringLiteral("NEW_FACEBOOK_POST"), QStringLiteral("NEW_INSTAGRAM_POST"),
                QStringLiteral("NEW_REDDIT_POST"), QStringLiteral("NEW_LINKEDIN_POST"),
                QStringLiteral("CONTENT_PROPOSAL_READY"), QStringLiteral("BROADCAST_COMPLETE") } },
        { QStringLiteral("mentions"), QStringLiteral("Mentions"),
            { QStringLiteral("ENGAGEMENT_ALERT"), QStringLiteral("RESPONSE_SUGGESTION") } },
        { QStringLiteral("messages"), QStringLiteral("Messages"),
            { QStringLiteral("INCOMING_DM"), QStringLiteral("NEW_CONVERSATION") } },
        { QStringLiteral("system"), QStringLiteral("System"),
            { QStringLiteral("ONBOARDING"), QStringLiteral("ACCOUNT"),
                QStringLiteral("CONTACT_SPECIAL_DAY") } },
    };
    return groups;
}

std::optional<TypeGroup> group(const QString& key)
{
    for (const TypeGroup& g : typeGroups()) {
        if (g.key == key)
            return g;
    }
    return std::nullopt;
}

std::optional<QString> typeOf(const NotificationModel& notification)
{
    if (!notification.data || !notification.data->is_object())
        return std::nullopt;
    const Json* type = json::find(*notification.data, "notificationType");
    if (!type)
        type = json::find(*notification.data, "type");
    if (!type)
        return std::nullopt;
    const QString text = type->is_string() ? json::toQString(type->get<std::string>()) : json::printed(*type);
    return text.toUpper();
}

QStringList typesOf(const QStringList& groupKeys)
{
    QStringList types;
    for (const QString& key : groupKeys) {
        if (const std::optional<TypeGroup> g = group(key)) {
            for (const QString& type : g->types) {
                if (!types.contains(type))
                    types.append(type);
            }
        }
    }
    return types;
}

bool matches(const NotificationModel& notification, const QStringList& groupKeys)
{
    if (groupKeys.isEmpty())
        return true;
    const std::optional<QString> type = typeOf(notification);
    return type && typesOf(groupKeys).contains(*type);
}

QCoro::Task<QList<NotificationModel>> fetch(DioClient* client, QStringList types)
{
    RequestOptions options;
    options.headers.append({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") });
    if (!types.isEmpty())
        options.query = { { QStringLiteral("types"), types.join(QLatin1Char(',')) } };
    const HttpResponse response = co_await client->get(QStringLiteral("/push-notification"), options);
    const Json& body = response.body();
    if (!body.is_array())
        throw std::runtime_error("the notification list is not a JSON array");
    QList<NotificationModel> out;
    for (const Json& record : body)
        out.append(NotificationModel::fromJson(record));
    co_return out;
}

} // namespace notification_inbox
