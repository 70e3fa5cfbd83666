#include "platform/audio/qt_voice_note_recorder.h"

#include <QAudioInput>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

QtVoiceNoteRecorder::QtVoiceNoteRecorder(QObject* parent)
    : VoiceNoteRecorder(parent)
    , _session(new QMediaCaptureSession(this))
    , _input(new QAudioInput(this))
    , _recorder(new QMediaRecorder(this))
{
    _session->setAudioInput(_input);
    _session->setRecorder(_recorder);
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    _recorder->setMediaFormat(format);
    _recorder->setAudioBitRate(128000);
    _recorder->setAudioSampleRate(44100);
    _recorder->setAudioChannelCount(1);
    _recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    connect(
        _recorder, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
            if (state == QMediaRecorder::RecordingState && !_recording) {
                _recording = true;
                Q_EMIT started();
            } else if (state == QMediaRecorder::StoppedState && _recording) {
                _recording = false;
                _stopping = false;
                const QString written = _recorder->actualLocation().toLocalFile();
                const QString path = written.isEmpty() ? _path : written;
                Q_EMIT stopped(QFileInfo::exists(path) ? path : QString());
            }
        });
    connect(
        _recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString& text) {
            _recording = false;
            _stopping = false;
            Q_EMIT failed(text.isEmpty() ? QStringLiteral("The recorder failed") : text);
        });
}

QtVoiceNoteRecorder::~QtVoiceNoteRecorder()
{
    _recorder->disconnect(this);
    if (_recording)
        _recorder->stop();
}

bool QtVoiceNoteRecorder::hasPermission() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

void QtVoiceNoteRecorder::start(const QString& path)
{
    _path = path;
    _input->setDevice(QMediaDevices::defaultAudioInput());
    _recorder->setOutputLocation(QUrl::fromLocalFile(path));
    _recorder->record();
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
