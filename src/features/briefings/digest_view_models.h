#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/insights/digest.h"
#include "features/briefings/briefings_services.h"
#include "net/paged_loader.h"
#include "platform/audio/audio_stream_player.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>

struct DigestDetailState {
    // The digest of the newest load; none when there is none (the
    // repository never fails).
    Loadable<std::optional<Digest>> digest;
    bool playing = false;
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    // The player was given the address and has not started yet; a player
    // error fails it.
    LoadOnly audio;
    // The server is producing the narration.
    LoadOnly narration;

    bool audioLoading() const { return audio.isLoading(); }
    bool generating() const { return narration.isLoading(); }
};

// One digest with its narration: loads it (the latest without an id),
// produces the narration on the first press, then plays, pauses and seeks.
// A position report says positionChanged(), not changed(), so that only the
// slider and the time text follow it.
class DigestDetailViewModel : public StateViewModel<DigestDetailState> {
    Q_OBJECT
public:
    DigestDetailViewModel(
        std::optional<QString> id, BriefingsServices services = {}, QObject* parent = nullptr);
    ~DigestDetailViewModel() override;

    const std::optional<QString>& id() const { return _id; }
    const BriefingsServices& services() const { return _services; }
    AudioStreamPlayer* player() const { return _player; }

    // The brief title, "Digest" while loading or without a digest.
    QString title() const;
    // The loaded digest; none while loading the first time or without one
    // (the load's state is state().digest).
    const Digest* digest() const;
    // The narration card's button: a spinner, pause or play.
    enum class Button { spinner, pause, play };
    Button button() const;
    QString firstLine() const;
    QString secondLine() const;
    // Position over duration, 0 below a duration of 1 ms.
    double sliderValue() const;

    void load();
    // The narration button.
    void togglePlayPause();
    // The slider moved to `value` (0 to 1).
    void seekTo(double value);

    // "m:ss": whole minutes, then the seconds as two digits.
    static QString formatDuration(qint64 ms);
    // "id", "digestType", "createdAt", "summary" (when not blank), "hasAudio".
    static Json serialize(const Digest& digest);

Q_SIGNALS:
    void positionChanged();

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doToggle();
    void startPlayback();
    void onPlayerFailed(const QString& error);

    std::optional<QString> _id;
    BriefingsServices _services;
    QPointer<AudioStreamPlayer> _player;
    bool _sourceSet = false;
};

// One row of the digests list as painted.
struct DigestListRow {
    enum class Kind { label, digest, spinner };
    Kind kind = Kind::digest;
    QString label; // the group's day label
    int digest = -1; // index into the loaded digests
    bool firstGroup = false;
};

struct DigestsListState {
    // Loading until a first page came and while page 1 loads again; a
    // failed page leaves it as it stands.
    LoadOnly load;
};

// "Your Digests": every brief by day, 20 a page, the next page asked for
// when the list comes within 200 px of its end; a failed page ends paging
// until the list is loaded again.
class DigestsListViewModel : public StateViewModel<DigestsListState> {
    Q_OBJECT
public:
    static constexpr int loadMoreDistance = 200;

    explicit DigestsListViewModel(BriefingsServices services = {}, QObject* parent = nullptr);

    const BriefingsServices& services() const { return _services; }
    const QList<Digest>& digests() const { return _loader->items(); }
    const PagedLoader<Digest>& loader() const { return *_loader; }
    bool isLoading() const { return !_loader->hasLoaded() || _loader->isLoading(); }
    bool isLoadingMore() const { return _loader->isLoadingMore(); }
    bool hasMore() const { return _loader->hasMore(); }

    // The groups by day in the order of their first digest, then a spinner
    // row while a further page loads.
    QList<DigestListRow> rows() const;

    // Page 1 again (also pull-to-refresh).
    void load();
    void loadMore();
    // The scroll rule: within 200 px of the end.
    void scrolled(int offset, int maximum);
    void open(int digest) const;

private:
    void followLoader();

    BriefingsServices _services;
    PagedLoader<Digest>* _loader;
};
