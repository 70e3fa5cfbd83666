#include "platform/audio/mpv_clip_player.h"

#include "base/debug_print.h"
#include "platform/audio/mpv_api.h"
#include "platform/audio/mpv_handle_setup.h"

#include <QPointer>

namespace {

void wakeMpvPlayer(void* context)
{
    // Called on libmpv's thread: only a queued call may cross.
    auto* player = static_cast<QObject*>(context);
    QMetaObject::invokeMethod(player, "readMpvEvents", Qt::QueuedConnection);
}

} // namespace

MpvClipPlayer::MpvClipPlayer(const QString& audioOutput, QObject* parent)
    : AudioClipPlayer(parent)
{
    _mpv = mpv_setup::create({ { "vo", "null" }, { "video", "no" }, { "terminal", "no" }, { "idle", "yes" },
                                 { "audio-display", "no" }, { "volume-max", "200" } },
        audioOutput);
    if (!_mpv)
        return;
    mpv_setup::api()->setWakeupCallback(_mpv, wakeMpvPlayer, this);
}

MpvClipPlayer::~MpvClipPlayer()
{
    mpv_setup::destroy(_mpv);
}

void MpvClipPlayer::setSpan(const QByteArray& start, const QByteArray& end)
{
    // Options of the next file: they hold for every load until set again.
    const char* startValue = start.constData();
    const char* endValue = end.constData();
    mpv_setup::api()->setPropertyAsync(_mpv, 0, "start", MPV_FORMAT_STRING, &startValue);
    mpv_setup::api()->setPropertyAsync(_mpv, 0, "end", MPV_FORMAT_STRING, &endValue);
}

void MpvClipPlayer::playClip(const QString& path, qint64 startMs, std::optional<qint64> endMs)
{
    if (_mpv) {
        const QByteArray start = QByteArray::number(double(std::max<qint64>(0, startMs)) / 1000.0, 'f', 3);
        const QByteArray end
            = endMs ? QByteArray::number(double(*endMs) / 1000.0, 'f', 3) : QByteArray("none");
        setSpan(start, end);
    }
    playFile(path);
}

void MpvClipPlayer::play(const QString& path)
{
    if (_mpv)
        setSpan("none", "none");
    playFile(path);
}

void MpvClipPlayer::playFile(const QString& path)
{
    if (!_mpv) {
        QPointer<MpvClipPlayer> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    Q_EMIT self->failed(QStringLiteral("Audio playback is not available"));
            },
            Qt::QueuedConnection);
        return;
    }
    const QByteArray file = path.toUtf8();
    const char* command[] = { "loadfile", file.constData(), "replace", nullptr };
    if (mpv_setup::api()->commandAsync(_mpv, 0, command) < 0) {
        Q_EMIT failed(QStringLiteral("The clip could not be opened"));
        return;
    }
    _playing = true;
}

void MpvClipPlayer::stop()
{
    _playing = false;
    if (!_mpv)
        return;
    const char* command[] = { "stop", nullptr };
    mpv_setup::api()->commandAsync(_mpv, 0, command);
}

void MpvClipPlayer::setVolume(double volume)
{
    if (!_mpv)
        return;
    double percent = qBound(0.0, volume, 2.0) * 100.0;
    mpv_setup::api()->setPropertyAsync(_mpv, 0, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvClipPlayer::readMpvEvents()
{
    while (_mpv) {
        mpv_event* event = mpv_setup::api()->waitEvent(_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            return;
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            double seconds = 0;
            std::optional<qint64> duration;
            if (mpv_setup::api()->getProperty(_mpv, "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0)
                duration = qint64(seconds * 1000.0);
            Q_EMIT loaded(duration);
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_EOF) {
                _playing = false;
                Q_EMIT completed();
            } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
                _playing = false;
                Q_EMIT failed(QString::fromUtf8(mpv_setup::api()->errorString(end->error)));
            }
        }
    }
}
