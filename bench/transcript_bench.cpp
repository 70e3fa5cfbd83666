// The conversation view with its transcript on screen: opening a long
// conversation to its first painted screen, a reply streaming at 200 tokens a
// second (fed as a server sends it, one event per read), the delay until the
// first token is painted, scrolling a long transcript from end to start, and
// the CPU time each token costs. Prints figures next to their targets.
#include "app_state/workspace/floating_composer_metrics.h"
#include "app_state/workspace/floating_composer_session.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/chat/chat_service.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "fake_host.h"
#include "features/chat/chat_view.h"
#include "features/chat/message_row.h"
#include "features/chat/thread_data_source.h"
#include "features/chat/transcript_view.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "test_environment.h"
#include "ui/markdown/unified_markdown_widget.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Times the work of each frame while armed: the paint of the window, and the
// timers and queued calls of the view and everything it owns (the engine's
// coalesced notices, the transcript's layout pass). Nesting does not matter:
// the loopback host may deliver them from a loop of its own.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool armed = false;
    QObject* root = nullptr;
    std::vector<double> durations;
    // Runs after each paint of the root window.
    std::function<void()> afterPaint;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!armed || !watched(receiver, event))
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool painted = event->type() == QEvent::UpdateRequest && receiver == root;
        const bool result = QApplication::notify(receiver, event);
        durations.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (painted && afterPaint)
            afterPaint();
        return result;
    }

private:
    bool watched(QObject* receiver, QEvent* event) const
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::UpdateRequest && type != QEvent::Timer && type != QEvent::MetaCall)
            return false;
        for (QObject* o = receiver; o; o = o->parent()) {
            if (o == root)
                return true;
        }
        return false;
    }
};

QByteArray sseLine(const Json& event)
{
    return "data: " + json::dump(event) + "\n\n";
}

