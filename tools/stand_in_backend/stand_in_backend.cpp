#include "stand_in_backend.h"

#include "stand_in_routes.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTextStream>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

StandInRequest toRequest(const QHttpServerRequest& request)
{
    StandInRequest out;
    out.method = methodName(request.method());
    out.path = request.url().path(QUrl::FullyDecoded);
    out.query = request.query();
    out.headers = request.headers();
    out.body = request.body();
    return out;
}

void send(const StandInReply& reply, QHttpServerResponder& responder)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeBody(reply.body);
}

} // namespace

StandInBackend::StandInBackend(QObject* parent)
    : StandInBackend(Options {}, parent)
{ }

StandInBackend::StandInBackend(Options options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options))
    , _accounts(_options.password, _options.tokenLifetimeSeconds)
{
    registerStandInRoutes(*this);
}

StandInBackend::~StandInBackend() = default;

void StandInBackend::print(const QString& line) const
{
    if (_options.console)
        _options.console(line);
}

StandInRouter& StandInBackend::router(Host host)
{
    return _routers[static_cast<std::size_t>(host)];
}

quint16 StandInBackend::port(Host host) const
{
    return _ports[static_cast<std::size_t>(host)];
}

QUrl StandInBackend::baseUrl(Host host) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(port(host)));
}

bool StandInBackend::start(quint16 portBase)
{
    for (std::size_t i = 0; i < _servers.size(); ++i) {
        auto server = std::make_unique<QHttpServer>();
        StandInRouter* routes = &_routers[i];
        server->setMissingHandler(
            [this, routes](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                const StandInRequest parsed = toRequest(request);
                const StandInReply reply = routes->dispatch(parsed);
                print(QStringLiteral("[stand-in] ") + QString::fromLatin1(parsed.method) + QLatin1Char(' ')
                    + parsed.path + QStringLiteral(" -> ") + QString::number(reply.status));
                send(reply, responder);
            });
        const quint16 wanted = portBase == 0 ? 0 : quint16(portBase + i);
        const quint16 bound = server->listen(QHostAddress::LocalHost, wanted);
        if (bound == 0)
            return false;
        _ports[i] = bound;
        _servers[i] = std::move(server);
    }
    return true;
}

StandInBackend::Caller StandInBackend::authenticate(const StandInRequest& request)
{
    Caller caller;
    const QString token = request.bearerToken();
    if (token.isEmpty()) {
        caller.refusal = StandInReply::error(
            401, QStringLiteral("unauthorized"), QStringLiteral("Missing bearer token"));
        return caller;
    }
    const std::optional<StandInAccounts::Session> session = _accounts.sessionFor(token);
    StandInAccount* account = session ? _accounts.byId(session->accountId) : nullptr;
    if (!session || !account) {
        caller.refusal = StandInReply::error(
            401, QStringLiteral("invalid_token"), QStringLiteral("Token expired or invalid"));
        return caller;
    }
    const QString brand = QString::fromUtf8(request.header("X-Brand"));
    if (!brand.isEmpty() && !session->brand.isEmpty() && brand != session->brand) {
        caller.refusal = StandInReply::error(401, QStringLiteral("token_brand_mismatch"),
            QStringLiteral("This session belongs to another app"));
        return caller;
    }
    caller.account = account;
    caller.session = *session;
    return caller;
}
