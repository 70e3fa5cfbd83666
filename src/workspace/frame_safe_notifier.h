#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// The one way application-wide state holders tell their listeners about a
// change without doing it inside a frame (see FramePhase): outside a frame
// notify() calls the listeners at once; during one it schedules a single
// call for after the frame, and further notify() calls in the same frame
// add nothing. After dispose() nothing is called any more, also not a call
// already scheduled.
class FrameSafeNotifier {
public:
    // `context` owns the notifier (the state holder); a scheduled call is
    // dropped when it is destroyed.
    FrameSafeNotifier(QObject* context, std::function<void()> notifyListeners);

    void notify();
    void dispose();

    bool isPending() const { return _pending; }
    bool isDisposed() const { return _disposed; }

private:
    QPointer<QObject> _context;
    std::function<void()> _notifyListeners;
    bool _pending = false;
    bool _disposed = false;
};
