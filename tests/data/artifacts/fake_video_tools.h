#pragma once

// A stand-in for the local video tools: probes answer what the test set,
// builds write `renderedBytes` to the output path the arguments name; and a
// preview player the test drives.

#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/media_artifacts.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QImage>
#include <QPointer>

#include <chrono>
#include <functional>

class FakeVideoTools : public FfmpegService {
public:
    bool available = true;
    VideoSourceInfo videoInfo { 1920, 1080, 10'000, true };
    AudioSourceInfo audioInfo { 5'000 };
    QList<double> peaks = QList<double>(FfmpegService::peakCount, 0.5);
    // Set: probes fail with this FfmpegException message.
    std::optional<QString> probeFailure;
    // Runs inside a probe, before it answers (to open something meanwhile).
    std::function<void()> duringProbe;
    QStringList probedPaths;
    QByteArray probedBytes;
    int renderDelayMs = 0;
    QByteArray renderedBytes = "rendered-video";
    std::optional<QString> renderFailure;
    QList<QStringList> renders;

    QCoro::Task<std::optional<FfmpegBinaries>> locate() override
    {
        if (!available)
            co_return std::nullopt;
        co_return FfmpegBinaries { QStringLiteral("ffmpeg"), QStringLiteral("ffprobe") };
    }
    QCoro::Task<VideoSourceInfo> probe(QString path) override
    {
        co_await probed(path);
        co_return videoInfo;
    }
    QCoro::Task<AudioSourceInfo> probeAudio(QString path) override
    {
        co_await probed(path);
        co_return audioInfo;
    }
    QCoro::Task<QList<double>> decodePcmPeaks(QString) override
    {
        co_return available ? peaks : QList<double>();
    }
    QCoro::Task<std::optional<VideoEncoder>> detectEncoder() override
    {
        if (!available)
            co_return std::nullopt;
        co_return VideoEncoder::x264;
    }
    QCoro::Task<> render(QStringList args, qint64, std::shared_ptr<FfmpegRenderHandle> handle,
        std::function<void(double)> progress) override
    {
        if (!available)
            throw FfmpegUnavailableException();
        renders << args;
        if (renderDelayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(renderDelayMs));
        if (handle && handle->isCancelled())
            throw FfmpegCancelledException();
        if (renderFailure)
            throw FfmpegException(*renderFailure);
        QFile out(args.last());
        if (out.open(QIODevice::WriteOnly))
            out.write(renderedBytes);
        out.close();
        if (progress)
            progress(1.0);
    }

private:
    QCoro::Task<> probed(const QString& path)
    {
        if (!available)
            throw FfmpegUnavailableException();
        probedPaths << path;
        QFile staged(path);
        if (staged.open(QIODevice::ReadOnly))
            probedBytes = staged.readAll();
        if (duringProbe)
            duringProbe();
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (probeFailure)
            throw FfmpegException(*probeFailure);
    }
};

// Installs a fake for the scope of a test.
struct FakeVideoToolsScope {
    FakeVideoTools tools;
    FakeVideoToolsScope() { FfmpegService::setInstanceForTesting(&tools); }
    ~FakeVideoToolsScope() { FfmpegService::setInstanceForTesting(nullptr); }
};

// A preview player that is ready as soon as it opens and plays nothing by
// itself: the test sets its position and playing state, reads back seeks,
// pauses, pace and volume, and hands frames to whoever listens.
class FakePreviewPlayer : public MediaPlayerController {
public:
    using MediaPlayerController::MediaPlayerController;
    bool readyOnOpen = true;
    bool playing = false;
    qint64 position = 0;
    double rate = 1.0;
    double volume = 1.0;
    QList<qint64> seeks;
    int pauses = 0;
    std::function<void(const QImage&)> frames;

    void open(const QString&) override
    {
        if (readyOnOpen)
            Q_EMIT ready();
        else
            Q_EMIT failed(QStringLiteral("cannot open"));
    }
    void play() override
    {
        playing = true;
        Q_EMIT progressed();
    }
    void pause() override
    {
        playing = false;
        ++pauses;
        Q_EMIT progressed();
    }
    bool isPlaying() const override { return playing; }
    qint64 positionMs() const override { return position; }
    qint64 durationMs() const override { return 0; }
    void seek(qint64 ms) override
    {
        seeks << ms;
        position = ms;
    }
    void setRate(double value) override { rate = value; }
    void setVolume(double value) override { volume = value; }
    double aspectRatio() const override { return 16.0 / 9.0; }
    void setFrameListener(std::function<void(const QImage&)> listener) override
    {
        frames = std::move(listener);
    }
    // Playing on to `ms`.
    void advanceTo(qint64 ms)
    {
        position = ms;
        Q_EMIT progressed();
    }
};

// Installs the fake preview player for the scope; `last` is the newest one.
struct FakePreviewPlayerScope {
    QPointer<FakePreviewPlayer> last;
    bool readyOnOpen = true;
    FakePreviewPlayerScope()
    {
        media_players::setFactory([this](bool, QObject* parent) -> MediaPlayerController* {
            last = new FakePreviewPlayer(parent);
            last->readyOnOpen = readyOnOpen;
            return last;
        });
    }
    ~FakePreviewPlayerScope() { media_players::setFactory({}); }
};
