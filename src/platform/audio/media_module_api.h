#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QImage;
class QWidget;

// The boundary to the Qt Multimedia module (libvesk_media), which alone
// links Qt Multimedia and through it the sound server's client and its
// codecs; it is loaded the first time the microphone, a recorder, a network
// player or the camera is asked for, so that start-up never maps them.
// Only plain classes with callbacks cross it (no meta-objects of this
// project's libraries), as objects the module makes; each is deleted by
// whoever asked for it, while the module stays loaded.
namespace media_module {

// The default input device at 16 kHz, mono, 16-bit, cut into chunks of the
// size asked for.
class Microphone {
public:
    virtual ~Microphone() = default;
    // Opens it; the reason when it cannot.
    virtual std::optional<QString> start() = 0;
    // Closes it; nothing when it is closed.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    std::function<void(const QByteArray& pcm)> onChunk;
    // The device failed while open; it is closed.
    std::function<void(const QString& error)> onFailed;
};

// Records AAC-LC into an .m4a file (128 kbit/s, 44.1 kHz, mono) from the
// default input device.
class NoteRecorder {
public:
    virtual ~NoteRecorder() = default;
    virtual void start(const QString& path) = 0;
    virtual void stop() = 0;

    std::function<void()> onRecording;
    // The path the recorder reports it wrote (empty when it reports none).
    std::function<void(const QString& written)> onStopped;
    std::function<void(const QString& error)> onFailed;
};

// A network player of one video or audio file.
class Player {
public:
    virtual ~Player() = default;
    virtual void open(const QString& url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Waiting for data mid-way; onProgressed tells when that changes.
    virtual bool isBuffering() const { return false; }
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual void seek(qint64 positionMs) = 0;
    // 1.0 plays at the normal pace.
    virtual void setRate(double rate) = 0;
    // 0..1: the output does not amplify.
    virtual void setVolume(double volume) = 0;
    // Width over height of the picture, 0 when unknown.
    virtual double aspectRatio() const = 0;
    // The widget the picture is drawn into, owned by `parent`.
    virtual QWidget* createVideoSurface(QWidget* parent) = 0;
    // Each new picture as an image, for a caller that draws it itself; an
    // empty listener stops the pictures.
    virtual void setFrameListener(std::function<void(const QImage& frame)> listener) = 0;

    // Loaded or buffered, once per open().
    std::function<void()> onReady;
    std::function<void(const QString& error)> onFailed;
    std::function<void()> onCompleted;
    std::function<void()> onProgressed;
};

// The default camera showing its live picture in a preview widget.
class Camera {
public:
    virtual ~Camera() = default;
    // The live picture, owned by the parent given when the camera was made.
    virtual QWidget* preview() const = 0;
    virtual void start() = 0;
    virtual void captureToFile(const QString& path) = 0;

    std::function<void(const QString& path)> onSaved;
    std::function<void(const QString& error)> onFailed;
};

struct Api {
    bool (*hasAudioInput)();
    bool (*hasVideoInput)();
    Microphone* (*createMicrophone)(int chunkBytes);
    NoteRecorder* (*createNoteRecorder)();
    Player* (*createPlayer)();
    Camera* (*createCamera)(QWidget* previewParent);
};

// The module's one exported function: its table, valid while it is loaded.
using ApiFunction = const Api* (*)();
inline constexpr const char* apiSymbol = "vesk_media_api";

// The table, loading the module on the first call (and keeping it loaded);
// null when it cannot be loaded (logged once).
const Api* api();

} // namespace media_module
