#pragma once

#include "net/http_interceptor.h"

class DioClient;

// The client's own request, response and error steps (installed by
// DioClient::init): logging, token freshness, bearer and acting-for headers,
// the fixed client headers, toasts, the 401 session rules and the wrong-app
// dialog.
class ClientInterceptor : public HttpInterceptor {
public:
    explicit ClientInterceptor(DioClient& client);

    QCoro::Task<> onRequest(HttpRequest& request) override;
    QCoro::Task<> onResponse(const HttpRequest& request, const HttpResponse& response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(
        const HttpRequest& request, const HttpError& error) override;

private:
    void addActingForHeaders(HttpRequest& request) const;
    bool showReconnectIfExpired(const HttpError& error) const;
    void showNetworkToast(const HttpRequest& request, const HttpError& error) const;
    void showWrongAppIfMismatch(const HttpError& error) const;

    DioClient& _client;
};
