#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Records compressed audio (AAC-LC in an .m4a file, 128 kbit/s, 44.1 kHz,
// mono) into a file. Starting and stopping finish asynchronously.
class VoiceNoteRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VoiceNoteRecorder() override = default;

    // Microphone permission on this desktop: granted when an input device exists.
    virtual bool hasPermission() const = 0;
    // Begins recording into `path`: `started` or `failed` follows.
    virtual void start(const QString& path) = 0;
    // Ends the recording: `stopped` with the file written follows (an empty
    // path when nothing was written), or `failed`.
    virtual void stop() = 0;
    virtual bool isRecording() const = 0;

Q_SIGNALS:
    void started();
    void stopped(const QString& path);
    void failed(const QString& error);
};
