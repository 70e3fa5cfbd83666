#include "data/artifacts/editable_media_artifacts.h"

#include "base/debug_print.h"
#include "data/artifacts/ffmpeg_service.h"
#include "data/artifacts/media_artifacts.h"
#include "logging/file_logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>

#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace {

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString shortUrlHash(const QString& url)
{
    return sha256Hex(url).left(16);
}

namespace {

MediaBuildTexts videoBuildTexts()
{
    return MediaBuildTexts { QStringLiteral("[EditableVideoArtifact]"), QStringLiteral("nuvoro_export_"),
        QStringLiteral(".mp4"),
        QStringLiteral("The video changed while it was being built. Please build it again."),
        QStringLiteral("Couldn't finish building the video. Please try again."),
        QStringLiteral("This computer isn't set up to build videos yet.") };
}

MediaBuildTexts audioBuildTexts()
{
    return MediaBuildTexts { QStringLiteral("[EditableAudioArtifact]"), QStringLiteral("nuvoro_audio_"),
        QStringLiteral(".m4a"),
        QStringLiteral("The audio changed while it was being built. Please build it again."),
        QStringLiteral("The audio couldn't be built. Please try again."), QString() };
}

} // namespace

EditableVideoArtifact::EditableVideoArtifact(VideoSourceInfo sourceInfo, QString sourcePath,
    std::optional<QString> sourceArtifactId, QString sourceUrl, QObject* parent)
    : EditableArtifact({}, parent)
    , _sourceInfo(sourceInfo)
    , _sourcePath(std::move(sourcePath))
    , _sourceArtifactId(std::move(sourceArtifactId))
    , _sourceUrl(std::move(sourceUrl))
    , _build(std::make_shared<MediaBuildUnit>(videoBuildTexts(), [this] { notifyChanged(); }))
{
    openPlayer();
}

EditableVideoArtifact::~EditableVideoArtifact()
{
    _build->detach();
}

void EditableVideoArtifact::openPlayer()
{
    _player = media_players::create(true, this);
    if (!_player) {
        debugPrint(QStringLiteral("[EditableVideoArtifact] player init failed: no player"));
        _playerFailed = true;
        return;
    }
    connect(_player, &MediaPlayerController::ready, this, [this] {
        if (isDisposed() || _playerReady)
            return;
        _playerReady = true;
        applyPaceAndVolume(std::abs(_params.speed - 1.0), std::abs(_params.originalVolume - 1.0));
        notifyChanged();
    });
    connect(_player, &MediaPlayerController::failed, this, [this](const QString& error) {
        if (isDisposed() || _playerReady || _playerFailed)
            return;
        debugPrint(QStringLiteral("[EditableVideoArtifact] player init failed: ") + error);
        _playerFailed = true;
        notifyChanged();
    });
    connect(_player, &MediaPlayerController::progressed, this, &EditableVideoArtifact::enforceTrimBounds);
    connect(_player, &MediaPlayerController::completed, this, [this] {
        // The end of the file is past any trim end: back to the start.
        if (_player && _playerReady && !isDisposed())
            _player->seek(_params.trimStartMs);
    });
    _player->open(QUrl::fromLocalFile(_sourcePath).toString());
}

void EditableVideoArtifact::applyPaceAndVolume(double speedChange, double volumeChange)
{
    if (!_player || !_playerReady)
        return;
    if (speedChange > 0.001)
        _player->setRate(clampedSpeed(_params.speed));
    if (volumeChange > 0.001)
        _player->setVolume(std::clamp(_params.originalVolume, 0.0, 1.0));
}

void EditableVideoArtifact::enforceTrimBounds()
{
    if (!_player || !_playerReady || isDisposed() || !_player->isPlaying())
        return;
    const qint64 end = _params.effectiveEndMs(_sourceInfo.durationMs);
    const qint64 position = _player->positionMs();
    if (position >= end) {
        _player->seek(_params.trimStartMs);
        _player->pause();
    } else if (position < _params.trimStartMs - 250) {
        _player->seek(_params.trimStartMs);
    }
}

void EditableVideoArtifact::setCropping(bool cropping)
{
    if (cropping == _cropping)
        return;
    _cropping = cropping;
    if (cropping && _player && _playerReady)
        _player->pause();
    notifyChanged();
}

void EditableVideoArtifact::onVisibilityChanged(bool visible)
{
    if (!visible && _player && _playerReady && _player->isPlaying())
        _player->pause();
}

QString EditableVideoArtifact::fingerprint() const
{
    return QStringLiteral("video:") + shortUrlHash(_sourceUrl) + QLatin1Char(':')
        + sha256Hex(_params.canonical());
}

QByteArray EditableVideoArtifact::serialize() const
{
    if (!_build->bytes())
        throw std::logic_error("Video has not been built yet — call flush() before serialize().");
    return *_build->bytes();
}

