#include "data/artifacts/media_build_unit.h"

#include "base/debug_print.h"
#include "data/artifacts/ffmpeg_service.h"

#include <QDir>
#include <QFile>
#include <QUuid>

void deleteMediaFileQuietly(const QString& path, const QString& logTag)
{
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QFile file(path);
    if (!file.remove())
        debugPrint(logTag + QStringLiteral(" temp cleanup failed: ") + file.errorString());
}

MediaBuildUnit::MediaBuildUnit(MediaBuildTexts texts, std::function<void()> notify)
    : _texts(std::move(texts))
    , _notify(std::move(notify))
{ }

MediaBuildUnit::~MediaBuildUnit()
{
    if (_path)
        deleteMediaFileQuietly(*_path, _texts.logTag);
}

void MediaBuildUnit::notify()
{
    if (!_detached && _notify)
        _notify();
}

void MediaBuildUnit::clearBuilt()
{
    _bytes.reset();
    if (_path)
        deleteMediaFileQuietly(*_path, _texts.logTag);
    _path.reset();
}

void MediaBuildUnit::invalidate()
{
    clearBuilt();
    if (_phase != MediaBuildPhase::rendering) {
        _phase = MediaBuildPhase::idle;
        _progress = 0.0;
        _error.reset();
    }
}

void MediaBuildUnit::fail(const QString& message)
{
    _phase = MediaBuildPhase::error;
    _error = message;
}

void MediaBuildUnit::reset()
{
    clearBuilt();
    _phase = MediaBuildPhase::idle;
    _progress = 0.0;
    _error.reset();
}

void MediaBuildUnit::cancel()
{
    if (_phase == MediaBuildPhase::rendering && _handle)
        _handle->cancel();
}

void MediaBuildUnit::detach()
{
    _detached = true;
    _notify = nullptr;
    if (_handle) {
        _handle->cancel();
        _handle.reset();
    }
    clearBuilt();
}

std::optional<QString> MediaBuildUnit::takeBuiltFile()
{
    std::optional<QString> path = std::exchange(_path, std::nullopt);
    _bytes.reset();
    return path;
}

QCoro::Task<MediaBuildOutcome> MediaBuildUnit::build(
    QString key, Runner run, std::function<QString()> currentKey, bool staleIsError)
{
    if (_bytes)
        co_return MediaBuildOutcome {};
    if (_flight) {
        const std::shared_ptr<SharedFlight<MediaBuildOutcome>> running = _flight;
        co_return co_await running->wait();
    }
    // The unit outlives its owner while the build runs.
    const std::shared_ptr<MediaBuildUnit> self = shared_from_this();
    auto flight = std::make_shared<SharedFlight<MediaBuildOutcome>>();
    _flight = flight;
    auto handle = std::make_shared<FfmpegRenderHandle>();
    _handle = handle;
    _phase = MediaBuildPhase::rendering;
    _progress = 0.0;
    _error.reset();
    notify();
    const QString output = QDir::temp().filePath(
        _texts.filePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + _texts.extension);
    std::weak_ptr<MediaBuildUnit> weak = self;
    std::function<void(double)> onProgress = [weak](double fraction) {
        const std::shared_ptr<MediaBuildUnit> unit = weak.lock();
        if (!unit || unit->_detached)
            return;
        unit->_progress = fraction;
        unit->notify();
    };
    std::exception_ptr failure;
    try {
        co_await run(output, handle, onProgress);
        if (_detached) {
            deleteMediaFileQuietly(output, _texts.logTag);
        } else if (currentKey() != key) {
            deleteMediaFileQuietly(output, _texts.logTag);
            if (staleIsError)
                throw FfmpegException(_texts.staleMessage);
            _phase = MediaBuildPhase::idle;
            _progress = 0.0;
        } else {
            QFile file(output);
            if (!file.open(QIODevice::ReadOnly))
                throw FfmpegException(_texts.genericFailure);
            const QByteArray bytes = file.readAll();
            file.close();
            clearBuilt();
            _bytes = bytes;
            _path = output;
            _phase = MediaBuildPhase::done;
            _progress = 1.0;
        }
    } catch (const FfmpegCancelledException&) {
        failure = std::current_exception();
        _phase = MediaBuildPhase::idle;
        _progress = 0.0;
    } catch (const FfmpegUnavailableException&) {
        failure = std::current_exception();
        _phase = MediaBuildPhase::error;
        _error = _texts.unavailableMessage.isEmpty() ? _texts.genericFailure : _texts.unavailableMessage;
    } catch (const FfmpegException& error) {
        failure = std::current_exception();
        _phase = MediaBuildPhase::error;
        _error = error.message();
    } catch (const std::exception& error) {
        failure = std::current_exception();
        debugPrint(_texts.logTag + QStringLiteral(" export failed: ") + QString::fromUtf8(error.what()));
        _phase = MediaBuildPhase::error;
        _error = _texts.genericFailure;
    }
    if (failure && _path != output)
        deleteMediaFileQuietly(output, _texts.logTag);
    if (_detached && _path == output)
        clearBuilt();
    if (_handle == handle)
        _handle.reset();
    if (_flight == flight)
        _flight.reset();
    notify();
    flight->complete(MediaBuildOutcome { failure });
    co_return MediaBuildOutcome { failure };
}
