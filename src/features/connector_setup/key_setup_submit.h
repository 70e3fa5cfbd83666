#pragma once

#include "base/json.h"
#include "net/microservice_host.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class DioClient;

// The outcome of one key-setup save.
struct KeySetupOutcome {
    bool ok = false;
    // The failure's text without its first "Exception: ": the reply's
    // message (or the fallback) for a refused reply, keySetupFailureText for
    // a request that threw. Safe to show.
    QString failure;
    // The text the code-in-text style searches: the refused reply's message
    // (or the fallback), or the HTTP client's own failure text.
    QString searchText;
    // The server's code: the "message" (else "error") of an error reply
    // whose body is a JSON object; none for any other failure.
    std::optional<QString> code;
    // The HTTP status of an error reply.
    std::optional<int> status;
    // The accepted reply (a JSON object); null for a failure.
    Json reply;
    // The accepted reply's "status".
    QString replyStatus;
};

// Posts `body` to `path` on `host`. Success is a JSON object whose "status"
// is "success"; another reply fails with its "message", else `fallback`; a
// request that throws fails with keySetupFailureText. Never throws.
QCoro::Task<KeySetupOutcome> submitKeySetup(
    DioClient* client, MicroserviceHost host, QString path, Json body, QString fallback);

// As submitKeySetup, accepting a reply whose "status" is one of `accepted`.
QCoro::Task<KeySetupOutcome> submitKeySetupAccepting(DioClient* client, MicroserviceHost host, QString path,
    Json body, QString fallback, QStringList accepted);
