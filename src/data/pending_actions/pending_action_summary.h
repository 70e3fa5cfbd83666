#pragma once

#include "base/json.h"

#include <QString>

// The glyph a list card shows for an action type. Types that share a glyph
// share a value.
enum class PendingSummaryIcon {
    post, // broadcast posts and direct messages
    email, // e-mail replies and sequence steps
    review,
    deepDive,
    money, // ad spend changes, budget shifts, the "From a strategy" chip
    task, // generic actions and ad-hoc tasks
    watchRule, // decision and mandate set-up
    decisionDraft,
    reconnect,
    subject,
    knowledge, // playbooks and memory captures
    calendar,
    paused,
};

// What a list card tells at a glance: icon, title and body text.
struct PendingActionSummary {
    PendingSummaryIcon icon = PendingSummaryIcon::post;
    QString title;
    QString body;
};

namespace pending_summary {

// The summary of `record` for its action type (already upper-cased; a
// missing type is "BROADCAST_POST"). Pure: no state, no failure.
PendingActionSummary project(const QString& upperType, const Json& record);
// "provider_slug-name" → "Provider Slug Name".
QString humanizeSlug(const QString& slug);

} // namespace pending_summary
