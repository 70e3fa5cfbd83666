#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>
#include <string>

class DioClient;

// A failed reopen, hold or send of a decision draft, with a text for the
// leader.
class DecisionApproveError : public std::exception {
public:
    explicit DecisionApproveError(QString message, std::optional<QString> operatorMessage = std::nullopt);
    const QString& message() const { return _message; }
    // The server's explanation of why a send failed, preferred when shown.
    const std::optional<QString>& operatorMessage() const { return _operatorMessage; }
    QString toString() const; // "DecisionApproveError(<message>)"
    const char* what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    std::optional<QString> _operatorMessage;
    std::string _what;
};

// A failed compose of a decision draft's message.
class DecisionComposeError : public std::exception {
public:
    // Codes the action queue tells apart.
    static constexpr const char* channelNotOffered = "channel_not_offered";
    static constexpr const char* channelNotSupported = "channel_not_supported";
    static constexpr const char* invalidPhase = "invalid_phase";
    static constexpr const char* whatsappUnavailable = "whatsapp_unavailable";
    static constexpr const char* noRecipientEmail = "no_recipient_email";
    static constexpr const char* unexpectedResponse = "unexpected_response";
    static constexpr const char* networkError = "network_error";

    DecisionComposeError(
        QString error, QString reason, std::optional<QString> fallbackChannel = std::nullopt);
    const QString& error() const { return _error; }
    const QString& reason() const { return _reason; }
    const std::optional<QString>& fallbackChannel() const { return _fallbackChannel; }
    // No code of the server's own (no answer, or one without an "error"): the
    // reason is then the network layer's ("Connection closed", "HTTP 502"),
    // not words for the leader.
    bool isNetworkError() const { return _error == QLatin1String(networkError); }
    QString toString() const; // "DecisionComposeError(<error>: <reason>)"
    const char* what() const noexcept override { return _what.c_str(); }

private:
    QString _error;
    QString _reason;
    std::optional<QString> _fallbackChannel;
    std::string _what;
};

// Acts on decision drafts: actions prepared under a standing rule. Stateless.
// HTTP failures become DecisionApproveError / DecisionComposeError with a
// text fit for the leader; failures of another kind (a wrong type in an
// error body, for instance) pass unchanged.
class DecisionDraftActionApi {
public:
    explicit DecisionDraftActionApi(DioClient* client);

    // POST /pending-actions/{id}/reopen
    QCoro::Task<> reopen(QString actionId) const;
    // POST /pending-actions/{id}/hold with {until: the time in UTC, ISO-8601}
    QCoro::Task<> hold(QString actionId, QDateTime until) const;
    // POST /pending-actions/{id}/compose with {channel}; the composed payload.
    QCoro::Task<Json> compose(QString actionId, QString channel) const;
    // POST /pending-actions/{id}/approve with {chosenChannel, draftText
    // (trimmed, when not blank)}
    QCoro::Task<> approve(QString actionId, QString chosenChannel, std::optional<QString> draftText) const;

    static QString holdUntilText(const QDateTime& until);

private:
    DioClient* _client;
};
