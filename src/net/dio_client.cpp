#include "net/dio_client.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "config/env_config.h"
#include "logging/file_logger.h"
#include "net/client_interceptor.h"
#include "net/http_client_adapter.h"
#include "net/http_client_ui.h"
#include "net/http_stream.h"
#include "net/http_transfer.h"
#include "net/log_upload_poster.h"
#include "net/session_terminator.h"
#include "net/token_refresh.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>

namespace {

constexpr int kMaxRedirects = 5;

bool isAbsoluteAddress(const QString& path)
{
    const QString lower = path.left(8).toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || lower.startsWith(QLatin1String("ws://")) || lower.startsWith(QLatin1String("wss://"));
}

QString withoutTrailingSlash(QString base)
{
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString encodedQuery(const QueryParams& params, bool literalCommas)
{
    const QByteArray kept = literalCommas ? QByteArrayLiteral(",") : QByteArray();
    QString out;
    for (const auto& [key, value] : params) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        out += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value, kept));
    }
    return out;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Headers that belong to the origin they were meant for.
void dropCredentials(HttpRequest& request)
{
    for (const QByteArray& name : { QByteArrayLiteral("Authorization"), QByteArrayLiteral("Cookie"),
             QByteArrayLiteral("X-Tarvenix-Effected-Id"), QByteArrayLiteral("X-Tarvenix-Effector-Id") })
        request.removeHeader(name);
}

HttpError cancelled(const HttpRequest& request)
{
    return HttpError(HttpErrorKind::cancel, request.method, request.path, request.url,
        QStringLiteral("The client was shut down"));
}

} // namespace

DioClient::DioClient(QObject* parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this))
    , _tokenRefresh(std::make_unique<TokenRefresh>(*this))
    , _terminator(std::make_shared<DefaultSessionTerminator>(*this))
{ }

DioClient::~DioClient() = default;

DioClient& DioClient::instance()
{
    // Lives to the end of the process; never destroyed during shutdown.
    static DioClient* shared = new DioClient();
    return *shared;
}

QString DioClient::baseUrlFor(MicroserviceHost host)
{
    switch (host) {
    case MicroserviceHost::api:
        return EnvConfig::apiBaseUrl();
    case MicroserviceHost::auth:
        return EnvConfig::authBaseUrl();
    case MicroserviceHost::ai:
        return EnvConfig::aiBaseUrl();
    case MicroserviceHost::sm:
        return EnvConfig::smBaseUrl();
    }
    return EnvConfig::apiBaseUrl();
}

QString DioClient::url(MicroserviceHost host, const QString& path)
{
    if (isAbsoluteAddress(path))
        return path;
    const QString slashed = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    if (host == MicroserviceHost::api)
        return slashed;
    return withoutTrailingSlash(baseUrlFor(host)) + slashed;
}

bool DioClient::isServiceHost(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    for (MicroserviceHost host :
        { MicroserviceHost::api, MicroserviceHost::auth, MicroserviceHost::ai, MicroserviceHost::sm }) {
        const QUrl base(baseUrlFor(host));
        if (!base.host().isEmpty() && url_utils::sameOrigin(address, base))
            return true;
    }
    return false;
}

QCoro::Task<> DioClient::init()
{
    if (_initialized)
        co_return;
    debugPrint(QStringLiteral("[DioClient] Initializing interceptors..."));
    _baseUrl = EnvConfig::apiBaseUrl();
    _interceptors.insert(_interceptors.begin(), std::make_shared<ClientInterceptor>(*this));
    FileLogger::setUploadPoster(logUploadPoster(*this));
    _initialized = true;
}

void DioClient::setUi(std::shared_ptr<HttpClientUi> ui)
{
    _ui = std::move(ui);
}

void DioClient::setSessionTerminator(std::shared_ptr<SessionTerminator> terminator)
{
    _terminator = terminator ? std::move(terminator) : std::make_shared<DefaultSessionTerminator>(*this);
}

void DioClient::setAdapter(std::shared_ptr<HttpClientAdapter> adapter)
{
    _adapter = std::move(adapter);
}

void DioClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    if (interceptor)
        _interceptors.push_back(std::move(interceptor));
}

HttpRequest DioClient::prepare(
    QByteArray method, QString path, RequestBody body, RequestOptions options) const
{
    QString address = path;
    if (!isAbsoluteAddress(path) && !_baseUrl.isEmpty())
        address = withoutTrailingSlash(_baseUrl)
            + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    QUrl resolved(address);
    if (!options.query.isEmpty()) {
        const QString existing = resolved.query(QUrl::FullyEncoded);
        const QString added = encodedQuery(options.query, options.literalQueryCommas);
        resolved.setQuery(existing.isEmpty() ? added : existing + QLatin1Char('&') + added, QUrl::StrictMode);
    }
    HttpRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.url = std::move(resolved);
    request.body = std::move(body);
    request.headers = options.headers;
    request.options = std::move(options);
    return request;
}

QCoro::Task<HttpResponse> DioClient::get(QString path, RequestOptions options)
{
    return send(QByteArrayLiteral("GET"), std::move(path), {}, std::move(options));
}

