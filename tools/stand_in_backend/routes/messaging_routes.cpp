// Direct messages for every signed-in account: the connected accounts of both
// categories (a Facebook Page, a Facebook user whose Pages are listed, an
// Instagram account linked to the Page, a platform that is not live and a
// WhatsApp number), each account's conversations, their messages (some with
// attachments only) and replies that append to the thread for the life of
// the backend. The Instagram account's conversations come slowly.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QUrl>

#include <memory>

namespace {

std::string messagingAgo(int minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes).toString(Qt::ISODateWithMs).toStdString();
}

struct MessagingStore {
    // Conversations by "<platform>:<page id>", messages by conversation id
    // (newest first, as the server lists them).
    QHash<QString, Json> conversations;
    QHash<QString, Json> messages;
};

Json participant(const std::string& id, const std::string& name)
{
    return Json { { "id", id }, { "name", name } };
}

Json dmMessage(const std::string& id, const Json& from, const char* text, int minutesAgo)
{
    Json m { { "id", id }, { "created_time", messagingAgo(minutesAgo) }, { "from", from } };
    if (text)
        m["message"] = text;
    return m;
}

void seedThread(MessagingStore& store, const QString& key, const Json& own, const std::string& id,
    const std::string& name, int minutesAgo, int unread, const QList<const char*>& lines)
{
    const Json contact = participant("c-" + id, name);
    Json messages = Json::array();
    int age = minutesAgo;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const bool theirs = i % 2 == 0;
        messages.push_back(
            dmMessage(id + "-m" + std::to_string(i), theirs ? contact : own, lines.at(i), age));
        age += 7;
    }
    store.messages.insert(QString::fromStdString(id), messages);
    Json conversation { { "id", id }, { "updated_time", messagingAgo(minutesAgo) },
        { "unread_count", unread }, { "message_count", lines.size() },
        { "participants", { { "data", Json::array({ own, contact }) } } } };
    if (lines.last())
        conversation["snippet"] = lines.last();
    Json& list = store.conversations[key];
    if (!list.is_array())
        list = Json::array();
    list.push_back(conversation);
}

std::shared_ptr<MessagingStore> seedMessaging()
{
    auto store = std::make_shared<MessagingStore>();
    const Json page = participant("fb-77", "Northwind Coffee Roasters");
    const QString fb = QStringLiteral("facebook:fb-77");
    seedThread(*store, fb, page, "fb-t1", "Maya Ortiz", 4, 2,
        { "Hi! Do you roast decaf too?", "We do, a Colombian decaf every Tuesday.",
            "Can I order two bags for Friday?" });
    seedThread(*store, fb, page, "fb-t2", "Leo Brandt", 95, 0,
        { "Thanks for the tour yesterday", "Glad you came by!" });
    seedThread(*store, fb, page, "fb-t3", "Ana Lima", 60 * 30, 0, { "Are you hiring baristas?", nullptr });
    seedThread(*store, fb, page, "fb-t4", "Priya N.", 60 * 24 * 9, 0, { "Loved the latte art class" });

    const Json ig = participant("ig-501", "northwind.coffee");
    const QString igKey = QStringLiteral("instagram:fb-77");
    seedThread(*store, igKey, ig, "ig-t1", "jules.draws", 12, 1,
        { "Can I repost your cup photo?", "Of course, tag us!", "Posted \u2764\ufe0f" });
    seedThread(*store, igKey, ig, "ig-t2", "sam_eats", 60 * 5, 0, { nullptr, "Thanks for the photo!" });

    const Json self = participant("self", "Northwind Coffee");
    const QString wa = QStringLiteral("whatsapp:self");
    seedThread(*store, wa, self, "+4915112345678", "Tom Becker", 2, 3,
        { "Morning! Is the shop open today?", "Yes, 8 to 6.", "Great, I'll pick up my beans at noon" });
    seedThread(*store, wa, self, "+4917600011122", "Carla", 60 * 26, 0, { "Order received, thank you" });
    return store;
}

