#pragma once

#include "net/http_transfer.h"

#include <QPointer>

class QNetworkReply;

// An exchange carried by Qt's client: any method, body or stream, with
// redirects left to the caller. Made by HttpTransfer::start.
class NetworkReplyTransfer : public HttpTransfer {
    Q_OBJECT
public:
    NetworkReplyTransfer(QNetworkAccessManager& network, const HttpRequest& request, Timeouts timeouts);
    ~NetworkReplyTransfer() override;

private:
    void send(QNetworkAccessManager& network, const HttpRequest& request);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void dropConnection() override;

    QPointer<QNetworkReply> _reply;
};