void EditableVideoArtifact::notifyChanged()
{
    if (!isDisposed())
        Q_EMIT changed();
}

void EditableVideoArtifact::update(const VideoEditParams& params)
{
    if (isDisposed()) {
        FileLogger::logFixedText(QStringLiteral("[VIDEO_EDIT] param update REFUSED — artifact disposed"));
        return;
    }
    if (params.canonical() == _params.canonical())
        return;
    if (!_firstUpdateLogged) {
        _firstUpdateLogged = true;
        FileLogger::logFixedText(QStringLiteral("[VIDEO_EDIT] first param update accepted"));
    }
    const double speedChange = std::abs(params.speed - _params.speed);
    const double volumeChange = std::abs(params.originalVolume - _params.originalVolume);
    _params = params;
    _build->invalidate();
    markDirty();
    applyPaceAndVolume(speedChange, volumeChange);
    notifyChanged();
}

void EditableVideoArtifact::resetAll()
{
    _cropping = false;
    if (!_params.isIdentity(_sourceInfo.durationMs)) {
        for (const QString& path : std::as_const(_stagedMusic))
            deleteMediaFileQuietly(path, QStringLiteral("[EditableVideoArtifact]"));
        _stagedMusic.clear();
        _params = VideoEditParams();
        _build->invalidate();
        if (_player && _playerReady) {
            _player->setRate(1.0);
            _player->setVolume(1.0);
        }
    }
    notifyChanged();
}

void EditableVideoArtifact::setTrim(std::optional<qint64> startMs, std::optional<qint64> endMs)
{
    VideoEditParams next = _params;
    if (startMs)
        next.trimStartMs = *startMs;
    if (endMs)
        next.trimEndMs = *endMs;
    update(next);
}

void EditableVideoArtifact::setCrop(double left, double top, double right, double bottom)
{
    VideoEditParams next = _params;
    next.cropLeft = left;
    next.cropTop = top;
    next.cropRight = right;
    next.cropBottom = bottom;
    update(next);
}

void EditableVideoArtifact::rotate(bool clockwise)
{
    VideoEditParams next = _params;
    next.quarterTurns = (((next.quarterTurns + (clockwise ? 1 : 3)) % 4) + 4) % 4;
    update(next);
}

void EditableVideoArtifact::toggleFlipH()
{
    VideoEditParams next = _params;
    next.flipH = !next.flipH;
    update(next);
}

void EditableVideoArtifact::toggleFlipV()
{
    VideoEditParams next = _params;
    next.flipV = !next.flipV;
    update(next);
}

void EditableVideoArtifact::setSpeed(double speed)
{
    VideoEditParams next = _params;
    next.speed = speed;
    update(next);
}

void EditableVideoArtifact::setOriginalVolume(double volume)
{
    VideoEditParams next = _params;
    next.originalVolume = volume;
    update(next);
}

void EditableVideoArtifact::addMusicTrack(const QString& fileName, const QString& filePath)
{
    if (isDisposed())
        return;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    const QString copy = QDir::temp().filePath(QStringLiteral("nuvoro_music_") + id + extension);
    QFile source(filePath);
    if (!source.copy(copy)) {
        debugPrint(
            QStringLiteral("[EditableVideoArtifact] could not stage music track: ") + source.errorString());
        _build->fail(QStringLiteral("Couldn't read that audio file."));
        notifyChanged();
        return;
    }
    _stagedMusic << copy;
    VideoAudioTrack track;
    track.id = id;
    track.localPath = copy;
    track.name = fileName;
    track.volume = 1.0;
    VideoEditParams next = _params;
    next.musicTracks << track;
    update(next);
}

void EditableVideoArtifact::removeMusicTrack(const QString& trackId)
{
    VideoEditParams next = _params;
    for (qsizetype i = 0; i < next.musicTracks.size(); ++i) {
        if (next.musicTracks[i].id != trackId)
            continue;
        const QString path = next.musicTracks[i].localPath;
        if (_stagedMusic.removeOne(path))
            deleteMediaFileQuietly(path, QStringLiteral("[EditableVideoArtifact]"));
        break;
    }
    next.musicTracks.removeIf([&trackId](const VideoAudioTrack& track) { return track.id == trackId; });
    update(next);
}

void EditableVideoArtifact::setMusicVolume(const QString& trackId, double volume)
{
    VideoEditParams next = _params;
    for (VideoAudioTrack& track : next.musicTracks) {
        if (track.id == trackId)
            track.volume = volume;
    }
    update(next);
}

