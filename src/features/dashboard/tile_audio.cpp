#include "features/dashboard/tile_audio.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "platform/audio/audio_stream_player.h"

#include <cstdlib>

namespace tile_audio {

QString formatDuration(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    // Minutes count on past the hour: a 75-minute recording reads 75:00.
    const qint64 minutes = seconds / 60;
    return QString::number(minutes) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool isPlayable(const HomeWidgetPreviewItem& item)
{
    if (!item.meta || !item.meta->is_object())
        return false;
    const Json* playable = json::find(*item.meta, "audioPlayable");
    return playable && playable->is_boolean() && playable->get<bool>();
}

HomeWidgetPreviewItem playbarItem(const HomeWidgetPlaybar& playbar)
{
    HomeWidgetPreviewItem item;
    item.id = playbar.digestId;
    item.title = playbar.title;
    item.meta = Json { { "audioPlayable", true } };
    return item;
}

QString readLineText(const HomeWidgetPlaybar& playbar)
{
    QString text = QStringLiteral("Play or Read the ") + playbar.title + QStringLiteral(" Digest");
    if (!playbar.audioReady)
        text += QStringLiteral("  (audio generating)");
    return text;
}

QString digestRoute(const HomeWidgetPlaybar& playbar)
{
    // The id is the server's: one encoded path segment, and a playbar
    // without one opens the latest digest rather than "/digest/".
    if (playbar.digestId.isEmpty())
        return QStringLiteral("/digest/latest");
    return QStringLiteral("/digest/") + url_utils::pathSegment(playbar.digestId);
}

} // namespace tile_audio

DigestAudioPlayer::DigestAudioPlayer(PlayerFactory makePlayer, AddressFetch fetch, QObject* parent)
    : QObject(parent)
    , _makePlayer(std::move(makePlayer))
    , _fetch(std::move(fetch))
{ }

DigestAudioPlayer::~DigestAudioPlayer()
{
    if (_player) {
        _player->disconnect(this);
        _player->stop();
    }
}

AudioStreamPlayer* DigestAudioPlayer::player()
{
    if (_player)
        return _player;
    _player = _makePlayer();
    _player->setParent(this);
    connect(_player, &AudioStreamPlayer::positionChanged, this, [this](qint64 ms) {
        if (!_state.activeItemId || _state.positionMs == ms)
            return;
        // The player reports many times a second; tiles are drawn again only
        // when the shown time or the bar would move.
        const bool shown = ms / 1000 != _state.positionMs / 1000 || std::abs(ms - _state.positionMs) >= 250;
        _state.positionMs = ms;
        if (shown)
            Q_EMIT changed();
    });
    connect(_player, &AudioStreamPlayer::durationChanged, this, [this](qint64 ms) {
        if (!_state.activeItemId || _state.durationMs == ms)
            return;
        _state.durationMs = ms;
        Q_EMIT changed();
    });
    connect(_player, &AudioStreamPlayer::playingChanged, this, [this](bool playing) {
        if (_state.isPlaying == playing)
            return;
        _state.isPlaying = playing;
        Q_EMIT changed();
    });
    connect(_player, &AudioStreamPlayer::completed, this, [this] { clearActive(); });
    connect(_player, &AudioStreamPlayer::failed, this, [this](const QString& error) {
        debugPrint(QStringLiteral("[DigestAudio] playback failed: ") + error);
        clearActive();
        Q_EMIT failed();
    });
    return _player;
}

WidgetTileAudioState DigestAudioPlayer::state() const
{
    WidgetTileAudioState state = _state;
    state.isLoading = _address.isLoading();
    QPointer<DigestAudioPlayer> self(const_cast<DigestAudioPlayer*>(this));
    state.onToggle = [self](const HomeWidgetPreviewItem& item) {
        if (self)
            self->toggle(item);
    };
    state.onSeek = [self](qint64 ms) {
        if (self)
            self->seek(ms);
    };
    return state;
}

void DigestAudioPlayer::toggle(const HomeWidgetPreviewItem& item)
{
    if (!tile_audio::isPlayable(item) || item.id.isEmpty())
        return;
    if (_state.isActive(item.id)) {
        if (_address.isLoading())
            return;
        if (player()->isPlaying())
            player()->pause();
        else
            player()->resume();
        return;
    }
    player()->stop();
    _state.activeItemId = item.id;
    _state.positionMs = 0;
    _state.durationMs = 0;
    _state.isPlaying = false;
    const LoadState::Ticket ticket = _address.begin();
    Q_EMIT changed();
    runDetached(start(item.id, ticket));
}

QCoro::Task<> DigestAudioPlayer::start(QString itemId, LoadState::Ticket ticket)
{
    QPointer<DigestAudioPlayer> self(this);
    QString address;
    try {
        address = co_await _fetch(itemId);
    } catch (const std::exception& error) {
        if (!self || !self->_address.isCurrent(ticket))
            co_return;
        debugPrint(QStringLiteral("[DigestAudio] no audio for ") + itemId + QStringLiteral(": ")
            + QString::fromUtf8(error.what()));
        self->clearActive();
        Q_EMIT self->failed();
        co_return;
    }
    if (!self || !self->_address.isCurrent(ticket))
        co_return;
    player()->play(address);
    _address.set({});
    _state.isPlaying = player()->isPlaying();
    Q_EMIT changed();
}

void DigestAudioPlayer::seek(qint64 positionMs)
{
    if (!_state.activeItemId || _address.isLoading())
        return;
    player()->seek(positionMs);
}

void DigestAudioPlayer::stop()
{
    if (_player)
        _player->stop();
    clearActive();
}

void DigestAudioPlayer::clearActive()
{
    const bool had = _state.activeItemId || _state.isPlaying || _address.isLoading();
    _address.reset();
    _state.activeItemId.reset();
    _state.positionMs = 0;
    _state.durationMs = 0;
    _state.isPlaying = false;
    if (had)
        Q_EMIT changed();
}
