#pragma once

#include <QWidget>

class MediaPlayerController;
class MediaTransportBar;

// A post's video over the whole window on narrow windows: black, a close
// cross at the top right, the picture at its own aspect once the player is
// ready (a ring until then, "Could not play video" when it fails) and the
// transport under it. Escape closes; closing releases the player.
class PostVideoDialog : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, playing, failed };

    PostVideoDialog(const QString& videoUrl, QWidget* window);

    State state() const { return _state; }
    MediaTransportBar* transport() const { return _transport; }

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
    MediaTransportBar* _transport;
    QWidget* _centre;
    QWidget* _ring;
    QWidget* _failure;
    QWidget* _surface = nullptr;
    State _state = State::loading;
};
