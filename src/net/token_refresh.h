#pragma once

#include "net/http_error.h"
#include "net/http_request.h"
#include "net/http_response.h"
#include "net/shared_flight.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class DioClient;

// The client's session rules: the single-flight token refresh, what a 401
// means, and the one-at-a-time session expiry. Part of DioClient.
class TokenRefresh : public QObject {
    Q_OBJECT
public:
    explicit TokenRefresh(DioClient& client);

    QCoro::Task<bool> ensureValidToken();
    QCoro::Task<bool> attemptTokenRefresh();

    // Counts the refreshes that have ended. A caller notes it before it reads
    // the stored expiry and hands it to refreshUnlessRefreshedSince.
    quint64 refreshGeneration() const { return _generation; }
    // The refresh for a caller that found the stored token expired: joins a
    // running refresh; when one ended after `generation` was noted, the
    // caller's read may predate that refresh's writes, and its result is the
    // answer; otherwise a refresh starts.
    QCoro::Task<bool> refreshUnlessRefreshedSince(quint64 generation);

    // What the 401 rules made of a failure.
    struct UnauthorizedOutcome {
        // The response of the repeated request: the 401 was mended.
        std::optional<HttpResponse> response;
        // The request was repeated and the repeat failed: its own failure
        // went through the error step with its toast, so this one shows none.
        bool handled = false;
    };

    // The rules for a failure with status 401. A request that was sent with
    // an older token than the one now stored is repeated with the stored one
    // without a new refresh.
    QCoro::Task<UnauthorizedOutcome> handleUnauthorized(HttpRequest request, HttpError error);

    // Signs out once, goes to "/login" and says "Session expired". A call
    // while one runs returns at once.
    QCoro::Task<> expireSession(QString reason, QString path);

    // Bumped when a session expiry starts. A request remembers the value it
    // was sent with; a 401 for a session that has already been ended is not
    // acted on again.
    quint64 sessionEpoch() const { return _epoch; }
    bool isExpiringSession() const { return _expiring; }
    bool isRefreshing() const { return _runningRefresh != nullptr; }

private:
    QCoro::Task<bool> runRefresh();
    void refreshSessionContextLater();
    void showAccessDenied(const HttpError& error);

    DioClient& _client;
    std::shared_ptr<SharedFlight<bool>> _runningRefresh;
    quint64 _generation = 0;
    bool _lastRefreshSucceeded = false;
    bool _expiring = false;
    quint64 _epoch = 0;
};
