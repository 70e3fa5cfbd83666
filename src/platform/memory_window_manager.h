#pragma once

#include "platform/window_manager.h"

#include <vector>

// A window manager without a window (tests): it keeps the facts a window
// would have, counts the calls and lets the test play the window system
// (activation, minimising, readiness).
class MemoryWindowManager : public WindowManager {
    Q_OBJECT
public:
    using WindowManager::WindowManager;

    QCoro::Task<> initialize() override;
    void waitUntilReadyToShow(std::function<void()> callback) override;
    void show() override;
    void focus() override;
    bool isVisible() const override { return _visible; }
    void maximize() override;
    void restore() override;
    void minimize() override;
    bool isMaximized() const override { return _maximized; }
    bool isMinimized() const override { return _minimized; }
    void startDragging() override { ++_dragCount; }
    void close() override;

    // Test hooks.
    void setInitializeFailure(const QString& message) { _initializeFailure = message; }
    // Whether initialize() makes the window ready (default true).
    void setBecomesReady(bool ready) { _becomesReady = ready; }
    // Runs the ready callbacks now, as the window system would.
    void reportReadyToShow();
    void setActive(bool active);

    int initializeCount() const { return _initializeCount; }
    int showCount() const { return _showCount; }
    int focusCount() const { return _focusCount; }
    int dragCount() const { return _dragCount; }
    bool isActive() const { return _active; }

private:
    void report() { updateLifecycle(_visible, _minimized, _active); }

    bool _visible = false;
    bool _active = false;
    bool _minimized = false;
    bool _maximized = false;
    bool _ready = false;
    bool _becomesReady = true;
    QString _initializeFailure;
    std::vector<std::function<void()>> _readyCallbacks;
    int _initializeCount = 0;
    int _showCount = 0;
    int _focusCount = 0;
    int _dragCount = 0;
};
