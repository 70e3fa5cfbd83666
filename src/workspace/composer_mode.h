#pragma once

#include <QString>

// What the composer's text does when it is sent. Never leaves the process.
enum class ComposerMode {
    // The leader's own text goes to the bound thread as it stands, through
    // the literal-send binding.
    you,
    // Without a literal-send binding the text is a chat turn (of the bound
    // chat service, or of a new conversation opened through the shell); with
    // one it is guidance for the assistant, which drafts or rewrites a reply.
    youPlusAiRefine,
    // The assistant drafts or rewrites on its own; the typed text is not used.
    aiRegen,
};

// The label of the mode control: "You", "You + AI", "AI".
QString composerModeLabel(ComposerMode mode);
