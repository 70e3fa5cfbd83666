#include "data/artifacts/ffmpeg_service.h"

#include "data/artifacts/video_tools_folder.h"

#include "base/debug_print.h"
#include "platform/preferences_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroSignal>

#include <algorithm>
#include <chrono>
#include <cmath>

// What one run of a tool gave.
struct FfmpegToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray output;
};

namespace {

FfmpegService*& replacedService()
{
    static FfmpegService* service = nullptr;
    return service;
}

QString toolName(const char* base)
{
#ifdef Q_OS_WIN
    return QString::fromLatin1(base) + QStringLiteral(".exe");
#else
    return QString::fromLatin1(base);
#endif
}

QCoro::Task<FfmpegToolRun> runTool(QString program, QStringList args, std::chrono::milliseconds timeout)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardErrorFile(QProcess::nullDevice());
    // The tools read commands from their input: it is empty and closed.
    process.setStandardInputFile(QProcess::nullDevice());
    FfmpegToolRun run;
    process.start(QIODevice::ReadOnly);
    // The awaited wrapper is a named local (no temporary across the wait).
    auto awaitedProcess = qCoro(process);
    run.started = co_await awaitedProcess.waitForStarted(timeout);
    if (!run.started)
        co_return run;
    const bool finished = co_await awaitedProcess.waitForFinished(timeout);
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        co_return run;
    }
    run.output = process.readAllStandardOutput();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    co_return run;
}

QCoro::Task<bool> isRunnable(QString path)
{
    const QStringList args { QStringLiteral("-version") };
    const FfmpegToolRun run = co_await runTool(path, args, std::chrono::seconds(15));
    co_return run.started&& run.exitCode == 0;
}

// A number or a numeric text; none otherwise.
std::optional<double> probeNumber(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double number = json::toQString(value->get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

const Json* firstStream(const Json& probe, const char* codecType)
{
    const Json* streams = json::find(probe, "streams");
    if (!streams || !streams->is_array())
        return nullptr;
    for (const Json& stream : *streams) {
        if (json::lenientString(stream, "codec_type") == QString::fromLatin1(codecType))
            return &stream;
    }
    return nullptr;
}

qint64 probedDurationMs(const Json& probe, const Json* stream)
{
    std::optional<double> seconds = probeNumber(json::asObject(probe.value("format", Json())), "duration");
    if (!seconds && stream)
        seconds = probeNumber(*stream, "duration");
    return std::llround(seconds.value_or(0.0) * 1000.0);
}

int probedRotation(const Json& stream)
{
    const Json* tags = json::find(stream, "tags");
    if (tags && tags->is_object()) {
        if (const std::optional<double> rotate = probeNumber(*tags, "rotate"))
            return int(((std::lround(*rotate) % 360) + 360) % 360);
    }
    const Json* sideData = json::find(stream, "side_data_list");
    if (sideData && sideData->is_array()) {
        for (const Json& entry : *sideData) {
            if (!entry.is_object() || !json::find(entry, "rotation"))
                continue;
            const double rotation = probeNumber(entry, "rotation").value_or(0.0);
            return int(((-std::lround(rotation) % 360) + 360) % 360);
        }
    }
    return 0;
}

QStringList probeArgs(const QString& path)
{
    return { QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"),
        QStringLiteral("json"), QStringLiteral("-show_streams"), QStringLiteral("-show_format"), path };
}

Json probeObject(const QByteArray& output, const QString& unreadable)
{
    const std::optional<Json> parsed = json::parse(output);
    if (!parsed || !parsed->is_object())
        throw FfmpegException(unreadable);
    return *parsed;
}

} // namespace

void FfmpegRenderHandle::cancel()
{
    _cancelled = true;
    if (auto* process = qobject_cast<QProcess*>(_process.data()))
        process->kill();
}

void FfmpegRenderHandle::attach(QProcess* process)
{
    _process = process;
    if (_cancelled && process)
        process->kill();
}

FfmpegService& FfmpegService::instance()
{
    if (replacedService())
        return *replacedService();
    static FfmpegService service;
    return service;
}

void FfmpegService::setInstanceForTesting(FfmpegService* service)
{
    replacedService() = service;
}

void FfmpegService::resetCache()
{
    _located.reset();
    _resolved = false;
    _encoder.reset();
}

FfmpegService::FfmpegService()
    : _lookupNotice(std::make_unique<FfmpegLookupNotice>())
{ }

FfmpegService::~FfmpegService() = default;

QCoro::Task<std::optional<FfmpegBinaries>> FfmpegService::locate()
{
    // Copies: GCC 12 moves a member named in co_return, which would empty
    // the kept answer for every later caller.
    if (_resolved) {
        std::optional<FfmpegBinaries> kept = _located;
        co_return kept;
    }
    if (_lookupInFlight) {
        co_await qCoro(_lookupNotice.get(), &FfmpegLookupNotice::finished);
        std::optional<FfmpegBinaries> kept = _located;
        co_return kept;
    }
    _lookupInFlight = true;
    std::optional<FfmpegBinaries> found = co_await lookup();
    // A lookup running across resetCache() still stores what it found.
    _located = found;
    _resolved = true;
    _lookupInFlight = false;
    Q_EMIT _lookupNotice->finished();
    co_return found;
}

bool FfmpegService::isWorldWritable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.exists() && info.permissions().testFlag(QFileDevice::WriteOther);
}

