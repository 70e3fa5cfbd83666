#pragma once

#include <QString>

#include <functional>

// The application's one replaceable debug-print function. Every debug line
// ("[Tag] text") goes through debugPrint(); the in-app console wraps it from
// early start-up. The default writes the line to standard error as one line
// (log_line::escaped()): no line break or terminal control of outside text
// reaches the terminal as it is.
using DebugPrintFunction = std::function<void(const QString& line)>;

void debugPrint(const QString& line);

// The function debugPrint() calls now; a wrapper keeps the previous one and
// passes each line on to it.
DebugPrintFunction currentDebugPrint();
void setDebugPrint(DebugPrintFunction fn);
