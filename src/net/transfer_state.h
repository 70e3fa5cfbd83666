#pragma once

#include "net/http_error.h"
#include "net/http_request.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <optional>

// What one network exchange has delivered so far. Shared between the
// exchange that fills it and the coroutine that waits on it, so that either
// may go away first. Waiters are resumed from the event loop, never from
// inside a network signal.
struct TransferState {
    bool headersReady = false;
    bool finished = false;
    std::optional<int> status;
    HttpHeaders headers;
    QUrl finalUrl;
    QByteArray buffer;
    // Set when the exchange failed without a usable answer.
    std::optional<HttpErrorKind> failure;
    QString failureText;

    std::coroutine_handle<> waiter;

    void wake()
    {
        if (std::coroutine_handle<> h = std::exchange(waiter, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }

    // Awaits the next change (one waiter at a time). Ready at once when
    // `ready` already holds.
    struct ChangeAwaiter {
        TransferState* state;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
        void await_resume() const noexcept { }
    };
    ChangeAwaiter changed(bool ready) { return ChangeAwaiter { this, ready }; }
};