QCoro::Task<std::optional<FfmpegBinaries>> FfmpegService::lookup()
{
    struct Candidate {
        QString folder;
        bool installed = false;
    };
    // The installed build, beside the program, the search path, the usual
    // install folders on Windows, then the configured folder.
    QList<Candidate> candidates;
    if (const std::optional<QString> installed = VideoToolsFolder::shared().installedToolsDir())
        candidates << Candidate { *installed, true };
    candidates << Candidate { QCoreApplication::applicationDirPath() };
    const QString onPath = QStandardPaths::findExecutable(toolName("ffmpeg"));
    if (!onPath.isEmpty())
        candidates << Candidate { QFileInfo(onPath).absolutePath() };
#ifdef Q_OS_WIN
    const QString programFiles = qEnvironmentVariable("ProgramFiles");
    if (!programFiles.isEmpty())
        candidates << Candidate { QDir(programFiles).filePath(QStringLiteral("ffmpeg/bin")) };
    candidates << Candidate { QStringLiteral("C:/ffmpeg/bin") };
#endif
    const QString custom = PreferencesStore::instance()
                               .getString(QStringLiteral("ffmpeg_custom_dir"))
                               .value_or(QString())
                               .trimmed();
    if (!custom.isEmpty()) {
        if (QDir::isAbsolutePath(custom))
            candidates << Candidate { QDir::cleanPath(custom) };
        else
            debugPrint(QStringLiteral("[ffmpeg] custom dir is not an absolute path, skipped: ") + custom);
    }
    for (const Candidate& candidate : candidates) {
        const QString& folder = candidate.folder;
        const QString ffmpeg = QDir(folder).filePath(toolName("ffmpeg"));
        const QString ffprobe = QDir(folder).filePath(toolName("ffprobe"));
        if (!QFileInfo(ffmpeg).isExecutable() || !QFileInfo(ffprobe).isExecutable())
            continue;
        // Anyone could have put the tools in such a folder.
        if (isWorldWritable(folder)) {
            debugPrint(QStringLiteral("[ffmpeg] skipped a folder anyone can write to: ") + folder);
            continue;
        }
        if (candidate.installed && !VideoToolsFolder::verifyInstalledBuild(folder)) {
            debugPrint(
                QStringLiteral("[ffmpeg] installed tools do not match their recorded digests, not run: ")
                + folder);
            continue;
        }
        const bool videoFfmpegToolRuns = co_await isRunnable(ffmpeg);
        if (!videoFfmpegToolRuns)
            continue;
        const bool probeFfmpegToolRuns = co_await isRunnable(ffprobe);
        if (!probeFfmpegToolRuns)
            continue;
        debugPrint(QStringLiteral("[ffmpeg] using ") + folder);
        co_return FfmpegBinaries { ffmpeg, ffprobe };
    }
    debugPrint(QStringLiteral("[ffmpeg] not found (bundled / PATH / configured all missed)"));
    co_return std::nullopt;
}

