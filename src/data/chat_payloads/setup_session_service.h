#pragma once

#include "base/json.h"
#include "data/chat_payloads/setup_session.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <string>

class DioClient;

// A setup session that could not be opened.
class SetupSessionException : public std::exception {
public:
    explicit SetupSessionException(QString message, std::optional<int> status = std::nullopt);

    const QString& message() const { return _message; }
    const std::optional<int>& status() const { return _status; }
    // "SetupSessionException(<status or null>): <message>"
    QString toString() const;
    const char* what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    std::optional<int> _status;
    std::string _what;
};

// How committing a ratified strategy draft's setup session ended.
struct SetupSessionCommitResult {
    bool committed = false;
    // For the leader when not committed: the server's `message` when it is a
    // non-blank text, else a fixed text.
    QString errorMessage;
    std::optional<int> status; // when the server answered
    QString detail; // what went wrong, for the log (no secrets)
};

// Opens authoring conversations ("setup sessions") on the general API host
// and commits them. No state of its own.
class SetupSessionService {
public:
    static constexpr const char* commitFailedMessage
        = "I couldn't finish setting up this plan. Please try again.";

    explicit SetupSessionService(DioClient* client);

    // POST /setup/sessions with {kind, originHint, context (only when not
    // empty)}; the reply's `data` object is the handle. Every failure throws
    // SetupSessionException: "Empty response from setup session open" with
    // the status for a reply without a `data` object, "Couldn't open setup
    // session — try again?" without status for a transport or server error.
    QCoro::Task<SetupSessionHandle> openSession(
        Json context, SetupKind kind, SetupOriginHint originHint) const;

    // POST /setup/sessions/{conversationId}/commit with {name, narrative},
    // each trimmed and only when not empty. Only a 200 answer commits. Never
    // throws; no error toast.
    QCoro::Task<SetupSessionCommitResult> commitSession(
        QString conversationId, std::optional<QString> name, std::optional<QString> narrative) const;

private:
    DioClient* _client;
};
