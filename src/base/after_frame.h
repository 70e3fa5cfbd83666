#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

#include <utility>

// Runs `fn` once the event loop has finished the current turn (the frame
// being built or painted). Dropped when `context` is destroyed first.
template<typename Fn> void afterFrame(const QObject* context, Fn&& fn)
{
    QTimer::singleShot(0, context, std::forward<Fn>(fn));
}

// Runs `fn` once at the end of the current turn however often it is asked
// for before then: one render after a burst of changes. A member of
// `context`, so the call is dropped with both.
class TurnCoalescer {
public:
    template<typename Fn>
    TurnCoalescer(QObject* context, Fn&& fn)
        : _context(context)
        , _fn(std::forward<Fn>(fn))
    { }
    TurnCoalescer(const TurnCoalescer&) = delete;
    TurnCoalescer& operator=(const TurnCoalescer&) = delete;

    void request()
    {
        if (_queued)
            return;
        _queued = true;
        afterFrame(_context, [this] {
            _queued = false;
            _fn();
        });
    }

private:
    QObject* _context;
    std::function<void()> _fn;
    bool _queued = false;
};
