#pragma once

#include "platform/audio/audio_stream_player.h"

#include <QStringList>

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
    // Only an absolute https address with a host is played, or a plain http
    // one on exactly one of `plainHttpOrigins` (scheme, host and port).
    static bool isPlayableAddress(const QString& url, const QStringList& plainHttpOrigins = {});

    // The build's own service hosts when they are served over plain http
    // (a local build's stand-in): their audio addresses are played too.
    // Any other http address stays refused.
    void allowPlainHttpFrom(QStringList origins) { _plainHttpOrigins = std::move(origins); }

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
    QStringList _plainHttpOrigins;
};
