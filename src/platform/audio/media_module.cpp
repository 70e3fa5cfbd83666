// The Qt Multimedia module: the only code that links Qt Multimedia. Loaded
// by media_module::api() the first time the microphone, a recorder, a
// network player or the camera is asked for.

#include "platform/audio/media_module_api.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QAudioSource>
#include <QCamera>
#include <QImage>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <algorithm>

#include <memory>
#include <utility>

namespace {

template<typename... Args> void call(const std::function<void(Args...)>& callback, Args... args)
{
    if (callback)
        callback(args...);
}

class QtMicrophone final : public media_module::Microphone {
public:
    explicit QtMicrophone(int chunkBytes)
        : _chunkBytes(chunkBytes)
    { }
    ~QtMicrophone() override { stop(); }

    std::optional<QString> start() override
    {
        if (_source)
            return std::nullopt;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return QStringLiteral("No microphone found");
        QAudioFormat format;
        format.setSampleRate(16000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return QStringLiteral("The microphone does not record 16 kHz mono audio");
        _source = new QAudioSource(device, format, &_context);
        _pending.clear();
        _device = _source->start();
        if (!_device || _source->error() != QAudio::NoError) {
            stop();
            return QStringLiteral("The microphone could not be opened");
        }
        QObject::connect(_device, &QIODevice::readyRead, &_context, [this] { readAvailable(); });
        QObject::connect(_source, &QAudioSource::stateChanged, &_context, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && _source && _source->error() != QAudio::NoError) {
                stop();
                call<const QString&>(onFailed, QStringLiteral("The microphone stopped working"));
            }
        });
        return std::nullopt;
    }

    void stop() override
    {
        if (!_source)
            return;
        QAudioSource* source = std::exchange(_source, nullptr);
        source->disconnect(&_context);
        if (_device)
            _device->disconnect(&_context);
        source->stop();
        source->deleteLater();
        _device = nullptr;
        _pending.clear();
    }

    bool isRunning() const override { return _source != nullptr; }

private:
    void readAvailable()
    {
        if (!_device)
            return;
        _pending += _device->readAll();
        while (_pending.size() >= _chunkBytes) {
            const QByteArray chunk = _pending.left(_chunkBytes);
            _pending.remove(0, _chunkBytes);
            call<const QByteArray&>(onChunk, chunk);
            if (!_source)
                return; // a listener closed the microphone
        }
    }

    const int _chunkBytes;
    QObject _context;
    QAudioSource* _source = nullptr;
    QPointer<QIODevice> _device;
    QByteArray _pending;
};

class QtNoteRecorder final : public media_module::NoteRecorder {
public:
    QtNoteRecorder()
    {
        _session.setAudioInput(&_input);
        _session.setRecorder(&_recorder);
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        _recorder.setMediaFormat(format);
        _recorder.setAudioBitRate(128000);
        _recorder.setAudioSampleRate(44100);
        _recorder.setAudioChannelCount(1);
        _recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
        QObject::connect(&_recorder, &QMediaRecorder::recorderStateChanged, &_context,
            [this](QMediaRecorder::RecorderState state) {
                if (state == QMediaRecorder::RecordingState)
                    call<>(onRecording);
                else if (state == QMediaRecorder::StoppedState)
                    call<const QString&>(onStopped, _recorder.actualLocation().toLocalFile());
            });
        QObject::connect(&_recorder, &QMediaRecorder::errorOccurred, &_context,
            [this](QMediaRecorder::Error, const QString& text) { call<const QString&>(onFailed, text); });
    }
    ~QtNoteRecorder() override
    {
        _recorder.disconnect(&_context);
        if (_recorder.recorderState() != QMediaRecorder::StoppedState)
            _recorder.stop();
    }

    void start(const QString& path) override
    {
        _input.setDevice(QMediaDevices::defaultAudioInput());
        _recorder.setOutputLocation(QUrl::fromLocalFile(path));
        _recorder.record();
    }
    void stop() override { _recorder.stop(); }

private:
    QObject _context;
    QAudioInput _input;
    QMediaRecorder _recorder;
    QMediaCaptureSession _session;
};

