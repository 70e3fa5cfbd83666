#pragma once

#include "platform/audio/audio_clip_player.h"

#include <QStringList>

#include <optional>
#include <utility>

// The player of tests: records what it was asked to play; the test decides
// when a clip loads, ends or fails.
class FakeAudioClipPlayer final : public AudioClipPlayer {
    Q_OBJECT
public:
    explicit FakeAudioClipPlayer(QObject* parent = nullptr)
        : AudioClipPlayer(parent)
    { }

    void play(const QString& path) override
    {
        _played.append(path);
        _playing = true;
        _clip.reset();
    }
    void stop() override
    {
        _playing = false;
        ++_stops;
    }
    void playClip(const QString& path, qint64 startMs, std::optional<qint64> endMs) override
    {
        play(path);
        _clip = { startMs, endMs };
    }
    bool isPlaying() const override { return _playing; }
    void setVolume(double volume) override { _volume = volume; }

    QStringList played() const { return _played; }
    QString current() const { return _played.isEmpty() ? QString() : _played.last(); }
    double volume() const { return _volume; }
    // The span of the last playClip.
    std::optional<std::pair<qint64, std::optional<qint64>>> clip() const { return _clip; }
    int stops() const { return _stops; }

    void finishLoading(std::optional<qint64> durationMs) { Q_EMIT loaded(durationMs); }
    void finishPlaying()
    {
        _playing = false;
        Q_EMIT completed();
    }
    void failPlaying(const QString& error)
    {
        _playing = false;
        Q_EMIT failed(error);
    }

private:
    QStringList _played;
    bool _playing = false;
    double _volume = 0;
    std::optional<std::pair<qint64, std::optional<qint64>>> _clip;
    int _stops = 0;
};
