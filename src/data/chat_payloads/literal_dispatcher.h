#pragma once

#include "data/attachments/attachment.h"
#include "data/chat_payloads/literal_send_binding.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

class ThreadReplySender;

// A binding whose kind has no send route.
class UnsupportedLiteralSendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A binding that lacks an id its route needs; nothing was sent.
class MissingLiteralTargetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Routes a literal send (the leader's own text, as typed) to the messaging
// service of the binding's channel, then calls the binding's `onSent`.
// Attachments are not sent on these channels yet: they are logged and
// dropped.
class LiteralDispatcher {
public:
    // Throws UnsupportedLiteralSendError for a kind without route,
    // MissingLiteralTargetError for a missing id (before anything is sent),
    // and passes on the messaging service's failure; `onSent` is called only
    // after a successful send.
    static QCoro::Task<> send(LiteralSendBinding binding, QString text,
        std::optional<QList<Attachment>> attachments = std::nullopt);
    static QCoro::Task<> send(std::shared_ptr<ThreadReplySender> sender, LiteralSendBinding binding,
        QString text, std::optional<QList<Attachment>> attachments = std::nullopt);

    // The sender send() uses without one given: the one the application
    // installs (the messaging endpoints through its HTTP client). While none
    // is installed, send() without a sender fails with std::logic_error and
    // sends nothing.
    static std::shared_ptr<ThreadReplySender> defaultSender();
    static void setDefaultSender(std::shared_ptr<ThreadReplySender> sender);

    static bool hasRoute(const QString& kind);
};
