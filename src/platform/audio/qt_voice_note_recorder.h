#pragma once

#include "platform/audio/voice_note_recorder.h"

#include <memory>

namespace media_module {
class NoteRecorder;
}

// The default input device through QMediaRecorder, which lives in the
// multimedia module, loaded when the first note is recorded or the
// permission is first asked about.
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
    std::unique_ptr<media_module::NoteRecorder> _recorder;
    QString _path;
    bool _recording = false;
    bool _stopping = false;
};
