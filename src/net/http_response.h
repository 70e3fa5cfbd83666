#pragma once

#include "base/json.h"
#include "net/http_request.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class HttpStream;

// A response that arrived: status, headers and the body. The decoded body
// is the JSON document when the bytes parse as JSON, else the text as a JSON
// string, and null when the body is empty.
class HttpResponse {
public:
    HttpResponse() = default;
    HttpResponse(
        QByteArray method, QString path, QUrl url, int statusCode, HttpHeaders headers, QByteArray rawBody);

    int statusCode() const { return _statusCode; }
    const QByteArray& method() const { return _method; }
    const QString& path() const { return _path; }
    const QUrl& url() const { return _url; }
    const HttpHeaders& headers() const { return _headers; }
    std::optional<QByteArray> header(const QByteArray& name) const;

    const QByteArray& rawBody() const { return _rawBody; }
    // Decoded on first use, so that a large download is not parsed unless
    // someone reads it as data.
    const Json& body() const;
    bool isJson() const;
    // Whether the decoded body is a string-keyed map.
    bool hasObjectBody() const { return isJson() && body().is_object(); }

    // The body as a JSON document; an empty or non-JSON body (an HTML error
    // page, for instance) or one nested deeper than json::maxDepth throws
    // HttpError with isMalformedBody().
    const Json& json() const;
    // The body as a JSON object; anything else throws HttpError with
    // isMalformedBody().
    const Json& jsonObject() const;

    // The live body of a streaming request; null for ordinary requests.
    const std::shared_ptr<HttpStream>& stream() const { return _stream; }
    void setStream(std::shared_ptr<HttpStream> stream) { _stream = std::move(stream); }

private:
    QByteArray _method;
    QString _path;
    QUrl _url;
    int _statusCode = 0;
    HttpHeaders _headers;
    QByteArray _rawBody;
    void decode() const;

    mutable Json _body;
    mutable bool _isJson = false;
    mutable bool _tooDeep = false;
    mutable bool _decoded = false;
    std::shared_ptr<HttpStream> _stream;
};
