#include "notifications/notification_service.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "logging/file_logger.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "notifications/desktop_notifier.h"
#include "platform/preferences_store.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

using url_utils::pathSegment;

namespace {
const QString kTag = QStringLiteral("[NOTIFICATION] ");

// A payload member: present when it holds a value other than null.
struct Member {
    bool present = false;
    QString text;
    bool nonEmpty() const { return present && !text.isEmpty(); }
};

Member member(const Json& payload, const char* key)
{
    const Json& object = json::asObject(payload);
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return { true, json::printed(*it) };
}

QString query(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString conversationRoute(const Member& conversationId)
{
    return QStringLiteral("/conversation/") + pathSegment(conversationId.text)
        + QStringLiteral("?from=notifications");
}

NotificationRoute to(const QString& location, const QString& marker, const QString& reason)
{
    return { location,
        kTag + marker + QStringLiteral(" Navigating to ") + location + QStringLiteral(" (") + reason
            + QLatin1Char(')') };
}

NotificationRoute toConversation(const Member& conversationId, const QString& reason)
{
    return to(conversationRoute(conversationId), QStringLiteral("💬"), reason);
}

QString feedFor(NotificationType type)
{
    switch (type) {
    case NotificationType::NEW_TWEET:
        return QStringLiteral("/feed/twitter");
    case NotificationType::NEW_NEWS:
        return QStringLiteral("/feed/news");
    case NotificationType::NEW_REEL:
    case NotificationType::NEW_INSTAGRAM_POST:
        return QStringLiteral("/feed/instagram");
    case NotificationType::NEW_YOUTUBE_VIDEO:
        return QStringLiteral("/feed/youtube");
    case NotificationType::NEW_FACEBOOK_POST:
        return QStringLiteral("/feed/facebook");
    case NotificationType::NEW_REDDIT_POST:
        return QStringLiteral("/feed/reddit");
    case NotificationType::NEW_LINKEDIN_POST:
        return QStringLiteral("/feed/linkedin");
    default:
        return {};
    }
}
} // namespace

NotificationService::NotificationService(QObject* parent)
    : QObject(parent)
{ }

NotificationService& NotificationService::instance()
{
    static NotificationService* service = new NotificationService;
    return *service;
}

DioClient& NotificationService::client() const
{
    return _client ? *_client : DioClient::instance();
}

bool NotificationService::isSignedIn() const
{
    if (_signedIn)
        return _signedIn();
    return AuthService::instance().currentUser().has_value();
}

QCoro::Task<> NotificationService::initCritical()
{
    debugPrint(kTag + QStringLiteral("⏭️ initCritical skipped (desktop platform)"));
    co_return;
}

QCoro::Task<> NotificationService::init()
{
    debugPrint(kTag + QStringLiteral("⏭️ init skipped (desktop platform)"));
    co_return;
}

void NotificationService::setRouter(Router* router)
{
    QPointer<Router> guard(router);
    _navigate = [guard](const QString& location) {
        if (guard)
            guard->replace(location);
    };
}

bool NotificationService::keepsLogLine(const QString& line)
{
    static const QStringList markers { QStringLiteral("❌"), QStringLiteral("Error"), QStringLiteral("Failed"),
        QStringLiteral("Cannot navigate"), QStringLiteral("Navigating"), QStringLiteral("🧭"),
        QStringLiteral("🏷️"), QStringLiteral("🆔") };
    for (const QString& marker : markers) {
        if (line.contains(marker))
            return true;
    }
    return false;
}

void NotificationService::_logNotification(const QString& line)
{
    if (keepsLogLine(line))
        runDetached(FileLogger::log(line));
}

QCoro::Task<> NotificationService::markNotificationAsRead(QString id)
{
    if (!isSignedIn())
        co_return;
    try {
        auto request
            = client().put(QStringLiteral("/push-notification/") + pathSegment(id) + QStringLiteral("/read"));
        const HttpResponse response = co_await std::move(request);
        _logNotification(kTag + QStringLiteral("✅ Marked notification as read: ")
            + QString::number(response.statusCode()) + QLatin1Char(' ')
            + QString::fromUtf8(json::dump(response.body())));
    } catch (const std::exception& e) {
        _logNotification(kTag + QStringLiteral("❌ Mark notification as read failed: ") + id
            + QStringLiteral(", Error: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> NotificationService::markAllAsRead()
{
    if (!isSignedIn())
        co_return;
    try {
        auto request = client().put(QStringLiteral("/push-notification/read-all"));
        const HttpResponse response = co_await std::move(request);
        _logNotification(kTag + QStringLiteral("✅ Marked all notifications as read: ")
            + QString::number(response.statusCode()) + QLatin1Char(' ')
            + QString::fromUtf8(json::dump(response.body())));
    } catch (const std::exception& e) {
        _logNotification(
            kTag + QStringLiteral("❌ Mark all notifications as read failed: ") + QString::fromUtf8(e.what()));
    }
}

QList<Json> NotificationService::getFailedNotifications()
{
    try {
        const std::optional<QStringList> stored
            = PreferencesStore::instance().getStringList(QString::fromLatin1(failedNotificationsKey));
        QList<Json> history;
        for (const QString& element : stored.value_or(QStringList())) {
            const std::optional<Json> parsed = json::parse(element);
            if (!parsed || !parsed->is_object())
                throw std::runtime_error("a stored entry is not a JSON object");
            history << *parsed;
        }
        return history;
    } catch (const std::exception& e) {
        _logNotification(kTag + QStringLiteral("⚠️ Failed to retrieve notification failures: ")
            + QString::fromUtf8(e.what()));
    }
    return {};
}

QCoro::Task<> NotificationService::clearFailedNotifications()
{
    try {
        PreferencesStore::instance().remove(QString::fromLatin1(failedNotificationsKey));
        _logNotification(kTag + QStringLiteral("🧹 Cleared failed notifications history"));
    } catch (const std::exception& e) {
        _logNotification(kTag + QStringLiteral("⚠️ Failed to clear notification failures: ")
            + QString::fromUtf8(e.what()));
    }
    co_return;
}

NotificationRoute NotificationService::routeFor(const Json& payload)
{
    const json::Reader reader(payload);
    Member conversationId;
    if (const std::optional<QString> text = reader.optString("conversationId")) // another type throws
        conversationId = { true, *text };
    Member typeMember = member(payload, "notificationType");
    if (!typeMember.present)
        typeMember = member(payload, "type");
    const NotificationType type = notification_type::fromString(
        typeMember.present ? std::optional<QString>(typeMember.text) : std::nullopt);
    const Member pendingActionId = member(payload, "pendingActionId");
    const Member pendingActionIds = member(payload, "pendingActionIds");
    const Member digestId = member(payload, "digestId");
    const Member contentRecordId = member(payload, "contentRecordId");
    const Member sagaId = member(payload, "sagaId");
    const Member connectionId = member(payload, "connectionId");
    const Member newVendorLocationCount = member(payload, "newVendorLocationCount");
    const Member filter = member(payload, "filter");
    const Member platform = member(payload, "platform");
    const Member platformUserId = member(payload, "platformUserId");
    const Member postId = member(payload, "postId");

    switch (type) {
    case NotificationType::NEW_TWEET:
    case NotificationType::NEW_NEWS:
    case NotificationType::NEW_REEL:
    case NotificationType::NEW_INSTAGRAM_POST:
    case NotificationType::NEW_YOUTUBE_VIDEO:
    case NotificationType::NEW_FACEBOOK_POST:
    case NotificationType::NEW_REDDIT_POST:
    case NotificationType::NEW_LINKEDIN_POST:
        if (contentRecordId.nonEmpty())
            return { QStringLiteral("/updates/") + pathSegment(contentRecordId.text), {} };
        if (!conversationId.present)
            return to(feedFor(type), QStringLiteral("📰"), QStringLiteral("feed"));
        return toConversation(conversationId, QStringLiteral("social post"));
    case NotificationType::CONTENT_READY:
        if (digestId.nonEmpty())
            return to(QStringLiteral("/digest/") + pathSegment(digestId.text), QStringLiteral("📋"),
                QStringLiteral("digest"));
        return to(QStringLiteral("/digest/latest"), QStringLiteral("📋"), QStringLiteral("latest digest"));
    case NotificationType::RESPONSE_SUGGESTION:
    case NotificationType::NEW_CONVERSATION:
        if (!conversationId.present)
            return to(QStringLiteral("/chat"), QStringLiteral("💬"), QStringLiteral("chat"));
        return toConversation(conversationId, QStringLiteral("conversation"));
    case NotificationType::ONBOARDING:
        return to(QStringLiteral("/onboarding"), QStringLiteral("🚀"), QStringLiteral("onboarding"));
    case NotificationType::ACCOUNT:
        if (newVendorLocationCount.present && connectionId.nonEmpty())
            return to(QStringLiteral("/vendor-locations/") + pathSegment(connectionId.text),
                QStringLiteral("📍"), QStringLiteral("new vendor locations"));
        if (!conversationId.present)
            return to(QStringLiteral("/notifications"), QStringLiteral("🔔"), QStringLiteral("notifications"));
        return toConversation(conversationId, QStringLiteral("account"));
    case NotificationType::PENDING_APPROVAL:
        if (pendingActionId.nonEmpty())
            return to(QStringLiteral("/pending-action/") + pathSegment(pendingActionId.text),
                QStringLiteral("✋"), QStringLiteral("pending action"));
        if (pendingActionIds.nonEmpty() && pendingActionIds.text != QLatin1String("[]"))
            return to(QStringLiteral("/approvals"), QStringLiteral("✋"), QStringLiteral("approvals"));
        return to(QStringLiteral("/notifications"), QStringLiteral("🔔"), QStringLiteral("notifications"));
    case NotificationType::CONTENT_PROPOSAL_READY:
        if (!conversationId.present)
            return to(QStringLiteral("/notifications"), QStringLiteral("🔔"), QStringLiteral("notifications"));
        return toConversation(conversationId, QStringLiteral("content proposal"));
    case NotificationType::CONTACT_SPECIAL_DAY:
        if (!conversationId.present)
            return to(QStringLiteral("/contacts"), QStringLiteral("🎉"), QStringLiteral("contacts"));
        return toConversation(conversationId, QStringLiteral("special day"));
    case NotificationType::BROADCAST_COMPLETE:
        if (pendingActionId.nonEmpty())
            return to(QStringLiteral("/pending-action/") + pathSegment(pendingActionId.text),
                QStringLiteral("📞"), QStringLiteral("call outcome"));
        if (sagaId.nonEmpty() && !conversationId.present)
            return to(QStringLiteral("/broadcast/saga/") + pathSegment(sagaId.text), QStringLiteral("📣"),
                QStringLiteral("broadcast"));
        if (sagaId.nonEmpty())
            return to(QStringLiteral("/broadcast/saga/") + pathSegment(sagaId.text)
                    + QStringLiteral("?conversationId=") + query(conversationId.text),
                QStringLiteral("📣"), QStringLiteral("broadcast"));
        return to(
            QStringLiteral("/broadcast/activity"), QStringLiteral("📣"), QStringLiteral("broadcast activity"));
    case NotificationType::ENGAGEMENT_ALERT:
        if (pendingActionIds.nonEmpty())
            return to(QStringLiteral("/approvals?vesk=")
                    + query(filter.present ? filter.text : QStringLiteral("engagement")),
                QStringLiteral("✋"), QStringLiteral("engagement approvals"));
        if (pendingActionId.nonEmpty())
            return to(QStringLiteral("/pending-action/") + pathSegment(pendingActionId.text),
                QStringLiteral("✋"), QStringLiteral("pending action"));
        if (platform.present && platformUserId.present) {
            QString location = QStringLiteral("/your-activity/") + pathSegment(platform.text)
                + QLatin1Char('/') + pathSegment(platformUserId.text);
            if (postId.nonEmpty())
                location += QStringLiteral("?post=") + query(postId.text);
            return to(location, QStringLiteral("📈"), QStringLiteral("engagement"));
        }
        return to(QStringLiteral("/your-activity"), QStringLiteral("📈"), QStringLiteral("your activity"));
    case NotificationType::INCOMING_DM:
        return { QStringLiteral("/messaging"),
            kTag + QStringLiteral("💬 Navigating to messaging (incoming DM)") };
    }
    return to(QStringLiteral("/notifications"), QStringLiteral("🔔"), QStringLiteral("notifications"));
}

void NotificationService::_navigateBasedOnNotification(const Json& payload)
{
    _logNotification(kTag + QStringLiteral("🧭 Navigating based on notification"));
    _logNotification(kTag + QStringLiteral("📦 Payload: ") + QString::fromUtf8(json::dump(payload)));
    if (!_navigate) {
        _logNotification(kTag + QStringLiteral("❌ Cannot navigate: no router registered"));
        return;
    }
    Member typeMember = member(payload, "notificationType");
    if (!typeMember.present)
        typeMember = member(payload, "type");
    const NotificationType type = notification_type::fromString(
        typeMember.present ? std::optional<QString>(typeMember.text) : std::nullopt);
    _logNotification(kTag + QStringLiteral("🏷️ Type: ") + notification_type::toString(type));
    for (const char* key :
        { "conversationId", "pendingActionId", "pendingActionIds", "digestId", "sagaId" }) {
        const Member m = member(payload, key);
        if (m.present)
            _logNotification(
                kTag + QStringLiteral("🆔 ") + QLatin1String(key) + QStringLiteral(": ") + m.text);
    }
    const NotificationRoute route = routeFor(payload);
    if (type == NotificationType::CONTENT_READY)
        runDetached(_refreshDigestWidgetData());
    if (!route.logLine.isEmpty())
        _logNotification(route.logLine);
    _navigate(route.location);
    _logNotification(kTag + QStringLiteral("✅ Navigation handling completed"));
}

void NotificationService::_navigateToNotificationsPage()
{
    if (_navigate)
        _navigate(QStringLiteral("/notifications"));
}

QCoro::Task<> NotificationService::_refreshDigestWidgetData()
{
    if (!isSignedIn() || !_refreshDigest)
        co_return;
    try {
        auto refresh = _refreshDigest();
        co_await std::move(refresh);
    } catch (const std::exception& e) {
        _logNotification(
            kTag + QStringLiteral("❌ Failed to refresh digest widget data: ") + QString::fromUtf8(e.what()));
    }
}

// --- Sample payloads.

namespace {
struct Sample {
    const char* type;
    std::vector<std::pair<const char*, const char*>> fields;
};

Sample sampleFor(NotificationType type)
{
    const char* conv = "test-conversation-123";
    switch (type) {
    case NotificationType::NEW_TWEET:
        return { "relevance_alert", { { "conversationId", conv }, { "source", "TWEET" } } };
    case NotificationType::NEW_NEWS:
        return { "relevance_alert", { { "conversationId", conv }, { "source", "NEWS" } } };
    case NotificationType::CONTENT_READY:
        return { "digest_ready", { { "digestId", "test-digest-123" }, { "digestType", "EARLY_MORNING" } } };
    case NotificationType::RESPONSE_SUGGESTION:
        return { "suggestion", {} };
    case NotificationType::ONBOARDING:
        return { "onboarding", {} };
    case NotificationType::ACCOUNT:
        return { "account", {} };
    case NotificationType::NEW_CONVERSATION:
        return { "conversation", { { "conversationId", conv }, { "source", "UNKNOWN" } } };
    case NotificationType::NEW_REEL:
        return { "relevance_alert", { { "conversationId", conv }, { "source", "INSTAGRAM_REEL" } } };
    case NotificationType::NEW_YOUTUBE_VIDEO:
        return { "relevance_alert", { { "conversationId", conv }, { "source", "YOUTUBE" } } };
    case NotificationType::NEW_FACEBOOK_POST:
        return { "relevance_alert", { { "conversationId", conv }, { "source", "FACEBOOK" } } };
    case NotificationType::NEW_INSTAGRAM_POST:
        return { "relevance_alert", { { "conversationId", conv }, { "source", "INSTAGRAM" } } };
    case NotificationType::NEW_REDDIT_POST:
        return { "relevance_alert", { { "conversationId", conv }, { "source", "REDDIT" } } };
    case NotificationType::NEW_LINKEDIN_POST:
        return { "relevance_alert", { { "conversationId", conv }, { "source", "LINKEDIN" } } };
    case NotificationType::PENDING_APPROVAL:
        return { "PENDING_APPROVAL", {} };
    case NotificationType::CONTENT_PROPOSAL_READY:
        return { "content_proposal",
            { { "conversationId", conv }, { "platform", "LINKEDIN" }, { "proposalType", "FRESH" } } };
    case NotificationType::CONTACT_SPECIAL_DAY:
        return { "contact_special_day", {} };
    case NotificationType::BROADCAST_COMPLETE:
        return { "broadcast_completion", {} };
    case NotificationType::ENGAGEMENT_ALERT:
        return { "engagement_alert", {} };
    case NotificationType::INCOMING_DM:
        return { "incoming_dm", {} };
    }
    return { "account", {} };
}
} // namespace

Json NotificationPayloadTester::generatePayload(
    const QString& title, const QString& body, NotificationType type)
{
    const Sample sample = sampleFor(type);
    Json data { { "notificationType", json::toStd(notification_type::name(type)) }, { "type", sample.type },
        { "timestamp", json::toStd(QDateTime::currentDateTime().toString(Qt::ISODateWithMs)) } };
    for (const auto& [key, value] : sample.fields)
        data[key] = value;
    const std::string t = json::toStd(title);
    const std::string b = json::toStd(body);
    return Json { { "notification", { { "title", t }, { "body", b } } }, { "data", data },
        { "apns",
            { { "payload",
                { { "aps",
                      { { "alert", { { "title", t }, { "body", b } } }, { "badge", 1 },
                          { "sound", "default" }, { "content-available", 1 } } },
                    { "data", data } } } } },
        { "android",
            { { "priority", "high" },
                { "notification",
                    { { "channel_id", "high_importance_channel" }, { "priority", "high" },
                        { "default_sound", true }, { "default_vibrate_timings", true } } } } } };
}

void NotificationPayloadTester::simulateNotification(
    const QString& title, const QString& body, NotificationType type)
{
    const Json payload = generatePayload(title, body, type);
    debugPrint(
        QStringLiteral("Simulating notification with payload: ") + QString::fromUtf8(json::dump(payload)));
    const Json local { { "notification", payload["notification"] }, { "data", payload["data"] } };
    DesktopNotifier::show(title, body, QString::fromUtf8(json::dump(local)));
}
