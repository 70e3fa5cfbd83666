#pragma once

#include "data/artifacts/video_edit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QProcess;

// The video tools are not installed or not runnable.
class FfmpegUnavailableException : public std::runtime_error {
public:
    FfmpegUnavailableException()
        : std::runtime_error("ffmpeg is not available on this machine.")
    { }
};

// A probe or a build failed; the message is for the user.
class FfmpegException : public std::runtime_error {
public:
    explicit FfmpegException(const QString& message)
        : std::runtime_error(message.toStdString())
        , _message(message)
    { }
    const QString& message() const { return _message; }

private:
    QString _message;
};

// A build ended because its handle was cancelled.
class FfmpegCancelledException : public std::runtime_error {
public:
    FfmpegCancelledException()
        : std::runtime_error("The video build was cancelled.")
    { }
};

struct FfmpegBinaries {
    QString ffmpegPath;
    QString ffprobePath;
};

// Made by the caller of a build; cancel() stops the tool process.
class FfmpegRenderHandle {
public:
    void cancel();
    bool isCancelled() const { return _cancelled; }
    void attach(QProcess* process);
    void detach() { _process = nullptr; }

private:
    // The running tool (a QProcess), none before the start and after the exit.
    QPointer<QObject> _process;
    bool _cancelled = false;
};

// Says that a lookup of the tools ended, to callers that joined it.
class FfmpegLookupNotice : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

// Finds the local video tools (ffmpeg and ffprobe) and runs them as separate
// processes, with the arguments passed as they are (no shell). A lookup's
// answer, a miss included, is kept until resetCache().
class FfmpegService {
public:
    static FfmpegService& instance();
    // Replaces the shared instance (not owned); null: the real one again.
    static void setInstanceForTesting(FfmpegService* service);

    FfmpegService();
    virtual ~FfmpegService();

    virtual QCoro::Task<std::optional<FfmpegBinaries>> locate();
    void resetCache();
    // Throws FfmpegUnavailableException or FfmpegException.
    virtual QCoro::Task<VideoSourceInfo> probe(QString path);
    virtual QCoro::Task<AudioSourceInfo> probeAudio(QString path);
    // 600 peaks between 0 and 1, or empty when they cannot be made; never throws.
    virtual QCoro::Task<QList<double>> decodePcmPeaks(QString path);
    virtual QCoro::Task<std::optional<VideoEncoder>> detectEncoder();
    // Runs a build; `progress` receives 0..1. Throws FfmpegUnavailableException,
    // FfmpegCancelledException or FfmpegException.
    virtual QCoro::Task<> render(QStringList args, qint64 expectedDurationMs,
        std::shared_ptr<FfmpegRenderHandle> handle, std::function<void(double)> progress);

    // The readers of the tools' output.
    static VideoSourceInfo readVideoProbe(const QByteArray& output);
    static AudioSourceInfo readAudioProbe(const QByteArray& output);
    static QList<double> peaksFromSamples(const QByteArray& pcm);
    static std::optional<VideoEncoder> encoderFromListing(const QString& listing);
    // The encoders in the order they are tried on this platform.
    static QList<VideoEncoder> encoderSearchOrder();
    static constexpr int peakCount = 600;
    // Tools in such a folder are never run.
    static bool isWorldWritable(const QString& folder);

private:
    QCoro::Task<std::optional<FfmpegBinaries>> lookup();

    std::optional<FfmpegBinaries> _located;
    bool _resolved = false;
    // A lookup runs: later callers wait for its answer instead of searching.
    bool _lookupInFlight = false;
    std::unique_ptr<FfmpegLookupNotice> _lookupNotice;
    std::optional<VideoEncoder> _encoder;
};
