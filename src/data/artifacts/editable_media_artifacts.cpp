#include "data/artifacts/editable_media_artifacts.h"

#include "base/debug_print.h"
#include "data/artifacts/ffmpeg_service.h"
#include "logging/file_logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace {

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void removeQuietly(const std::optional<QString>& path)
{
    if (path && QFile::exists(*path))
        QFile::remove(*path);
}

} // namespace

QString shortUrlHash(const QString& url)
{
    return sha256Hex(url).left(16);
}

EditableVideoArtifact::EditableVideoArtifact(VideoSourceInfo sourceInfo, QString sourcePath,
    std::optional<QString> sourceArtifactId, QString sourceUrl, QObject* parent)
    : EditableArtifact({}, parent)
    , _sourceInfo(sourceInfo)
    , _sourcePath(std::move(sourcePath))
    , _sourceArtifactId(std::move(sourceArtifactId))
    , _sourceUrl(std::move(sourceUrl))
{ }

EditableVideoArtifact::~EditableVideoArtifact()
{
    removeQuietly(_bakedPath);
}

QString EditableVideoArtifact::fingerprint() const
{
    return QStringLiteral("video:") + shortUrlHash(_sourceUrl) + QLatin1Char(':')
        + sha256Hex(_params.canonical());
}

QByteArray EditableVideoArtifact::serialize() const
{
    if (!_bakedBytes)
        throw std::logic_error("Video has not been built yet — call flush() before serialize().");
    return *_bakedBytes;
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
    _params = params;
    invalidateRender();
    markDirty();
    notifyChanged();
}

void EditableVideoArtifact::resetAll()
{
    if (!_params.isIdentity(_sourceInfo.durationMs)) {
        _params = VideoEditParams();
        invalidateRender();
    }
    notifyChanged();
}

void EditableVideoArtifact::invalidateRender()
{
    _bakedBytes.reset();
    removeQuietly(_bakedPath);
    _bakedPath.reset();
    if (_phase != VideoRenderPhase::rendering) {
        _phase = VideoRenderPhase::idle;
        _progress = 0.0;
        _renderError.reset();
    }
}

QCoro::Task<> EditableVideoArtifact::exportVideo(bool rethrowOnFailure)
{
    if (_bakedBytes)
        co_return;
    if (!_building) {
        co_await build(rethrowOnFailure);
        co_return;
    }
    // Join the running build and end the way it ends.
    QPointer<EditableVideoArtifact> self(this);
    co_await qCoro(this, &EditableVideoArtifact::buildEnded);
    if (self && _buildFailure)
        std::rethrow_exception(_buildFailure);
}

