#pragma once

#include "platform/audio/voice_note_recorder.h"

#include <QFile>

// The voice note recorder of tests: writes a few bytes into the file so the
// owner can see it, and starts or stops when the test says so (or at once).
class FakeVoiceNoteRecorder final : public VoiceNoteRecorder {
    Q_OBJECT
public:
    explicit FakeVoiceNoteRecorder(QObject* parent = nullptr)
        : VoiceNoteRecorder(parent)
    { }

    void setPermission(bool granted) { _permission = granted; }
    void setStartError(std::optional<QString> error) { _startError = std::move(error); }
    void setStopError(std::optional<QString> error) { _stopError = std::move(error); }
    // While held, `start` waits for `finishStart`.
    void setHoldStart(bool hold) { _holdStart = hold; }

    bool hasPermission() const override { return _permission; }
    void start(const QString& path) override
    {
        _path = path;
        ++_starts;
        if (!_holdStart)
            finishStart();
    }
    void finishStart()
    {
        if (_startError) {
            Q_EMIT failed(*_startError);
            return;
        }
        QFile file(_path);
        if (file.open(QIODevice::WriteOnly))
            file.write("m4a");
        _recording = true;
        Q_EMIT started();
    }
    void stop() override
    {
        ++_stops;
        const bool was = _recording;
        _recording = false;
        if (_stopError) {
            Q_EMIT failed(*_stopError);
            return;
        }
        Q_EMIT stopped(was ? _path : QString());
    }
    bool isRecording() const override { return _recording; }

    QString path() const { return _path; }
    int starts() const { return _starts; }
    int stops() const { return _stops; }

private:
    bool _permission = true;
    bool _holdStart = false;
    bool _recording = false;
    std::optional<QString> _startError;
    std::optional<QString> _stopError;
    QString _path;
    int _starts = 0;
    int _stops = 0;
};
