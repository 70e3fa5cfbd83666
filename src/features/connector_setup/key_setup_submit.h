#pragma once

#include "base/json.h"
#include "net/microservice_host.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class DioClient;

// The outcome of one key-setup save: success, or the sentence to show.
struct KeySetupOutcome {
    bool ok = false;
    QString failure;
};

// Posts `body` to `path` on `host`. Success is a JSON object whose "status"
// is "success"; another reply fails with its "message", else `fallback`; a
// request that throws fails with keySetupFailureText. Never throws.
QCoro::Task<KeySetupOutcome> submitKeySetup(
    DioClient* client, MicroserviceHost host, QString path, Json body, QString fallback);
