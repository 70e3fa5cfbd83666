#pragma once

#include <QString>

// Text made safe for one log line: the file log, the debug output on
// standard error and the in-app console each write a line through
// escaped(), so that a server's or a file's text can neither forge a line
// nor send a terminal its control sequences.
namespace log_line {

// Whether `c` is a bidirectional control (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069): shown as it is, it reorders how the rest of the
// line reads.
bool isBidiControl(QChar c);

// Whether appendEscaped() writes `c` other than as it is: a control
// character (C0, DEL, C1), the line or paragraph separator, a bidirectional
// control.
bool needsEscape(QChar c);

// Appends `c` as one log line may hold it: CR as "\r", LF and the Unicode
// line and paragraph separators as "\n", a tab as "\t", every other control
// character (NUL, ESC, BEL, DEL, the C1 controls...) and a bidirectional
// control as its "\uXXXX" escape; anything else as it is.
void appendEscaped(QString& out, QChar c);

// `text` with every character written as appendEscaped() writes it; `text`
// itself when nothing in it needs an escape. Escaping twice changes nothing
// more.
QString escaped(const QString& text);

} // namespace log_line
