#pragma once

#include <QString>

#include <exception>
#include <optional>

// One plain sentence, in the assistant's voice, for a failed campaign change
// whose cause is known (per platform: "meta", "google", "linkedin", matched
// exactly), or a network sentence for any platform; nothing otherwise (the
// caller shows its own text). Never throws, never logs.
std::optional<QString> translateAdsMutationError(const std::exception& error, const QString& platform);

namespace ads_mutation_error {
// The message of a failure: the reply body's "message" or "error" (a JSON
// object), the reply body's text, the request error's own message, else the
// error's text form.
std::optional<QString> extractMessage(const std::exception& error);
} // namespace ads_mutation_error
