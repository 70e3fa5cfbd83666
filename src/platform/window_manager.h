#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// The application lifecycle as the main window shows it.
enum class AppLifecycleState {
    resumed, // the window is active
    inactive, // the window is shown but another window has the focus
    hidden, // the window is not shown (and not minimised)
    paused, // the window is minimised
};

// "resumed", "inactive", "hidden" or "paused".
QString lifecycleStateName(AppLifecycleState state);

class WindowManagerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The main window's manager: the one frameless window of the application,
// its visibility and state, moving it by its caption, and the application
// lifecycle derived from it.
//
// Lifecycle mapping (one for every listener): tracking starts the first time
// the window is active; after that a minimised window is paused, a window
// that is not shown is hidden, a shown window without the focus is inactive
// and the active window is resumed, so becoming active again after being
// minimised or losing the focus is "resumed". Every change is published once
// through lifecycleStateChanged().
//
// Failures (no window to manage) throw WindowManagerError.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The manager the application uses; by default a DesktopWindowManager
    // that has no window until start-up gives it one.
    static WindowManager& instance();
    static void setInstance(std::shared_ptr<WindowManager> manager);

    // Prepares the window (frameless, native handle); the window becomes
    // ready to show afterwards.
    virtual QCoro::Task<> initialize() = 0;
    // Runs `callback` once, after the window has become ready to be shown
    // (at once, after the current frame, when it already is).
    virtual void waitUntilReadyToShow(std::function<void()> callback) = 0;

    virtual void show() = 0;
    virtual void focus() = 0;
    virtual bool isVisible() const = 0;
    virtual void maximize() = 0;
    // Back to the normal size from maximised or minimised.
    virtual void restore() = 0;
    virtual void minimize() = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    // Moves the window with the mouse until the button is released; called
    // from a mouse press on the caption.
    virtual void startDragging() = 0;
    virtual void close() = 0;

    AppLifecycleState lifecycleState() const { return _lifecycle; }

signals:
    void lifecycleStateChanged(const QString& stateName);
    // Maximised, minimised or restored.
    void windowStateChanged();

protected:
    static AppLifecycleState lifecycleFor(bool visible, bool minimized, bool active);
    // Implementations report the window's facts after every change.
    void updateLifecycle(bool visible, bool minimized, bool active);

private:
    AppLifecycleState _lifecycle = AppLifecycleState::resumed;
    bool _tracking = false;
};
