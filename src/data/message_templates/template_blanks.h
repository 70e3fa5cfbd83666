#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Numbered blanks ("{{1}}", "{{2}}"...) in template texts.
namespace template_blanks {

// The distinct blank numbers of `text`, ascending; 0 and numbers too long
// for 64 bits are not counted.
QList<qint64> extractPlaceholderIndices(const QString& text);
// The same numbers as decimal texts, the template's "variables".
QStringList variablesOf(const QString& text);

struct Insertion {
    QString text;
    int cursor = 0; // collapsed, right after the token
};
// Inserts the next blank (largest + 1, or 1) into `text`: appended when the
// selection is not valid (negative, as in a field that never had focus), at
// the cursor when collapsed, replacing a selected range otherwise.
Insertion insertNextBlank(const QString& text, int selectionStart, int selectionEnd);

} // namespace template_blanks
