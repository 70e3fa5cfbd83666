#pragma once

#include "net/http_error.h"
#include "net/http_request.h"
#include "net/http_response.h"

#include <QCoro/QCoroTask>

#include <optional>

// One set of steps that the client runs around every request, in the order
// the interceptors were added.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;

    // Before the request is sent; may change its headers.
    virtual QCoro::Task<> onRequest(HttpRequest& request) = 0;
    // After a 2xx answer (for a streaming request: once its headers are in).
    virtual QCoro::Task<> onResponse(const HttpRequest& request, const HttpResponse& response) = 0;
    // After a failure. Answering a response resolves the failure: the caller
    // receives that response and no later interceptor sees the failure.
    virtual QCoro::Task<std::optional<HttpResponse>> onError(
        const HttpRequest& request, const HttpError& error)
        = 0;
};