QCoro::Task<> EditableVideoArtifact::build(bool rethrowOnFailure)
{
    QPointer<EditableVideoArtifact> self(this);
    _building = true;
    _buildFailure = nullptr;
    auto handle = std::make_shared<FfmpegRenderHandle>();
    _renderHandle = handle;
    FileLogger::logFixedText(QStringLiteral("[VIDEO_EDIT] export start"));
    _phase = VideoRenderPhase::rendering;
    _progress = 0.0;
    _renderError.reset();
    notifyChanged();
    const VideoEditParams kept = _params;
    const QString output = QDir::temp().filePath(QStringLiteral("nuvoro_export_")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mp4"));
    std::exception_ptr failure;
    try {
        // Looped music ends with the output's length; with nothing kept the
        // tool would never stop.
        if (kept.trimmedDurationMs(_sourceInfo.durationMs) == 0 && !kept.musicTracks.isEmpty())
            throw FfmpegException(QStringLiteral(
                "Nothing of the video is left between the trim handles, so there's nothing to build. "
                "Move them apart and try again."));
        FfmpegService& tools = FfmpegService::instance();
        const std::optional<VideoEncoder> encoder = co_await tools.detectEncoder();
        if (!self) {
            removeQuietly(output);
            co_return;
        }
        if (!encoder)
            throw FfmpegUnavailableException();
        const QStringList args = buildFfmpegArgs(*encoder, _sourceInfo, _sourcePath, output, kept);
        std::function<void(double)> onProgress = [self](double fraction) {
            if (!self)
                return;
            self->_progress = fraction;
            self->notifyChanged();
        };
        co_await tools.render(args, kept.outputDurationMs(_sourceInfo.durationMs), handle, onProgress);
        if (!self || isDisposed()) {
            removeQuietly(output);
            co_return;
        }
        if (_params.canonical() != kept.canonical()) {
            removeQuietly(output);
            _phase = VideoRenderPhase::idle;
            _progress = 0.0;
            notifyChanged();
            if (rethrowOnFailure)
                throw FfmpegException(
                    QStringLiteral("The video changed while it was being built. Please build it again."));
        } else {
            QFile file(output);
            if (!file.open(QIODevice::ReadOnly))
                throw FfmpegException(
                    QStringLiteral("Couldn't finish building the video. Please try again."));
            const QByteArray bytes = file.readAll();
            file.close();
            removeQuietly(_bakedPath);
            _bakedBytes = bytes;
            _bakedPath = output;
            _phase = VideoRenderPhase::done;
            _progress = 1.0;
        }
    } catch (const FfmpegCancelledException&) {
        failure = std::current_exception();
        if (self) {
            _phase = VideoRenderPhase::idle;
            _progress = 0.0;
        }
    } catch (const FfmpegUnavailableException&) {
        failure = std::current_exception();
        if (self) {
            _phase = VideoRenderPhase::error;
            _renderError = QStringLiteral("This computer isn't set up to build videos yet.");
        }
    } catch (const FfmpegException& error) {
        failure = std::current_exception();
        if (self) {
            _phase = VideoRenderPhase::error;
            _renderError = error.message();
        }
    } catch (const std::exception& error) {
        failure = std::current_exception();
        debugPrint(
            QStringLiteral("[EditableVideoArtifact] export failed: ") + QString::fromUtf8(error.what()));
        if (self) {
            _phase = VideoRenderPhase::error;
            _renderError = QStringLiteral("Couldn't finish building the video. Please try again.");
        }
    }
    if (failure && (!self || _bakedPath != output))
        removeQuietly(output);
    if (!self)
        co_return;
    _renderHandle.reset();
    _building = false;
    _buildFailure = rethrowOnFailure ? failure : nullptr;
    notifyChanged();
    Q_EMIT buildEnded();
    if (failure && rethrowOnFailure)
        std::rethrow_exception(failure);
}

void EditableVideoArtifact::cancelExport()
{
    if (_phase == VideoRenderPhase::rendering && _renderHandle)
        _renderHandle->cancel();
}

QCoro::Task<> EditableVideoArtifact::flush()
{
    QPointer<EditableVideoArtifact> self(this);
    if (!_bakedBytes)
        co_await exportVideo(true);
    if (!self || !_bakedBytes)
        throw FfmpegException(QStringLiteral("The video couldn't be built, so there's nothing to save yet."));
}

void EditableVideoArtifact::release()
{
    if (_renderHandle) {
        _renderHandle->cancel();
        _renderHandle.reset();
    }
    removeQuietly(_bakedPath);
    _bakedPath.reset();
    _bakedBytes.reset();
    // Callers waiting on a build hear that it will not finish here.
    if (_building)
        Q_EMIT buildEnded();
}

EditableAudioArtifact::EditableAudioArtifact(
    AudioSourceInfo sourceInfo, QString sourcePath, QList<double> peaks, QString sourceUrl, QObject* parent)
    : EditableArtifact({}, parent)
    , _sourceInfo(sourceInfo)
    , _sourcePath(std::move(sourcePath))
    , _peaks(std::move(peaks))
    , _sourceUrl(std::move(sourceUrl))
{ }

QString EditableAudioArtifact::fingerprint() const
{
    return QStringLiteral("audio:") + shortUrlHash(_sourceUrl);
}

QByteArray EditableAudioArtifact::serialize() const
{
    QFile file(_sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
