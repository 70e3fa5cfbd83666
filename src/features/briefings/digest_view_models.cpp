#include "features/briefings/digest_view_models.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/insights/digest_repository.h"
#include "platform/audio/audio_stream_player.h"

#include <QHash>

#include <cmath>

DigestDetailViewModel::DigestDetailViewModel(
    std::optional<QString> id, BriefingsServices services, QObject* parent)
    : StateViewModel(parent)
    , _id(std::move(id))
    , _services(std::move(services))
{
    _player = _services.makeAudioPlayer();
    if (!_player)
        return;
    _player->setParent(this);
    connect(_player, &AudioStreamPlayer::playingChanged, this, [this](bool playing) {
        _state.playing = playing;
        if (playing && _state.audio.isLoading())
            _state.audio.set({});
        Q_EMIT changed();
    });
    connect(_player, &AudioStreamPlayer::positionChanged, this, [this](qint64 ms) {
        _state.positionMs = ms;
        Q_EMIT positionChanged();
    });
    connect(_player, &AudioStreamPlayer::durationChanged, this, [this](qint64 ms) {
        if (ms < 0)
            return;
        _state.durationMs = ms;
        Q_EMIT positionChanged();
    });
    connect(_player, &AudioStreamPlayer::failed, this, &DigestDetailViewModel::onPlayerFailed);
}

DigestDetailViewModel::~DigestDetailViewModel()
{
    if (_player)
        _player->stop();
}

QString DigestDetailViewModel::title() const
{
    if (!_state.digest.isSettled() || !digest())
        return QStringLiteral("Digest");
    return digest()->briefTitle();
}

const Digest* DigestDetailViewModel::digest() const
{
    const std::optional<std::optional<Digest>>& loaded = _state.digest.value();
    return loaded && *loaded ? &**loaded : nullptr;
}

DigestDetailViewModel::Button DigestDetailViewModel::button() const
{
    if (_state.audioLoading() || _state.generating())
        return Button::spinner;
    return _state.playing ? Button::pause : Button::play;
}

QString DigestDetailViewModel::firstLine() const
{
    if (_state.generating())
        return QStringLiteral("Preparing audio...");
    if ((digest() && digest()->hasAudio()) || _state.playing)
        return QStringLiteral("Listen to your brief");
    return QStringLiteral("Tap to generate audio");
}

QString DigestDetailViewModel::secondLine() const
{
    if (_state.generating())
        return QStringLiteral("This may take a few seconds");
    return formatDuration(_state.positionMs) + QStringLiteral(" / ") + formatDuration(_state.durationMs);
}

double DigestDetailViewModel::sliderValue() const
{
    if (_state.durationMs < 1)
        return 0.0;
    return double(_state.positionMs) / double(_state.durationMs);
}

