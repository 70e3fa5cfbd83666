#include "data/artifacts/media_artifacts.h"

#include "base/debug_print.h"
#include "base/url_utils.h"

#include <QUrl>

namespace {

media_players::Factory& installedFactory()
{
    static media_players::Factory factory;
    return factory;
}

QString loggableMedia(const QString& url)
{
    return url_utils::loggable(QUrl(url));
}

} // namespace

namespace media_players {

void setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

bool hasFactory()
{
    return bool(installedFactory());
}

MediaPlayerController* create(bool video, QObject* parent)
{
    return installedFactory() ? installedFactory()(video, parent) : nullptr;
}

} // namespace media_players

PlayedMediaArtifact::PlayedMediaArtifact(
    QString url, bool video, bool freshPlayerPerLoad, QString logTag, QObject* parent)
    : Artifact(parent)
    , _url(url)
    , _currentUrl(url)
    , _fingerprint((video ? QStringLiteral("video:") : QStringLiteral("audio:")) + url)
    , _video(video)
    , _freshPlayerPerLoad(freshPlayerPerLoad)
    , _logTag(std::move(logTag))
{
    load(_url);
}

void PlayedMediaArtifact::load(const QString& url)
{
    const LoadState::Ticket ticket = _open.begin(LoadRun::quiet);
    if (_freshPlayerPerLoad)
        dropPlayer();
    if (!_player)
        _player = media_players::create(_video, this);
    if (!_player) {
        if (!_logTag.isEmpty())
            debugPrint(_logTag + QStringLiteral(" init failed for ") + loggableMedia(url)
                + QStringLiteral(": no player"));
        _reloading = false;
        _open.fail(QStringLiteral("no player"));
        Q_EMIT changed();
        return;
    }
    MediaPlayerController* player = _player;
    player->disconnect(this);
    connect(player, &MediaPlayerController::ready, this, [this, ticket, player] {
        if (isDisposed() || !_open.isCurrent(ticket) || player != _player)
            return;
        _ready = true;
        _open.set({});
        _reloading = false;
        player->play();
        Q_EMIT changed();
    });
    connect(player, &MediaPlayerController::failed, this, [this, ticket, player](const QString& error) {
        if (isDisposed() || !_open.isCurrent(ticket) || player != _player)
            return;
        if (!_logTag.isEmpty())
            debugPrint(_logTag
                + (_ready ? QStringLiteral(" playback failed for ") : QStringLiteral(" init failed for "))
                + loggableMedia(_currentUrl) + QStringLiteral(": ") + error);
        // A video reports a failure once; a reload that fails again ends the
        // reload, and the view hears of it.
        const bool wasReloading = _reloading;
        _reloading = false;
        if (_video && _open.hasFailed() && !wasReloading)
            return;
        _open.fail(error);
        Q_EMIT changed();
    });
    connect(player, &MediaPlayerController::progressed, this, [this, player] {
        if (player == _player && !isDisposed())
            Q_EMIT changed();
    });
    player->open(url);
}

void PlayedMediaArtifact::reloadFrom(const QString& url)
{
    if (isDisposed())
        return;
    _currentUrl = url;
    _reloading = true;
    _ready = false;
    Q_EMIT changed();
    load(url);
}

void PlayedMediaArtifact::dropPlayer()
{
    if (_player) {
        _player->disconnect(this);
        _player->deleteLater();
        _player = nullptr;
    }
}

void PlayedMediaArtifact::release()
{
    dropPlayer();
}

VideoArtifact::VideoArtifact(QString url, QObject* parent)
    : PlayedMediaArtifact(std::move(url), true, true, QStringLiteral("[VideoArtifact]"), parent)
{ }

void VideoArtifact::onVisibilityChanged(bool visible)
{
    if (!visible && isReady() && player() && player()->isPlaying())
        player()->pause();
}

AudioArtifact::AudioArtifact(QString url, QObject* parent)
    : PlayedMediaArtifact(std::move(url), false, false, QString(), parent)
{ }
