// The chat engine's hot paths: reading a reply stream and dispatching its
// events, the CPU time each streamed token costs (the reply fed one event
// per read, as a server sends it) through the engine alone and through the
// engine and the markdown widget, the notifications a long reply causes,
// and opening a long stored conversation. Prints figures only.
#include "base/debug_print.h"
#include "bench_report.h"
#include "config/env_config.h"
#include "data/chat/chat_http_client.h"
#include "data/chat/chat_service.h"
#include "data/chat/chat_stream_reader.h"
#include "data/chat/conversation.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "test_environment.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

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

// The reply's answer alone: `tokens` synthesis tokens of a few characters
// that together make markdown with paragraphs, lists and tables.
QList<QByteArray> answerEvents(int tokens)
{
    static const char* const pieces[] = { "The ", "supp", "orter ", "base ", "grew ", "**stea", "dily** ",
        "this ", "week.", "\n\n", "- Em", "ail ", "reach ", "up\n", "- Soc", "ial ", "flat\n\n", "| a | b |",
        "\n|---|", "---|\n", "| 1 ", "| 2 |\n\n" };
    QList<QByteArray> events;
    events << sseLine(Json { { "type", "meta" }, { "conversationId", "bench-conversation" } });
    for (int i = 0; i < tokens; ++i)
        events << sseLine(Json { { "text", pieces[i % (sizeof(pieces) / sizeof(pieces[0]))] },
            { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } });
    events << QByteArray("data: [DONE]\n\n");
    return events;
}

// One event per read, each `delayMs` after the one before.
QList<FakeStreamStep> perRead(const QList<QByteArray>& events, int delayMs)
{
    QList<FakeStreamStep> steps;
    for (const QByteArray& e : events)
        steps.append(FakeStreamStep { e, delayMs });
    return steps;
}

using bench::processCpuMs;

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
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
        ChatService service(&DioClient::instance());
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

    // 2b. CPU per token, the reply fed one event per read as a server sends
    // it. The transport and the line reading alone are measured the same
    // way, so that the engine's own share shows.
    constexpr int streamedTokens = 2000;
    const QList<QByteArray> answer = answerEvents(streamedTokens);
    auto transportRun = [&] {
        host.onReply("POST", "/bench/raw", FakeReply::stream(200, perRead(answer, 1)));
        ChatHttpClient client;
        ChatHttpRequest request;
        request.method = "POST";
        request.url = QUrl(url + QStringLiteral("/bench/raw"));
        const double start = processCpuMs();
        ChatHttpStreamOpen open = QCoro::waitFor(client.openStream(std::move(request)));
        bool ended = false;
        qint64 seen = 0;
        ChatStreamReader reader([&](const ChatStreamEvent&) { ++seen; }, [&] { ended = true; });
        open.stream->listen([&](const QByteArray& piece) { reader.feed(piece); },
            [&] {
                reader.finish();
                ended = true;
            },
            [&](const QString&) { ended = true; });
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return processCpuMs() - start;
    };
    int changedNotices = 0;
    auto engineRun = [&] {
        ChatService service(&DioClient::instance());
        changedNotices = 0;
        QObject::connect(&service, &ChatService::messagesChanged, &service,
            [&](const QHash<QString, ChatService::MessageParts>&) { ++changedNotices; });
        host.onReply("POST", "/conversation/respond", FakeReply::stream(200, perRead(answer, 1)));
        const double start = processCpuMs();
        QCoro::waitFor(service.sendMessage(QStringLiteral("bench")));
        while (service.isStreaming())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return processCpuMs() - start;
    };
    // Interleaved runs: the machine's load touches both alike. The engine's
    // own share is the median of each pair's difference, not the difference
    // of the two medians, which moved by tens of microseconds a token from
    // one run of the bench to the next.
    constexpr int pairs = 11;
    std::vector<double> transportRuns;
    std::vector<double> engineRuns;
    std::vector<double> ownRuns;
    for (int run = 0; run < pairs; ++run) {
        transportRuns.push_back(transportRun());
        engineRuns.push_back(engineRun());
        ownRuns.push_back(engineRuns.back() - transportRuns.back());
    }
    const double perTokenUs = bench::median(engineRuns) * 1e3 / streamedTokens;
    const double transportUs = bench::median(transportRuns) * 1e3 / streamedTokens;
    const double ownUs = std::max(0.0, bench::median(ownRuns) * 1e3 / streamedTokens);
    std::printf("CPU per token, one event per read: %.1f us through the engine (transport and reading alone "
                "%.1f us; the engine's own %.1f us, target <= 20 us: %s); %d change notices for %d tokens\n",
        perTokenUs, transportUs, ownUs, verdict(ownUs <= 20), changedNotices, streamedTokens);

    // 2c. The same at 200 tokens a second, through the engine alone and
    // through the engine and a markdown widget on screen that shows the reply.
    {
        constexpr int pacedTokens = 1000;
        auto pacedRun = [&](bool withWidget, int* widgetUpdates) {
            QWidget window;
            window.resize(900, 800);
            auto* column = new QVBoxLayout(&window);
            auto* widget = new UnifiedMarkdownWidget(&window);
            widget->setVariant(MarkdownWidgetVariant::conversation);
            column->addWidget(widget);
            column->addStretch(1);
            window.show();
            QCoreApplication::processEvents();
            ChatService service(&DioClient::instance());
            if (withWidget) {
                QObject::connect(&service, &ChatService::messagesChanged, widget,
                    [&](const QHash<QString, ChatService::MessageParts>& changes) {
                        const std::optional<QString>& id = service.streamingMessageId();
                        if (id && changes.value(*id).testFlag(ChatService::MessagePart::text))
                            widget->setData(service.messages().constLast().content);
                    });
            }
            host.onReply("POST", "/conversation/respond",
                FakeReply::stream(200, perRead(answerEvents(pacedTokens), 5)));
            const double start = processCpuMs();
            QCoro::waitFor(service.sendMessage(QStringLiteral("bench")));
            while (service.isStreaming())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            widget->flushPendingUpdate();
            QCoreApplication::processEvents();
            *widgetUpdates = widget->appliedUpdates();
            return (processCpuMs() - start) * 1e3 / pacedTokens;
        };
        int updates = 0;
        const double engineUs = pacedRun(false, &updates);
        const double withWidgetUs = pacedRun(true, &updates);
        const double widgetUs = std::max(0.0, withWidgetUs - engineUs);
        std::printf(
            "CPU per token at 200 tokens/s: %.1f us through the engine, %.1f us with the markdown widget "
            "on screen (both with the in-process host and transport); the widget's share %.1f us over %d "
            "updates (target <= 250 us, a twentieth of the 5 ms between tokens: %s)\n",
            engineUs, withWidgetUs, widgetUs, updates, verdict(widgetUs <= 250));
    }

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
        ChatService service(&DioClient::instance());
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c")));
    });
    std::printf(
        "open through the service:  %8.2f ms   (fetch over loopback + read + normalise + run status)\n",
        loadMs);

    EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
    setDebugPrint({});
    return 0;
}
