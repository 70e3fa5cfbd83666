#pragma once

// Internal to the fake host: one accepted TCP connection and the state
// behind a FakeResponder. Tests include fake_host.h instead.

#include "fake_http_parser.h"
#include "fake_responder.h"

#include <QByteArrayView>
#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>

class QTcpSocket;
class FakeHttpConnection;

// One request/answer exchange, shared by the connection and every copy of
// its FakeResponder.
struct FakeExchange {
    enum class Phase { Waiting, Streaming, Finished };

    QPointer<FakeHttpConnection> connection;
    FakeRequest request;
    Phase phase = Phase::Waiting;
    FakeStreamMode mode = FakeStreamMode::Chunked;
    bool keepAlive = true;
    bool responded = false;
    qint64 declaredLength = -1; // a stream framed by the Content-Length its headers named
    qint64 bodyWritten = 0;

    bool isOpen() const;
    void writeWire(const QByteArray& bytes);
    void writeHead(int status, const FakeHeaders& headers);
    void writeBody(const QByteArray& bytes);
    // Marks the answer complete; the connection then reads the next request
    // or closes.
    void finish(bool keepConnection);
    // Ends an open stream: the last chunk, or a graceful close.
    void endStream();
    void resetConnection();
};

class FakeHttpConnection : public QObject {
    Q_OBJECT
public:
    // Called with each complete request; `responder` answers it.
    using Dispatch = std::function<void(FakeRequest&, FakeResponder&)>;

    FakeHttpConnection(QTcpSocket* socket, int id, Dispatch dispatch, QObject* parent);

    int id() const { return _id; }
    bool isOpen() const;
    void write(const QByteArray& bytes);
    // The pieces one after the other, sent together (a chunk's size line,
    // its bytes and its end without joining them first).
    void write(std::initializer_list<QByteArrayView> pieces);
    void flush();
    void exchangeFinished(bool keepOpen);
    void closeGracefully();
    void reset();
    // A request partly received, an answer not yet handed to the socket, or
    // the next request about to be read (see fakeSettle).
    bool isBusy() const;
    // Grows with every accept, read and write, so a settle can tell that
    // something passed since it last looked.
    quint64 activity() const { return _activity; }

signals:
    void closed();

private:
    void onReadyRead();
    void processBuffer();

    QTcpSocket* _socket;
    int _id;
    Dispatch _dispatch;
    FakeHttpParser _parser;
    std::shared_ptr<FakeExchange> _current;
    bool _closing = false;
    bool _processScheduled = false;
    quint64 _activity = 0;
};