Json messagingAccounts(const QString& category)
{
    if (category == QLatin1String("WHATSAPP")) {
        return Json::array(
            { Json { { "id", "sm-wa" }, { "platform", "WHATSAPP" }, { "platformUserId", "wa-900" },
                { "displayName", "Northwind WhatsApp" }, { "accountStatus", "ACTIVE" },
                { "metadata",
                    { { "phoneNumbers",
                        Json::array({ Json { { "displayPhoneNumber", "+49 30 1234567" } } }) } } } } });
    }
    return Json::array({
        Json { { "id", "sm-2" }, { "platform", "FACEBOOK" }, { "platformUserId", "fb-77" },
            { "displayName", "Northwind Coffee Roasters" }, { "accountStatus", "ACTIVE" } },
        Json { { "id", "sm-fb-user" }, { "platform", "FACEBOOK" }, { "platformUserId", "fb-user-3" },
            { "displayName", "Sam Rivera" }, { "accountStatus", "ACTIVE" },
            { "metadata", { { "pages", Json::array({ Json { { "id", "fb-77" } } }) } } } },
        Json { { "id", "sm-1" }, { "platform", "INSTAGRAM" }, { "platformUserId", "ig-501" },
            { "username", "northwind.coffee" }, { "displayName", "Northwind Coffee" },
            { "accountStatus", "ACTIVE" }, { "metadata", { { "linkedFacebookPageId", "fb-77" } } } },
        Json { { "id", "sm-x" }, { "platform", "TWITTER" }, { "platformUserId", "x-11" },
            { "displayName", "@northwind" }, { "accountStatus", "ACTIVE" } },
        // Listed on Your Activity, not in the inbox: a LinkedIn page and a
        // TikTok account (a platform outside the offered ones, no status).
        Json { { "id", "sm-li" }, { "platform", "LINKEDIN" }, { "platformUserId", "li-31" },
            { "displayName", "Northwind Coffee Co." }, { "accountStatus", "ACTIVE" } },
        Json { { "id", "sm-tt" }, { "platform", "TIKTOK" }, { "username", "northwind.brews" } },
    });
}

// Empty pieces of a streamed reply only wait the backend's pace each.
constexpr int slowPieces = 100;

StandInReply page(const Json& data)
{
    return StandInReply::json(200, Json { { "success", true }, { "data", { { "data", data } } } });
}

} // namespace

void registerMessagingRoutes(StandInBackend& backend)
{
    auto store = seedMessaging();
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    const auto signedIn = [&backend](auto handler) {
        return [&backend, handler](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            return handler(request);
        };
    };

    // The Northwind accounts are the owner's coffee bar's; another
    // workspace has connected none.
    api.on("GET", QStringLiteral("/sm-accounts/:user"), signedIn([&backend](const StandInRequest& request) {
        const QString category = request.queryValue(QStringLiteral("category"));
        const bool owners
            = StandInBackend::leaderFor(backend.authenticate(request), request) == u"user-owner";
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data", { { "accounts", owners ? messagingAccounts(category) : Json::array() } } } });
    }));
    api.on("GET", QStringLiteral("/social-messaging/conversations"),
        signedIn([store](const StandInRequest& request) {
            const QString platform = request.queryValue(QStringLiteral("platform"));
            const QString key = platform + QLatin1Char(':') + request.queryValue(QStringLiteral("pageId"));
            StandInReply reply = page(store->conversations.value(key, Json::array()));
            if (platform != QLatin1String("instagram"))
                return reply;
            // The Instagram account answers slowly (about two seconds at the
            // default pace), so the inbox merges the others' answers first.
            QList<QByteArray> pieces(slowPieces);
            pieces << reply.body;
            StandInReply slow = StandInReply::stream("application/json", std::move(pieces));
            return slow;
        }));
    api.on(
        "GET", QStringLiteral("/whatsapp/messaging/conversations"), signedIn([store](const StandInRequest&) {
            return page(store->conversations.value(QStringLiteral("whatsapp:self"), Json::array()));
        }));
    for (const QString& prefix :
        { QStringLiteral("/social-messaging"), QStringLiteral("/whatsapp/messaging") }) {
        api.on("GET", prefix + QStringLiteral("/conversations/:id/messages"),
            signedIn([store](const StandInRequest& request) {
                const QString id = request.params.value(QStringLiteral("id"));
                if (!store->messages.contains(id))
                    return StandInReply::error(
                        404, QStringLiteral("not_found"), QStringLiteral("No such conversation"));
                return page(store->messages.value(id));
            }));
        api.on("POST", prefix + QStringLiteral("/conversations/:id/reply"),
            signedIn([store](const StandInRequest& request) {
                const QString id = request.params.value(QStringLiteral("id"));
                if (!store->messages.contains(id))
                    return StandInReply::error(
                        404, QStringLiteral("not_found"), QStringLiteral("No such conversation"));
                const Json body = request.json();
                const std::string text = body.value("message", std::string());
                const std::string own = body.value("igAccountId", body.value("pageId", std::string("self")));
                Json& list = store->messages[id];
                list.insert(list.begin(),
                    dmMessage(id.toStdString() + "-r" + std::to_string(list.size()), participant(own, "You"),
                        text.c_str(), 0));
                for (auto it = store->conversations.begin(); it != store->conversations.end(); ++it) {
                    for (Json& c : *it) {
                        if (c.value("id", std::string()) == id.toStdString()) {
                            c["snippet"] = text;
                            c["updated_time"] = messagingAgo(0);
                        }
                    }
                }
                return StandInReply::json(
                    200, Json { { "success", true }, { "data", { { "messageId", "sent" } } } });
            }));
    }
}
