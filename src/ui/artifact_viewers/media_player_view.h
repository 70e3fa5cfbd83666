#pragma once

#include "ui/kit/kit_widget.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class ArtifactPanelController;
class AudioArtifact;
class AudioEditButton;
class CircularLoader;
class ElegantCard;
class ElegantIconButton;
class KitLabel;
class LoadFaces;
class MediaPlayerController;
class QSlider;
class VideoArtifact;

// Under a video: the progress to drag and seek, then the position at the
// left, play or pause in the middle and the length at the right, with
// "Open externally" (which hands the media's web address to the desktop)
// after it when the video has one.
class MediaTransportBar : public QWidget {
    Q_OBJECT
public:
    using UrlLauncher = std::function<bool(const QUrl& url)>;

    explicit MediaTransportBar(QWidget* parent = nullptr);
    void setPlayer(MediaPlayerController* player);
    MediaPlayerController* player() const;
    ElegantIconButton* playButton() const { return _play; }
    QSlider* slider() const { return _slider; }
    KitLabel* positionLabel() const { return _position; }
    KitLabel* lengthLabel() const { return _length; }
    // "01:05 / 02:05": the position and the length.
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
    ElegantIconButton* _play = nullptr;
    QSlider* _slider = nullptr;
    KitLabel* _position = nullptr;
    KitLabel* _length = nullptr;
    ElegantIconButton* _external = nullptr;
    std::function<QString()> _address;
    UrlLauncher _launcher;
};

// The audio player's round play and pause button in the media accent; a
// spinner takes the glyph's place while the audio is still loading.
class PlayPauseCircle : public KitWidget {
    Q_OBJECT
public:
    explicit PlayPauseCircle(QWidget* parent = nullptr);
    void setState(bool loading, bool playing);
    bool isLoading() const { return _loading; }
    bool showsPause() const { return _playing; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CircularLoader* _spinner = nullptr;
    bool _loading = true;
    bool _playing = false;
};

// The audio player's card: the play circle, the scrubber with the position
// at the left and the length at the right under it, and "Edit" (when the
// panel can open the audio for editing) at its right.
class AudioPlayerCard : public QWidget {
    Q_OBJECT
public:
    AudioPlayerCard(ArtifactPanelController* controller, QWidget* parent = nullptr);
    // `loading`: the audio is not ready yet.
    void setPlayer(MediaPlayerController* player, bool loading);
    MediaPlayerController* player() const;
    void sync();

    PlayPauseCircle* circle() const { return _circle; }
    QSlider* scrubber() const { return _scrubber; }
    KitLabel* positionLabel() const { return _position; }
    KitLabel* lengthLabel() const { return _length; }
    AudioEditButton* editButton() const { return _edit; }
    ElegantCard* card() const { return _card; }

private:
    QPointer<MediaPlayerController> _player;
    bool _loading = true;
    ElegantCard* _card = nullptr;
    PlayPauseCircle* _circle = nullptr;
    QSlider* _scrubber = nullptr;
    KitLabel* _position = nullptr;
    KitLabel* _length = nullptr;
    AudioEditButton* _edit = nullptr;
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
    // The video's controls (null for audio).
    MediaTransportBar* transport() const { return _transport; }
    // The audio's card (null for video).
    AudioPlayerCard* audioCard() const { return _audioCard; }
    // The audio player's "Edit" (none for video, or without a panel).
    AudioEditButton* editButton() const;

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
    LoadFaces* _faces = nullptr;
    QWidget* _stage = nullptr;
    QWidget* _surface = nullptr;
    MediaTransportBar* _transport = nullptr;
    AudioPlayerCard* _audioCard = nullptr;
};

namespace artifact_viewers {
// A player's time: minutes and seconds of two digits each ("01:05") or,
// from one hour, hours, minutes and seconds ("1:02:05").
QString playerClockText(qint64 ms);

// A player's length and position as its controls show them: the length
// (none counts as zero) and the position clamped into 0 .. length.
std::pair<qint64, qint64> playerLengthAndPosition(const MediaPlayerController* player);
// Pauses a playing player, plays a paused one.
void togglePlayback(MediaPlayerController* player);
// A play button's glyph and tooltip: pause while `player` plays, play otherwise.
void showPlayState(ElegantIconButton* button, const MediaPlayerController* player);
// A player's position and length in two labels, as playerClockText writes them.
void showPlayerTimes(const MediaPlayerController* player, KitLabel* position, KitLabel* length);

// The platform players (QtMultimedia) behind video and audio artifacts;
// installed once, before the first such artifact is made.
void installMediaPlayers();
} // namespace artifact_viewers
