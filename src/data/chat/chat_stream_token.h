#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

// The fields of a token event ("llm_token" or "reasoning_token" with text),
// read without building the JSON document. Valid while the handler runs.
struct ChatStreamToken {
    std::string_view text; // never empty
    bool reasoningToken = false; // "reasoning_token"; otherwise "llm_token"
    bool isSynthesis = false;
    bool segmentBoundary = false;
    std::optional<qint64> roundIndex;
};
