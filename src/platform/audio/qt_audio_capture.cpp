#include "platform/audio/qt_audio_capture.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

QtAudioCapture::QtAudioCapture(QObject* parent)
    : AudioCapture(parent)
{ }

QtAudioCapture::~QtAudioCapture()
{
    stop();
}

bool QtAudioCapture::hasInputDevice() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

bool QtAudioCapture::hasPermission() const
{
    return hasInputDevice();
}

std::optional<QString> QtAudioCapture::start()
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
    _source = new QAudioSource(device, format, this);
    _pending.clear();
    _device = _source->start();
    if (!_device || _source->error() != QAudio::NoError) {
        stop();
        return QStringLiteral("The microphone could not be opened");
    }
    connect(_device, &QIODevice::readyRead, this, &QtAudioCapture::readAvailable);
    connect(_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && _source && _source->error() != QAudio::NoError) {
            stop();
            Q_EMIT failed(QStringLiteral("The microphone stopped working"));
        }
    });
    return std::nullopt;
}

void QtAudioCapture::stop()
{
    if (!_source)
        return;
    QAudioSource* source = std::exchange(_source, nullptr);
    source->disconnect(this);
    if (_device)
        _device->disconnect(this);
    source->stop();
    source->deleteLater();
    _device = nullptr;
    _pending.clear();
}

void QtAudioCapture::readAvailable()
{
    if (!_device)
        return;
    _pending += _device->readAll();
    while (_pending.size() >= chunkBytes) {
        const QByteArray chunk = _pending.left(chunkBytes);
        _pending.remove(0, chunkBytes);
        Q_EMIT chunkCaptured(chunk);
        if (!_source)
            return; // a listener closed the microphone
    }
}