Json storedConversation(int count)
{
    Json messages = Json::array();
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-3);
    for (int i = 0; i < count; ++i) {
        const bool user = i % 2 == 0;
        Json metadata = { { "role", user ? "user" : "assistant" } };
        std::string content = user
            ? "Could you look at the plan for next week and tell me what is missing?"
            : "Here is what I found:\n\n- **Goals**: two are behind.\n- The calendar has "
              "three open slots.\n\nShall I draft the tasks?";
        if (!user)
            metadata["thinkingSegments"] = Json::array(
                { { { "roundIndex", 0 }, { "reasoning", "Looked at the calendar and the open tasks." },
                    { "steps",
                        { { { "type", "tool_execution" }, { "message", "Searching" },
                            { "toolCallId", "t" } } } } } });
        messages.push_back({ { "id", QString(QStringLiteral("m%1").arg(i)).toStdString() },
            { "conversationId", "c" }, { "content", content }, { "direction", user ? "OUTBOUND" : "INBOUND" },
            { "createdAt", base.addSecs(i).toString(Qt::ISODateWithMs).toStdString() },
            { "metadata", metadata } });
    }
    return { { "data",
        { { "id", "c" }, { "title", "Long" }, { "messages", messages }, { "totalMessages", count } } } };
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment environment;
    TimingApplication app(argc, argv);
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

    const QByteArray stored = json::dump(storedConversation(2'000));
    host.onReply("GET", "/conversations/:id", FakeReply::text(200, stored, "application/json"));
    host.onJson("GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });

    FloatingComposerSession composer;
    FloatingComposerMetrics metrics;
    ChatServices services;
    services.composerSession = &composer;
    services.composerMetrics = &metrics;
    services.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
    services.windowExpanded = [](const QWidget*) { return true; };

    // 1. Opening: the engine alone, then the view to its first painted screen.
    double engineMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        ChatService service;
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c")));
        engineMs = std::min(engineMs, double(timer.nsecsElapsed()) / 1e6);
    }
    double openMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        ChatViewInputs inputs;
        inputs.conversationId = QStringLiteral("c");
        inputs.maxContentWidth = 920;
        ChatView view(inputs, services);
        view.resize(1280, 800);
        view.show();
        while (view.chatService()->messages().size() < 2'000 || view.chatService()->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view.transcript()->flushLayout();
        view.repaint();
        (void)view.grab();
        openMs = std::min(openMs, double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("open 2,000 messages, engine only:      %8.1f ms\n", engineMs);
    std::printf("open 2,000 messages to first paint:    %8.1f ms   (target <= 200: %s)\n", openMs,
        verdict(openMs <= 200));

    // 1b. 20,000 messages: to the first painted frame that shows the newest
    // message, and until every message is in the list (in its order).
    constexpr int longCount = 20'000;
    host.onReply("GET", "/conversations/long",
        FakeReply::text(200, json::dump(storedConversation(longCount)), "application/json"));
    double longEngineMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        ChatService service;
        QCoro::waitFor(service.initializeConversation(QStringLiteral("long")));
        longEngineMs = std::min(longEngineMs, double(timer.nsecsElapsed()) / 1e6);
    }
    double longFirstPaintMs = 1e300;
    double longAllMs = 1e300;
    bool longOrderKept = true;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        ChatViewInputs longInputs;
        longInputs.conversationId = QStringLiteral("long");
        longInputs.maxContentWidth = 920;
        ChatView view(longInputs, services);
        const QString newest = QStringLiteral("m%1").arg(longCount - 1);
        double firstPaint = -1;
        app.root = &view;
        app.armed = true;
        app.afterPaint = [&] {
            if (firstPaint >= 0)
                return;
            MessageRow* row = view.transcript()->rowFor(newest);
            if (row && row->isVisible())
                firstPaint = double(timer.nsecsElapsed()) / 1e6;
        };
        view.resize(1280, 800);
        view.show();
        while (firstPaint < 0 || view.chatService()->messages().size() < longCount
            || view.chatService()->isLoading()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (timer.elapsed() > 60'000)
                break;
        }
        const double all = double(timer.nsecsElapsed()) / 1e6;
        app.afterPaint = nullptr;
        app.armed = false;
        app.root = nullptr;
        const QList<Message>& messages = view.chatService()->messages();
        longOrderKept = longOrderKept && messages.size() == longCount;
        for (qsizetype i = 0; longOrderKept && i < messages.size(); ++i)
            longOrderKept = messages.at(i).id == QStringLiteral("m%1").arg(i);
        if (firstPaint >= 0)
            longFirstPaintMs = std::min(longFirstPaintMs, firstPaint);
        longAllMs = std::min(longAllMs, all);
    }
    app.durations.clear();
    std::printf("open 20,000 messages, engine only:     %8.1f ms\n", longEngineMs);
    std::printf("open 20,000 messages to first paint:   %8.1f ms   (target <= 200: %s)\n", longFirstPaintMs,
        verdict(longFirstPaintMs <= 200));
    std::printf("open 20,000 messages, every message in:%8.1f ms   (order and count kept: %s)\n", longAllMs,
        longOrderKept ? "yes" : "NO");

    // The same reply with no view at all, for comparison.
    auto replySteps = [](int count) {
        QList<FakeStreamStep> steps;
        steps << FakeStreamStep { sseLine(Json { { "type", "meta" }, { "conversationId", "c" } }), 0 };
        for (int i = 0; i < count; ++i) {
            const char* word = (i % 40 == 39) ? "point.\n\n" : (i % 9 == 0 ? "**bold** " : "word ");
            steps << FakeStreamStep {
                sseLine(Json {
                    { "text", word }, { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } }),
                5
            };
        }
        steps << FakeStreamStep { "data: [DONE]\n\n", 5 };
        return steps;
    };
    double engineCpuPerToken = 0;
    {
        ChatService service;
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c")));
        host.onReply("POST", "/conversation/respond", FakeReply::stream(200, replySteps(400)));
        const double before = cpuMs();
        QCoro::waitFor(service.sendMessage(QStringLiteral("Plan next week")));
        while (service.isSending() || service.isStreaming())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        engineCpuPerToken = (cpuMs() - before) / 400;
    }

    // 2. and 3. A reply at 200 tokens a second with the transcript on screen.
    ChatViewInputs inputs;
    inputs.conversationId = QStringLiteral("c");
    inputs.maxContentWidth = 920;
    ChatView view(inputs, services);
    view.resize(1280, 800);
    view.show();
    while (view.chatService()->messages().size() < 2'000 || view.chatService()->isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    view.transcript()->flushLayout();

    constexpr int tokens = 400;
    const QList<FakeStreamStep> steps = replySteps(tokens);
    host.onReply("POST", "/conversation/respond", FakeReply::stream(200, steps));

    QElapsedTimer clock;
    clock.start();
    double firstTokenAt = -1;
    double firstPaintAt = -1;
    ChatService* chat = view.chatService();
    QObject::connect(chat, &ChatService::changed, &view, [&] {
        if (firstTokenAt < 0 && !chat->messages().isEmpty()
            && chat->messages().last().role() == QLatin1String("assistant") && chat->isStreaming()
            && !chat->messages().last().content.isEmpty())
            firstTokenAt = double(clock.nsecsElapsed()) / 1e6;
    });
    app.durations.clear();
    app.root = &view;
    app.armed = true;
    const double cpuBefore = cpuMs();
    runDetached(chat->sendMessage(QStringLiteral("Plan next week")));
    app.afterPaint = [&] {
        if (firstTokenAt < 0 || firstPaintAt >= 0 || chat->messages().isEmpty())
            return;
        MessageRow* row = view.transcript()->rowFor(chat->messages().last().id);
        if (row && row->isVisible() && row->markdown() && !row->markdown()->data().isEmpty())
            firstPaintAt = double(clock.nsecsElapsed()) / 1e6;
    };
    while (chat->isSending() || chat->isStreaming() || firstTokenAt < 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (clock.elapsed() > 30'000)
            break;
    }
    app.afterPaint = nullptr;
    const double cpuAfter = cpuMs();
    app.armed = false;
    const double p99 = percentile(app.durations, 0.99);
    const double worst = percentile(app.durations, 1.0);
    std::printf(
        "stream 200 tokens/s, frame time p99:   %8.2f ms   (worst %.2f; %zu frame events; target < 16: %s)\n",
        p99, worst, app.durations.size(), verdict(p99 < 16));
    const double delay = firstPaintAt - firstTokenAt;
    std::printf("first token to painted:                %8.2f ms   (target <= one frame, 16: %s)\n", delay,
        verdict(delay >= 0 && delay <= 16));
    std::printf("CPU per token, transcript on screen:   %8.3f ms   (%d tokens; the engine alone %.3f ms; the "
                "loopback host runs in the same process)\n",
        (cpuAfter - cpuBefore) / tokens, tokens, engineCpuPerToken);

    // 4. Scrolling the whole transcript from its end to its start.
    TranscriptView* transcript = view.transcript();
    transcript->scrollToBottom(false);
    std::vector<double> frames;
    for (int y = transcript->maxScrollOffset(); y > 0; y -= 120) {
        QElapsedTimer timer;
        timer.start();
        transcript->scrollToOffset(y);
        view.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("scroll 2,000 messages end to end:      %8.2f ms median, %.2f ms worst (%zu frames; target < "
                "16: %s)\n",
        percentile(frames, 0.5), percentile(frames, 1.0), frames.size(),
        verdict(percentile(frames, 1.0) < 16));

    // 5. A direct-message thread of 2,000 messages with 50 drafted replies
    // among them: opened to its first painted screen, then one draft dimmed
    // (the composer took it) to the next painted frame.
    {
        const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-3);
        Json page = Json::array();
        for (int i = 1'999; i >= 0; --i) {
            page.push_back({ { "id", QString(QStringLiteral("d%1").arg(i)).toStdString() },
                { "message", "Thanks, see you on Thursday at the venue." },
                { "created_time", base.addSecs(60 * i).toString(Qt::ISODate).toStdString() },
                { "from", { { "id", i % 3 == 0 ? "page" : "contact" }, { "name", "Dana" } } } });
        }
        Json drafts = Json::array();
        for (int j = 0; j < 50; ++j) {
            drafts.push_back({ { "id", QString(QStringLiteral("pa%1").arg(j)).toStdString() },
                { "status", j == 49 ? "PENDING" : "APPROVED" },
                { "createdAt", base.addSecs(60 * 40 * j + 30).toString(Qt::ISODate).toStdString() },
                { "payload", { { "draftText", "Sure, Thursday works." }, { "contactDisplay", "Dana" } } } });
        }
        host.onJson("GET", "/pending-actions", 200,
            Json { { "status", "success" }, { "data", { { "items", drafts } } } });
        const SocialMessagesResponse response = SocialMessagesResponse::fromJson(Json { { "data", page } });
        double threadOpenMs = 1e300;
        double dimMs = 1e300;
        int rows = 0;
        for (int run = 0; run < 3; ++run) {
            PendingActionsForThreadService pending(QStringLiteral("WHATSAPP"), QStringLiteral("t"));
            QCoro::waitFor(pending.refresh());
            MessagingThreadConversationDataSource source(
                { QStringLiteral("t"), std::nullopt, QStringLiteral("page"), QStringLiteral("whatsapp") },
                &pending,
                [response](const MessagingThreadConversationDataSource::Inputs&)
                    -> QCoro::Task<SocialMessagesResponse> { co_return response; });
            TranscriptView thread;
            thread.resize(1280, 800);
            thread.setMaxContentWidth(920);
            thread.show();
            QElapsedTimer timer;
            timer.start();
            thread.setSource(&source, std::make_shared<MessageRowContext>());
            QCoro::waitFor(source.refresh());
            thread.flushLayout();
            thread.repaint();
            threadOpenMs = std::min(threadOpenMs, double(timer.nsecsElapsed()) / 1e6);
            rows = thread.rowCount();
            timer.restart();
            source.setActivePaDimmed(true);
            thread.flushLayout();
            thread.repaint();
            dimMs = std::min(dimMs, double(timer.nsecsElapsed()) / 1e6);
            source.dispose();
            thread.setSource(nullptr, nullptr);
        }
        std::printf("open a 2,000-message thread, 50 drafts:%8.1f ms   (%d rows; target <= 200: %s)\n",
            threadOpenMs, rows, verdict(threadOpenMs <= 200));
        std::printf("dim the waiting draft to painted:      %8.2f ms   (target < 16: %s)\n", dimMs,
            verdict(dimMs < 16));
    }

    EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
    setDebugPrint({});
    return 0;
}
