#pragma once

#include <QString>

namespace dashboard_log {

// The longest piece of server text one log line carries.
constexpr int serverTextLimit = 500;

// Server text made safe for a log line: line breaks (CR, LF and the Unicode
// line and paragraph separators) written as "\r", "\n", bidirectional
// controls (a right-to-left override) as "\u202E" and the like, other
// control characters dropped (log_line::appendEscaped), and the text cut to serverTextLimit characters with
// an ellipsis, so one event can never forge or flood log lines.
QString serverText(const QString& text);

} // namespace dashboard_log