VideoSourceInfo FfmpegService::readVideoProbe(const QByteArray& output)
{
    const Json probe = probeObject(output, QStringLiteral("Couldn't read that video file."));
    const Json* stream = firstStream(probe, "video");
    if (!stream)
        throw FfmpegException(QStringLiteral("That file doesn't contain any video."));
    VideoSourceInfo info;
    info.hasAudio = firstStream(probe, "audio") != nullptr;
    info.durationMs = probedDurationMs(probe, stream);
    info.width = int(std::trunc(probeNumber(*stream, "width").value_or(0.0)));
    info.height = int(std::trunc(probeNumber(*stream, "height").value_or(0.0)));
    const int rotation = probedRotation(*stream);
    if (rotation == 90 || rotation == 270)
        std::swap(info.width, info.height);
    if (info.durationMs < 1 || info.width < 1 || info.height < 1)
        throw FfmpegException(QStringLiteral("Couldn't read how long that video is, so it can't be edited."));
    return info;
}

AudioSourceInfo FfmpegService::readAudioProbe(const QByteArray& output)
{
    const Json probe = probeObject(output, QStringLiteral("Couldn't read that audio file."));
    const Json* stream = firstStream(probe, "audio");
    if (!stream)
        throw FfmpegException(QStringLiteral("That file doesn't contain any audio."));
    AudioSourceInfo info;
    info.durationMs = probedDurationMs(probe, stream);
    if (info.durationMs < 1)
        throw FfmpegException(QStringLiteral("Couldn't read how long that audio is, so it can't be edited."));
    return info;
}

QList<double> FfmpegService::peaksFromSamples(const QByteArray& pcm)
{
    const qsizetype samples = pcm.size() / 2;
    if (samples == 0)
        return {};
    const qsizetype per = std::clamp<qsizetype>((samples + peakCount - 1) / peakCount, 1, samples);
    QList<double> peaks(peakCount, 0.0);
    const auto* data = reinterpret_cast<const uchar*>(pcm.constData());
    for (int bucket = 0; bucket < peakCount; ++bucket) {
        const qsizetype begin = bucket * per;
        if (begin >= samples)
            break;
        const qsizetype end = std::min(begin + per, samples);
        int loudest = 0;
        for (qsizetype i = begin; i < end; ++i) {
            const qint16 sample = qint16(quint16(data[2 * i]) | (quint16(data[2 * i + 1]) << 8));
            loudest = std::max(loudest, std::abs(int(sample)));
        }
        peaks[bucket] = double(loudest) / 32768.0;
    }
    return peaks;
}

QList<VideoEncoder> FfmpegService::encoderSearchOrder()
{
#ifdef Q_OS_WIN
    return { VideoEncoder::mediaFoundation, VideoEncoder::openH264, VideoEncoder::mpeg4, VideoEncoder::x264 };
#else
    // Browsers and the composer play H.264 but not MPEG-4 part 2.
    return { VideoEncoder::mediaFoundation, VideoEncoder::openH264, VideoEncoder::x264, VideoEncoder::mpeg4 };
#endif
}

std::optional<VideoEncoder> FfmpegService::encoderFromListing(const QString& listing)
{
    for (const VideoEncoder encoder : encoderSearchOrder()) {
        const QRegularExpression line(QStringLiteral("^\\s*\\S+\\s+")
                + QRegularExpression::escape(videoEncoderName(encoder)) + QStringLiteral("\\s"),
            QRegularExpression::MultilineOption);
        if (line.match(listing).hasMatch())
            return encoder;
    }
    return std::nullopt;
}

namespace {

// The probe tool's report on `path`; `unreadable` is the failure to show.
QCoro::Task<QByteArray> probeReport(FfmpegService& service, QString path, QString unreadable)
{
    const std::optional<FfmpegBinaries> tools = co_await service.locate();
    if (!tools)
        throw FfmpegUnavailableException();
    const FfmpegToolRun run = co_await runTool(tools->ffprobePath, probeArgs(path), std::chrono::seconds(60));
    if (run.exitCode != 0)
        throw FfmpegException(unreadable);
    co_return run.output;
}

} // namespace

QCoro::Task<VideoSourceInfo> FfmpegService::probe(QString path)
{
    const QByteArray report
        = co_await probeReport(*this, path, QStringLiteral("Couldn't read that video file."));
    co_return readVideoProbe(report);
}

QCoro::Task<AudioSourceInfo> FfmpegService::probeAudio(QString path)
{
    const QByteArray report
        = co_await probeReport(*this, path, QStringLiteral("Couldn't read that audio file."));
    co_return readAudioProbe(report);
}

