#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class ArtifactPanelController;
class AudioArtifact;
class AudioEditButton;
class ElegantIconButton;
class KitLabel;
class MediaPlayerController;
class QSlider;
class QStackedLayout;
class TextActionButton;
class VideoArtifact;
class ViewerLoading;
class ViewerMessage;

// Play and pause, the position and the length, and a slider to seek; for a
// video also "Open externally", which hands the media's web address to the
// desktop.
class MediaTransportBar : public QWidget {
    Q_OBJECT
public:
    using UrlLauncher = std::function<bool(const QUrl& url)>;

    explicit MediaTransportBar(QWidget* parent = nullptr);
    void setPlayer(MediaPlayerController* player);
    TextActionButton* playButton() const { return _play; }
    QString timeText() const;
    void sync();

    // Shows "Open externally", opening the address `address` gives at the
    // time of the press (it changes when a link is renewed).
    void setExternalAddress(std::function<QString()> address);
    ElegantIconButton* openExternallyButton() const { return _external; }
    // Opens only http and https addresses; false when nothing was opened.
    bool openExternally();
    // The desktop's launcher unless a test gives its own.
    void setUrlLauncher(UrlLauncher launcher) { _launcher = std::move(launcher); }

private:
    QPointer<MediaPlayerController> _player;
    TextActionButton* _play = nullptr;
    QSlider* _slider = nullptr;
    KitLabel* _time = nullptr;
    ElegantIconButton* _external = nullptr;
    std::function<QString()> _address;
    UrlLauncher _launcher;
};

// The panel body of a video or an audio artifact: the picture (video) and
// the transport bar, a loading state while the player opens, and, when
// playing fails, one renewal of the link (refresh address, else backend
// id) before "Couldn't play this video" / "audio".
class MediaArtifactView : public QWidget {
    Q_OBJECT
public:
    MediaArtifactView(VideoArtifact* video, ArtifactPanelController* controller,
        std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl,
        QWidget* parent = nullptr);
    MediaArtifactView(AudioArtifact* audio, ArtifactPanelController* controller,
        std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl,
        QWidget* parent = nullptr);

    enum class State { loading, playing, failed };
    State state() const { return _state; }
    MediaTransportBar* transport() const { return _transport; }
    // The audio player's "Edit" (none for video, or without a panel).
    AudioEditButton* editButton() const { return _edit; }

private:
    void build(bool video);
    void sync();
    void heal();

    QPointer<VideoArtifact> _video;
    QPointer<AudioArtifact> _audio;
    QPointer<ArtifactPanelController> _controller;
    std::optional<QString> _backendArtifactId;
    std::optional<QString> _refreshUrl;
    State _state = State::loading;
    bool _healAttempted = false;
    bool _healing = false;
    QPointer<MediaPlayerController> _surfaceFor;
    QStackedLayout* _stack = nullptr;
    ViewerLoading* _loading = nullptr;
    QWidget* _stage = nullptr;
    QWidget* _surface = nullptr;
    MediaTransportBar* _transport = nullptr;
    ViewerMessage* _error = nullptr;
    AudioEditButton* _edit = nullptr;
};

namespace artifact_viewers {
// A player's time: minutes and seconds of two digits each ("01:05") or,
// from one hour, hours, minutes and seconds ("1:02:05").
QString playerClockText(qint64 ms);

// The platform players (QtMultimedia) behind video and audio artifacts;
// installed once, before the first such artifact is made.
void installMediaPlayers();
} // namespace artifact_viewers
