#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A run of inline markup over MarkdownInline::text.
struct MarkdownSpan {
    enum Style : quint8 {
        bold = 1,
        italic = 2,
        strike = 4,
        code = 8,
        link = 16,
    };
    int start = 0;
    int length = 0;
    quint8 style = 0;
    QString href; // link target, for `link`

    bool operator==(const MarkdownSpan&) const = default;
};

// Inline content: the text as shown (soft line breaks kept as '\n', hard
// breaks as U+2028) and the spans of emphasis, code and links over it.
// Raw HTML is kept as literal text and never interpreted.
struct MarkdownInline {
    static constexpr QChar hardBreak { 0x2028 };

    QString text;
    QList<MarkdownSpan> spans;

    bool isEmpty() const { return text.isEmpty(); }
    // The text for copying: soft breaks as spaces, hard breaks as '\n'.
    QString plainText() const;
    bool operator==(const MarkdownInline&) const = default;
};

enum class MarkdownBlockKind {
    paragraph,
    heading,
    list,
    item,
    quote,
    code,
    table,
    rule,
    html,
    image,
};

// "heading", "code", ...
QString toString(MarkdownBlockKind kind);

// One block of a parsed markdown document, a plain value.
struct MarkdownBlock {
    MarkdownBlockKind kind = MarkdownBlockKind::paragraph;

    int level = 0; // heading: 1..6
    MarkdownInline text; // paragraph, heading, html (literal), image (alt)

    QString code; // code block, as written (ends with '\n' unless empty)
    QString language; // the fence's info string, empty when none

    bool ordered = false; // list
    int startNumber = 1;
    bool tight = true;
    std::optional<bool> checked; // item of a task list

    QString imageSource; // image

    // table: rows[0] is the header row; alignment per column: 'l', 'c', 'r' or 0.
    QList<QList<MarkdownInline>> rows;
    QList<char> alignments;
    int totalRows = 0; // body rows in the source (more than shown when clipped)
    int totalColumns = 0;

    std::vector<MarkdownBlock> children; // list: items; item and quote: their blocks

    // Plain text of the whole block, blocks separated by blank lines.
    QString plainText() const;
    bool operator==(const MarkdownBlock&) const = default;
};

using MarkdownBlockPtr = std::shared_ptr<const MarkdownBlock>;