QString DigestDetailViewModel::formatDuration(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    return QString::number(seconds / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Json DigestDetailViewModel::serialize(const Digest& digest)
{
    Json map = Json::object();
    map["id"] = json::toStd(digest.id);
    map["digestType"] = json::toStd(digest.digestType);
    map["createdAt"] = json::toStd(json::dateTimeText(digest.createdAt));
    if (digest.summary && !digest.summary->trimmed().isEmpty())
        map["summary"] = json::toStd(*digest.summary);
    map["hasAudio"] = digest.hasAudio();
    return map;
}

void DigestDetailViewModel::load()
{
    runDetached(doLoad());
}

namespace {

QCoro::Task<std::optional<Digest>> fetchDigest(DigestRepository repository, std::optional<QString> id)
{
    if (id)
        co_return co_await repository.getDigest(*id);
    co_return co_await repository.getLatestDigest();
}

} // namespace

QCoro::Task<> DigestDetailViewModel::doLoad()
{
    QCoro::Task<std::optional<Digest>> task
        = fetchDigest(DigestRepository(_services.http(), _services.now), _id);
    const Loadable<std::optional<Digest>>::Changed changed = changedCallback();
    const LoadDescribe noDescription;
    co_await _state.digest.run(this, std::move(task), noDescription, changed);
}

void DigestDetailViewModel::togglePlayPause()
{
    if (!digest() || _state.generating() || !_player)
        return;
    if (_state.playing) {
        _player->pause();
        return;
    }
    if (!digest()->hasAudio()) {
        runDetached(doToggle());
        return;
    }
    startPlayback();
}

QCoro::Task<> DigestDetailViewModel::doToggle()
{
    QPointer<DigestDetailViewModel> self(this);
    _state.narration.begin();
    Q_EMIT changed();
    const DigestRepository repository(_services.http(), _services.now);
    const QString id = digest()->id;
    const std::optional<Json> answer = co_await repository.generateAudio(id);
    if (!self)
        co_return;
    const std::optional<QString> url = answer ? json::lenientString(*answer, "audioUrl") : std::nullopt;
    if (!url || url->isEmpty() || !digest()) {
        const QString failure = QStringLiteral("Failed to generate audio");
        _state.narration.fail(failure);
        Q_EMIT changed();
        _services.presenter.error(failure);
        co_return;
    }
    _state.narration.set({});
    Json written = digest()->toJson();
    written["audioUrl"] = json::toStd(*url);
    _state.digest.value() = std::optional<Digest>(Digest::fromJson(written));
    Q_EMIT changed();
    startPlayback();
}

void DigestDetailViewModel::startPlayback()
{
    if (!_player || !digest())
        return;
    if (!_sourceSet) {
        _sourceSet = true;
        _state.audio.begin();
        Q_EMIT changed();
        _player->play(*digest()->audioUrl);
    } else {
        _player->resume();
    }
}

void DigestDetailViewModel::seekTo(double value)
{
    if (!_player || _state.durationMs < 1)
        return;
    _player->seek(std::llround(qBound(0.0, value, 1.0) * double(_state.durationMs)));
}

void DigestDetailViewModel::onPlayerFailed(const QString& error)
{
    debugPrint(QStringLiteral("[DigestDetail] Audio error: ") + error);
    const QString failure = QStringLiteral("Failed to play audio");
    if (_state.narration.isLoading())
        _state.narration.fail(failure);
    _state.audio.fail(failure);
    // The address in hand could not be opened: the next press sets it again.
    _sourceSet = false;
    Q_EMIT changed();
    _services.presenter.error(failure);
}

// --- Digests list

DigestsListViewModel::DigestsListViewModel(BriefingsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    auto fetch = [client = _services.http(), now = _services.now](
                     PaginationParams params) -> QCoro::Task<PaginatedResponse<Digest>> {
        const DigestRepository repository(client, now);
        const DigestListResponse reply = co_await repository.getDigests(int(params.page));
        PaginatedResponse<Digest> page;
        page.items = reply.digests;
        page.pagination.page = reply.pagination.page;
        page.pagination.limit = reply.pagination.limit;
        page.pagination.total = reply.pagination.total;
        page.pagination.totalPages = reply.pagination.totalPages;
        page.pagination.hasNext = reply.pagination.hasMore();
        co_return page;
    };
    _loader = new PagedLoader<Digest>(std::move(fetch), this, DigestRepository::pageSize);
    connect(_loader, &PagedLoaderSignals::changed, this, [this] {
        followLoader();
        Q_EMIT changed();
    });
}

void DigestsListViewModel::followLoader()
{
    if (!isLoading())
        _state.load.set({});
    else if (!_state.load.isLoading())
        _state.load.begin();
}

QList<DigestListRow> DigestsListViewModel::rows() const
{
    const QDate today = _services.currentTime().date();
    QStringList order;
    QHash<QString, QList<int>> members;
    const QList<Digest>& all = digests();
    for (int i = 0; i < all.size(); ++i) {
        const QString day = all[i].formattedDate(today);
        auto it = members.find(day);
        if (it == members.end()) {
            order << day;
            it = members.insert(day, {});
        }
        it->append(i);
    }
    QList<DigestListRow> rows;
    rows.reserve(all.size() + order.size() + 1);
    for (int g = 0; g < order.size(); ++g) {
        DigestListRow label;
        label.kind = DigestListRow::Kind::label;
        label.label = order[g];
        label.firstGroup = g == 0;
        rows << label;
        for (int index : std::as_const(members[order[g]])) {
            DigestListRow row;
            row.label = order[g];
            row.digest = index;
            rows << row;
        }
    }
    if (isLoadingMore()) {
        DigestListRow spinner;
        spinner.kind = DigestListRow::Kind::spinner;
        rows << spinner;
    }
    return rows;
}

void DigestsListViewModel::load()
{
    _loader->loadFirst();
}

void DigestsListViewModel::loadMore()
{
    _loader->loadMore();
}

void DigestsListViewModel::scrolled(int offset, int maximum)
{
    if (offset >= maximum - loadMoreDistance)
        loadMore();
}

void DigestsListViewModel::open(int digest) const
{
    if (digest < 0 || digest >= digests().size())
        return;
    const QString id = digests()[digest].id;
    if (id.isEmpty())
        return;
    _services.open(QStringLiteral("/digest/") + url_utils::pathSegment(id));
}
