#pragma once

#include "data/chat_payloads/hitl_draft.h"

#include <QString>

#include <functional>
#include <optional>

class DioClient;

// The unsent edits of approval cards, one preferences entry per interrupt
// ("hitl_draft_" followed by the interrupt key, a JSON object text with
// `note`, `editedPayload` and `savedAt`), kept for 24 hours or until the
// interrupt is answered. While someone is signed in the key also names the
// account and the leader it acts for ("hitl_draft_<user>~<leader>~<key>"),
// so another account, or the same one acting for another team, never sees
// them.
//
// The preferences store answers at once, so every operation completes before
// it returns (a card can save from its destructor). None throws: a failure is
// logged and leaves the store as it was.
class HitlDraftCache {
public:
    static constexpr const char* keyPrefix = "hitl_draft_";
    static constexpr qint64 maxAgeMs = 24LL * 60 * 60 * 1000;

    // An empty draft removes the entry; otherwise the entry is replaced.
    static void save(const QString& interruptKey, const HitlDraft& draft);
    // The stored draft; nothing when there is none, it is empty, or it is
    // older than 24 hours (then the entry is removed). An entry without an
    // integer `savedAt` is not aged.
    static std::optional<HitlDraft> load(const QString& interruptKey);
    static void clear(const QString& interruptKey);

    // The key a card keeps its draft under: the interrupt id, else the
    // message id.
    static QString interruptKeyOf(const std::optional<QString>& interruptId, const QString& messageId);
    static QString storageKey(const QString& interruptKey);

    // The client whose session names the signed-in account (not owned; the
    // application installs its own at start-up). While none is installed
    // the keys name no account.
    static void setClient(DioClient* client);

    // Milliseconds since the epoch; the system clock unless replaced.
    static void setClockForTesting(std::function<qint64()> clock);
};
