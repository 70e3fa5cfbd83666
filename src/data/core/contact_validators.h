#pragma once

#include <QString>

#include <optional>

// Checks of what a leader types for a contact's phone number or e-mail
// address before it is saved.
namespace contact_validators {

// A number a call can be placed to: after removing blanks, "-", "(", ")"
// and ".", "+91" or "91" or "0" followed by 10 digits, 10 digits starting
// with 6 to 9, or "+" followed by 10 to 15 digits.
bool isDialablePhone(const std::optional<QString>& phone);
// One "@" with text before it and a dot with text on both sides after it
// (trimmed; no "@" in any part).
bool isValidRecipientEmail(const QString& email);

} // namespace contact_validators
