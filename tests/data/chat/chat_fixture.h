#pragma once

// A chat service against a loopback host that stands for the assistant
// host and the general API host at once.

#include "data/chat/chat_service.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/session_terminator.h"
#include "signed_in_session.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

// The signed-in member as the acting-for headers see them.
class FixtureSession : public DefaultSessionTerminator {
public:
    using DefaultSessionTerminator::DefaultSessionTerminator;
    std::optional<QString> userId;
    std::optional<QString> sessionUserId() const override { return userId; }
};

class RecordingRefreshTarget : public ChatEntityRefreshTarget {
public:
    // Each call as its kind and the ids it named ("goals:g1,g2").
    QStringList calls;
    void notifyGoalsChanged(const QStringList& ids) override { record(QStringLiteral("goals"), ids); }
    void notifySourceAdaptersChanged(const QStringList& ids) override
    {
        record(QStringLiteral("sourceAdapters"), ids);
    }
    void notifySubjectsChanged(const QStringList& ids) override { record(QStringLiteral("subjects"), ids); }

private:
    void record(const QString& kind, const QStringList& ids)
    {
        calls << kind + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
};

struct ChatFixture {
    FakeHost host;
    SignedInSession signedIn;
    std::shared_ptr<MemoryPreferencesStore>& prefs = signedIn.prefs;
    std::shared_ptr<FixtureSession> session;
    RecordingRefreshTarget refreshTarget;
    QStringList& debugLines = signedIn.debugLines;

    // Once per test class: the shared client keeps the base address it was
    // initialised with.
    bool start()
    {
        if (!host.start())
            return false;
        signedIn.install(ServiceHosts::allAt(host.url()));
        SignedInSession::initClient();
        session = std::make_shared<FixtureSession>(DioClient::instance());
        DioClient::instance().setSessionTerminator(session);
        ChatService::setEntityRefreshTarget(&refreshTarget);
        storeToken(QStringLiteral("at-1"));
        return true;
    }

    void reset()
    {
        host.clearRoutes();
        host.clearRecord();
        debugLines.clear();
        refreshTarget.calls.clear();
        session->userId.reset();
        prefs->setString(QStringLiteral("lastLeaderId"), QString());
        ChatService::newConversationNotifier().setValue(std::nullopt);
    }

    ~ChatFixture() { ChatService::setEntityRefreshTarget(nullptr); }

    void storeToken(const QString& access) { signedIn.writeTokens(access); }

    bool logged(const QString& prefix) const
    {
        for (const QString& line : debugLines) {
            if (line.startsWith(prefix))
                return true;
        }
        return false;
    }
    int loggedCount(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : debugLines)
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // The next turn (or interrupt reply) is answered with these bytes.
    void serveStream(const QByteArray& body, FakeStreamEnd end = FakeStreamEnd::End,
        FakeStreamMode mode = FakeStreamMode::Chunked, int pieceSize = 0, int delayMs = 0)
    {
        QList<FakeStreamStep> steps = pieceSize > 0 ? FakeSse::pieces(body, pieceSize, delayMs)
                                                    : QList<FakeStreamStep> { { body, 0 } };
        host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps, end, mode));
    }

    // A conversation the general API host returns for GET /conversations/{id}.
    void serveConversation(const QString& id, const Json& messages,
        std::optional<qint64> total = std::nullopt, const Json& extra = Json::object())
    {
        Json conversation = { { "id", json::toStd(id) }, { "title", "Plan" }, { "messages", messages } };
        if (total)
            conversation["totalMessages"] = *total;
        conversation.update(extra);
        host.onJson("GET", "/conversations/:id", 200, Json { { "data", conversation } });
    }
};

// --- Stream text --------------------------------------------------------------------

inline QByteArray line(const Json& event)
{
    return FakeSse::data(event);
}
inline QByteArray done()
{
    return QByteArrayLiteral("data: [DONE]\n\n");
}
inline QByteArray token(const char* text, bool synthesis = true)
{
    return line(
        Json { { "text", text }, { "metadata", { { "type", "llm_token" }, { "isSynthesis", synthesis } } } });
}
inline QByteArray reasoningToken(const char* text)
{
    return line(Json { { "text", text }, { "metadata", { { "type", "reasoning_token" } } } });
}
inline QByteArray meta(const char* conversationId, const char* userMessageId = "")
{
    Json event = { { "type", "meta" }, { "conversationId", conversationId } };
    if (*userMessageId)
        event["userMessageId"] = userMessageId;
    return line(event);
}

// Runs `task` to its end and gives what it threw (QCoro::waitFor itself would
// wait for ever on a task that throws).
template<typename T> std::exception_ptr failureOf(QCoro::Task<T> task)
{
    std::exception_ptr error;
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    return error;
}

// --- Driving the service -----------------------------------------------------------

inline bool send(ChatService& service, const QString& text, ChatSendOptions options = {})
{
    return QCoro::waitFor(service.sendMessage(text, std::move(options)));
}

inline bool waitIdle(ChatService& service, int timeoutMs = 5000)
{
    return fakeWaitFor([&] { return !service.isStreaming() && !service.isSending(); }, timeoutMs);
}

inline const Message* lastWithRole(const QList<Message>& messages, const QString& role)
{
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages.at(i).role() == role)
            return &messages.at(i);
    }
    return nullptr;
}

inline QString dumped(const Json& value)
{
    return QString::fromUtf8(json::dump(value));
}

// Compares two JSON values by their compact text.
#define QCOMPARE_JSON(actual, expected) QCOMPARE(dumped(actual), dumped(Json(expected)))

// A stored message record as the server sends it.
inline Json storedMessage(const char* id, const char* role, const char* content,
    const QDateTime& createdAt = QDateTime::currentDateTimeUtc(), const Json& metadata = Json::object())
{
    Json m = metadata;
    m["role"] = role;
    return Json { { "id", id }, { "content", content },
        { "direction", std::string(role) == "user" ? "OUTBOUND" : "INBOUND" },
        { "createdAt", createdAt.toUTC().toString(Qt::ISODateWithMs).toStdString() }, { "metadata", m } };
}
