#include "platform/audio/qt_voice_note_recorder.h"

#include "platform/audio/media_module_api.h"

#include <QFileInfo>

QtVoiceNoteRecorder::QtVoiceNoteRecorder(QObject* parent)
    : VoiceNoteRecorder(parent)
{ }

QtVoiceNoteRecorder::~QtVoiceNoteRecorder() = default;

bool QtVoiceNoteRecorder::hasPermission() const
{
    const media_module::Api* media = media_module::api();
    return media && media->hasAudioInput();
}

void QtVoiceNoteRecorder::start(const QString& path)
{
    _path = path;
    if (!_recorder) {
        const media_module::Api* media = media_module::api();
        if (!media) {
            Q_EMIT failed(QStringLiteral("The recorder failed"));
            return;
        }
        _recorder.reset(media->createNoteRecorder());
        _recorder->onRecording = [this] {
            if (_recording)
                return;
            _recording = true;
            Q_EMIT started();
        };
        _recorder->onStopped = [this](const QString& written) {
            if (!_recording)
                return;
            _recording = false;
            _stopping = false;
            const QString file = written.isEmpty() ? _path : written;
            Q_EMIT stopped(QFileInfo::exists(file) ? file : QString());
        };
        _recorder->onFailed = [this](const QString& text) {
            _recording = false;
            _stopping = false;
            Q_EMIT failed(text.isEmpty() ? QStringLiteral("The recorder failed") : text);
        };
    }
    _recorder->start(path);
}

void QtVoiceNoteRecorder::stop()
{
    if (!_recording) {
        Q_EMIT stopped(QString());
        return;
    }
    _stopping = true;
    _recorder->stop();
}
