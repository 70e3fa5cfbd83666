#include "features/tasks/task_voice_player.h"

#include "base/debug_print.h"
#include "config/env_config.h"
#include "platform/audio/audio_stream_player.h"
#include "platform/audio/mpv_stream_player.h"

#include <QStringList>

TaskVoicePlayer::TaskVoicePlayer(PlayerFactory makePlayer, QObject* parent)
    : QObject(parent)
    , _makePlayer(std::move(makePlayer))
{ }

TaskVoicePlayer::~TaskVoicePlayer()
{
    if (_player) {
        _player->disconnect(this);
        _player->stop();
    }
}

AudioStreamPlayer* TaskVoicePlayer::player()
{
    if (_player)
        return _player;
    if (_makePlayer) {
        _player = _makePlayer();
    } else {
        auto* stream = new MpvStreamPlayer();
        // Local and development builds serve their voice notes from their
        // own plain-http hosts; a production build plays https only.
        if (!EnvConfig::isProduction()) {
            QStringList origins;
            for (const QString& base : { EnvConfig::apiBaseUrl(), EnvConfig::smBaseUrl() }) {
                if (base.startsWith(QLatin1String("http://")))
                    origins << base;
            }
            stream->allowPlainHttpFrom(origins);
        }
        _player = stream;
    }
    _player->setParent(this);
    connect(_player, &AudioStreamPlayer::failed, this, [this](const QString& error) {
        debugPrint(QStringLiteral("[TaskVoicePlayer] playback failed: ") + error);
        setPlaying(std::nullopt);
        Q_EMIT failed();
    });
    return _player;
}

bool TaskVoicePlayer::toggle(const QString& attachmentId, const QString& url)
{
    if (url.isEmpty())
        return false;
    if (isPlaying(attachmentId)) {
        player()->pause();
        setPlaying(std::nullopt);
        return true;
    }
    player()->stop();
    setPlaying(attachmentId);
    player()->play(url);
    return true;
}

void TaskVoicePlayer::stop()
{
    if (_player)
        _player->stop();
    setPlaying(std::nullopt);
}

void TaskVoicePlayer::setPlaying(std::optional<QString> id)
{
    if (_playingId == id)
        return;
    _playingId = std::move(id);
    Q_EMIT playingChanged();
}
