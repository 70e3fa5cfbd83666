#pragma once

#include <QList>
#include <QString>

// The text rules of the panel's views, kept apart from the widgets.
namespace panel_text {

// A file name as a title: a trailing extension (a dot, a letter and up to
// seven letters or digits) removed, runs of "-" and "_" and of white space
// made one blank, trimmed; the first letter raised unless the result has a
// capital already. An empty result gives the name unchanged.
QString prettifyFileName(const QString& name);

// Spreadsheet column letters: 0 A, 25 Z, 26 AA, 701 ZZ, 702 AAA.
QString columnLetter(int index);

// The title without its last extension, for "<title> - <sheet>.csv".
QString withoutLastExtension(const QString& title);

// The menu's left/top corner for a context menu `menuWidth` wide with
// `entries` rows opened at `point` in a window `windowSize`: kept 8 pixels
// inside, the top and left margin winning.
QPoint contextMenuOrigin(const QPoint& point, const QSize& windowSize, int menuWidth, int entries);

} // namespace panel_text

// One heading of a markdown text.
struct ManuscriptChapterHeading {
    QString title;
    int offset = 0; // where its line starts, in editor caret units
    int level = 1;
    bool operator==(const ManuscriptChapterHeading&) const = default;
};

// Headings of a markdown text, skipping fenced code.
namespace ManuscriptToc {
// Levels 1 to 3 in document order.
QList<ManuscriptChapterHeading> parseOutline(const QString& text);
// The chapters only: lines that begin with "## " (level 2).
QList<ManuscriptChapterHeading> parse(const QString& text);
// The label a contents row shows for a raw heading title.
QString displayLabel(const QString& title);
} // namespace ManuscriptToc
