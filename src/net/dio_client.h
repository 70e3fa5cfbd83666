#pragma once

#include "net/http_error.h"
#include "net/http_interceptor.h"
#include "net/http_request.h"
#include "net/http_response.h"
#include "net/microservice_host.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

class HttpClientAdapter;
class HttpClientUi;
class HttpStream;
class QNetworkAccessManager;
class TokenRefresh;
class SessionTerminator;

// The one HTTP client of the application. Every REST call goes through the
// shared instance: a path relative to the general API host, or an absolute
// address made by url(). Failures throw HttpError; a 2xx answer resolves.
//
// init() installs the client's steps around every request: logging with
// secrets masked, the token refresh, the bearer token and acting-for headers
// (only towards the four service hosts), the fixed client headers, the
// network toasts, the session rules for a 401 and the wrong-app dialog.
class DioClient : public QObject {
    Q_OBJECT
public:
    static constexpr MicroserviceHost defaultHost = MicroserviceHost::api;
    static constexpr std::chrono::seconds defaultTimeout { 120 };
    // No reply of the services comes near this; a larger one is refused.
    static constexpr qint64 defaultMaxBodyBytes = 32LL * 1024 * 1024;

    explicit DioClient(QObject* parent = nullptr);
    ~DioClient() override;

    // The shared instance, created on first use.
    static DioClient& instance();

    // The address to request for `path` on `host`: an absolute http(s) or
    // ws(s) address is returned unchanged; otherwise the path gets a leading
    // "/", stays relative on the api host, and is put after the host's base
    // address (without its trailing "/") on the others.
    static QString url(MicroserviceHost host, const QString& path);
    static QString url(const QString& path) { return url(defaultHost, path); }
    static QString baseUrlFor(MicroserviceHost host);
    // Whether `address` is on one of the four service hosts (same scheme,
    // host and port). Only these receive the bearer token.
    static bool isServiceHost(const QUrl& address);

    // Installs the steps once and sets the base address to the general API
    // host. Before it has run, requests go out bare and relative paths fail.
    QCoro::Task<> init();
    bool isInitialized() const { return _initialized; }

    QCoro::Task<HttpResponse> get(QString path, RequestOptions options = RequestOptions());
    QCoro::Task<HttpResponse> post(
        QString path, RequestBody body = RequestBody(), RequestOptions options = RequestOptions());
    QCoro::Task<HttpResponse> put(
        QString path, RequestBody body = RequestBody(), RequestOptions options = RequestOptions());
    QCoro::Task<HttpResponse> patch(
        QString path, RequestBody body = RequestBody(), RequestOptions options = RequestOptions());
    // DELETE ("delete" is a keyword).
    QCoro::Task<HttpResponse> del(
        QString path, RequestBody body = RequestBody(), RequestOptions options = RequestOptions());
    QCoro::Task<HttpResponse> send(QByteArray method, QString path, RequestBody body = RequestBody(),
        RequestOptions options = RequestOptions());

    // A request whose body is read as it arrives. Resolves once a 2xx
    // answer's headers are in (after the same steps, refresh and 401 rules as
    // any request); throws HttpError otherwise.
    QCoro::Task<std::shared_ptr<HttpStream>> openStream(QByteArray method, QString path,
        RequestBody body = RequestBody(), RequestOptions options = RequestOptions());

    // Sends a prepared request through every step (used for repeats).
    QCoro::Task<HttpResponse> fetch(HttpRequest request);

    // Refreshes the access token first when it expires within 10 seconds
    // (sharing a refresh under way); true when the stored token is usable.
    QCoro::Task<bool> ensureValidToken();
    // Exchanges the refresh token for a new pair; one refresh at a time,
    // every caller meanwhile shares its result. Never throws.
    QCoro::Task<bool> attemptTokenRefresh();

    // The application's toasts, dialogs and navigation; none by default
    // (then nothing is shown).
    void setUi(std::shared_ptr<HttpClientUi> ui);
    std::shared_ptr<HttpClientUi> ui() const { return _ui; }
    // The authentication service's sign-out and session context; a
    // DefaultSessionTerminator until one is set.
    void setSessionTerminator(std::shared_ptr<SessionTerminator> terminator);
    std::shared_ptr<SessionTerminator> sessionTerminator() const { return _terminator; }

    // Runs after the client's own steps.
    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);

    // Answers every request instead of the network (see HttpClientAdapter);
    // null, the default, sends over the network.
    void setAdapter(std::shared_ptr<HttpClientAdapter> adapter);
    const std::shared_ptr<HttpClientAdapter>& adapter() const { return _adapter; }

    QNetworkAccessManager& network() { return *_network; }
    TokenRefresh& tokenRefresh() { return *_tokenRefresh; }

private:
    HttpRequest prepare(QByteArray method, QString path, RequestBody body, RequestOptions options) const;
    QCoro::Task<HttpResponse> transport(HttpRequest request);

    QNetworkAccessManager* _network; // owned as a child
    std::unique_ptr<TokenRefresh> _tokenRefresh;
    std::vector<std::shared_ptr<HttpInterceptor>> _interceptors;
    std::shared_ptr<HttpClientUi> _ui;
    std::shared_ptr<SessionTerminator> _terminator;
    std::shared_ptr<HttpClientAdapter> _adapter;
    QString _baseUrl;
    bool _initialized = false;
};
