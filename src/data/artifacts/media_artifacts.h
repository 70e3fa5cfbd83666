#pragma once

#include "data/artifacts/artifact.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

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
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual void seek(qint64 positionMs) = 0;
    // Width over height of the picture, 0 when unknown (audio).
    virtual double aspectRatio() const = 0;
    // The widget that draws the picture (video only); owned by the caller.
    virtual QWidget* createVideoSurface(QWidget* parent) { return nullptr; }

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

// A video shown from its address. It starts its player when created and
// plays once ready; hiding the panel pauses it (showing it again does not
// resume). A renewed link restarts the player; an earlier start that ends
// late is ignored.
class VideoArtifact : public Artifact {
    Q_OBJECT
public:
    explicit VideoArtifact(QString url, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("video"); }
    // Stays the same after a renewed link.
    QString fingerprint() const override { return _fingerprint; }
    void onVisibilityChanged(bool visible) override;

    const QString& url() const { return _url; }
    const QString& currentUrl() const { return _currentUrl; }
    MediaPlayerController* controller() const { return _controller; }
    bool isReady() const { return _ready; }
    bool hasError() const { return _error; }
    bool isReloading() const { return _reloading; }
    void reloadFrom(const QString& url);

protected:
    void release() override;

private:
    void start(const QString& url);
    void dropController();

    QString _url;
    QString _currentUrl;
    QString _fingerprint;
    QPointer<MediaPlayerController> _controller;
    bool _ready = false;
    bool _error = false;
    bool _reloading = false;
    int _initGeneration = 0;
};

// An audio file played from its address with one player for its life.
class AudioArtifact : public Artifact {
    Q_OBJECT
public:
    explicit AudioArtifact(QString url, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("audio"); }
    QString fingerprint() const override { return _fingerprint; }

    const QString& url() const { return _url; }
    MediaPlayerController* player() const { return _player; }
    // The player has the source (and plays it).
    bool isReady() const { return _ready; }
    bool hasError() const { return _error; }
    bool isReloading() const { return _reloading; }
    void reloadFrom(const QString& url);

protected:
    void release() override;

private:
    void load(const QString& url);

    QString _url;
    QString _fingerprint;
    QPointer<MediaPlayerController> _player;
    bool _ready = false;
    bool _error = false;
    bool _reloading = false;
    int _loadGeneration = 0;
};
