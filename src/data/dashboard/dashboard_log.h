#pragma once

#include <QString>

namespace dashboard_log {

// The longest piece of server text one log line carries.
constexpr int serverTextLimit = 500;

// Server text made safe for a log line: line breaks (CR, LF and the Unicode
// line and paragraph separators) written as "\r", "\n", other control
// characters dropped, and the text cut to serverTextLimit characters with
// an ellipsis, so one event can never forge or flood log lines.
QString serverText(const QString& text);

} // namespace dashboard_log
