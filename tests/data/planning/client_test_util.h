#pragma once

#include "net/net_fixture.h"
#include "planning_test_util.h"

#include <QCoro/QCoroTask>

// Serves `body` as it stands (an HTML error page, an empty body, JSON text).
inline void serveRaw(FakeHost& host, const QByteArray& method, const QString& pattern, int status,
    const QByteArray& body, const QByteArray& contentType = QByteArrayLiteral("application/json"))
{
    host.on(method, pattern, [status, body, contentType](const FakeRequest&, FakeResponder& r) {
        r.reply(status, { { "Content-Type", contentType } }, body);
    });
}

inline const QByteArray htmlPage = QByteArrayLiteral("<!DOCTYPE html><html><body>Bad gateway</body></html>");

// Runs `task`; true when it threw.
template<typename T> bool throwsFrom(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (...) {
        return true;
    }
    return false;
}

inline bool loggedLine(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines) {
        if (line.startsWith(start))
            return true;
    }
    return false;
}
