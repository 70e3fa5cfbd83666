#pragma once

#include <QString>

#include <exception>

namespace operating_places {
// The text of a caught failure, for the log lines.
QString errorText(const std::exception_ptr& error);
} // namespace operating_places