QCoro::Task<HttpResponse> DioClient::post(QString path, RequestBody body, RequestOptions options)
{
    return send(QByteArrayLiteral("POST"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::put(QString path, RequestBody body, RequestOptions options)
{
    return send(QByteArrayLiteral("PUT"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::patch(QString path, RequestBody body, RequestOptions options)
{
    return send(QByteArrayLiteral("PATCH"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::del(QString path, RequestBody body, RequestOptions options)
{
    return send(QByteArrayLiteral("DELETE"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> DioClient::send(
    QByteArray method, QString path, RequestBody body, RequestOptions options)
{
    return fetch(prepare(std::move(method), std::move(path), std::move(body), std::move(options)));
}

QCoro::Task<std::shared_ptr<HttpStream>> DioClient::openStream(
    QByteArray method, QString path, RequestBody body, RequestOptions options)
{
    HttpRequest request = prepare(std::move(method), std::move(path), std::move(body), std::move(options));
    request.streaming = true;
    HttpResponse response = co_await fetch(std::move(request));
    co_return response.stream();
}

QCoro::Task<HttpResponse> DioClient::fetch(HttpRequest request)
{
    QPointer<DioClient> self(this);
    const std::vector<std::shared_ptr<HttpInterceptor>> interceptors = _interceptors;
    for (const auto& interceptor : interceptors) {
        co_await interceptor->onRequest(request);
        if (!self)
            throw cancelled(request);
    }

    std::optional<HttpResponse> response;
    std::optional<HttpError> failure;
    try {
        response = co_await transport(request);
    } catch (const HttpError& e) {
        failure = e;
    }
    if (!self)
        throw cancelled(request);

    if (response) {
        for (const auto& interceptor : interceptors) {
            co_await interceptor->onResponse(request, *response);
            if (!self)
                throw cancelled(request);
        }
        co_return std::move(*response);
    }
    for (const auto& interceptor : interceptors) {
        std::optional<HttpResponse> resolved = co_await interceptor->onError(request, *failure);
        if (resolved)
            co_return std::move(*resolved);
        if (!self)
            throw cancelled(request);
    }
    throw *failure;
}

QCoro::Task<HttpResponse> DioClient::transport(HttpRequest request)
{
    QPointer<DioClient> self(this);
    if (_adapter) {
        const std::shared_ptr<HttpClientAdapter> adapter = _adapter;
        HttpResponse answered = co_await adapter->fetch(request);
        if (!self)
            throw cancelled(request);
        const int answeredStatus = answered.statusCode();
        if (answeredStatus >= 200 && answeredStatus < 300)
            co_return answered;
        throw HttpError(HttpErrorKind::badResponse, request.method, request.path, answered.url(),
            QStringLiteral("HTTP ") + QString::number(answeredStatus), std::move(answered));
    }
    if (!request.url.isValid() || request.url.scheme().isEmpty() || request.url.host().isEmpty()) {
        throw HttpError(HttpErrorKind::unknown, request.method, request.path, request.url,
            QStringLiteral("No absolute address to send to"));
    }
    HttpTransfer::Timeouts timeouts { request.options.connectTimeout.value_or(defaultTimeout),
        request.options.sendTimeout.value_or(defaultTimeout),
        request.options.receiveTimeout.value_or(defaultTimeout),
        request.options.deadline.value_or(defaultTimeout),
        request.options.maxBodyBytes.value_or(defaultMaxBodyBytes), request.streaming };
    const bool followsRedirects = request.method == "GET" || request.method == "HEAD";
    HttpRequest current = request;
    // One deadline for the whole answer: each redirect's exchange has what
    // the ones before it left.
    QElapsedTimer fetching;
    fetching.start();

    for (int redirects = 0;; ++redirects) {
        timeouts.deadlineUsed = std::chrono::milliseconds(fetching.elapsed());
        std::unique_ptr<HttpTransfer> transfer = HttpTransfer::start(*_network, current, timeouts);
        std::shared_ptr<TransferState> state = transfer->state();
        while (!state->finished && !(request.streaming && state->headersReady))
            co_await state->changed(false);
        if (!self)
            throw cancelled(request);
        const int status = state->status.value_or(0);
        const bool success = state->headersReady && status >= 200 && status < 300;
        // A stream that broke after a 2xx head still hands over what arrived;
        // its reader then gets the failure.
        if (state->failure && !(request.streaming && success)) {
            throw HttpError(*state->failure, request.method, request.path, current.url, state->failureText);
        }

        if (isRedirect(status) && followsRedirects && redirects < kMaxRedirects) {
            std::optional<QByteArray> location;
            for (const auto& h : state->headers) {
                if (h.first.compare("Location", Qt::CaseInsensitive) == 0)
                    location = h.second;
            }
            const QUrl target = location ? current.url.resolved(QUrl::fromEncoded(*location)) : QUrl();
            const bool downgrade
                = current.url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
            const bool webScheme
                = target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https");
            if (target.isValid() && webScheme && !downgrade) {
                if (!url_utils::sameOrigin(current.url, target))
                    dropCredentials(current);
                current.url = target;
                continue;
            }
        }

        if (request.streaming && success) {
            HttpResponse head(request.method, request.path, current.url, status, state->headers, {});
            auto stream = std::make_shared<HttpStream>(std::move(transfer), head);
            head.setStream(std::move(stream));
            co_return head;
        }
        while (!state->finished)
            co_await state->changed(false);
        if (!self)
            throw cancelled(request);
        if (state->failure) {
            throw HttpError(*state->failure, request.method, request.path, current.url, state->failureText);
        }
        HttpResponse response(
            request.method, request.path, current.url, status, state->headers, std::move(state->buffer));
        if (success)
            co_return response;
        throw HttpError(HttpErrorKind::badResponse, request.method, request.path, current.url,
            QStringLiteral("HTTP ") + QString::number(status), std::move(response));
    }
}

QCoro::Task<bool> DioClient::ensureValidToken()
{
    return _tokenRefresh->ensureValidToken();
}

QCoro::Task<bool> DioClient::attemptTokenRefresh()
{
    return _tokenRefresh->attemptTokenRefresh();
}
