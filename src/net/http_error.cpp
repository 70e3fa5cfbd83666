#include "net/http_error.h"
#include "net/http_status_of.h"

#include "base/url_utils.h"
#include "logging/log_redaction.h"

namespace {

// A value of a map body as text, the way the server's words are compared.
std::optional<QString> bodyTextOf(const Json& body, const char* key)
{
    if (!body.is_object())
        return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    return json::printed(*it);
}

std::optional<QString> nonBlankString(const Json& body, const char* key)
{
    if (!body.is_object())
        return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    const QString text = json::toQString(it->get<std::string>()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

const Json& nullJson()
{
    static const Json value;
    return value;
}

} // namespace

QString toString(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
        return QStringLiteral("connectionTimeout");
    case HttpErrorKind::sendTimeout:
        return QStringLiteral("sendTimeout");
    case HttpErrorKind::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case HttpErrorKind::badCertificate:
        return QStringLiteral("badCertificate");
    case HttpErrorKind::badResponse:
        return QStringLiteral("badResponse");
    case HttpErrorKind::cancel:
        return QStringLiteral("cancel");
    case HttpErrorKind::connectionError:
        return QStringLiteral("connectionError");
    case HttpErrorKind::unknown:
        return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

HttpError::HttpError(HttpErrorKind kind, QByteArray method, QString path, QUrl url, QString detail,
    std::optional<HttpResponse> response)
    : _kind(kind)
    , _method(std::move(method))
    , _path(std::move(path))
    , _url(std::move(url))
    , _detail(std::move(detail))
    , _response(std::move(response))
{
    QString text;
    if (_response)
        text = QStringLiteral("HTTP ") + QString::number(_response->statusCode());
    else
        text = toString(_kind);
    text += QLatin1Char(' ') + QString::fromLatin1(_method) + QLatin1Char(' ') + url_utils::loggable(_url);
    // The server's words may be anything (a whole page): redacted and cut,
    // as every logged body is.
    const QString serverMessage = message();
    if (!serverMessage.isEmpty())
        text += QStringLiteral(": ") + redactedExcerpt(serverMessage);
    else if (!_detail.isEmpty())
        text += QStringLiteral(": ") + _detail;
    _what = text.toStdString();
}

HttpError HttpError::malformedBody(const HttpResponse& response, const QString& detail)
{
    HttpError error(HttpErrorKind::badResponse, response.method(), response.path(), response.url(),
        QStringLiteral("Malformed response body: ") + detail, response);
    error._malformedBody = true;
    return error;
}

std::optional<int> HttpError::status() const
{
    if (!_response)
        return std::nullopt;
    return _response->statusCode();
}

std::optional<int> httpStatusOf(const std::exception& error)
{
    if (const auto* http = dynamic_cast<const HttpError*>(&error))
        return http->status();
    if (const auto* carrier = dynamic_cast<const CarriesHttpError*>(&error))
        return carrier->httpError() ? carrier->httpError()->status() : std::nullopt;
    return std::nullopt;
}

std::optional<int> httpStatusOf(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return httpStatusOf(e);
    } catch (...) {
        return std::nullopt;
    }
}

const Json& HttpError::body() const
{
    return _response ? _response->body() : nullJson();
}

QString HttpError::errorCode() const
{
    return bodyTextOf(body(), "error").value_or(QString()).toLower();
}

QString HttpError::code() const
{
    const Json& b = body();
    if (!b.is_object())
        return {};
    auto it = b.find("code");
    if (it == b.end() || !it->is_string())
        return {};
    return json::toQString(it->get<std::string>());
}

QString HttpError::message() const
{
    if (auto m = nonBlankString(body(), "message"))
        return *m;
    if (auto e = nonBlankString(body(), "error"))
        return *e;
    return {};
}

bool HttpError::isTimeout() const
{
    return _kind == HttpErrorKind::connectionTimeout || _kind == HttpErrorKind::sendTimeout
        || _kind == HttpErrorKind::receiveTimeout;
}
