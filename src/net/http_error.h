#pragma once

#include "net/http_response.h"

#include <QString>
#include <QUrl>

#include <exception>
#include <optional>
#include <string>

// How a request failed.
enum class HttpErrorKind {
    connectionTimeout, // no connection within the connect time-out
    sendTimeout, // the upload stalled
    receiveTimeout, // the answer stalled
    badCertificate, // the TLS handshake failed
    badResponse, // an answer arrived with a status outside 2xx, or a body that cannot be read
    cancel, // the request was aborted
    connectionError, // the connection could not be made or broke
    unknown,
};

QString toString(HttpErrorKind kind); // "badResponse", ...

// The typed failure of a request. Carries the response when one arrived.
// Its text never holds the query of the address or any header, so it may be
// logged and shown.
class HttpError : public std::exception {
public:
    HttpError(HttpErrorKind kind, QByteArray method, QString path, QUrl url, QString detail,
        std::optional<HttpResponse> response = std::nullopt);

    // A 2xx answer whose body is not what the caller can read.
    static HttpError malformedBody(const HttpResponse& response, const QString& detail);

    HttpErrorKind kind() const { return _kind; }
    const QByteArray& method() const { return _method; }
    const QString& path() const { return _path; }
    const QUrl& url() const { return _url; }
    const QString& detail() const { return _detail; }

    const std::optional<HttpResponse>& response() const { return _response; }
    std::optional<int> status() const;
    // The decoded response body; null without a response.
    const Json& body() const;

    // The body's "error" as text in lower case; empty when the body is not a
    // map or has none.
    QString errorCode() const;
    // The body's "code" as text, as sent; empty when missing or not text.
    QString code() const;
    // The body's "message", or its "error" when "message" gives nothing;
    // only a non-blank text counts, trimmed. Empty otherwise.
    QString message() const;

    // No answer arrived at all.
    bool isNetworkFailure() const { return !_response.has_value(); }
    bool isTimeout() const;
    bool isMalformedBody() const { return _malformedBody; }

    const char* what() const noexcept override { return _what.c_str(); }

private:
    HttpErrorKind _kind;
    QByteArray _method;
    QString _path;
    QUrl _url;
    QString _detail;
    std::optional<HttpResponse> _response;
    bool _malformedBody = false;
    std::string _what;
};

// An exception of another layer that was caused by a transport failure (an
// artifact download failure, for instance). The error translator reads the
// carried failure instead.
class CarriesHttpError {
public:
    virtual ~CarriesHttpError() = default;
    virtual const HttpError* httpError() const = 0;
};
