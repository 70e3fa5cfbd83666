#pragma once

#include "ui/markdown/markdown_block.h"

#include <QString>

#include <vector>

namespace markdown_parser {
struct TopLevelBlock;
}

// A markdown text parsed (cmark-gfm with tables, strikethrough, autolinks
// and task lists) into top-level blocks.
//
// setText() is incremental for streamed text: when the new text continues
// the old one, only the tail from the start of the last top-level block is
// parsed again, and every block before it stays the same object. Otherwise
// the whole text is parsed, and a leading run of blocks whose source did not
// change is still kept. Link reference definitions can change blocks above
// them, so a text that holds one is always parsed whole. A new text of more
// than wholeParseLimit characters without one is parsed in pieces of about
// parsePiece characters, each continuing the one before.
//
// Limits that keep hostile input cheap: containers (lists, quotes) nested
// deeper than maxNestingDepth are shown as plain text; tables keep at most
// maxTableRows body rows, maxTableColumns columns and maxTableCells cells
// in all (rows beyond are left out); inline text of one
// block is cut at maxInlineLength characters. The link and image targets of
// one parse hold at most linkTargetBudgetPerByte bytes per byte parsed (or
// minLinkTargetBudget): a reference definition names its target for every
// use, and links past the budget show as text alone; a definition whose uses
// could pass the budget is shown as text, since the parser copies it into
// each use before any budget is looked at. While a parse runs, its tree
// takes at most parseMemoryPerByte bytes per byte of the text parsed (or
// minParseMemory): ordinary text takes a third of that or less, but nested
// emphasis and links make a node for every few characters, and a text whose
// tree would pass the bound is shown plain, a paragraph for each run of
// lines between blank lines (so is a text whose parse passes its time
// bound, markdown_parse_guard.h). While such a text continues, as a streamed
// one does, the tail from the same start is shown plain without another
// parse. The blocks built from a tree hold the text,
// cut as above, and the targets within the budget; the readers' memory
// bench measures a peak of about 215 MiB (100 bytes per byte) for 2 MiB of
// nested emphasis and links.
class MarkdownDocument {
public:
    // Where a piece of a long text ends: the end of the paragraph that
    // reaches `from` (within 4 KiB), else the end of that line, else the end.
    static qsizetype pieceEnd(const QString& text, qsizetype from);

    struct Stats {
        int parses = 0; // cmark runs
        qint64 charactersParsed = 0; // characters handed to cmark, in total
        int lastParseStart = 0; // where the last run started in the text
        int plainTails = 0; // tails shown plain without a run, where one was left off before
    };

    static constexpr int maxNestingDepth = 16;
    static constexpr int maxTableRows = 1000;
    static constexpr int maxTableColumns = 50;
    static constexpr int maxTableCells = 6000;
    static constexpr int maxInlineLength = 100000;
    static constexpr qint64 linkTargetBudgetPerByte = 4;
    static constexpr qint64 minLinkTargetBudget = 4 * 1024 * 1024;
    static constexpr qint64 parseMemoryPerByte = 96;
    static constexpr qint64 minParseMemory = 16 * 1024 * 1024;
    static constexpr qsizetype wholeParseLimit = 1024 * 1024;
    static constexpr qsizetype parsePiece = 256 * 1024;

    // Replaces the text. Returns the index of the first block that is not
    // the same object as before (blocks().size() when nothing changed).
    int setText(const QString& text);
    // How many characters setText(text) would hand to the parser: the
    // whole text, or the tail it parses again when `text` continues this
    // one (0 when that tail would be shown plain without a parse). Looks
    // at the text's new lines only, as setText() does.
    qsizetype parseLength(const QString& text) const;
    // Shows `text` plain, a paragraph for each run of lines between blank
    // lines, without parsing it: for a text whose parse is still to come.
    // The next setText() parses its text whole.
    void setPlainText(const QString& text);
    const QString& text() const { return _text; }

    const std::vector<MarkdownBlockPtr>& blocks() const { return _blocks; }
    // Where each block's source starts in text().
    const std::vector<int>& blockStarts() const { return _starts; }
    const Stats& stats() const { return _stats; }

    // Parses `text` on its own (no reuse); a convenience for one-off callers.
    static std::vector<MarkdownBlock> parse(const QString& text);

private:
    // Where a text that continues `before`, whose blocks start at `starts`
    // (not empty), is parsed again from: the index of the first block that
    // text can change.
    static size_t reparseFrom(QStringView before, const std::vector<int>& starts);
    // Appends the blocks of `parsed`, parsed from text.mid(from), and their
    // starts (offsets into `text`).
    static void placeBlocks(QStringView text, int from, std::vector<markdown_parser::TopLevelBlock>& parsed,
        std::vector<MarkdownBlockPtr>& blocks, std::vector<int>& starts);
    // Parses text.mid(from) and returns its blocks and their starts (offsets
    // into `text`).
    void parseFrom(
        QStringView text, int from, std::vector<MarkdownBlockPtr>& blocks, std::vector<int>& starts);
    // Brings `blocks` and `starts`, parsed from `before`, up to `text`, which
    // continues it: what lies from the last block that `text` can change is
    // parsed again, and the blocks that come back unchanged stay the same
    // objects. Returns the index of the first block that is not.
    int continueBlocks(QStringView before, QStringView text, std::vector<MarkdownBlockPtr>& blocks,
        std::vector<int>& starts);

    QString _text;
    bool _rawHasCr = false; // the text as given held carriage returns
    bool _hasReference = false; // the text holds a link reference definition
    int _referenceScanFrom = 0; // the line the next look for one starts at
    int _plainFrom = -1; // where a parse of the text as it continues was left off
    bool _plainOnly = false; // the text is shown plain, not parsed (setPlainText)
    std::vector<MarkdownBlockPtr> _blocks;
    std::vector<int> _starts;
    Stats _stats;
};
