#pragma once

#include "base/loadable.h"
#include "data/artifacts/artifact.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QImage;

// One network player for a video or an audio file. The platform's player
// (the viewers install it) or a test double stands behind it.
class MediaPlayerController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaPlayerController() override = default;

    // Starts opening `url`; ends in ready() or failed().
    virtual void open(const QString& url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Waiting for data mid-way (a stalled network, a seek far ahead).
    virtual bool isBuffering() const { return false; }
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual void seek(qint64 positionMs) = 0;
    // The pace (1.0 normal) and the loudness (1.0 as recorded; players that
    // cannot amplify stop at 1.0) of what is played.
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;
    // Width over height of the picture, 0 when unknown (audio).
    virtual double aspectRatio() const = 0;
    // The widget that draws the picture (video only); owned by the caller.
    virtual QWidget* createVideoSurface(QWidget* parent) { return nullptr; }
    // Hands each new picture to `listener` instead of a surface, for a view
    // that draws the frames itself (video only); an empty one stops it.
    virtual void setFrameListener(std::function<void(const QImage& frame)> listener) { }

Q_SIGNALS:
    void ready();
    // Opening or playing failed.
    void failed(const QString& error);
    void completed();
    // Position, duration or playing state changed.
    void progressed();
};

namespace media_players {
using Factory = std::function<MediaPlayerController*(bool video, QObject* parent)>;
// Installed once by whoever provides the players; without one every
// player fails at once.
void setFactory(Factory factory);
bool hasFactory();
MediaPlayerController* create(bool video, QObject* parent);
} // namespace media_players

// A video or an audio file played from its address. Each load of the player
// has its ticket, so that a player's late answer to an earlier load changes
// nothing; a renewed link reloads with reloadFrom().
class PlayedMediaArtifact : public Artifact {
    Q_OBJECT
public:
    const QString& url() const { return _url; }
    // The address last loaded (the renewed one after reloadFrom).
    const QString& currentUrl() const { return _currentUrl; }
    // Stays the same after a renewed link.
    QString fingerprint() const override { return _fingerprint; }
    MediaPlayerController* player() const { return _player; }
    // The player has the source (and plays it).
    bool isReady() const { return _ready; }
    // The newest load or the playback failed (a reload keeps showing it).
    bool hasError() const { return _open.hasFailed(); }
    bool isReloading() const { return _reloading; }
    void reloadFrom(const QString& url);

protected:
    // `freshPlayerPerLoad`: every load gets a new player (video) instead of
    // one player for the artifact's life (audio). `logTag` names the kind
    // in debug lines about failed loads; empty: none are written.
    PlayedMediaArtifact(QString url, bool video, bool freshPlayerPerLoad, QString logTag, QObject* parent);
    void release() override;

private:
    void load(const QString& url);
    void dropPlayer();

    QString _url;
    QString _currentUrl;
    QString _fingerprint;
    bool _video;
    bool _freshPlayerPerLoad;
    QString _logTag;
    QPointer<MediaPlayerController> _player;
    // The player's load of the source: settled by the player's ready or
    // failed; a playback failure after ready fails it too, while the player
    // stays ready.
    LoadOnly _open;
    bool _ready = false;
    // A renewed link loads: the load runs quietly (a failure stays shown
    // until the player is ready), so the reload says it loads here.
    bool _reloading = false;
};

// A video shown from its address. It starts its player when created and
// plays once ready; hiding the panel pauses it (showing it again does not
// resume). A renewed link restarts it with a new player.
class VideoArtifact : public PlayedMediaArtifact {
    Q_OBJECT
public:
    explicit VideoArtifact(QString url, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("video"); }
    void onVisibilityChanged(bool visible) override;
    MediaPlayerController* controller() const { return player(); }
};

// An audio file played from its address with one player for its life.
class AudioArtifact : public PlayedMediaArtifact {
    Q_OBJECT
public:
    explicit AudioArtifact(QString url, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("audio"); }
};
