#pragma once

#include "ui/kit/kit_widget.h"

#include <QPointer>
#include <QWidget>

class ElegantIconButton;
class KitLabel;
class MediaPlayerController;

// The player's progress as a thin bar: the played part in the accent over a
// faint white track; a press or a drag seeks to the point under the pointer.
class PostVideoProgress : public KitWidget {
    Q_OBJECT
public:
    explicit PostVideoProgress(MediaPlayerController* player, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The part of the track played, 0 to 1.
    qreal playedFraction() const;
    // The track's rectangle inside the widget.
    QRectF track() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void seekTo(qreal x);

    QPointer<MediaPlayerController> _player;
};

// Under the picture: the progress, then 8 below a centred row of the
// position, play or pause, and the length.
class PostVideoControls : public QWidget {
    Q_OBJECT
public:
    explicit PostVideoControls(MediaPlayerController* player, QWidget* parent = nullptr);
    void sync();

    PostVideoProgress* progress() const { return _progress; }
    ElegantIconButton* playButton() const { return _play; }
    KitLabel* positionLabel() const { return _position; }
    KitLabel* lengthLabel() const { return _length; }

private:
    QPointer<MediaPlayerController> _player;
    PostVideoProgress* _progress = nullptr;
    ElegantIconButton* _play = nullptr;
    KitLabel* _position = nullptr;
    KitLabel* _length = nullptr;
};

// A post's video over the whole window on narrow windows: black, a close
// cross at the top right, the picture at its own aspect once the player is
// ready (a ring until then, "Could not play video" when it fails) and the
// controls under it. Escape closes; closing releases the player.
class PostVideoDialog : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, playing, failed };

    PostVideoDialog(const QString& videoUrl, QWidget* window);

    State state() const { return _state; }
    PostVideoControls* controls() const { return _controls; }

    // Opens one over `from`'s window.
    static PostVideoDialog* open(QWidget* from, const QString& videoUrl);

Q_SIGNALS:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setState(State state);

    MediaPlayerController* _player;
    PostVideoControls* _controls = nullptr;
    QWidget* _centre;
    QWidget* _ring;
    QWidget* _failure;
    QWidget* _surface = nullptr;
    State _state = State::loading;
};
