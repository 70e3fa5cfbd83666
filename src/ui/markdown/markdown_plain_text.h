#pragma once

#include <QString>

namespace markdown_plain {

// A markdown text as one run of plain text, for previews of a line or two:
// the words of every block without their markup (emphasis, heading marks,
// list bullets, links by their text, code as written, table cells separated
// by " · "), every run of white space and line breaks folded to one blank.
// Callers cut it to their length. Of a long text only about its first
// previewHead characters are looked at (to the end of the paragraph there,
// at most twice as many), so that a line of preview never waits for the
// parse of a whole long text.
QString previewText(const QString& markdown);
inline constexpr qsizetype previewHead = 16 * 1024;

} // namespace markdown_plain
