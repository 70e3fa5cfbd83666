#pragma once

#include "fake_responder.h"
#include "net/http_error.h"
#include "task_runner.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <stdexcept>

// A scripted answer named by its shape: "json" (the body as written, with
// a JSON content type), "html" (an error page), "empty" (no body) or "text".
inline FakeReply libraryReply(int status, const QByteArray& shape, const QByteArray& body)
{
    if (shape == "html")
        return FakeReply::html(
            status, body.isEmpty() ? QByteArray("<html><body>Bad gateway</body></html>") : body);
    if (shape == "empty")
        return FakeReply::empty(status);
    if (shape == "text")
        return FakeReply::text(status, body);
    return FakeReply::text(status, body, "application/json");
}

// What a call came to: the value described by `describe`, or the kind of
// failure it threw ("http", "type" for json::TypeError, or "other:" and the
// message).
template<typename T>
QString libraryOutcome(QCoro::Task<T> task, const std::function<QString(const T&)>& describe)
{
    try {
        return describe(runTask(std::move(task)));
    } catch (const HttpError&) {
        return QStringLiteral("http");
    } catch (const json::TypeError&) {
        return QStringLiteral("type");
    } catch (const std::exception& e) {
        return QStringLiteral("other:") + QString::fromUtf8(e.what());
    }
}
