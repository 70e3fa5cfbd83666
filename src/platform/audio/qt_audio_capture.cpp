#include "platform/audio/qt_audio_capture.h"

#include "platform/audio/media_module_api.h"

QtAudioCapture::QtAudioCapture(QObject* parent)
    : AudioCapture(parent)
{ }

QtAudioCapture::~QtAudioCapture()
{
    stop();
}

bool QtAudioCapture::hasInputDevice() const
{
    const media_module::Api* media = media_module::api();
    return media && media->hasAudioInput();
}

bool QtAudioCapture::hasPermission() const
{
    return hasInputDevice();
}

std::optional<QString> QtAudioCapture::start()
{
    if (!_microphone) {
        const media_module::Api* media = media_module::api();
        if (!media)
            return QStringLiteral("The microphone could not be opened");
        _microphone.reset(media->createMicrophone(chunkBytes));
        _microphone->onChunk = [this](const QByteArray& pcm) { Q_EMIT chunkCaptured(pcm); };
        _microphone->onFailed = [this](const QString& error) { Q_EMIT failed(error); };
    }
    return _microphone->start();
}

void QtAudioCapture::stop()
{
    if (_microphone)
        _microphone->stop();
}

bool QtAudioCapture::isRunning() const
{
    return _microphone && _microphone->isRunning();
}
