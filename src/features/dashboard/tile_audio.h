#pragma once

#include "base/loadable.h"
#include "data/dashboard/widget_preview.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

class AudioStreamPlayer;

// The dashboard's digest audio as one tile sees it: a copy of the player's
// state and the two operations a tile may ask for. Tiles draw their audio
// controls from it and never touch the player.
struct WidgetTileAudioState {
    std::optional<QString> activeItemId; // the digest loaded or loading
    qint64 positionMs = 0;
    qint64 durationMs = 0; // 0 until known
    bool isLoading = false; // the audio address is being fetched
    bool isPlaying = false;
    std::function<void(const HomeWidgetPreviewItem& item)> onToggle;
    std::function<void(qint64 positionMs)> onSeek;

    bool isActive(const QString& itemId) const { return activeItemId && *activeItemId == itemId; }
    // The length in whole milliseconds, and the position held inside it.
    qint64 totalMs() const { return std::max<qint64>(durationMs, 0); }
    qint64 clampedMs() const { return std::clamp<qint64>(positionMs, 0, totalMs()); }
};

namespace tile_audio {

// Whole minutes without a leading zero, then two-digit seconds; minutes
// count on past the hour (1 h 2 min 5 s reads "62:05").
QString formatDuration(qint64 ms);
// Whether the row's meta says it has a spoken version ("audioPlayable" true).
bool isPlayable(const HomeWidgetPreviewItem& item);
// The stand-alone item a playbar's button plays.
HomeWidgetPreviewItem playbarItem(const HomeWidgetPlaybar& playbar);
// "Play or Read the <title> Digest", with "  (audio generating)" until the
// spoken version exists.
QString readLineText(const HomeWidgetPlaybar& playbar);
// The route of the digest's own page.
QString digestRoute(const HomeWidgetPlaybar& playbar);

} // namespace tile_audio

// The dashboard's one digest player: a toggle on a playable item pauses or
// resumes it when it is the active one, else makes it active (loading),
// fetches its audio address, plays it and clears the loading mark; a failure
// clears the active item. A new active item replaces the previous one; an
// address that arrives for an item no longer active is dropped.
class DigestAudioPlayer : public QObject {
    Q_OBJECT
public:
    using AddressFetch = std::function<QCoro::Task<QString>(QString digestId)>;
    using PlayerFactory = std::function<AudioStreamPlayer*()>;

    // The player is made on the first play and owned here.
    DigestAudioPlayer(PlayerFactory makePlayer, AddressFetch fetch, QObject* parent = nullptr);
    ~DigestAudioPlayer() override;

    // The state with its operations bound to this player.
    WidgetTileAudioState state() const;
    void toggle(const HomeWidgetPreviewItem& item);
    void seek(qint64 positionMs);
    void stop();

Q_SIGNALS:
    // Something a tile draws changed (active item, loading, playing, times).
    void changed();
    // The digest could not be played (no address, or the player gave up);
    // the tile is back at rest.
    void failed();

private:
    QCoro::Task<> start(QString itemId, LoadState::Ticket ticket);
    void clearActive();
    AudioStreamPlayer* player();

    PlayerFactory _makePlayer;
    AudioStreamPlayer* _player = nullptr;
    AddressFetch _fetch;
    // The tiles' copy, but for isLoading, which the address's load gives.
    WidgetTileAudioState _state;
    // The fetch of the active digest's audio address; a stop or another
    // digest drops it.
    LoadOnly _address;
};
