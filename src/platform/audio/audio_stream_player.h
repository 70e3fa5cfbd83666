#pragma once

#include <QObject>
#include <QString>

// Plays one audio address at a time, with pause, resume and seek; a new
// `play` replaces what is in hand. Positions and lengths are milliseconds.
class AudioStreamPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioStreamPlayer() override = default;

    virtual void play(const QString& url) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

Q_SIGNALS:
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void playingChanged(bool playing);
    // What was in hand played to its end.
    void completed();
    // What was in hand could not be opened or played.
    void failed(const QString& error);
};
