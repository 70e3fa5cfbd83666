#pragma once

#include "base/json.h"

#include <optional>

// The lenient readers records share where the wire is loose: numbers that arrive
// as numbers or as text, and any value read as its text.
namespace lenient {

// An integer as it is, a real truncated toward zero, a text holding an
// optional sign and digits (blanks around it ignored); nothing otherwise.
std::optional<qint64> integer(const Json* value);
// A real as it is, an integer converted, a text parsed as a real; nothing
// otherwise.
std::optional<double> real(const Json* value);
// The text form of any value that is set (a number in decimal, a boolean
// "true" or "false", a list or object as compact JSON); nothing for a
// missing value or null.
std::optional<QString> text(const Json* value);
// The first of `keys` whose value is set (present and not null).
const Json* firstSet(const Json& object, std::initializer_list<const char*> keys);

} // namespace lenient
