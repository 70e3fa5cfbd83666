#pragma once

#include <QString>

namespace onboarding {
// The text with its first UTF-16 code unit in upper case and the rest as it
// is ("my_tool" gives "My_tool"); the empty text stays empty.
QString capitalizeFirst(const QString& text);
} // namespace onboarding
