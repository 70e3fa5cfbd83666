#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Plays one audio file at a time; a new `play` replaces the clip in hand.
class AudioClipPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioClipPlayer() override = default;

    virtual void play(const QString& path) = 0;
    // Plays the part of the file from `startMs` to `endMs` (none: to its
    // end); completed() follows at `endMs`.
    virtual void playClip(const QString& path, qint64 startMs, std::optional<qint64> endMs) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setVolume(double volume) = 0; // 0..2: above 1 amplifies

Q_SIGNALS:
    // The clip in hand was opened; its length when the file names one.
    void loaded(std::optional<qint64> durationMs);
    // The clip in hand played to its end.
    void completed();
    // The clip in hand could not be opened or played.
    void failed(const QString& error);
};
