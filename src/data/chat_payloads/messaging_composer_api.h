#pragma once

#include "data/chat_payloads/pending_action_snapshot.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

class DioClient;

// The server cannot draft: the thread has no history and no guidance was
// given.
class ColdStartNoSeedError : public std::exception {
public:
    explicit ColdStartNoSeedError(std::optional<QString> message = std::nullopt);
    const std::optional<QString>& message() const { return _message; }
    // The message, or "cold_start_no_seed: no thread context and no guidance".
    QString toString() const;
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::optional<QString> _message;
    std::string _what;
};

// A success answer of the drafting endpoints that is not a draft.
class ComposerFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asks the server to draft, or redraft, a reply in a direct-message thread;
// the draft comes back as the pending action it was queued as. Stateless.
class MessagingComposerApi {
public:
    explicit MessagingComposerApi(DioClient* client);

    // POST /pending-actions/threads/{threadId}/draft with {platform,
    // guidance (trimmed, when not blank), platformAccountId (trimmed, when
    // not blank)}. `platform` in upper case: "WHATSAPP", "INSTAGRAM",
    // "FACEBOOK".
    QCoro::Task<PendingActionSnapshot> draftForThread(QString threadId, QString platform,
        std::optional<QString> platformAccountId, std::optional<QString> guidance = std::nullopt) const;
    // POST /pending-actions/{actionId}/regenerate-draft with {guidance} when
    // not blank, else {}.
    QCoro::Task<PendingActionSnapshot> regenerateDraft(
        QString actionId, std::optional<QString> guidance) const;

    // Both throw ColdStartNoSeedError for the server's "cold_start_no_seed"
    // code, the HttpError as it came for other HTTP failures, and
    // ComposerFormatError for a success answer of the wrong shape.

private:
    DioClient* _client;
};
