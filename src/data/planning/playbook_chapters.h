#pragma once

#include <QList>
#include <QString>

// One chapter of a playbook: the text of its "## " heading and its markdown.
struct PlaybookChapterContent {
    QString title;
    QString body;
    bool operator==(const PlaybookChapterContent&) const = default;
};

// A playbook's markdown split at its second-level headings.
struct ParsedPlaybookContent {
    QString intro;
    QList<PlaybookChapterContent> chapters;
    bool operator==(const ParsedPlaybookContent&) const = default;
};

// Splits a playbook: every line that starts with "## " opens a chapter (a
// "### " line does not). The introduction is what comes before the first
// chapter, less a leading "# " title line (the first non-blank line), trimmed;
// each chapter's body runs to the next chapter line, trimmed. "\r\n" and "\r"
// count as line ends. Never fails.
ParsedPlaybookContent parsePlaybookChapters(const QString& markdown);
