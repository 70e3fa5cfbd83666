#pragma once

#include <QString>

// Text of outside origin (a server's, a file's) made safe for one log line.
namespace log_line {

// Whether `c` is a bidirectional control (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069): shown as it is, it reorders how the rest of the
// line reads.
bool isBidiControl(QChar c);

// Appends `c` as one log line may hold it: CR as "\r", LF and the Unicode
// line and paragraph separators as "\n", a bidirectional control as its
// "\uXXXX" escape; other control characters are dropped. Text so written can
// neither forge a line nor change how one reads.
void appendEscaped(QString& out, QChar c);

// `text` with every character written as appendEscaped writes it.
QString escaped(const QString& text);

// `text` with only its bidirectional controls escaped: what the file log
// does to every line it writes, whatever wrote it.
QString withBidiControlsEscaped(const QString& text);

} // namespace log_line
