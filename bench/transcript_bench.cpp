// The conversation view with its transcript on screen: opening a long
// conversation to its first painted screen, a reply streaming at 200 tokens a
// second (fed as a server sends it, one event per read), the delay until the
// first token is painted, scrolling a long transcript from end to start, and
// the CPU time each token costs. Prints figures next to their targets.
//
// The reply is measured twice: in the chat view alone, and in the real window
// (the application root with the shell and its floating composer) against the
// local stand-in backend running as a process of its own, as the service
// hosts are for a person, the turn sent through the composer. For both it
// counts the widget paints of each frame and the area they cover (overlapping
// paints counted each time) against the visible rect of the row that grew,
// over the whole reply and per frame (the 90th percentile of the frames while
// the text streams, the window its CPU share is taken over; and, with no
// target, of the whole turn with the send, the reply's row coming in and its
// end), the transcript's layout passes and the rows measured and bound again.
//
// Offscreen unless a display is set: `xvfb-run -a build/bench/transcript_bench`
// runs it on an X server.
#include "account_state/auth_state.h"
#include "app/app_http_ui.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "auth/auth_service.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "bench_loop.h"
#include "bench_report.h"
#include "config/env_config.h"
#include "data/chat/chat_service.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "fake_host.h"
#include "features/chat/chat_view.h"
#include "features/chat/message_row.h"
#include "features/chat/thread_data_source.h"
#include "features/chat/transcript_view.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/desktop_window_manager.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "signed_in_session.h"
#include "stand_in_accounts.h"
#include "test_environment.h"
#include "ui/composer/floating_composer_host.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/scroll_bar_style.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_session.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPaintEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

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

// A painted widget's class, with its object name or, for a plain widget
// without one, the plain widgets around it up to the first ancestor that has
// a class or a name of its own ("QWidget in QWidget in ChatView").
QString paintedName(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        return name + QLatin1Char('#') + widget->objectName();
    if (name != QLatin1String("QWidget"))
        return name;
    for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        const QString cls = QString::fromLatin1(p->metaObject()->className());
        name += QStringLiteral(" in ") + cls;
        if (!p->objectName().isEmpty())
            return name + QLatin1Char('#') + p->objectName();
        if (cls != QLatin1String("QWidget"))
            return name;
    }
    return name;
}