class QtPlayer final : public media_module::Player {
public:
    QtPlayer()
    {
        _player.setAudioOutput(&_output);
        QObject::connect(
            &_player, &QMediaPlayer::mediaStatusChanged, &_context, [this](QMediaPlayer::MediaStatus status) {
                if ((status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
                    && !_announced) {
                    _announced = true;
                    // Paused rather than stopped, a video shows its first
                    // picture before anyone presses play.
                    if (_player.playbackState() == QMediaPlayer::StoppedState)
                        _player.pause();
                    call<>(onReady);
                } else if (status == QMediaPlayer::EndOfMedia) {
                    call<>(onCompleted);
                } else if (status == QMediaPlayer::InvalidMedia) {
                    call<const QString&>(onFailed, _player.errorString());
                } else if (_announced) {
                    // Stalling and going on again show as buffering.
                    call<>(onProgressed);
                }
            });
        QObject::connect(&_player, &QMediaPlayer::errorOccurred, &_context,
            [this](QMediaPlayer::Error, const QString& text) { call<const QString&>(onFailed, text); });
        auto progressed = [this] { call<>(onProgressed); };
        QObject::connect(&_player, &QMediaPlayer::positionChanged, &_context, progressed);
        QObject::connect(&_player, &QMediaPlayer::durationChanged, &_context, progressed);
        QObject::connect(&_player, &QMediaPlayer::playbackStateChanged, &_context, progressed);
    }
    ~QtPlayer() override
    {
        _player.disconnect(&_context);
        if (_sink)
            _sink->disconnect(&_context);
    }

    void open(const QString& url) override
    {
        _announced = false;
        _player.setSource(QUrl(url));
    }
    void play() override { _player.play(); }
    void pause() override { _player.pause(); }
    bool isPlaying() const override { return _player.playbackState() == QMediaPlayer::PlayingState; }
    bool isBuffering() const override
    {
        return _announced && _player.mediaStatus() == QMediaPlayer::StalledMedia;
    }
    qint64 positionMs() const override { return _player.position(); }
    qint64 durationMs() const override { return _player.duration(); }
    void seek(qint64 positionMs) override { _player.setPosition(positionMs); }
    void setRate(double rate) override { _player.setPlaybackRate(rate > 0 ? rate : 1.0); }
    void setVolume(double volume) override { _output.setVolume(float(std::clamp(volume, 0.0, 1.0))); }
    double aspectRatio() const override
    {
        const QSize size = _player.metaData().value(QMediaMetaData::Resolution).toSize();
        return size.isValid() && size.height() > 0 ? double(size.width()) / size.height() : 0.0;
    }
    QWidget* createVideoSurface(QWidget* parent) override
    {
        auto* surface = new QVideoWidget(parent);
        _player.setVideoOutput(surface);
        return surface;
    }
    void setFrameListener(std::function<void(const QImage& frame)> listener) override
    {
        _onFrame = std::move(listener);
        if (!_onFrame || _sink)
            return;
        _sink = std::make_unique<QVideoSink>();
        QObject::connect(
            _sink.get(), &QVideoSink::videoFrameChanged, &_context, [this](const QVideoFrame& frame) {
                if (_onFrame && frame.isValid())
                    _onFrame(frame.toImage());
            });
        _player.setVideoSink(_sink.get());
    }

private:
    bool _announced = false;
    QObject _context;
    QAudioOutput _output;
    std::function<void(const QImage& frame)> _onFrame;
    // Goes after the player, which draws into it.
    std::unique_ptr<QVideoSink> _sink;
    QMediaPlayer _player;
};

class QtCamera final : public media_module::Camera {
public:
    explicit QtCamera(QWidget* previewParent)
        : _preview(new QVideoWidget(previewParent))
        , _camera(QMediaDevices::defaultVideoInput())
    {
        _session.setCamera(&_camera);
        _session.setImageCapture(&_capture);
        _session.setVideoOutput(_preview);
        QObject::connect(&_camera, &QCamera::errorOccurred, &_context,
            [this](QCamera::Error, const QString& message) { call<const QString&>(onFailed, message); });
        QObject::connect(&_capture, &QImageCapture::errorOccurred, &_context,
            [this](int, QImageCapture::Error, const QString& message) {
                call<const QString&>(onFailed, message);
            });
        QObject::connect(&_capture, &QImageCapture::imageSaved, &_context,
            [this](int, const QString& path) { call<const QString&>(onSaved, path); });
    }
    ~QtCamera() override
    {
        _camera.disconnect(&_context);
        _capture.disconnect(&_context);
    }

    QWidget* preview() const override { return _preview; }
    void start() override { _camera.start(); }
    void captureToFile(const QString& path) override { _capture.captureToFile(path); }

private:
    QObject _context;
    QPointer<QVideoWidget> _preview;
    QCamera _camera;
    QImageCapture _capture;
    QMediaCaptureSession _session;
};

} // namespace

extern "C" Q_DECL_EXPORT const media_module::Api* vesk_media_api()
{
    static const media_module::Api api {
        [] { return !QMediaDevices::audioInputs().isEmpty(); },
        [] { return !QMediaDevices::videoInputs().isEmpty(); },
        [](int chunkBytes) -> media_module::Microphone* { return new QtMicrophone(chunkBytes); },
        []() -> media_module::NoteRecorder* { return new QtNoteRecorder; },
        []() -> media_module::Player* { return new QtPlayer; },
        [](QWidget* previewParent) -> media_module::Camera* { return new QtCamera(previewParent); },
    };
    return &api;
}
