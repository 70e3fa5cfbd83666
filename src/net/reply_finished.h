#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QPointer>

// Waits until `reply` has finished (at once when it already has, or when it
// is gone). The plain signal wait of QCoro's core, so the client needs no
// further coroutine library for its network replies.
inline QCoro::Task<> replyFinished(QNetworkReply* reply)
{
    const QPointer<QNetworkReply> guard(reply);
    if (!guard || guard->isFinished())
        co_return;
    co_await qCoro(guard.data(), &QNetworkReply::finished);
}
