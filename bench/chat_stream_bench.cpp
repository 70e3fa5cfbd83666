// The chat engine's hot paths: reading a reply stream and dispatching its
// events, the notifications a long reply causes, and opening a long stored
// conversation. Prints figures only.
#include "base/debug_print.h"
#include "bench_report.h"
#include "config/env_config.h"
#include "data/chat/chat_service.h"
#include "data/chat/chat_stream_reader.h"
#include "data/chat/conversation.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "test_environment.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray sseLine(const Json& event)
{
    return "data: " + json::dump(event) + "\n\n";
}

// A reply as the assistant streams it: reasoning, a few tool steps, then the
// answer, token by token.
QByteArray replyBody(int tokens)
{
    QByteArray body = sseLine(Json { { "type", "meta" }, { "conversationId", "bench-conversation" } });
    for (int i = 0; i < tokens / 5; ++i)
        body += sseLine(
            Json { { "text", "weighing the options " }, { "metadata", { { "type", "reasoning_token" } } } });
    for (int i = 0; i < 20; ++i) {
        const std::string id = QString(QStringLiteral("call-%1").arg(i)).toStdString();
        body += sseLine(Json { { "metadata",
            { { "type", "tool_execution" }, { "toolName", "web_search" }, { "toolCallId", id } } } });
        body += sseLine(Json { { "metadata",
            { { "type", "tool_progress" },
                { "data",
                    { { "stage", "reading" }, { "url", "https://www.example.org/" + id },
                        { "toolCallId", id } } } } } });
        body += sseLine(Json {
            { "metadata", { { "type", "tool_result" }, { "toolCallId", id }, { "durationMs", 120 } } } });
    }
    for (int i = 0; i < tokens; ++i)
        body += sseLine(Json {
            { "text", "word " }, { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } });
    body += "data: [DONE]\n\n";
    return body;
}

Json storedConversation(int count)
{
    Json messages = Json::array();
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-3);
    for (int i = 0; i < count; ++i) {
        const bool user = i % 2 == 0;
        Json metadata = { { "role", user ? "user" : "assistant" } };
        if (!user) {
            metadata["thinkingSegments"] = Json::array(
                { { { "roundIndex", 0 }, { "reasoning", "Looked at the calendar and the open tasks." },
                    { "steps",
                        { { { "type", "tool_execution" }, { "message", "Searching" },
                            { "toolCallId", "t" } } } } } });
            metadata["suggestedPrompts"] = { "Show more", "Plan tomorrow" };
        }
        if (i % 97 == 5)
            metadata = { { "type", "interrupt" },
                { "interruptId", QString(QStringLiteral("int-%1").arg(i)).toStdString() },
                { "interruptStatus", "PENDING" } };
        messages.push_back(
            { { "id", QString(QStringLiteral("m%1").arg(i)).toStdString() }, { "conversationId", "c" },
                { "content", "A message of moderate length that stands for a normal turn of the chat." },
                { "direction", user ? "OUTBOUND" : "INBOUND" },
                { "createdAt", base.addSecs(i).toString(Qt::ISODateWithMs).toStdString() },
                { "updatedAt", base.addSecs(i).toString(Qt::ISODateWithMs).toStdString() },
                { "metadata", metadata } });
    }
    return { { "data",
        { { "id", "c" }, { "title", "Long" }, { "messages", messages }, { "totalMessages", count } } } };
}

template<typename Fn> double bestOf(int runs, Fn&& fn)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    setDebugPrint([](const QString&) {});

    FakeHost host;
    if (!host.start()) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    const QString url = host.url().toString();
    EnvConfig::overrideBaseUrlsForTesting(url, url, url, url);
    auto secure = std::make_shared<MemorySecureStore>();
    SecureStore::setInstance(secure);
    PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
    QCoro::waitFor(secure->write(TokenStore::accessTokenKey, QStringLiteral("bench")));
    QCoro::waitFor(secure->write(TokenStore::expiresAtKey, QString::number(TokenStore::nowMs() + 3'600'000)));
    QCoro::waitFor(DioClient::instance().init());

    // 1. Reading alone: bytes to events.
    const QByteArray body = replyBody(10'000);
    qint64 events = 0;
    const double readMs = bestOf(5, [&] {
        ChatStreamReader reader([&](const ChatStreamEvent&) { ++events; }, {});
        for (qsizetype at = 0; at < body.size(); at += 16 * 1024)
            reader.feed(QByteArrayView(body).sliced(at, std::min<qsizetype>(16 * 1024, body.size() - at)));
    });
    std::printf("stream reading:            %8.1f MB/s  (%.2f MB, %lld events, %.2f ms)\n",
        double(body.size()) / 1e6 / (readMs / 1e3), double(body.size()) / 1e6, events / 5, readMs);

    // 2. The whole turn through the service: reading, dispatch, transcript.
    int notifications = 0;
    const double turnMs = bestOf(3, [&] {
        ChatService service;
        QObject::connect(&service, &ChatService::changed, &service, [&] { ++notifications; });
        notifications = 0;
        host.onReply("POST", "/conversation/respond", FakeReply::stream(200, { { body, 0 } }));
        QCoro::waitFor(service.sendMessage(QStringLiteral("bench")));
        while (service.isStreaming())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });
    std::printf("whole turn: %.2f ms (loopback included)\n", turnMs);
    bench::report("stream parsing + dispatch", double(body.size()) / 1e6 / (turnMs / 1e3), "MB/s",
        bench::targets::streamMBps, bench::Better::higher, 1);
    std::printf("notifications per turn:    %8d       (10,000-token reply)\n", notifications);

    // 3. Opening a stored conversation of 2,000 messages.
    const QByteArray stored = json::dump(storedConversation(2'000));
    const double readNormaliseMs = bestOf(5, [&] {
        const std::optional<Json> parsed = json::parse(stored);
        const Conversation conversation = Conversation::fromJson((*parsed)["data"]);
        const QList<Message> ordered = ChatService::applyBroadcastOrdering(*conversation.messages);
        if (ordered.size() != 2'000)
            std::fprintf(stderr, "unexpected message count %lld\n", qlonglong(ordered.size()));
    });
    std::printf("stored conversation: %.2f MB\n", double(stored.size()) / 1e6);
    bench::report(
        "open 2,000 messages (read + normalise)", readNormaliseMs, "ms", bench::targets::openConversationMs);

    host.onReply("GET", "/conversations/:id", FakeReply::text(200, stored, "application/json"));
    host.onJson("GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
    const double loadMs = bestOf(3, [&] {
        ChatService service;
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c")));
    });
    std::printf(
        "open through the service:  %8.2f ms   (fetch over loopback + read + normalise + run status)\n",
        loadMs);

    EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
    setDebugPrint({});
    return 0;
}