// Counts, while armed, the paints of the widgets of one window and the area
// each paint event covers (the sum over every widget painted: a pixel painted
// by a parent and by its child counts twice). A frame runs from one update
// request of the window to the next; at its start `changedRect` says the
// window rect of the part that changed (the growing row, clipped to the
// transcript's viewport).
class PaintWatch : public QObject {
public:
    QWidget* window = nullptr;
    bool armed = false;
    std::function<QRect()> changedRect;
    // The row of the newest message, whichever side sent it: before the
    // reply's row shows, the sent message's row is what changed.
    std::function<QRect()> newestRect;
    int paints = 0;
    int frames = 0;
    double area = 0;
    double changedArea = 0;
    std::vector<double> ratios; // painted area / changed area, per frame
    // While true, the reply's text streams (from its first piece to its
    // stream's end): the frames that begin then are also kept apart.
    bool streaming = false;
    std::vector<double> streamRatios;
    std::vector<double> newestRatios; // painted area / the newest row's area, per frame
    QHash<QString, double> byClass;
    QHash<QString, int> countByClass;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!armed || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::UpdateRequest && widget == window) {
            closeFrame();
            _frameChanged = changedRect ? changedRect() : QRect();
            _frameNewest = newestRect ? newestRect() : _frameChanged;
            _frameInStream = streaming;
            _open = true;
        } else if (event->type() == QEvent::Paint && widget->window() == window) {
            double a = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                a += double(r.width()) * r.height();
            ++paints;
            area += a;
            _frameArea += a;
            const QString name = paintedName(widget);
            byClass[name] += a;
            ++countByClass[name];
            if (_logFrames) {
                const QRect bounds = static_cast<QPaintEvent*>(event)->region().boundingRect();
                _framePaints.push_back(
                    { name, QRect(widget->mapTo(window, bounds.topLeft()), bounds.size()), a });
            }
        }
        return false;
    }

    // One widget paint of a frame: what painted, the bounds of its region in
    // window coordinates and the area it covered.
    struct Paint {
        QString name;
        QRect bounds;
        double area = 0;
    };
    struct Frame {
        double ratio = 0;
        QRect changed;
        std::vector<Paint> paints;
    };
    // Every painted frame, as it came (only when the frames are to be printed).
    std::vector<Frame> loggedFrames;

    void reset()
    {
        loggedFrames.clear();
        _framePaints.clear();
        paints = frames = 0;
        area = changedArea = 0;
        ratios.clear();
        streamRatios.clear();
        newestRatios.clear();
        byClass.clear();
        countByClass.clear();
        _frameArea = 0;
        _open = false;
    }

    void closeFrame()
    {
        if (_open && _frameArea > 0) {
            ++frames;
            const double changed = double(_frameChanged.width()) * _frameChanged.height();
            changedArea += changed;
            const double ratio = changed > 0 ? _frameArea / changed : 1e9;
            ratios.push_back(ratio);
            if (_frameInStream)
                streamRatios.push_back(ratio);
            const double newest = double(_frameNewest.width()) * _frameNewest.height();
            newestRatios.push_back(newest > 0 ? _frameArea / newest : 1e9);
            if (_logFrames)
                loggedFrames.push_back(Frame { ratio, _frameChanged, std::move(_framePaints) });
        }
        _framePaints.clear();
        _frameArea = 0;
        _open = false;
    }

    QString busiest() const
    {
        QList<std::pair<double, QString>> sorted;
        for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
            sorted.append({ it.value(), it.key() });
        std::sort(
            sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList out;
        for (qsizetype i = 0; i < std::min<qsizetype>(8, sorted.size()); ++i)
            out << QStringLiteral("%1 %2 kpx (%3 paints)")
                       .arg(sorted[i].second)
                       .arg(sorted[i].first / 1e3 / std::max(1, frames), 0, 'f', 1)
                       .arg(countByClass.value(sorted[i].second));
        return out.join(QStringLiteral(", "));
    }

    // The update regions, one line per widget paint, of the frames around
    // the 90th percentile and of the worst one.
    void printFrames() const
    {
        std::vector<const Frame*> sorted;
        for (const Frame& frame : loggedFrames)
            sorted.push_back(&frame);
        std::sort(
            sorted.begin(), sorted.end(), [](const Frame* a, const Frame* b) { return a->ratio < b->ratio; });
        if (sorted.empty())
            return;
        const size_t p90 = std::min(sorted.size() - 1, size_t(0.9 * double(sorted.size() - 1) + 0.5));
        std::vector<size_t> shown;
        for (size_t i = p90 > 0 ? p90 - 1 : 0; i <= std::min(sorted.size() - 1, p90 + 1); ++i)
            shown.push_back(i);
        if (shown.back() != sorted.size() - 1)
            shown.push_back(sorted.size() - 1);
        // And a few of the frames with nothing changed on screen.
        for (size_t i = 0, noted = 0; i < sorted.size() && noted < 4; ++i) {
            if (sorted[i]->changed.isEmpty() && std::find(shown.begin(), shown.end(), i) == shown.end()) {
                shown.push_back(i);
                ++noted;
            }
        }
        for (size_t i : shown) {
            const Frame& frame = *sorted[i];
            std::printf("  frame %zu of %zu by ratio, %.2fx, changed rect %d,%d %dx%d:\n", i + 1,
                sorted.size(), frame.ratio, frame.changed.x(), frame.changed.y(), frame.changed.width(),
                frame.changed.height());
            for (const Paint& p : frame.paints)
                std::printf("    %s %d,%d %dx%d (%.1f kpx)\n", qPrintable(p.name), p.bounds.x(), p.bounds.y(),
                    p.bounds.width(), p.bounds.height(), p.area / 1e3);
        }
    }

private:
    // Each paint's place is kept only when the frames are to be printed, so
    // the measured CPU share does not pay for it.
    const bool _logFrames = qEnvironmentVariableIsSet("VESK_BENCH_PAINT_FRAMES");
    std::vector<Paint> _framePaints;
    double _frameArea = 0;
    QRect _frameChanged;
    QRect _frameNewest;
    bool _frameInStream = false;
    bool _open = false;
};

