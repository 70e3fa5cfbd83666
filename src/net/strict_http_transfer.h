#pragma once

#include "net/http_transfer.h"

#include <QPointer>

#include <functional>
#include <memory>

class QTcpSocket;
class StrictHttpReader;

// An exchange read off a connection of its own, for a request that asks for
// strict framing: one HTTP/1.1 request with "Connection: close", its answer
// read by StrictHttpReader, and then the close. The answer is whole only
// when its framing says so and nothing follows it up to the close. A
// server that keeps the connection open after a whole answer (some do,
// whatever the request asked) is waited for closeGrace, or less when the
// receive time-out or the deadline comes first; bytes after the answer
// within that time still break it. Made by HttpTransfer::start.
class StrictHttpTransfer : public HttpTransfer {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds closeGrace { 1000 };

    // Whether `request` is read this way: a strictly framed GET or HEAD
    // without a body to a web address, not a stream.
    static bool suits(const HttpRequest& request, bool streaming);

    StrictHttpTransfer(const HttpRequest& request, Timeouts timeouts);
    ~StrictHttpTransfer() override;

private:
    void connectTo(const HttpRequest& request);
    void onReadyRead();
    void onClosed();
    void read(const QByteArray& bytes);
    // Moves what the reader has of the head and body into the state; false
    // when that failed the exchange.
    bool takeFromReader();
    void dropConnection() override;
    bool finishWhole() override;

    QPointer<QTcpSocket> _socket;
    std::unique_ptr<StrictHttpReader> _reader;
    QTimer _closeWait;
    std::function<void(qint64 received, qint64 total)> _onProgress;
};
