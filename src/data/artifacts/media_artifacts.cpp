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

VideoArtifact::VideoArtifact(QString url, QObject* parent)
    : Artifact(parent)
    , _url(url)
    , _currentUrl(url)
    , _fingerprint(QStringLiteral("video:") + url)
{
    start(_url);
}

void VideoArtifact::start(const QString& url)
{
    const int generation = ++_initGeneration;
    _controller = media_players::create(true, this);
    if (!_controller) {
        debugPrint(QStringLiteral("[VideoArtifact] init failed for ") + loggableMedia(url)
            + QStringLiteral(": no video player"));
        _reloading = false;
        _error = true;
        Q_EMIT changed();
        return;
    }
    MediaPlayerController* controller = _controller;
    connect(controller, &MediaPlayerController::ready, this, [this, generation, controller] {
        if (isDisposed() || generation != _initGeneration || controller != _controller)
            return;
        _ready = true;
        _error = false;
        _reloading = false;
        controller->play();
        Q_EMIT changed();
    });
    connect(controller, &MediaPlayerController::failed, this,
        [this, generation, controller](const QString& error) {
            if (isDisposed() || generation != _initGeneration || controller != _controller)
                return;
            debugPrint((_ready ? QStringLiteral("[VideoArtifact] playback failed for ")
                               : QStringLiteral("[VideoArtifact] init failed for "))
                + loggableMedia(_currentUrl) + QStringLiteral(": ") + error);
            // A restart that fails again ends the reload: the view hears of it.
            const bool wasReloading = _reloading;
            _reloading = false;
            if (_error && !wasReloading)
                return;
            _error = true;
            Q_EMIT changed();
        });
    connect(controller, &MediaPlayerController::progressed, this, [this, controller] {
        if (controller == _controller && !isDisposed())
            Q_EMIT changed();
    });
    controller->open(url);
}

void VideoArtifact::onVisibilityChanged(bool visible)
{
    if (!visible && _ready && _controller && _controller->isPlaying())
        _controller->pause();
}

void VideoArtifact::reloadFrom(const QString& url)
{
    if (isDisposed())
        return;
    _currentUrl = url;
    _reloading = true;
    dropController();
    _ready = false;
    Q_EMIT changed();
    start(url);
}

void VideoArtifact::dropController()
{
    if (_controller) {
        _controller->disconnect(this);
        _controller->deleteLater();
        _controller = nullptr;
    }
}

void VideoArtifact::release()
{
    dropController();
}

AudioArtifact::AudioArtifact(QString url, QObject* parent)
    : Artifact(parent)
    , _url(url)
    , _fingerprint(QStringLiteral("audio:") + url)
    , _player(media_players::create(false, this))
{
    load(_url);
}

void AudioArtifact::load(const QString& url)
{
    const int generation = ++_loadGeneration;
    if (!_player) {
        _error = true;
        _reloading = false;
        Q_EMIT changed();
        return;
    }
    _player->disconnect(this, nullptr);
    connect(_player, &MediaPlayerController::progressed, this, [this] {
        if (!isDisposed())
            Q_EMIT changed();
    });
    connect(_player, &MediaPlayerController::ready, this, [this, generation] {
        if (isDisposed() || generation != _loadGeneration)
            return;
        _player->play();
        _ready = true;
        _error = false;
        _reloading = false;
        Q_EMIT changed();
    });
    connect(_player, &MediaPlayerController::failed, this, [this, generation](const QString&) {
        if (isDisposed() || generation != _loadGeneration)
            return;
        _error = true;
        _reloading = false;
        Q_EMIT changed();
    });
    _player->open(url);
}

void AudioArtifact::reloadFrom(const QString& url)
{
    if (isDisposed())
        return;
    _reloading = true;
    _ready = false;
    Q_EMIT changed();
    load(url);
}

void AudioArtifact::release()
{
    if (_player) {
        _player->disconnect(this);
        _player->deleteLater();
        _player = nullptr;
    }
}
