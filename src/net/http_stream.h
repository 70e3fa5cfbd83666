#pragma once

#include "net/http_error.h"
#include "net/transfer_state.h"

#include <QByteArray>
#include <QObject>

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class HttpTransfer;

// The body of a streaming request (server-sent events, the chat stream),
// delivered in the pieces in which it arrives. Obtained from
// DioClient::openStream once a 2xx answer's headers are in; the request has
// then passed the client's steps.
//
// One reader at a time: either await next() in a loop or iterate chunks().
// Destroying the stream aborts the request; a reader still waiting then gets
// the end of the stream.
class HttpStream : public QObject {
    Q_OBJECT
public:
    HttpStream(std::unique_ptr<HttpTransfer> transfer, HttpResponse head);
    ~HttpStream() override;

    int statusCode() const { return _head->statusCode(); }
    const HttpResponse& head() const { return *_head; }

    // The bytes that arrived since the last call, waiting for some when none
    // did; nothing once the stream ended cleanly or was aborted. Throws
    // HttpError when the connection broke or stalled past the receive
    // time-out.
    QCoro::Task<std::optional<QByteArray>> next();

    // The same pieces as an asynchronous generator.
    QCoro::AsyncGenerator<QByteArray> chunks();

    // Ends the stream now; the reader gets the end of the stream.
    void abort();
    bool isFinished() const;

private:
    std::shared_ptr<TransferState> _state;
    std::unique_ptr<HttpTransfer> _transfer;
    std::shared_ptr<const HttpResponse> _head;
    bool _aborted = false;
};
