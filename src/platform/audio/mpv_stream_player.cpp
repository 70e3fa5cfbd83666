#include "platform/audio/mpv_stream_player.h"

#include "base/debug_print.h"
#include "platform/audio/mpv_api.h"
#include "platform/audio/mpv_handle_setup.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

void wakeMpvStreamPlayer(void* context)
{
    // Called on libmpv's thread: only a queued call may cross.
    auto* player = static_cast<QObject*>(context);
    QMetaObject::invokeMethod(player, "readMpvEvents", Qt::QueuedConnection);
}

constexpr quint64 timePosReply = 1;
constexpr quint64 durationReply = 2;
constexpr quint64 pauseReply = 3;

} // namespace

MpvStreamPlayer::MpvStreamPlayer(const QString& audioOutput, QObject* parent)
    : AudioStreamPlayer(parent)
{
    _mpv = mpv_setup::create(
        {
            { "config", "no" },
            { "load-scripts", "no" },
            { "ytdl", "no" },
            { "load-unsafe-playlists", "no" },
            { "access-references", "no" },
            { "input-default-bindings", "no" },
            { "input-vo-keyboard", "no" },
            { "vo", "null" },
            { "video", "no" },
            { "terminal", "no" },
            { "idle", "yes" },
            { "audio-display", "no" },
        },
        audioOutput);
    if (!_mpv)
        return;
    mpv_setup::api()->observeProperty(_mpv, timePosReply, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_setup::api()->observeProperty(_mpv, durationReply, "duration", MPV_FORMAT_DOUBLE);
    mpv_setup::api()->observeProperty(_mpv, pauseReply, "pause", MPV_FORMAT_FLAG);
    mpv_setup::api()->setWakeupCallback(_mpv, wakeMpvStreamPlayer, this);
}

MpvStreamPlayer::~MpvStreamPlayer()
{
    mpv_setup::destroy(_mpv);
}

bool MpvStreamPlayer::isPlayableAddress(const QString& url, const QStringList& plainHttpOrigins)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    if (parsed.scheme() == u"https")
        return true;
    if (parsed.scheme() != u"http" || !parsed.userInfo().isEmpty())
        return false;
    for (const QString& origin : plainHttpOrigins) {
        const QUrl allowed(origin, QUrl::StrictMode);
        if (allowed.isValid() && allowed.scheme() == u"http" && !allowed.host().isEmpty()
            && allowed.host() == parsed.host() && allowed.port(80) == parsed.port(80))
            return true;
    }
    return false;
}

void MpvStreamPlayer::failLater(const QString& error)
{
    QPointer<MpvStreamPlayer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, error] {
            if (self)
                Q_EMIT self->failed(error);
        },
        Qt::QueuedConnection);
}

void MpvStreamPlayer::play(const QString& url)
{
    if (!_mpv) {
        failLater(QStringLiteral("Audio playback is not available"));
        return;
    }
    if (!isPlayableAddress(url, _plainHttpOrigins)) {
        debugPrint(QStringLiteral("[Audio] refused a non-https audio address"));
        failLater(QStringLiteral("Only https audio addresses are played"));
        return;
    }
    const QByteArray file = url.toUtf8();
    const char* command[] = { "loadfile", file.constData(), "replace", nullptr };
    if (mpv_setup::api()->commandAsync(_mpv, 0, command) < 0) {
        failLater(QStringLiteral("The audio could not be opened"));
        return;
    }
    setPaused(false);
    setPlaying(true);
}

void MpvStreamPlayer::setPaused(bool paused)
{
    if (!_mpv)
        return;
    int flag = paused ? 1 : 0;
    mpv_setup::api()->setPropertyAsync(_mpv, 0, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvStreamPlayer::setPlaying(bool playing)
{
    if (playing == _playing)
        return;
    _playing = playing;
    Q_EMIT playingChanged(playing);
}

void MpvStreamPlayer::pause()
{
    setPaused(true);
    setPlaying(false);
}

void MpvStreamPlayer::resume()
{
    setPaused(false);
    setPlaying(true);
}

void MpvStreamPlayer::seek(qint64 positionMs)
{
    if (!_mpv)
        return;
    const QByteArray seconds = QByteArray::number(double(std::max<qint64>(positionMs, 0)) / 1000.0, 'f', 3);
    const char* command[] = { "seek", seconds.constData(), "absolute", nullptr };
    mpv_setup::api()->commandAsync(_mpv, 0, command);
}

void MpvStreamPlayer::stop()
{
    setPlaying(false);
    if (!_mpv)
        return;
    const char* command[] = { "stop", nullptr };
    mpv_setup::api()->commandAsync(_mpv, 0, command);
}

void MpvStreamPlayer::readMpvEvents()
{
    while (_mpv) {
        mpv_event* event = mpv_setup::api()->waitEvent(_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            return;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            if (!property->data)
                continue;
            if (event->reply_userdata == timePosReply && property->format == MPV_FORMAT_DOUBLE)
                Q_EMIT positionChanged(qint64(*static_cast<const double*>(property->data) * 1000.0));
            else if (event->reply_userdata == durationReply && property->format == MPV_FORMAT_DOUBLE)
                Q_EMIT durationChanged(qint64(*static_cast<const double*>(property->data) * 1000.0));
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_EOF) {
                setPlaying(false);
                Q_EMIT completed();
            } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
                setPlaying(false);
                Q_EMIT failed(QString::fromUtf8(mpv_setup::api()->errorString(end->error)));
            }
        }
    }
}
