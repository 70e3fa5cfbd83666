#pragma once

#include "platform/audio/voice_note_recorder.h"

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

// The default input device through QMediaRecorder.
class QtVoiceNoteRecorder final : public VoiceNoteRecorder {
    Q_OBJECT
public:
    explicit QtVoiceNoteRecorder(QObject* parent = nullptr);
    ~QtVoiceNoteRecorder() override;

    bool hasPermission() const override;
    void start(const QString& path) override;
    void stop() override;
    bool isRecording() const override { return _recording; }

private:
    QMediaCaptureSession* _session = nullptr;
    QAudioInput* _input = nullptr;
    QMediaRecorder* _recorder = nullptr;
    QString _path;
    bool _recording = false;
    bool _stopping = false;
};