// The visible rect of the transcript row of `id`, in the coordinates of its window.
QRect rowRectInWindow(TranscriptView* transcript, const QString& id)
{
    MessageRow* row = transcript ? transcript->rowFor(id) : nullptr;
    if (!row || !row->isVisible())
        return {};
    QWidget* viewport = transcript->viewport();
    const QRect inViewport
        = QRect(row->mapTo(viewport, QPoint(0, 0)), row->size()).intersected(viewport->rect());
    return QRect(viewport->mapTo(viewport->window(), inViewport.topLeft()), inViewport.size());
}

// Whether the reply's text streams: the service streams, and its newest
// message, past the first `earlier`, is the assistant's with some text.
bool replyTextStreams(const ChatService& chat, qsizetype earlier)
{
    const QList<Message>& messages = chat.messages();
    return chat.isStreaming() && messages.size() > earlier
        && messages.last().role() == QLatin1String("assistant") && !messages.last().content.isEmpty();
}

double processCpuSeconds()
{
    return bench::cpuSeconds();
}

// What one streamed reply cost: the transcript's counters before and after.
struct TranscriptCounters {
    int passes = 0;
    int measured = 0;
    int binds = 0;
    static TranscriptCounters of(const TranscriptView* t)
    {
        return { t->layoutPasses(), t->rowsMeasured(), t->rowBinds() };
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

using bench::processCpuMs;

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
}

void reportPaints(const char* where, PaintWatch& watch, const TranscriptCounters& before,
    const TranscriptCounters& after, int updates)
{
    watch.closeFrame();
    const int frames = std::max(1, watch.frames);
    std::printf("%s: %d frames painted, %d widget paints (%.1f a frame), %.3f Mpx painted a frame, the "
                "growing row's visible rect %.3f Mpx a frame\n",
        where, watch.frames, watch.paints, double(watch.paints) / frames, watch.area / 1e6 / frames,
        watch.changedArea / 1e6 / frames);
    std::printf("  painted most (a frame): %s\n", qPrintable(watch.busiest()));
    if (qEnvironmentVariableIsSet("VESK_BENCH_PAINT_FRAMES"))
        watch.printFrames();
    const double ratio = watch.changedArea > 0 ? watch.area / watch.changedArea : 0;
    bench::report("  painted area / growing row's visible rect, whole reply", ratio, "x", 2);
    if (!watch.streamRatios.empty())
        bench::report("  painted area / growing row's visible rect, p90 frame while the text streams (its "
                      "first piece to its stream's end, as the CPU share)",
            percentile(watch.streamRatios, 0.9), "x", 2);
    // The frames of the whole turn around the reply's updates are printed
    // beside them, with no target: they change more than one row. The send
    // clears the composer and takes its suggestions away; the reply's end
    // brings its cards, the composer's suggestions and the document panel's
    // new text; and a row coming in at the foot of a transcript kept at its
    // end paints itself and the strip of the same height that the scroll to
    // it uncovers: twice the row's rect at the least, however the window
    // is built.
    std::printf("  painted area / growing row's visible rect, p90 frame of the whole turn (the send, the "
                "reply's row coming in, its end): %.2f x (no target: more than the row changes)\n",
        percentile(watch.ratios, 0.9));
    std::printf("  (%d frames painted with no reply row on screen, their ratio taken as infinite)\n",
        int(std::count_if(watch.ratios.begin(), watch.ratios.end(), [](double r) { return r >= 1e9; })));
    if (watch.newestRect) {
        std::printf("  painted area / newest message's row (the sent one until the reply shows), p90 frame "
                    "of the whole turn: %.2f x (no target)\n",
            percentile(watch.newestRatios, 0.9));
        std::printf("  (%d frames painted with no message row on screen, their ratio taken as infinite)\n",
            int(std::count_if(
                watch.newestRatios.begin(), watch.newestRatios.end(), [](double r) { return r >= 1e9; })));
    }
    std::printf(
        "  transcript: %d layout passes, %d rows measured, %d rows bound for %d updates of the reply\n",
        after.passes - before.passes, after.measured - before.measured, after.binds - before.binds, updates);
}

using bench::settle;
using bench::settleUntil;
using bench::settleUntilQuiet;

// The stand-in backend as a process of its own on ports the system chose,
// writing a reply's events `paceMs` apart; its console goes to a file in the
// bench's temporary home, so that nothing in this process reads it.
class StandInProcess {
public:
    ServiceHosts hosts;

