#include "shell/window_back.h"

#include "navigation/back_step.h"
#include "navigation/router.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QAction>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr char windowBackName[] = "veskWindowBack";

QList<QKeySequence> backSequences()
{
    QList<QKeySequence> sequences = QKeySequence::keyBindings(QKeySequence::Back);
    for (const QKeySequence& own : { QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back) }) {
        if (!sequences.contains(own))
            sequences << own;
    }
    return sequences;
}

} // namespace

WindowBack::WindowBack(QWidget* window)
    : QObject(window)
    , _window(window)
{
    setObjectName(QLatin1String(windowBackName));
    _action = new QAction(QStringLiteral("Back"), window);
    _action->setObjectName(QLatin1String(back_step::actionName));
    _action->setShortcuts(backSequences());
    _action->setShortcutContext(Qt::WindowShortcut);
    // A key held down steps back once per press, not once per repeat.
    _action->setAutoRepeat(false);
    connect(_action, &QAction::triggered, this, &WindowBack::trigger);
    window->addAction(_action);
    window->installEventFilter(this);
    followNativeWindow();
}

WindowBack* WindowBack::install(QWidget* window)
{
    if (!window)
        return nullptr;
    window = window->window();
    if (WindowBack* existing = of(window))
        return existing;
    return new WindowBack(window);
}

WindowBack* WindowBack::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<WindowBack*>(
        QLatin1String(windowBackName), Qt::FindDirectChildrenOnly);
}

void WindowBack::triggerFor(QWidget* from)
{
    if (WindowBack* back = install(from))
        back->trigger();
}

void WindowBack::trigger()
{
    // Only a host that exists can have something open.
    OverlayHost* host = _window->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly);
    if (host && host->handleBack())
        return;
    if (back_step::runFront(_window))
        return;
    Router* router = routerFor(_window);
    if (router && router->canGoBack())
        router->back();
}

void WindowBack::followNativeWindow()
{
    QWindow* native = _window->windowHandle();
    if (native == _native)
        return;
    if (_native)
        _native->removeEventFilter(this);
    _native = native;
    if (_native)
        _native->installEventFilter(this);
}

bool WindowBack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _window) {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            followNativeWindow();
        return false;
    }
    if (watched == _native && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
        event->accept();
        trigger();
        return true;
    }
    return false;
}
