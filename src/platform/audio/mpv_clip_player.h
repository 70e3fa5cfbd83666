#pragma once

#include "platform/audio/audio_clip_player.h"

struct mpv_handle;

// Spoken clips through libmpv (audio only: no video output, no terminal).
// libmpv wakes this object from its own thread; events are read on the
// object's thread.
class MpvClipPlayer final : public AudioClipPlayer {
    Q_OBJECT
public:
    // `audioOutput` is mpv's "ao" option ("null" plays into nothing).
    explicit MpvClipPlayer(const QString& audioOutput = {}, QObject* parent = nullptr);
    ~MpvClipPlayer() override;

    bool isAvailable() const { return _mpv != nullptr; }

    void play(const QString& path) override;
    void playClip(const QString& path, qint64 startMs, std::optional<qint64> endMs) override;
    void stop() override;
    bool isPlaying() const override { return _playing; }
    void setVolume(double volume) override;

private:
    Q_INVOKABLE void readMpvEvents();
    void setSpan(const QByteArray& start, const QByteArray& end);
    void playFile(const QString& path);

    mpv_handle* _mpv = nullptr;
    bool _playing = false;
};
