#pragma once

#include "workspace/composer_capabilities.h"
#include "workspace/composer_mode.h"
#include "workspace/floating_composer_policy.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ChatService;
struct Message;

// What the status row says while the assistant writes a thread's reply on
// its own.
enum class AiStatusRowState { idle, drafting, drafted };

namespace composer_texts {

// The field's hint for a mode on a screen.
QString hintFor(ComposerMode mode, const ComposerCapabilities& capabilities, const QString& defaultHint);
// The line under (or inside) the bar.
QString disclaimerFor(ComposerMode mode, const ComposerCapabilities& capabilities);
QString aiStatusText(AiStatusRowState state);

// The platform word and account id sent with an AI draft of a thread.
QString platformForBindingKind(const QString& kind);
std::optional<QString> platformAccountIdFor(const LiteralSendBinding& binding);
// The thread a binding's reply goes to; none when it cannot be reached.
std::optional<QString> threadIdOf(const LiteralSendBinding& binding);

// A chip of the suggestion strip.
struct SuggestionChip {
    QString label;
    QString prompt;
    friend bool operator==(const SuggestionChip&, const SuggestionChip&) = default;
};
inline constexpr int maxSuggestionChips = 3;
// The suggested prompts of the last message when it is the assistant's, at
// most three; none otherwise (also for metadata that cannot be read).
QList<SuggestionChip> resolveChips(const QList<Message>& messages);

// The room a page leaves at the bottom of its scrolling content for the
// floating composer: 0 on wide windows, without a router or on a route
// whose policy is not `always`; else the measured height less the 28-pixel
// fade strip (not below 0) plus 40, or 160 before the first measurement.
int clearanceFor(bool expanded, bool hasRouter, FloatingComposerPolicy policy, double composerHeight);

} // namespace composer_texts
