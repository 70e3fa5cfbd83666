#pragma once

#include "base/json.h"
#include "features/connector_setup/store_key_source.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class DioClient;

// The key a store wizard holds: the whole file's text (never shown), the
// label of the loaded-key box and the message of the last failed load.
struct StoreKeyState {
    QString text;
    std::optional<QString> label;
    std::optional<QString> error;

    bool operator==(const StoreKeyState&) const = default;
};

// A failed store call: the text to show (the server's sentence or the
// failure's own text, without its first "Exception: "; never the request)
// and the HTTP status when a reply arrived.
struct StoreCallFailure {
    QString text;
    std::optional<int> status;
};

// One store call's result: the reply body (null when it was no JSON object)
// or the failure.
struct StoreCallResult {
    Json reply;
    std::optional<StoreCallFailure> failure;
};

namespace store_wizard {

inline constexpr const char* pemBegin = "-----BEGIN PRIVATE KEY-----";
inline constexpr const char* pemEnd = "-----END PRIVATE KEY-----";
inline constexpr const char* pastedLabel = "Pasted from clipboard";

// Bytes read as UTF-8 with malformed sequences replaced, trimmed.
QString decodeKeyBytes(const QByteArray& bytes);

// POSTs `body` to `path` on the authentication host. Never throws.
QCoro::Task<StoreCallResult> post(DioClient* client, QString path, Json body);

// The failure text of a thrown failure (see StoreCallFailure).
StoreCallFailure failureOf(const std::exception& failure);

// A route the server has not shipped: decided by the reply's status (404 or
// 501), never by digits in a text that can hold typed values.
bool isNotShipped(const StoreCallFailure& failure);

// The text of a reply member as the server sent it ("error"), none when
// missing or null.
std::optional<QString> memberText(const Json& reply, const char* key);

} // namespace store_wizard
