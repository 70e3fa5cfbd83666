#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QStackedLayout;
class QTimer;

// The one frameless top-level window. It holds the one back action
// (WindowBack), paints the theme's ground, holds
// the application frame (the router's navigator inside the wrappers that the
// root puts around it) and paints at most one frame per screen refresh.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return _content; }
    // Shows the start-up's waiting state (a progress ring on the theme's
    // ground) as the content until the root puts the application frame in,
    // so the window is never blank while start-up waits (a slow token
    // refresh, for one).
    void showWaiting();
    bool isWaiting() const;

    // Runs `fn` once after the first frame: at once (after the current
    // frame) when it has already been painted.
    void afterFirstFrame(QObject* context, std::function<void()> fn);
    // Runs `fn` once after the first frame that shows content put in with
    // setContent (not the waiting state): at once (after the current frame)
    // when that has already been painted. What can wait for the page the
    // user sees (the deferred start-up work) waits for this one.
    void afterContentFrame(QObject* context, std::function<void()> fn);

Q_SIGNALS:
    // Once, after the first frame has been painted.
    void firstFramePainted();
    // Once, after the first frame of content other than the waiting state.
    void contentFramePainted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _content = nullptr;
    QStackedLayout* _layout = nullptr;
    bool _painted = false;
    bool _contentPainted = false;
    // At most one painted frame per refresh of the screen (event()).
    QElapsedTimer _lastFrame;
    QTimer* _frameDue = nullptr;
};
