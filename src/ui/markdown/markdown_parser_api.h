#pragma once

#include "ui/markdown/markdown_block.h"

#include <QByteArray>

#include <vector>

// The boundary to the markdown parser module (libvesk_markdown_parser), which
// alone links cmark-gfm; it is loaded the first time a text is parsed, so that
// start-up never maps the parser. Only the renderer's plain blocks cross it.
namespace markdown_parser {

// One top-level node of the document and the blocks built from it.
struct TopLevelBlock {
    int startLine = 0; // 1-based, in the text parsed
    std::vector<MarkdownBlock> blocks;
};

struct Api {
    // The blocks of the UTF-8 markdown `utf8` (tables, strikethrough,
    // autolinks and task lists on), top-level node by top-level node. When
    // its tree would pass the parse's memory or time bound, the text plain
    // (as plain() gives it), and `leftOff` set.
    std::vector<TopLevelBlock> (*parse)(const QByteArray& utf8, bool* leftOff);
    // The text as it stands, a paragraph for each run of lines between
    // blank lines.
    std::vector<TopLevelBlock> (*plain)(const QByteArray& utf8);
    // The processor time a parse may take: `minNs`, or `nsPerByte` per byte
    // of its text when that is more (markdown_parse_guard.h has the usual
    // figures); for tests.
    void (*setTimeBudget)(qint64 minNs, qint64 nsPerByte);
};

using ApiFunction = const Api* (*)();
inline constexpr const char* apiSymbol = "vesk_markdown_parser_api";

// The table, loading the module on the first call (and keeping it loaded);
// null when it cannot be loaded (logged once).
const Api* api();

// api()->parse(utf8, leftOff); without the module, the whole text as one
// paragraph, so that nothing the text says is lost.
std::vector<TopLevelBlock> parse(const QByteArray& utf8, bool* leftOff = nullptr);
// api()->plain(utf8); without the module, as parse().
std::vector<TopLevelBlock> plain(const QByteArray& utf8);

} // namespace markdown_parser
