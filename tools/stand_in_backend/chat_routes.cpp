// Chat turns (assistant host) and the conversation family (general API
// host): enough for a local build to hold a conversation. Replies echo the
// leader's text, streamed the way the assistant streams them.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

namespace {

using Host = StandInBackend::Host;

struct StoredConversation {
    QString id;
    QString title;
    QString createdAt;
    QString updatedAt;
    QList<Json> messages; // oldest first
};

// Conversations per account, in memory for the life of the backend.
struct ChatStore {
    QHash<QString, QList<StoredConversation>> byAccount;
    int nextId = 1;

    StoredConversation* find(const QString& accountId, const QString& id)
    {
        for (StoredConversation& c : byAccount[accountId]) {
            if (c.id == id)
                return &c;
        }
        return nullptr;
    }
};

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString text(const Json& body, const char* key)
{
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? json::toQString(it->get<std::string>()) : QString();
}

Json message(const QString& id, const QString& conversationId, const QString& role, const QString& content)
{
    const QString at = now();
    return Json { { "id", json::toStd(id) }, { "conversationId", json::toStd(conversationId) },
        { "content", json::toStd(content) }, { "type", "TEXT" },
        { "direction", role == QLatin1String("user") ? "OUTBOUND" : "INBOUND" },
        { "metadata", { { "role", json::toStd(role) } } }, { "status", "ACTIVE" },
        { "createdAt", json::toStd(at) }, { "updatedAt", json::toStd(at) } };
}

Json summary(const StoredConversation& c)
{
    return Json { { "id", json::toStd(c.id) }, { "title", json::toStd(c.title) },
        { "source", "USER_INITIATED" }, { "status", "ACTIVE" }, { "createdAt", json::toStd(c.createdAt) },
        { "updatedAt", json::toStd(c.updatedAt) } };
}

QByteArray event(const Json& value)
{
    return "data: " + json::dump(value) + "\n\n";
}

// The streamed answer to one turn or interrupt reply.
QByteArray streamFor(const QString& conversationId, const QString& userMessageId, const QString& answer)
{
    QByteArray body = event(Json { { "type", "meta" }, { "conversationId", json::toStd(conversationId) },
        { "userMessageId", json::toStd(userMessageId) } });
    body += event(Json { { "metadata", { { "type", "status" }, { "message", "Reading your message" } } } });
    body += event(Json {
        { "text", "The leader wrote a message; " }, { "metadata", { { "type", "reasoning_token" } } } });
    body += event(
        Json { { "text", "answering it plainly." }, { "metadata", { { "type", "reasoning_token" } } } });
    const QStringList words = answer.split(QLatin1Char(' '));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString piece = i + 1 < words.size() ? words[i] + QLatin1Char(' ') : words[i];
        body += event(Json { { "text", json::toStd(piece) },
            { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } });
    }
    body += event(Json { { "metadata",
        { { "type", "suggestedPrompts" },
            { "suggestions", { "Tell me more", "What should I do next?" } } } } });
    body += "data: [DONE]\n\n";
    return body;
}

StandInReply sse(const QByteArray& body)
{
    StandInReply reply;
    reply.status = 200;
    reply.contentType = "text/event-stream";
    reply.body = body;
    return reply;
}

// The owner starts with two earlier conversations, so the conversation list
// of a local build has something to show.
void seedConversations(StandInBackend& backend, ChatStore& store)
{
    const StandInAccount* owner = backend.accounts().byEmail(QStringLiteral("owner@vesk.local"));
    if (!owner)
        return;
    const struct {
        const char* title;
        const char* question;
        const char* answer;
        int hoursAgo;
    } seeds[] = {
        { "Weekly supporter update", "How did the supporter base grow this week?",
            "It grew by 4 % this week, mostly from the town-hall sign-ups.", 3 },
        { "Plan for the site visit", "Draft an agenda for Thursday's site visit.",
            "Here is a three-part agenda: arrival and tour, the team briefing, questions.", 30 },
    };
    QList<StoredConversation>& list = store.byAccount[owner->id];
    for (const auto& seed : seeds) {
        StoredConversation c;
        c.id = QStringLiteral("conv-") + QString::number(store.nextId++);
        c.title = QString::fromUtf8(seed.title);
        const QString at
            = QDateTime::currentDateTimeUtc().addSecs(-3600LL * seed.hoursAgo).toString(Qt::ISODateWithMs);
        c.createdAt = at;
        c.updatedAt = at;
        c.messages << message(QStringLiteral("msg-") + QString::number(store.nextId++), c.id,
            QStringLiteral("user"), QString::fromUtf8(seed.question))
                   << message(QStringLiteral("msg-") + QString::number(store.nextId++), c.id,
                          QStringLiteral("assistant"), QString::fromUtf8(seed.answer));
        list << c;
    }
}

} // namespace

