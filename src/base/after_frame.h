#pragma once

#include <QObject>
#include <QTimer>

#include <utility>

// Runs `fn` once the event loop has finished the current turn (the frame
// being built or painted). Dropped when `context` is destroyed first.
template<typename Fn> void afterFrame(const QObject* context, Fn&& fn)
{
    QTimer::singleShot(0, context, std::forward<Fn>(fn));
}
