#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AudioStreamPlayer;

// The one player every task file tile plays voice notes through, held for
// the account scope (it keeps playing after the task page closes and stops
// when the scope ends). It remembers which attachment it is playing; tiles
// draw their play or pause mark from it and follow playingChanged(). The
// mark stays when a note plays to its end: tapping it again pauses the
// finished player and clears it.
class TaskVoicePlayer : public QObject {
    Q_OBJECT
public:
    using PlayerFactory = std::function<AudioStreamPlayer*()>;

    // The player is made on the first play and owned here. Without a
    // factory: the application's stream player.
    explicit TaskVoicePlayer(PlayerFactory makePlayer = {}, QObject* parent = nullptr);
    ~TaskVoicePlayer() override;

    const std::optional<QString>& playingAttachmentId() const { return _playingId; }
    bool isPlaying(const QString& attachmentId) const { return _playingId && *_playingId == attachmentId; }

    // Pauses the attachment when it is the one marked, else stops whatever
    // plays and plays `url`. False (nothing changes) without an address.
    bool toggle(const QString& attachmentId, const QString& url);
    void stop();

Q_SIGNALS:
    // The marked attachment changed.
    void playingChanged();
    // What was in hand could not be played; the mark is cleared.
    void failed();

private:
    AudioStreamPlayer* player();
    void setPlaying(std::optional<QString> id);

    PlayerFactory _makePlayer;
    AudioStreamPlayer* _player = nullptr;
    std::optional<QString> _playingId;
};
