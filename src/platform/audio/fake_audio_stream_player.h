#pragma once

#include "platform/audio/audio_stream_player.h"

#include <QList>
#include <QStringList>

// The stream player of tests: records what it was asked; the test moves the
// position, reports the length and ends or fails what is in hand.
class FakeAudioStreamPlayer final : public AudioStreamPlayer {
    Q_OBJECT
public:
    explicit FakeAudioStreamPlayer(QObject* parent = nullptr)
        : AudioStreamPlayer(parent)
    { }

    void play(const QString& url) override
    {
        _played << url;
        setPlaying(true);
    }
    void pause() override { setPlaying(false); }
    void resume() override { setPlaying(true); }
    void seek(qint64 positionMs) override
    {
        _seeks << positionMs;
        Q_EMIT positionChanged(positionMs);
    }
    void stop() override
    {
        ++_stops;
        setPlaying(false);
    }
    bool isPlaying() const override { return _playing; }

    QStringList played() const { return _played; }
    QList<qint64> seeks() const { return _seeks; }
    int stops() const { return _stops; }

    void reportDuration(qint64 ms) { Q_EMIT durationChanged(ms); }
    void reportPosition(qint64 ms) { Q_EMIT positionChanged(ms); }
    void finish()
    {
        setPlaying(false);
        Q_EMIT completed();
    }
    void fail(const QString& error)
    {
        setPlaying(false);
        Q_EMIT failed(error);
    }

private:
    void setPlaying(bool playing)
    {
        if (playing == _playing)
            return;
        _playing = playing;
        Q_EMIT playingChanged(playing);
    }

    QStringList _played;
    QList<qint64> _seeks;
    int _stops = 0;
    bool _playing = false;
};