QCoro::Task<> EditableVideoArtifact::exportVideo(bool rethrowOnFailure)
{
    if (_build->isBuilt())
        co_return;
    if (!_build->isBuilding())
        FileLogger::logFixedText(QStringLiteral("[VIDEO_EDIT] export start"));
    const VideoEditParams kept = _params;
    const VideoSourceInfo source = _sourceInfo;
    const QString input = _sourcePath;
    MediaBuildUnit::Runner run
        = [kept, source, input](QString output, std::shared_ptr<FfmpegRenderHandle> handle,
              std::function<void(double)> progress) -> QCoro::Task<> {
        // Looped music ends with the output's length; with nothing kept the
        // tool would never stop.
        if (kept.trimmedDurationMs(source.durationMs) == 0 && !kept.musicTracks.isEmpty())
            throw FfmpegException(QStringLiteral(
                "Nothing of the video is left between the trim handles, so there's nothing to build. "
                "Move them apart and try again."));
        FfmpegService& tools = FfmpegService::instance();
        const std::optional<VideoEncoder> encoder = co_await tools.detectEncoder();
        if (!encoder)
            throw FfmpegUnavailableException();
        const QStringList args = buildFfmpegArgs(*encoder, source, input, output, kept);
        co_await tools.render(args, kept.outputDurationMs(source.durationMs), handle, progress);
    };
    QPointer<EditableVideoArtifact> self(this);
    std::function<QString()> currentKey = [self] { return self ? self->_params.canonical() : QString(); };
    const std::shared_ptr<MediaBuildUnit> build = _build;
    const MediaBuildOutcome outcome
        = co_await build->build(kept.canonical(), run, currentKey, rethrowOnFailure);
    const std::exception_ptr failure = outcome.failure;
    if (failure && rethrowOnFailure)
        std::rethrow_exception(failure);
}

void EditableVideoArtifact::cancelExport()
{
    _build->cancel();
}

QCoro::Task<> EditableVideoArtifact::flush()
{
    QPointer<EditableVideoArtifact> self(this);
    if (!_build->isBuilt())
        co_await exportVideo(true);
    if (!self || !_build->isBuilt())
        throw FfmpegException(QStringLiteral("The video couldn't be built, so there's nothing to save yet."));
}

void EditableVideoArtifact::release()
{
    _build->detach();
    if (_player) {
        _player->disconnect(this);
        _player->pause();
        _player->deleteLater();
        _player = nullptr;
    }
    for (const QString& path : std::as_const(_stagedMusic))
        deleteMediaFileQuietly(path, QStringLiteral("[EditableVideoArtifact]"));
    _stagedMusic.clear();
}

EditableAudioArtifact::EditableAudioArtifact(
    AudioSourceInfo sourceInfo, QString sourcePath, QList<double> peaks, QString sourceUrl, QObject* parent)
    : EditableArtifact({}, parent)
    , _sourceInfo(sourceInfo)
    , _sourcePath(std::move(sourcePath))
    , _peaks(std::move(peaks))
    , _sourceUrl(std::move(sourceUrl))
    , _build(std::make_shared<MediaBuildUnit>(audioBuildTexts(), [this] { notifyChanged(); }))
{ }

EditableAudioArtifact::~EditableAudioArtifact()
{
    _build->detach();
    if (_ownStagedPath)
        deleteMediaFileQuietly(*_ownStagedPath, QStringLiteral("[EditableAudioArtifact]"));
}

QString EditableAudioArtifact::fingerprint() const
{
    return QStringLiteral("audio:") + shortUrlHash(_sourceUrl) + QLatin1Char(':')
        + sha256Hex(_params.canonical());
}

