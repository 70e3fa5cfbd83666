#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHttpMultiPart;
class QObject;
class RequestCanceller;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
// Query values in order, unencoded; the client percent-encodes each key and
// value (a "+" travels as %2B, not as a blank).
using QueryParams = QList<QPair<QString, QString>>;

// A multipart form described by value, so that a request can be sent again:
// every send builds a fresh QHttpMultiPart from it.
class MultipartForm {
public:
    void addField(const QString& name, const QString& value);
    void addFile(const QString& name, const QString& fileName, const QByteArray& data,
        const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    // The file is read from disk at each send; a file that cannot be opened
    // fails the send.
    void addFileFromPath(const QString& name, const QString& filePath, const QString& fileName,
        const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));

    bool isEmpty() const { return _parts.isEmpty(); }

    // A new form-data multipart owned by `parent`. Throws std::runtime_error
    // when a file part cannot be opened.
    QHttpMultiPart* build(QObject* parent) const;

    // The fields (values redacted) and the file names, for the request log.
    QString describe() const;

    struct Part {
        QString name;
        QString value; // fields
        QString fileName; // files
        QString filePath; // files read from disk
        QByteArray data; // files held in memory
        QByteArray contentType;
        bool isFile = false;
    };
    const QList<Part>& parts() const { return _parts; }

private:
    QList<Part> _parts;
};

// What a request sends. A null JSON value means no body.
class RequestBody {
public:
    enum class Kind { none, json, bytes, multipart };

    RequestBody() = default;
    RequestBody(Json value); // NOLINT: implicit, so that post(path, json) reads naturally

    static RequestBody bytes(QByteArray data, QByteArray contentType);
    static RequestBody multipart(MultipartForm form);

    Kind kind() const { return _kind; }
    bool isEmpty() const { return _kind == Kind::none; }
    const Json& json() const { return _json; }
    const QByteArray& data() const { return _data; }
    const QByteArray& contentType() const { return _contentType; }
    const MultipartForm& form() const { return _form; }

private:
    Kind _kind = Kind::none;
    Json _json;
    QByteArray _data;
    QByteArray _contentType;
    MultipartForm _form;
};

// Per-request options read by the client's steps.
struct RequestOptions {
    // Options that only suppress the error toast (the caller reports failures).
    static RequestOptions quiet()
    {
        RequestOptions options;
        options.suppressErrorToast = true;
        return options;
    }

    // Sends without the token check, the bearer token and the acting-for
    // headers; the fixed client headers are still added.
    bool skipAuthInterceptor = false;
    // No network or access-denied toast for this request. The reconnect
    // toast and the session rules still apply.
    bool suppressErrorToast = false;
    // Query values added to the address.
    QueryParams query;
    // Commas in the query values travel as written, not as "%2C" (a list
    // the server splits on its commas).
    bool literalQueryCommas = false;
    // Extra headers; the client's own headers replace ones of the same name.
    HttpHeaders headers;
    // Time-outs of this request; unset means the client's (120 s each).
    // Zero disables that time-out.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // The whole answer (the head, for a stream) must be in within this time
    // of the request being sent, however its bytes trickle and however many
    // redirects lead to it; unset means the client's (120 s), zero disables
    // it.
    std::optional<std::chrono::milliseconds> deadline;
    // The longest body kept in memory; a longer answer ends the request with
    // an error. Unset means the client's (32 MiB).
    std::optional<qint64> maxBodyBytes;
    // Told how much of the request body has been sent (bytes sent, bytes in
    // all; the total is -1 while unknown), on the UI thread.
    std::function<void(qint64 sent, qint64 total)> onSendProgress;
    // Told how much of the answer's body has arrived (bytes received, bytes
    // expected; the total is -1 when the answer does not say), on the UI
    // thread. Qt reports at most about every 100 ms, and the last step; a
    // strictly framed request (below) reports each read.
    std::function<void(qint64 received, qint64 total)> onReceiveProgress;
    // Ends the request when cancelled (see RequestCanceller).
    std::shared_ptr<RequestCanceller> canceller;
    // A GET or HEAD without a body, not a stream, whose body must arrive
    // exactly as its framing says: it is read over HTTP/1.1 on a connection
    // of its own, and a broken chunk, a close before the end or bytes after
    // it fail the request (Qt's client takes some broken chunked bodies as
    // whole). Other requests ignore it.
    bool strictFraming = false;
};

// One request as it passes through the client. `path` is what the caller
// passed (relative or absolute); `url` is the resolved address with the
// query, filled in by the client.
struct HttpRequest {
    QByteArray method;
    QString path;
    QUrl url;
    RequestBody body;
    RequestOptions options;
    HttpHeaders headers;
    // Delivered as a stream once the headers of a 2xx answer arrive.
    bool streaming = false;
    // Set on the repeat that follows a token refresh; its own 401 is not
    // refreshed again.
    bool repeatedAfterRefresh = false;
    // The session generation the request was sent in (see DioClient).
    quint64 sessionEpoch = 0;

    std::optional<QByteArray> header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value); // replaces, ignoring case
    void removeHeader(const QByteArray& name);
};
