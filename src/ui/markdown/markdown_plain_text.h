#pragma once

#include <QString>

namespace markdown_plain {

// A markdown text as one run of plain text, for previews of a line or two:
// the words of every block without their markup (emphasis, heading marks,
// list bullets, links by their text, code as written, table cells separated
// by " · "), every run of white space and line breaks folded to one blank.
// Callers cut it to their length.
QString previewText(const QString& markdown);

} // namespace markdown_plain
