#pragma once

#include "platform/audio/audio_stream_player.h"

struct mpv_handle;

// Audio addresses through libmpv, locked down for addresses a server hands
// out: https only, no site-extraction helper, no user scripts or
// configuration files, no entries a playlist points at outside itself, no
// video output and no terminal. libmpv wakes this object from its own
// thread; events are read on the object's thread.
class MpvStreamPlayer final : public AudioStreamPlayer {
    Q_OBJECT
public:
    // `audioOutput` is mpv's "ao" option ("null" plays into nothing).
    explicit MpvStreamPlayer(const QString& audioOutput = {}, QObject* parent = nullptr);
    ~MpvStreamPlayer() override;

    bool isAvailable() const { return _mpv != nullptr; }
    // Only an absolute https address with a host is played.
    static bool isPlayableAddress(const QString& url);

    void play(const QString& url) override;
    void pause() override;
    void resume() override;
    void seek(qint64 positionMs) override;
    void stop() override;
    bool isPlaying() const override { return _playing; }

private:
    Q_INVOKABLE void readMpvEvents();
    void failLater(const QString& error);
    void setPaused(bool paused);
    void setPlaying(bool playing);

    mpv_handle* _mpv = nullptr;
    bool _playing = false;
};
