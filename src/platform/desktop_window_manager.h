#pragma once

#include "platform/window_manager.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <vector>

// The window manager over a top-level QWidget (the main window). The widget
// is given at construction or by setWindow() and is not owned.
//
// Dragging asks the window system to move the window
// (QWindow::startSystemMove); where it refuses, the window follows the
// mouse itself until the button is released.
class DesktopWindowManager : public WindowManager {
    Q_OBJECT
public:
    explicit DesktopWindowManager(QWidget* window, QObject* parent = nullptr);
    ~DesktopWindowManager() override;

    void setWindow(QWidget* window);
    QWidget* window() const { return _window; }

    QCoro::Task<> initialize() override;
    void waitUntilReadyToShow(std::function<void()> callback) override;
    void show() override;
    void focus() override;
    bool isVisible() const override;
    void maximize() override;
    void restore() override;
    void minimize() override;
    bool isMaximized() const override;
    bool isMinimized() const override;
    void startDragging() override;
    void close() override;

    // True while the window follows the mouse without the window system.
    bool isManualDragActive() const { return _manualDrag; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& requireWindow() const;
    void report();
    void runReadyCallbacks();
    void endManualDrag();

    QPointer<QWidget> _window;
    bool _ready = false;
    bool _active = false;
    std::vector<std::function<void()>> _readyCallbacks;
    bool _manualDrag = false;
    QPoint _dragCursorStart;
    QPoint _dragWindowStart;
};
