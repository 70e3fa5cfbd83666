#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class ArtifactPanelController;
class AudioArtifact;
class AudioEditButton;
class KitLabel;
class MediaPlayerController;
class QSlider;
class QStackedLayout;
class TextActionButton;
class VideoArtifact;
class ViewerLoading;
class ViewerMessage;

// Play and pause, the position and the length, and a slider to seek.
class MediaTransportBar : public QWidget {
    Q_OBJECT
public:
    explicit MediaTransportBar(QWidget* parent = nullptr);
    void setPlayer(MediaPlayerController* player);
    TextActionButton* playButton() const { return _play; }
    QString timeText() const;
    void sync();

private:
    QPointer<MediaPlayerController> _player;
    TextActionButton* _play = nullptr;
    QSlider* _slider = nullptr;
    KitLabel* _time = nullptr;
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
// The platform players (QtMultimedia) behind video and audio artifacts;
// installed once, before the first such artifact is made.
void installMediaPlayers();
} // namespace artifact_viewers
