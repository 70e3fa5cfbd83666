#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

class HttpError;

// The result of the authentication service's e-mail and password calls.
struct AuthOutcome {
    bool success = false;
    std::optional<Json> data; // a string-keyed map for the page, on success
    std::optional<int> statusCode;
    std::optional<QString> message; // the server's explanation
    bool isNetworkFailure = false; // no answer arrived at all

    static AuthOutcome succeeded(
        std::optional<Json> data = std::nullopt, std::optional<int> statusCode = 200);
    // From a transport failure: without a response only the network-failure
    // flag is set; with one, its status and the body's "message" (or "error"
    // when "message" is missing), when that is a non-blank text.
    static AuthOutcome fromDioException(const HttpError& error);
};
