// Live dictation's capture-to-send path: a 100 ms microphone chunk from the
// test double's capture through the dictation service (level, silence
// watch, binary frame) to the socket, and on to the loopback fake host.
// Prints figures only.
#include "base/debug_print.h"
#include "bench_report.h"
#include "data/voice/transcription_service.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "platform/audio/fake_audio_capture.h"
#include "test_environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

QByteArray benchChunk()
{
    QByteArray pcm(3200, '\0'); // 100 ms at 16 kHz, 16-bit mono
    for (int i = 0; i < 1600; ++i) {
        const auto value = qint16((i % 64 - 32) * 200);
        pcm[2 * i] = char(value & 0xFF);
        pcm[2 * i + 1] = char((value >> 8) & 0xFF);
    }
    return pcm;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[std::size_t(p * double(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment environment;
    setDebugPrint([](const QString&) {});
    FakeHost host;
    if (!host.start())
        return 0;
    host.onWebSocket("/tarvenix/ws/transcribe",
        [](FakeWebSocket& ws) { ws.sendText(QStringLiteral(R"({"type":"ready"})")); });
    FakeAudioCapture capture;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(host.webSocketPort());
    TranscriptionService::Timings timings;
    timings.silenceMs = 600000;
    TranscriptionService service(
        &capture, []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("bench-token"); },
        [base] { return base; }, timings);
    service.start(QStringLiteral("bench"));
    if (!fakeWaitFor([&] { return service.state() == TranscriptionState::recording; }))
        return 0;
    FakeWebSocket socket = host.lastWebSocket();

    const QByteArray chunk = benchChunk();
    constexpr int rounds = 300;
    std::vector<double> handOff; // capture signal to the frame queued on the socket
    std::vector<double> arrival; // capture signal to the frame recorded by the host
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        capture.push(chunk);
        handOff.push_back(timer.nsecsElapsed() / 1e6);
        fakeWaitFor([&] { return socket.binaryMessages().size() >= i + 1; }, 2000);
        arrival.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::printf("voice dictation, %d chunks of 100 ms (3200 bytes)\n", rounds);
    bench::report("capture-to-send of a chunk, median", percentile(handOff, 0.5), "ms", 1.0);
    bench::report("capture-to-send of a chunk, 95th percentile", percentile(handOff, 0.95), "ms", 1.0);
    bench::report("capture-to-server over loopback, median", percentile(arrival, 0.5), "ms", 10.0);
    bench::report("capture-to-server over loopback, 95th percentile", percentile(arrival, 0.95), "ms", 10.0);
    service.stop();
    return 0;
}