QByteArray EditableAudioArtifact::serialize() const
{
    if (_build->bytes())
        return *_build->bytes();
    // Without edits the content is the staged file itself.
    if (!_params.isIdentity(_sourceInfo.durationMs))
        return {};
    QFile file(_sourcePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double EditableAudioArtifact::previewVolume() const
{
    return std::clamp(_params.linearGain(), 0.0, 2.0);
}

void EditableAudioArtifact::notifyChanged()
{
    if (!isDisposed())
        Q_EMIT changed();
}

void EditableAudioArtifact::update(const AudioEditParams& params)
{
    if (isDisposed() || params.canonical() == _params.canonical())
        return;
    _params = params;
    _build->reset();
    markDirty();
    notifyChanged();
}

void EditableAudioArtifact::setTrim(std::optional<qint64> startMs, std::optional<qint64> endMs)
{
    AudioEditParams next = _params;
    next.trimStartMs = startMs.value_or(next.trimStartMs);
    next.trimEndMs = endMs.value_or(next.trimEndMs);
    update(next);
}

void EditableAudioArtifact::setGainDb(double gainDb)
{
    AudioEditParams next = _params;
    next.gainDb = gainDb;
    update(next);
}

void EditableAudioArtifact::setFadeIn(qint64 ms)
{
    AudioEditParams next = _params;
    next.fadeInMs = ms;
    update(next);
}

void EditableAudioArtifact::setFadeOut(qint64 ms)
{
    AudioEditParams next = _params;
    next.fadeOutMs = ms;
    update(next);
}

void EditableAudioArtifact::toggleNormalize()
{
    AudioEditParams next = _params;
    next.normalize = !next.normalize;
    update(next);
}

void EditableAudioArtifact::toggleReverse()
{
    if (!_params.reverse && _params.reverseTooLongFor(_sourceInfo.durationMs))
        return;
    AudioEditParams next = _params;
    next.reverse = !next.reverse;
    update(next);
}

void EditableAudioArtifact::resetAll()
{
    if (!_params.isIdentity(_sourceInfo.durationMs))
        update(AudioEditParams());
}

QCoro::Task<> EditableAudioArtifact::exportAudio()
{
    QPointer<EditableAudioArtifact> self(this);
    // A save's file is still being measured: build from it once it is.
    while (_restage) {
        const std::shared_ptr<SharedFlight<bool>> restaging = _restage;
        co_await restaging->wait();
        if (!self)
            co_return;
    }
    if (_build->isBuilt())
        co_return;
    const AudioEditParams kept = _params;
    const AudioSourceInfo source = _sourceInfo;
    const QString input = _sourcePath;
    MediaBuildUnit::Runner run
        = [kept, source, input](QString output, std::shared_ptr<FfmpegRenderHandle> handle,
              std::function<void(double)> progress) -> QCoro::Task<> {
        const QStringList args = buildAudioFfmpegArgs(source, input, output, kept);
        co_await FfmpegService::instance().render(
            args, kept.trimmedDurationMs(source.durationMs), handle, progress);
    };
    std::function<QString()> currentKey = [self] { return self ? self->_params.canonical() : QString(); };
    const std::shared_ptr<MediaBuildUnit> build = _build;
    const MediaBuildOutcome outcome = co_await build->build(kept.canonical(), run, currentKey, true);
    const std::exception_ptr failure = outcome.failure;
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const FfmpegCancelledException&) {
        co_return;
    }
}

void EditableAudioArtifact::cancelExport()
{
    _build->cancel();
}

QCoro::Task<> EditableAudioArtifact::flush()
{
    QPointer<EditableAudioArtifact> self(this);
    if (!_build->isBuilt())
        co_await exportAudio();
    if (!self || !_build->isBuilt())
        throw FfmpegException(QStringLiteral("The audio couldn't be built, so there's nothing to save yet."));
}

void EditableAudioArtifact::markClean(const std::optional<QByteArray>& newOriginalBytes)
{
    const qint64 savedLength = _params.trimmedDurationMs(_sourceInfo.durationMs);
    const bool edited = !_params.isIdentity(_sourceInfo.durationMs);
    _params = AudioEditParams();
    _build->reset();
    EditableArtifact::markClean(newOriginalBytes);
    // The saved file is the source now: the next edit starts from it, not
    // from the file the editor opened.
    if (!isDisposed() && edited && newOriginalBytes && !newOriginalBytes->isEmpty()) {
        if (savedLength > 0)
            _sourceInfo.durationMs = savedLength;
        restage(*newOriginalBytes);
    }
    notifyChanged();
}

QCoro::Task<> EditableAudioArtifact::restage(QByteArray saved)
{
    const QString tag = QStringLiteral("[EditableAudioArtifact]");
    const QString path = QDir::temp().filePath(QStringLiteral("nuvoro_audio_src_")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".m4a"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(saved) != saved.size()) {
        debugPrint(tag + QStringLiteral(" could not stage the saved audio: ") + file.errorString());
        file.close();
        deleteMediaFileQuietly(path, tag);
        co_return;
    }
    file.close();
    const QString previous = _sourcePath;
    _sourcePath = path;
    // The copy the editor opened is of no use any more.
    deleteMediaFileQuietly(previous, tag);
    _ownStagedPath = path;
    _peaks.clear();
    auto flight = std::make_shared<SharedFlight<bool>>();
    _restage = flight;
    QPointer<EditableAudioArtifact> self(this);
    FfmpegService& tools = FfmpegService::instance();
    std::optional<AudioSourceInfo> measured;
    try {
        measured = co_await tools.probeAudio(path);
    } catch (const std::exception& error) {
        debugPrint(
            tag + QStringLiteral(" probe of the saved audio failed: ") + QString::fromUtf8(error.what()));
    }
    QList<double> peaks;
    if (self && measured)
        peaks = co_await tools.decodePcmPeaks(path);
    if (self && _sourcePath == path) {
        if (measured)
            _sourceInfo = *measured;
        _peaks = peaks;
        if (_restage == flight)
            _restage.reset();
        notifyChanged();
    }
    flight->complete(true);
}

void EditableAudioArtifact::release()
{
    _build->detach();
}
