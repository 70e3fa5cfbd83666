#pragma once

#include "net/http_request.h"
#include "net/transfer_state.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// One request on the wire, without redirects or any of the client's steps:
// sends it, watches the connect, send and receive time-outs (each restarted
// by progress), the deadline of the whole answer (not restarted: a reply
// that drips a byte at a time still ends) and the size of the body, and
// fills the shared TransferState. This class holds those limits; the
// exchange itself is carried by Qt's client (NetworkReplyTransfer) or, for
// a request that asks for strict framing (RequestOptions::strictFraming),
// by a socket of its own (StrictHttpTransfer). Internal to the HTTP client.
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
        // How much of the deadline earlier exchanges of the same fetch (the
        // redirects that led here) took: the deadline is for the whole answer.
        std::chrono::milliseconds deadlineUsed { 0 };
    };

    // Sends the request on the transport that suits it.
    static std::unique_ptr<HttpTransfer> start(
        QNetworkAccessManager& network, const HttpRequest& request, Timeouts timeouts);

    ~HttpTransfer() override;

    const std::shared_ptr<TransferState>& state() const { return _state; }

    // Ends the exchange; the state finishes with this failure unless it has
    // already finished.
    void abort(HttpErrorKind reason);

protected:
    enum class Phase { connect, send, receive };

    explicit HttpTransfer(Timeouts timeouts);

    // Ends the exchange when the request's canceller fires; false (and the
    // transfer failed) when it already has.
    bool watchCanceller(const HttpRequest& request);
    void enterPhase(Phase phase);
    Phase phase() const { return _phase; }
    void fail(HttpErrorKind kind, const QString& text);
    // The state finishes with the answer it holds.
    void succeed();
    void startDeadline();
    void stopTimers();
    void stopDeadline() { _deadline.stop(); }
    // A stream's 2xx head is in: from here its reader decides how long.
    bool streamAccepted() const;
    // Fails the exchange when `size` is past the cap; true when it did.
    bool refuseOversize(qint64 size);
    const Timeouts& timeouts() const { return _timeouts; }

    // Ends the reply or the socket that carries the exchange. A subclass
    // calls it from its own destructor too.
    virtual void dropConnection() = 0;
    // Called when a time-out or the deadline runs out: true when the answer
    // was already whole and the transport finished it instead of failing.
    virtual bool finishWhole() { return false; }

    std::shared_ptr<TransferState> _state = std::make_shared<TransferState>();
    std::optional<HttpErrorKind> _abortReason;

private:
    void onTimeout();
    void onDeadline();

    Timeouts _timeouts;
    Phase _phase = Phase::connect;
    QTimer _timer;
    QTimer _deadline;
};