QCoro::Task<QList<double>> FfmpegService::decodePcmPeaks(QString path)
{
    try {
        const std::optional<FfmpegBinaries> tools = co_await locate();
        if (!tools)
            co_return QList<double>();
        const QStringList args { QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-i"), path,
            QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
            QStringLiteral("4000"), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("pipe:1") };
        const FfmpegToolRun run = co_await runTool(tools->ffmpegPath, args, std::chrono::minutes(5));
        if (run.exitCode != 0)
            co_return QList<double>();
        co_return peaksFromSamples(run.output);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[FfmpegService] peak decode failed: ") + QString::fromUtf8(error.what()));
    }
    co_return QList<double>();
}

QCoro::Task<std::optional<VideoEncoder>> FfmpegService::detectEncoder()
{
    if (_encoder)
        co_return _encoder;
    const std::optional<FfmpegBinaries> tools = co_await locate();
    if (!tools)
        co_return std::nullopt;
    const QStringList args { QStringLiteral("-hide_banner"), QStringLiteral("-encoders") };
    const FfmpegToolRun run = co_await runTool(tools->ffmpegPath, args, std::chrono::seconds(30));
    if (!run.started) {
        debugPrint(QStringLiteral("[ffmpeg] could not list encoders: the tool did not start"));
        co_return std::nullopt;
    }
    if (run.exitCode != 0)
        co_return std::nullopt;
    _encoder = encoderFromListing(QString::fromUtf8(run.output));
    if (_encoder)
        debugPrint(QStringLiteral("[ffmpeg] encoding with ") + videoEncoderName(*_encoder));
    else
        debugPrint(QStringLiteral("[ffmpeg] no usable H.264 encoder in this build"));
    co_return _encoder;
}

QCoro::Task<> FfmpegService::render(QStringList args, qint64 expectedDurationMs,
    std::shared_ptr<FfmpegRenderHandle> handle, std::function<void(double)> progress)
{
    const std::optional<FfmpegBinaries> tools = co_await locate();
    if (!tools)
        throw FfmpegUnavailableException();
    QProcess process;
    process.setProgram(tools->ffmpegPath);
    process.setArguments(args);
    // Nothing is ever written to the tool; an input left open would keep
    // anything that reads it waiting for good.
    process.setStandardInputFile(QProcess::nullDevice());
    QStringList errorLines;
    QByteArray pendingOut;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&process, &errorLines] {
        for (const QByteArray& line : process.readAllStandardError().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            errorLines << QString::fromUtf8(line);
            if (errorLines.size() > 20)
                errorLines.removeFirst();
        }
    });
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        pendingOut += process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = pendingOut.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pendingOut.left(end)).trimmed();
            pendingOut.remove(0, end + 1);
            if (expectedDurationMs <= 0 || !line.startsWith(QStringLiteral("out_time_us=")) || !progress)
                continue;
            bool ok = false;
            const qint64 us = line.mid(12).trimmed().toLongLong(&ok);
            if (ok && us >= 0)
                progress(std::clamp(double(us) / 1000.0 / double(expectedDurationMs), 0.0, 1.0));
        }
    });
    process.start(QIODevice::ReadOnly);
    if (handle)
        handle->attach(&process);
    auto awaitedProcess = qCoro(process);
    const std::chrono::milliseconds startLimit = std::chrono::seconds(30);
    const std::chrono::milliseconds runLimit = std::chrono::hours(6);
    const bool started = co_await awaitedProcess.waitForStarted(startLimit);
    bool finished = false;
    if (started)
        finished = co_await awaitedProcess.waitForFinished(runLimit);
    if (started && !finished) {
        process.kill();
        process.waitForFinished(2000);
    }
    if (handle)
        handle->detach();
    const int exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (exitCode != 0) {
        if (handle && handle->isCancelled())
            throw FfmpegCancelledException();
        debugPrint(QStringLiteral("[ffmpeg] render failed (") + QString::number(exitCode)
            + (started ? QString() : QStringLiteral(", did not start: ") + process.errorString())
            + QStringLiteral("):\n") + errorLines.join(QLatin1Char('\n')));
        throw FfmpegException(QStringLiteral("Couldn't finish building the video. Please try again."));
    }
    if (progress)
        progress(1.0);
}
