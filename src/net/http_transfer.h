#pragma once

#include "net/http_request.h"
#include "net/transfer_state.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;
class WireAnswer;

// One request on the wire, without redirects or any of the client's steps:
// sends it, watches the connect, send and receive time-outs (each restarted
// by progress), the deadline of the whole answer (not restarted: a reply
// that drips a byte at a time still ends) and the size of the body, and
// fills the shared TransferState. A request that asks for strict framing
// (RequestOptions::strictFraming) is read off a socket of its own instead of
// Qt's client. Internal to the HTTP client.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds send;
        std::chrono::milliseconds receive;
        // From the start, or from the end of an upload body, until the
        // answer is complete (its head, for a stream); zero: none.
        std::chrono::milliseconds deadline { 0 };
        // The most bytes held: the body, or for a stream what its reader has
        // not taken yet.
        qint64 maxBodyBytes = 0;
        bool streaming = false;
    };

    HttpTransfer(QNetworkAccessManager& network, const HttpRequest& request, Timeouts timeouts);
    ~HttpTransfer() override;

    const std::shared_ptr<TransferState>& state() const { return _state; }

    // Ends the exchange; the state finishes with this failure unless it has
    // already finished.
    void abort(HttpErrorKind reason);

private:
    enum class Phase { connect, send, receive };

    void start(QNetworkAccessManager& network, const HttpRequest& request);
    void enterPhase(Phase phase);
    void onTimeout();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(HttpErrorKind kind, const QString& text);
    void startDeadline();
    // A stream's 2xx head is in: from here its reader decides how long.
    bool streamAccepted() const;
    void onDeadline();
    bool refuseOversize(qint64 size);
    // Ends the reply or the socket, whichever carries the exchange.
    void dropConnection();

    void startWire(const HttpRequest& request);
    void onWireReadyRead();
    void onWireClosed();
    void readWire(const QByteArray& bytes);

    std::shared_ptr<TransferState> _state = std::make_shared<TransferState>();
    QPointer<QNetworkReply> _reply;
    QPointer<QTcpSocket> _socket;
    std::unique_ptr<WireAnswer> _wire;
    std::function<void(qint64 received, qint64 total)> _onWireProgress;
    Timeouts _timeouts;
    Phase _phase = Phase::connect;
    QTimer _timer;
    QTimer _deadline;
    std::optional<HttpErrorKind> _abortReason;
};
