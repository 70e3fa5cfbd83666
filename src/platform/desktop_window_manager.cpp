#include "platform/desktop_window_manager.h"

#include "base/after_frame.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

DesktopWindowManager::DesktopWindowManager(QWidget* window, QObject* parent)
    : WindowManager(parent)
{
    setWindow(window);
}

DesktopWindowManager::~DesktopWindowManager()
{
    endManualDrag();
}

void DesktopWindowManager::setWindow(QWidget* window)
{
    if (_window == window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    endManualDrag();
    _window = window;
    _ready = false;
    _active = false;
    if (_window)
        _window->installEventFilter(this);
}

QWidget& DesktopWindowManager::requireWindow() const
{
    if (!_window)
        throw WindowManagerError("there is no main window to manage");
    return *_window;
}

QCoro::Task<> DesktopWindowManager::initialize()
{
    QWidget& window = requireWindow();
    const bool wasVisible = window.isVisible();
    window.setWindowFlag(Qt::Window, true);
    window.setWindowFlag(Qt::FramelessWindowHint, true);
    // Changing the flags hides a shown window; put it back as it was.
    if (wasVisible)
        window.show();
    window.winId();
    _ready = true;
    afterFrame(this, [this] { runReadyCallbacks(); });
    co_return;
}

void DesktopWindowManager::waitUntilReadyToShow(std::function<void()> callback)
{
    if (!callback)
        return;
    _readyCallbacks.push_back(std::move(callback));
    if (_ready)
        afterFrame(this, [this] { runReadyCallbacks(); });
}

void DesktopWindowManager::runReadyCallbacks()
{
    if (!_ready)
        return;
    auto callbacks = std::move(_readyCallbacks);
    _readyCallbacks.clear();
    for (auto& callback : callbacks)
        callback();
}

void DesktopWindowManager::show()
{
    QWidget& window = requireWindow();
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    // Showing posts a repaint of each widget shown, delivered after the
    // window's first exposure has already painted all of it: delivered now,
    // they join that first paint instead of painting the window twice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void DesktopWindowManager::focus()
{
    QWidget& window = requireWindow();
    window.raise();
    window.activateWindow();
}

bool DesktopWindowManager::isVisible() const
{
    return _window && _window->isVisible();
}

void DesktopWindowManager::maximize()
{
    requireWindow().showMaximized();
}

void DesktopWindowManager::restore()
{
    requireWindow().showNormal();
}

void DesktopWindowManager::minimize()
{
    requireWindow().showMinimized();
}

bool DesktopWindowManager::isMaximized() const
{
    return _window && _window->isMaximized();
}

bool DesktopWindowManager::isMinimized() const
{
    return _window && _window->isMinimized();
}

void DesktopWindowManager::startDragging()
{
    QWidget& window = requireWindow();
    if (QWindow* handle = window.windowHandle(); handle && handle->startSystemMove())
        return;
    if (_manualDrag)
        return;
    _manualDrag = true;
    _dragCursorStart = QCursor::pos();
    _dragWindowStart = window.pos();
    qApp->installEventFilter(this);
}

void DesktopWindowManager::endManualDrag()
{
    if (!_manualDrag)
        return;
    _manualDrag = false;
    if (qApp)
        qApp->removeEventFilter(this);
}

void DesktopWindowManager::close()
{
    endManualDrag();
    requireWindow().close();
}

void DesktopWindowManager::report()
{
    if (!_window)
        return;
    updateLifecycle(_window->isVisible(), _window->isMinimized(), _active);
}

bool DesktopWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (_manualDrag) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!(mouse->buttons() & Qt::LeftButton)) {
                endManualDrag();
                break;
            }
            if (_window)
                _window->move(_dragWindowStart + mouse->globalPosition().toPoint() - _dragCursorStart);
            return true;
        }
        case QEvent::MouseButtonRelease:
            endManualDrag();
            break;
        default:
            break;
        }
    }
    if (watched != _window)
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
        _active = true;
        report();
        break;
    case QEvent::WindowDeactivate:
        _active = false;
        report();
        break;
    case QEvent::WindowStateChange:
        emit windowStateChanged();
        report();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        report();
        break;
    default:
        break;
    }
    return false;
}
