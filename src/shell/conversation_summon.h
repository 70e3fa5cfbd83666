#pragma once

#include "data/chat_payloads/screen_snapshot.h"
#include "workspace/conversation_handoff.h"

#include <QString>

#include <functional>
#include <optional>

// Builds a page's screen snapshot for an intent and an optional target id.
using SnapshotBuilder
    = std::function<ScreenSnapshot(std::optional<ScreenIntent> intent, std::optional<QString> targetId)>;

// The handoff a summoned conversation opens with: the page's snapshot built
// for adding a goal (no target) and `prompt` as the first turn's text.
ConversationHandoff summonHandoff(const QString& prompt, const SnapshotBuilder& snapshot);

// Opens "/conversation/new" on top of the current page with summonHandoff's
// handoff, which the new chat sends as its first turn's context and text.
// False when there is no router.
bool summonConversation(const QString& prompt, const SnapshotBuilder& snapshot);