    bool start(int paceMs)
    {
        _console = QDir::home().filePath(QStringLiteral("stand-in-console.txt"));
        _process.setStandardOutputFile(_console);
        _process.setStandardErrorFile(QProcess::nullDevice());
        _process.start(QString::fromUtf8(VESK_STAND_IN_BACKEND),
            { QStringLiteral("--port-base"), QStringLiteral("0"), QStringLiteral("--stream-pace"),
                QString::number(paceMs) });
        if (!_process.waitForStarted(5'000))
            return false;
        // Its first line names the four hosts.
        static const QRegularExpression line(
            QStringLiteral("\\[stand-in\\] api=(\\S+) auth=(\\S+) sm=(\\S+) ai=(\\S+)\\n"));
        return settleUntil(
            [this] {
                QFile file(_console);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readAll()));
                if (!match.hasMatch())
                    return false;
                hosts = { match.captured(1), match.captured(2), match.captured(3), match.captured(4) };
                return true;
            },
            10'000);
    }

    // Its user and system CPU time so far, in seconds.
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // The fields after the command's name, which ends at the last ')':
        // user time is the 12th of them, system time the 13th.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }

    ~StandInProcess()
    {
        _process.terminate();
        if (!_process.waitForFinished(3'000))
            _process.kill();
        _process.waitForFinished(1'000);
    }

private:
    QProcess _process;
    QString _console;
};

// The real window: the application root with the shell and its floating
// composer, signed in against the stand-in, which streams a reply's pieces
// 5 ms apart (200 a second). A first turn opens the conversation; the next
// turns are sent through the composer with the transcript on screen.
void realWindowStream()
{
    StandInProcess standIn;
    if (!standIn.start(5)) {
        std::fprintf(stderr, "the stand-in backend did not start\n");
        return;
    }
    SignedInSession session;
    session.install(standIn.hosts);
    SignedInSession::initClient();
    auto window = std::make_unique<AppWindow>();
    OverlayHost::setApplicationHost(OverlayHost::install(window.get()));
    DioClient::instance().setUi(std::make_shared<AppHttpClientUi>());
    WindowManager::setInstance(std::make_shared<DesktopWindowManager>(window.get()));
    try {
        runTask(AuthService::instance().initialize());
        runTask(AuthService::instance().signInWithEmail(
            QStringLiteral("owner@vesk.local"), StandInAccounts::defaultPassword));
        runTask(AuthService::instance().fetchSessionContext());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sign-in against the stand-in failed: %s\n", e.what());
        return;
    }
    authState().setAuthenticated(AuthService::instance().currentUser().has_value());
    window->resize(1280, 800);
    window->show();
    auto root = std::make_unique<MyApp>(window.get());
    bool deferred = false;
    QObject::connect(root.get(), &MyApp::deferredInitializationFinished, [&deferred] { deferred = true; });
    settleUntil([&] { return deferred; }, 20'000);
    Router* router = appRouter();
    if (!router) {
        std::fprintf(stderr, "no router\n");
        return;
    }
    std::printf("\nthe real window (shell, floating composer, stand-in at 200 pieces/s), platform %s, "
                "1280x800\n",
        qPrintable(QGuiApplication::platformName()));
    const auto chat = [] { return AppState::composerSession().chatService(); };
    const auto answered = [&chat] {
        ChatService* c = chat();
        return c && !c->messages().isEmpty() && !c->isSending() && !c->isStreaming();
    };
    router->go(QStringLiteral("/conversation/new?query=Summarise%20my%20week"));
    if (!settleUntil(answered, 20'000)) {
        std::printf("  the first turn was not answered\n");
        return;
    }
    settle(500);
    settleUntilQuiet(window.get(), 400, 10'000);
    auto* view = window->findChild<ChatView*>();
    auto* host = window->findChild<FloatingComposerHost*>();
    if (!view || !host || !view->transcript()) {
        std::printf("  no chat view or composer in the window\n");
        return;
    }
    TranscriptView* transcript = view->transcript();

    PaintWatch watch;
    watch.window = window.get();
    watch.changedRect = [&] {
        ChatService* c = chat();
        if (!c || c->messages().isEmpty() || c->messages().last().role() != QLatin1String("assistant"))
            return QRect();
        return rowRectInWindow(transcript, c->messages().last().id);
    };
    // The newest message with a row on screen: the reply waits for its first
    // piece before it has one, and until then the sent message is the newest.
    watch.newestRect = [&] {
        ChatService* c = chat();
        if (!c)
            return QRect();
        const QList<Message>& messages = c->messages();
        for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
            const QRect rect = rowRectInWindow(transcript, it->id);
            if (!rect.isEmpty())
                return rect;
        }
        return QRect();
    };
    TranscriptCounters before;
    int updates = 0;
    QMetaObject::Connection counting;
    double cpu = 0;
    double standInCpu = 0;
    double wall = 0;
    // The reply itself: from its first piece of text to the end of its
    // stream, without the send before it and the reply's end after it (its
    // footer, cards and suggestions, the sidebar's refresh, the new document
    // in the panel).
    double streamCpu = 0;
    double streamWall = 0;
    int pieces = 0;
    // VESK_BENCH_TURNS sends more turns; VESK_BENCH_PERF_CTL names the
    // control fifo of a `perf record -D -1 --control=fifo:<path>`, which then
    // samples only while the turns stream. The CPU time is taken in turns of
    // its own, with no event filter counting paints; the paints are counted
    // in as many turns after them.
    const int turns = qEnvironmentVariableIsSet("VESK_BENCH_TURNS")
        ? std::max(1, qEnvironmentVariableIntValue("VESK_BENCH_TURNS"))
        : 3;
    const QByteArray perfControl = qgetenv("VESK_BENCH_PERF_CTL");
    const auto perf = [&perfControl](const char* command) {
        if (perfControl.isEmpty())
            return;
        if (FILE* fifo = std::fopen(perfControl.constData(), "w")) {
            std::fputs(command, fifo);
            std::fclose(fifo);
        }
    };
    for (int turn = 0; turn < 2 * turns; ++turn) {
        if (turn == turns) {
            QCoreApplication::instance()->installEventFilter(&watch);
            before = TranscriptCounters::of(transcript);
            counting = QObject::connect(chat(), &ChatService::changed, [&updates] { ++updates; });
        }
        const bool timed = turn < turns;
        const qsizetype count = chat()->messages().size();
        QElapsedTimer replyClock;
        double replyCpu = -1;
        const QMetaObject::Connection replyWatch = QObject::connect(chat(), &ChatService::changed, [&] {
            ChatService* c = chat();
            // The sent message and the reply come after the `count` earlier ones.
            const bool streams = replyTextStreams(*c, count + 1);
            if (!timed) {
                watch.streaming = streams;
                return;
            }
            if (!replyClock.isValid()) {
                if (streams) {
                    replyClock.start();
                    replyCpu = processCpuSeconds();
                }
            } else if (replyCpu >= 0 && !c->isStreaming()) {
                streamCpu += processCpuSeconds() - replyCpu;
                streamWall += double(replyClock.nsecsElapsed()) / 1e9;
                replyCpu = -1;
            }
        });
        watch.armed = !timed;
        if (timed)
            perf("enable\n");
        const double cpuBefore = processCpuSeconds();
        const double standInBefore = standIn.cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        const QString text = QStringLiteral("Tell me more about point %1").arg(turn + 1);
        runDetached(host->handleComposerSend(text, std::nullopt));
        settleUntil([&] { return chat()->messages().size() > count && answered(); }, 20'000);
        QObject::disconnect(replyWatch);
        watch.armed = false;
        watch.streaming = false;
        if (timed) {
            cpu += processCpuSeconds() - cpuBefore;
            standInCpu += standIn.cpuSeconds() - standInBefore;
            wall += double(clock.nsecsElapsed()) / 1e9;
            perf("disable\n");
            pieces += int(chat()->messages().last().content.size()) / 4;
        }
        // The next turn starts on a still window: what this one set moving
        // (its end's toast sliding in, and out again) is not counted with it.
        // A toast stays for seconds between its slides, longer than the
        // quiet the window keeps meanwhile.
        settleUntil([] { return OverlayHost::application()->toastStack()->isEmpty(); }, 10'000);
        settleUntilQuiet(window.get(), 400, 10'000);
    }
    QObject::disconnect(counting);
    QCoreApplication::instance()->removeEventFilter(&watch);
    const TranscriptCounters after = TranscriptCounters::of(transcript);
    std::printf("  %d timed turns sent through the composer, %.2f s, about %d pieces; then %d turns with "
                "their paints counted, %d notices\n",
        turns, wall, pieces, turns, updates);
    bench::report("  CPU share while the reply streams (first piece to its stream's end), the client's "
                  "whole process",
        streamWall > 0 ? 100.0 * streamCpu / streamWall : 0, "% of a core", 15, bench::Better::lower, 1);
    std::printf("  CPU share of the whole turn (send, stream, the reply's end), the client's whole process: "
                "%.1f %% of a core over %.2f s; the stand-in's own process meanwhile: %.1f %%\n",
        100.0 * cpu / wall, wall, 100.0 * standInCpu / wall);
    reportPaints("  paints", watch, before, after, updates);

    root.reset();
    window.reset();
    OverlayHost::setApplicationHost(nullptr);
    WindowManager::setInstance(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    AppTheme::loadFonts();
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    setDebugPrint([](const QString&) {});

    // The real window signs in against the stand-in through the shared
    // client, which takes its address once, when it is first set up: it runs
    // in a process of its own (this program with "--real-window", which runs
    // only it), or its requests would go to the fake host of the figures
    // below and answer "not found".
    if (QCoreApplication::arguments().contains(QStringLiteral("--real-window"))) {
        // The application's own style, as its start-up sets it: its scroll
        // bars are a thumb alone, not the base style's track and arrows.
        QApplication::setStyle(new ScrollBarStyle);
        realWindowStream();
        return 0;
    }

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
    // The best of three openings of a stored conversation by the engine alone.
    const auto engineOpenMs = [](const QString& conversationId) {
        double best = 1e300;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            ChatService service(&DioClient::instance());
            QCoro::waitFor(service.initializeConversation(conversationId));
            best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        }
        return best;
    };
    const double engineMs = engineOpenMs(QStringLiteral("c"));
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
    const double longEngineMs = engineOpenMs(QStringLiteral("long"));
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
        ChatService service(&DioClient::instance());
        QCoro::waitFor(service.initializeConversation(QStringLiteral("c")));
        host.onReply("POST", "/conversation/respond", FakeReply::stream(200, replySteps(400)));
        const double before = processCpuMs();
        QCoro::waitFor(service.sendMessage(QStringLiteral("Plan next week")));
        while (service.isSending() || service.isStreaming())
            settle(5);
        engineCpuPerToken = (processCpuMs() - before) / 400;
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
    PaintWatch watch;
    QObject::connect(chat, &ChatService::changed, &view, [&] {
        watch.streaming = replyTextStreams(*chat, 0);
        if (firstTokenAt < 0 && watch.streaming)
            firstTokenAt = double(clock.nsecsElapsed()) / 1e6;
    });
    watch.window = &view;
    watch.changedRect = [&] {
        if (chat->messages().isEmpty() || chat->messages().last().role() != QLatin1String("assistant"))
            return QRect();
        return rowRectInWindow(view.transcript(), chat->messages().last().id);
    };
    int updates = 0;
    QObject::connect(chat, &ChatService::changed, &view, [&updates] { ++updates; });
    app.installEventFilter(&watch);
    watch.armed = true;
    const TranscriptCounters countersBefore = TranscriptCounters::of(view.transcript());
    app.durations.clear();
    app.root = &view;
    app.armed = true;
    const double cpuBefore = processCpuMs();
    const double processBefore = processCpuSeconds();
    runDetached(chat->sendMessage(QStringLiteral("Plan next week")));
    app.afterPaint = [&] {
        if (firstTokenAt < 0 || firstPaintAt >= 0 || chat->messages().isEmpty())
            return;
        MessageRow* row = view.transcript()->rowFor(chat->messages().last().id);
        if (row && row->isVisible() && row->markdown() && !row->markdown()->data().isEmpty())
            firstPaintAt = double(clock.nsecsElapsed()) / 1e6;
    };
    // Waits without spinning, as the application's loop does: the CPU figures
    // are the work of the reply, not of the wait.
    while (chat->isSending() || chat->isStreaming() || firstTokenAt < 0) {
        settle(5);
        if (clock.elapsed() > 30'000)
            break;
    }
    app.afterPaint = nullptr;
    const double cpuAfter = processCpuMs();
    const double streamSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double processUsed = processCpuSeconds() - processBefore;
    app.armed = false;
    watch.armed = false;
    app.removeEventFilter(&watch);
    const TranscriptCounters countersAfter = TranscriptCounters::of(view.transcript());
    const double p99 = percentile(app.durations, 0.99);
    const double worst = percentile(app.durations, 1.0);
    std::printf("stream 200 tokens/s, frame time p99:   %8.2f ms   (worst %.2f; %zu frame events; target "
                "< 16: %s)\n",
        p99, worst, app.durations.size(), verdict(p99 < 16));
    const double delay = firstPaintAt - firstTokenAt;
    std::printf("first token to painted:                %8.2f ms   (target <= one frame, 16: %s)\n", delay,
        verdict(delay >= 0 && delay <= 16));
    std::printf("CPU per token, transcript on screen:   %8.3f ms   (%d tokens; the engine alone %.3f ms; the "
                "loopback host runs in the same process)\n",
        (cpuAfter - cpuBefore) / tokens, tokens, engineCpuPerToken);
    bench::report("CPU share while streaming, whole process (loopback host included)",
        100.0 * processUsed / streamSeconds, "% of a core", 15, bench::Better::lower, 1);
    reportPaints("chat view alone, 1280x800", watch, countersBefore, countersAfter, updates);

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
            PendingActionsForThreadService pending(
                QStringLiteral("WHATSAPP"), QStringLiteral("t"), &DioClient::instance());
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

    view.hide();
    EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
    setDebugPrint({});

    std::fflush(stdout);
    QProcess realWindow;
    realWindow.setProcessChannelMode(QProcess::ForwardedChannels);
    realWindow.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--real-window") });
    realWindow.waitForFinished(-1);
    return 0;
}
