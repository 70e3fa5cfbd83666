#include "net/http_response.h"

#include "net/http_error.h"

HttpResponse::HttpResponse(
    QByteArray method, QString path, QUrl url, int statusCode, HttpHeaders headers, QByteArray rawBody)
    : _method(std::move(method))
    , _path(std::move(path))
    , _url(std::move(url))
    , _statusCode(statusCode)
    , _headers(std::move(headers))
    , _rawBody(std::move(rawBody))
{ }

void HttpResponse::decode() const
{
    if (_decoded)
        return;
    _decoded = true;
    if (_rawBody.isEmpty())
        return;
    try {
        _body = json::parseOrThrow(_rawBody);
        _isJson = true;
    } catch (const json::ParseError& e) {
        _tooDeep = e.kind() == json::ParseError::Kind::tooDeep;
        _body = json::toStd(QString::fromUtf8(_rawBody));
    }
}

const Json& HttpResponse::body() const
{
    decode();
    return _body;
}

bool HttpResponse::isJson() const
{
    decode();
    return _isJson;
}

std::optional<QByteArray> HttpResponse::header(const QByteArray& name) const
{
    for (const auto& h : _headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return std::nullopt;
}

const Json& HttpResponse::json() const
{
    if (!isJson()) {
        if (_tooDeep)
            throw HttpError::malformedBody(*this,
                QStringLiteral("body nested deeper than ") + QString::number(json::maxDepth)
                    + QStringLiteral(" levels"));
        throw HttpError::malformedBody(
            *this, _rawBody.isEmpty() ? QStringLiteral("empty body") : QStringLiteral("body is not JSON"));
    }
    return _body;
}

const Json& HttpResponse::jsonObject() const
{
    const Json& value = json();
    if (!value.is_object())
        throw HttpError::malformedBody(*this, QStringLiteral("body is not a JSON object"));
    return value;
}