void registerChatRoutes(StandInBackend& backend)
{
    auto store = std::make_shared<ChatStore>();
    seedConversations(backend, *store);

    StandInRouter& ai = backend.router(Host::ai);
    ai.on("POST", QStringLiteral("/conversation/respond"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        const QString accountId = caller.account->id;
        QString conversationId = text(body, "conversationId");
        StoredConversation* conversation = store->find(accountId, conversationId);
        if (!conversation) {
            StoredConversation fresh;
            fresh.id = QStringLiteral("conv-") + QString::number(store->nextId++);
            fresh.title = text(body, "command").left(60);
            if (fresh.title.isEmpty())
                fresh.title = QStringLiteral("New conversation");
            fresh.createdAt = now();
            fresh.updatedAt = fresh.createdAt;
            store->byAccount[accountId].prepend(fresh);
            conversation = &store->byAccount[accountId].first();
            conversationId = conversation->id;
        }
        const bool interruptReply = body.value("isInterruptResponse", false);
        const QString command = text(body, "command");
        const QString userId = QStringLiteral("msg-") + QString::number(store->nextId++);
        if (!interruptReply)
            conversation->messages << message(userId, conversationId, QStringLiteral("user"), command);
        const QString answer = interruptReply ? QStringLiteral("Noted, carrying on with that decision.")
                                              : QStringLiteral("You said: ") + command;
        conversation->messages << message(QStringLiteral("msg-") + QString::number(store->nextId++),
            conversationId, QStringLiteral("assistant"), answer);
        conversation->updatedAt = now();
        return sse(streamFor(conversationId, userId, answer));
    });
    ai.on("GET", QStringLiteral("/conversation/:id/run-status"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200, Json { { "data", { { "active", false } } } });
    });
    ai.on("POST", QStringLiteral("/conversation/stop"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200, Json { { "status", "success" } });
    });

    StandInRouter& api = backend.router(Host::api);
    api.on("GET", QStringLiteral("/conversations"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
        const int askedLimit = request.queryValue(QStringLiteral("limit")).toInt();
        const int limit = qBound(1, askedLimit > 0 ? askedLimit : 20, 100);
        const QString search = request.queryValue(QStringLiteral("search"));
        QList<Json> matching;
        for (const StoredConversation& c : store->byAccount.value(caller.account->id)) {
            if (!search.isEmpty() && !c.title.contains(search, Qt::CaseInsensitive))
                continue;
            // The list carries each conversation's last message, for its preview line.
            Json item = summary(c);
            if (!c.messages.isEmpty())
                item["messages"] = Json::array({ c.messages.last() });
            matching << item;
        }
        Json items = Json::array();
        for (qsizetype i = qsizetype(page - 1) * limit; i < matching.size() && i < qsizetype(page) * limit;
             ++i)
            items.push_back(matching[i]);
        const qsizetype total = matching.size();
        const qsizetype pages = (total + limit - 1) / limit;
        return StandInReply::json(200,
            Json { { "data",
                { { "items", items },
                    { "pagination",
                        { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", pages },
                            { "hasNext", page < pages }, { "hasPrevious", page > 1 } } } } } });
    });
    api.on("GET", QStringLiteral("/conversations/:id"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const StoredConversation* c
            = store->find(caller.account->id, request.params.value(QStringLiteral("id")));
        if (!c)
            return StandInReply::error(
                404, QStringLiteral("not_found"), QStringLiteral("Conversation not found"));
        // Page 1 holds the newest messages, in order.
        const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
        const int askedLimit = request.queryValue(QStringLiteral("limit")).toInt();
        const int limit = qBound(1, askedLimit > 0 ? askedLimit : 50, 200);
        const qsizetype end = c->messages.size() - qsizetype(page - 1) * limit;
        Json messages = Json::array();
        for (qsizetype i = qMax<qsizetype>(0, end - limit); i < end; ++i)
            messages.push_back(c->messages[i]);
        Json data = summary(*c);
        data["messages"] = messages;
        data["totalMessages"] = c->messages.size();
        data["page"] = page;
        data["limit"] = limit;
        return StandInReply::json(200, Json { { "data", data } });
    });
    api.on("POST", QStringLiteral("/conversations/:id/messages/:messageId/truncate"),
        [&backend, store](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            StoredConversation* c
                = store->find(caller.account->id, request.params.value(QStringLiteral("id")));
            if (!c)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("Conversation not found"));
            const std::string messageId = json::toStd(request.params.value(QStringLiteral("messageId")));
            for (qsizetype i = 0; i < c->messages.size(); ++i) {
                if (c->messages[i].value("id", std::string()) != messageId)
                    continue;
                const Json boundary = c->messages[i]["createdAt"];
                const qsizetype cut = c->messages.size() - i;
                c->messages.resize(i);
                return StandInReply::json(200,
                    Json { { "data", { { "truncatedCount", cut }, { "boundaryCreatedAt", boundary } } } });
            }
            return StandInReply::error(
                404, QStringLiteral("not_found"), QStringLiteral("That message is not here"));
        });
    api.on("DELETE", QStringLiteral("/conversations/:id"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        QList<StoredConversation>& list = store->byAccount[caller.account->id];
        const QString id = request.params.value(QStringLiteral("id"));
        list.removeIf([&](const StoredConversation& c) { return c.id == id; });
        return StandInReply::json(200, Json { { "status", "success" } });
    });
    api.on("GET", QStringLiteral("/conversations/:id/artifacts"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200, Json { { "artifacts", Json::array() } });
    });
}
