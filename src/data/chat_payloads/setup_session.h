#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QString>

// What a setup session authors.
enum class SetupKind { strategy, goal, mandate, routine, subject, playbook };

template<> struct WireNames<SetupKind> {
    static constexpr std::array names = { "strategy", "goal", "mandate", "routine", "subject", "playbook" };
};

// Why a setup session is opened.
enum class SetupOriginHint { newSession, restrategize, edit, dashboardTyped };

template<> struct WireNames<SetupOriginHint> {
    static constexpr std::array names = { "new", "restrategize", "edit", "dashboard-typed" };
};

// An opened setup session: the conversation the chat page opens next.
struct SetupSessionHandle {
    QString conversationId;

    // `conversationId` in its text form (a number in decimal); "" when missing.
    static SetupSessionHandle fromJson(const Json& json);
};
