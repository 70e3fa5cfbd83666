#pragma once

#include "net/http_request.h"
#include "net/http_response.h"

#include <QCoro/QCoroTask>

// What answers a DioClient's prepared requests in place of the network. A
// client given an adapter sends nothing itself: every request, after the
// client's steps, goes to the adapter, and its answer passes the client's
// usual status rule (a status outside 2xx throws HttpError with the answer).
// An adapter fails a request by throwing HttpError.
class HttpClientAdapter {
public:
    virtual ~HttpClientAdapter() = default;

    virtual QCoro::Task<HttpResponse> fetch(HttpRequest request) = 0;
};
