#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// The unsent edits of one approval card: the leader's note to the assistant
// and the edited proposal, as the card's confirm event would send it.
struct HitlDraft {
    std::optional<QString> note;
    std::optional<QList<Json>> editedPayload;

    // Empty: no note (or a blank one) and no edited payload (or an empty list).
    bool isEmpty() const;

    // `note` trimmed, only when not empty; `editedPayload` only when not empty.
    Json toJson() const;
    // `note` only when it is text (kept as stored), `editedPayload` only when
    // it is a list; other values are ignored. Never throws.
    static HitlDraft fromJson(const Json& json);
};
