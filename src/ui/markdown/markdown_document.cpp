#include "ui/markdown/markdown_document.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstring>

namespace {

constexpr QChar kHardBreak = QChar(0x2028);

// One parser run with the extensions this renderer shows.
class CmarkRun {
public:
    CmarkRun()
    {
        static const bool registered = [] {
            cmark_gfm_core_extensions_ensure_registered();
            return true;
        }();
        Q_UNUSED(registered);
        _parser = cmark_parser_new(CMARK_OPT_DEFAULT);
        for (const char* name : { "table", "strikethrough", "autolink", "tasklist" }) {
            if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
                cmark_parser_attach_syntax_extension(_parser, ext);
        }
    }
    ~CmarkRun()
    {
        if (_document)
            cmark_node_free(_document);
        cmark_parser_free(_parser);
    }
    CmarkRun(const CmarkRun&) = delete;
    CmarkRun& operator=(const CmarkRun&) = delete;

    cmark_node* parse(const QByteArray& utf8)
    {
        cmark_parser_feed(_parser, utf8.constData(), size_t(utf8.size()));
        _document = cmark_parser_finish(_parser);
        return _document;
    }

private:
    cmark_parser* _parser = nullptr;
    cmark_node* _document = nullptr;
};

QString fromUtf8(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

bool isType(cmark_node* node, const char* typeString)
{
    const char* t = cmark_node_get_type_string(node);
    return t && std::strcmp(t, typeString) == 0;
}

void appendText(MarkdownInline& out, const QString& text)
{
    if (out.text.size() >= MarkdownDocument::maxInlineLength)
        return;
    const qsizetype room = MarkdownDocument::maxInlineLength - out.text.size();
    if (text.size() <= room) {
        out.text += text;
    } else {
        out.text += text.left(room);
        out.text += QChar(0x2026);
    }
}

// Inline content of `parent`'s children, walked without recursion (emphasis
// and links can nest as deep as the text is long).
void collectInlines(cmark_node* parent, MarkdownInline& out)
{
    struct Open {
        cmark_node* node;
        int start;
    };
    QList<Open> open;
    cmark_iter* iter = cmark_iter_new(parent);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        cmark_node* node = cmark_iter_get_node(iter);
        if (node == parent)
            continue;
        const cmark_node_type type = cmark_node_get_type(node);
        const bool strike = isType(node, "strikethrough");
        if (event == CMARK_EVENT_ENTER) {
            switch (type) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_HTML_INLINE:
                appendText(out, fromUtf8(cmark_node_get_literal(node)));
                break;
            case CMARK_NODE_CODE: {
                const int start = int(out.text.size());
                appendText(out, fromUtf8(cmark_node_get_literal(node)));
                out.spans.append(
                    MarkdownSpan { start, int(out.text.size()) - start, MarkdownSpan::code, {} });
                break;
            }
            case CMARK_NODE_SOFTBREAK:
                appendText(out, QStringLiteral("\n"));
                break;
            case CMARK_NODE_LINEBREAK:
                appendText(out, QString(kHardBreak));
                break;
            case CMARK_NODE_EMPH:
            case CMARK_NODE_STRONG:
            case CMARK_NODE_LINK:
            case CMARK_NODE_IMAGE:
                open.append({ node, int(out.text.size()) });
                break;
            default:
                if (strike)
                    open.append({ node, int(out.text.size()) });
                break;
            }
        } else if (event == CMARK_EVENT_EXIT) {
            if (open.isEmpty() || open.last().node != node)
                continue;
            const Open o = open.takeLast();
            MarkdownSpan span { o.start, int(out.text.size()) - o.start, 0, {} };
            switch (type) {
            case CMARK_NODE_EMPH:
                span.style = MarkdownSpan::italic;
                break;
            case CMARK_NODE_STRONG:
                span.style = MarkdownSpan::bold;
                break;
            case CMARK_NODE_LINK:
                span.style = MarkdownSpan::link;
                span.href = fromUtf8(cmark_node_get_url(node));
                break;
            case CMARK_NODE_IMAGE: {
                // An image among text shows its alt text as a link to the picture.
                if (span.length == 0) {
                    appendText(out, QStringLiteral("image"));
                    span.length = int(out.text.size()) - o.start;
                }
                span.style = MarkdownSpan::link | MarkdownSpan::italic;
                span.href = fromUtf8(cmark_node_get_url(node));
                break;
            }
            default:
                span.style = MarkdownSpan::strike;
                break;
            }
            if (span.length > 0)
                out.spans.append(span);
        }
    }
    cmark_iter_free(iter);
}

// All literal text under `node`, blocks on lines of their own; for content
// nested too deep to be laid out as blocks.
QString flattenText(cmark_node* node)
{
    QString text;
    cmark_iter* iter = cmark_iter_new(node);
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        cmark_node* n = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(n);
        if (event == CMARK_EVENT_ENTER) {
            if (const char* literal = cmark_node_get_literal(n))
                text += QString::fromUtf8(literal);
            else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)
                text += QLatin1Char('\n');
        } else if (event == CMARK_EVENT_EXIT
            && (cmark_node_get_type(n) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK) {
            if (!text.endsWith(QLatin1Char('\n')))
                text += QLatin1Char('\n');
        }
        if (text.size() > MarkdownDocument::maxInlineLength)
            break;
    }
    cmark_iter_free(iter);
    return text.trimmed();
}

bool isImageOnlyParagraph(cmark_node* paragraph)
{
    bool any = false;
    for (cmark_node* c = cmark_node_first_child(paragraph); c; c = cmark_node_next(c)) {
        const cmark_node_type type = cmark_node_get_type(c);
        if (type == CMARK_NODE_IMAGE) {
            any = true;
        } else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) {
            continue;
        } else if (type == CMARK_NODE_TEXT) {
            if (!fromUtf8(cmark_node_get_literal(c)).trimmed().isEmpty())
                return false;
        } else {
            return false;
        }
    }
    return any;
}

class BlockBuilder {
public:
    // Appends the block(s) that `node` gives to `out`.
    void build(cmark_node* node, int depth, std::vector<MarkdownBlock>& out)
    {
        const cmark_node_type type = cmark_node_get_type(node);
        const bool container
            = type == CMARK_NODE_LIST || type == CMARK_NODE_ITEM || type == CMARK_NODE_BLOCK_QUOTE;
        if (container && depth >= MarkdownDocument::maxNestingDepth) {
            MarkdownBlock b;
            b.kind = MarkdownBlockKind::paragraph;
            appendText(b.text, flattenText(node));
            out.push_back(std::move(b));
            return;
        }
        MarkdownBlock b;
        switch (type) {
        case CMARK_NODE_PARAGRAPH:
            if (isImageOnlyParagraph(node)) {
                for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c)) {
                    if (cmark_node_get_type(c) != CMARK_NODE_IMAGE)
                        continue;
                    MarkdownBlock image;
                    image.kind = MarkdownBlockKind::image;
                    image.imageSource = fromUtf8(cmark_node_get_url(c));
                    collectInlines(c, image.text);
                    image.text.spans.clear();
                    out.push_back(std::move(image));
                }
                return;
            }
            b.kind = MarkdownBlockKind::paragraph;
            collectInlines(node, b.text);
            break;
        case CMARK_NODE_HEADING:
            b.kind = MarkdownBlockKind::heading;
            b.level = qBound(1, cmark_node_get_heading_level(node), 6);
            collectInlines(node, b.text);
            break;
        case CMARK_NODE_CODE_BLOCK:
            b.kind = MarkdownBlockKind::code;
            b.code = fromUtf8(cmark_node_get_literal(node));
            b.language = fromUtf8(cmark_node_get_fence_info(node)).trimmed();
            break;
        case CMARK_NODE_HTML_BLOCK:
            b.kind = MarkdownBlockKind::html;
            appendText(b.text, fromUtf8(cmark_node_get_literal(node)).trimmed());
            break;
        case CMARK_NODE_THEMATIC_BREAK:
            b.kind = MarkdownBlockKind::rule;
            break;
        case CMARK_NODE_BLOCK_QUOTE:
            b.kind = MarkdownBlockKind::quote;
            children(node, depth + 1, b.children);
            break;
        case CMARK_NODE_LIST:
            b.kind = MarkdownBlockKind::list;
            b.ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            b.startNumber = cmark_node_get_list_start(node);
            b.tight = cmark_node_get_list_tight(node) != 0;
            children(node, depth + 1, b.children);
            break;
        case CMARK_NODE_ITEM:
            b.kind = MarkdownBlockKind::item;
            if (isType(node, "tasklist"))
                b.checked = cmark_gfm_extensions_get_tasklist_item_checked(node);
            children(node, depth + 1, b.children);
            break;
        default:
            if (isType(node, "table")) {
                table(node, b);
                break;
            }
            // A block this renderer has no face for: its text, plainly.
            b.kind = MarkdownBlockKind::paragraph;
            appendText(b.text, flattenText(node));
            if (b.text.isEmpty())
                return;
            break;
        }
        out.push_back(std::move(b));
    }

private:
    void children(cmark_node* node, int depth, std::vector<MarkdownBlock>& out)
    {
        for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c))
            build(c, depth, out);
    }

    void table(cmark_node* node, MarkdownBlock& b)
    {
        b.kind = MarkdownBlockKind::table;
        const int columns = int(cmark_gfm_extensions_get_table_columns(node));
        b.totalColumns = columns;
        const int shownColumns = qMin(columns, MarkdownDocument::maxTableColumns);
        const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(node);
        for (int i = 0; i < shownColumns; ++i)
            b.alignments.append(alignments ? char(alignments[i]) : char(0));
        int bodyRows = 0;
        for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            const bool header = isType(row, "table_header");
            if (!header)
                ++bodyRows;
            if (!header
                && (bodyRows > MarkdownDocument::maxTableRows
                    || (bodyRows + 1) * qMax(1, shownColumns) > MarkdownDocument::maxTableCells))
                continue;
            QList<MarkdownInline> cells;
            for (cmark_node* cell = cmark_node_first_child(row); cell && cells.size() < shownColumns;
                 cell = cmark_node_next(cell)) {
                MarkdownInline text;
                collectInlines(cell, text);
                cells.append(std::move(text));
            }
            while (cells.size() < shownColumns)
                cells.append(MarkdownInline {});
            b.rows.append(std::move(cells));
        }
        b.totalRows = bodyRows;
    }
};

// Offsets of the starts of lines 1..n of `text` from `from` (index 0 is line 1).
std::vector<int> lineStarts(const QString& text, int from)
{
    std::vector<int> starts { from };
    for (int i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n'))
            starts.push_back(i + 1);
    }
    return starts;
}

QString normalisedLineEnds(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// Whether the line before the one starting at `lineStart` is blank.
bool blankLineBefore(const QString& text, int lineStart)
{
    if (lineStart <= 0)
        return true;
    int i = lineStart - 2; // the character before that line's '\n'
    while (i >= 0 && text.at(i) != QLatin1Char('\n')) {
        if (!text.at(i).isSpace())
            return false;
        --i;
    }
    return true;
}

// Whether a line of `text` (which starts at a line start) is a link
// reference definition.
bool hasReferenceDefinition(QStringView text)
{
    static const QRegularExpression definition(QStringLiteral("(?:^|\\n) {0,3}\\[[^\\]\\n]+\\]:"));
    return definition.match(text).hasMatch();
}

int lastLineStart(const QString& text)
{
    return int(text.lastIndexOf(QLatin1Char('\n')) + 1);
}

} // namespace

qsizetype MarkdownDocument::pieceEnd(const QString& text, qsizetype from)
{
    if (from >= text.size())
        return text.size();
    constexpr qsizetype kLookAhead = 4096;
    const qsizetype blank = text.indexOf(QLatin1String("\n\n"), from);
    if (blank >= 0 && blank - from <= kLookAhead)
        return blank + 2;
    const qsizetype line = text.indexOf(QLatin1Char('\n'), from);
    return line < 0 ? text.size() : line + 1;
}

QString MarkdownInline::plainText() const
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(kHardBreak, QLatin1Char('\n'));
    return out;
}

QString toString(MarkdownBlockKind kind)
{
    switch (kind) {
    case MarkdownBlockKind::paragraph:
        return QStringLiteral("paragraph");
    case MarkdownBlockKind::heading:
        return QStringLiteral("heading");
    case MarkdownBlockKind::list:
        return QStringLiteral("list");
    case MarkdownBlockKind::item:
        return QStringLiteral("item");
    case MarkdownBlockKind::quote:
        return QStringLiteral("quote");
    case MarkdownBlockKind::code:
        return QStringLiteral("code");
    case MarkdownBlockKind::table:
        return QStringLiteral("table");
    case MarkdownBlockKind::rule:
        return QStringLiteral("rule");
    case MarkdownBlockKind::html:
        return QStringLiteral("html");
    case MarkdownBlockKind::image:
        return QStringLiteral("image");
    }
    return {};
}

QString MarkdownBlock::plainText() const
{
    switch (kind) {
    case MarkdownBlockKind::code: {
        QString c = code;
        if (c.endsWith(QLatin1Char('\n')))
            c.chop(1);
        return c;
    }
    case MarkdownBlockKind::rule:
        return {};
    case MarkdownBlockKind::table: {
        QStringList lines;
        for (const auto& row : rows) {
            QStringList cells;
            for (const auto& cell : row)
                cells.append(cell.plainText());
            lines.append(cells.join(QLatin1Char('\t')));
        }
        return lines.join(QLatin1Char('\n'));
    }
    case MarkdownBlockKind::list:
    case MarkdownBlockKind::item:
    case MarkdownBlockKind::quote: {
        QStringList parts;
        for (const auto& child : children)
            parts.append(child.plainText());
        return parts.join(kind == MarkdownBlockKind::list ? QStringLiteral("\n") : QStringLiteral("\n\n"));
    }
    default:
        return text.plainText();
    }
}

std::vector<MarkdownBlock> MarkdownDocument::parse(const QString& text)
{
    CmarkRun run;
    cmark_node* document = run.parse(normalisedLineEnds(text).toUtf8());
    std::vector<MarkdownBlock> out;
    BlockBuilder builder;
    for (cmark_node* c = cmark_node_first_child(document); c; c = cmark_node_next(c))
        builder.build(c, 0, out);
    return out;
}

void MarkdownDocument::parseFrom(
    const QString& text, int from, std::vector<MarkdownBlockPtr>& blocks, std::vector<int>& starts)
{
    ++_stats.parses;
    _stats.charactersParsed += text.size() - from;
    _stats.lastParseStart = from;

    CmarkRun run;
    cmark_node* document = run.parse(QStringView(text).mid(from).toUtf8());
    const std::vector<int> lines = lineStarts(text, from);
    BlockBuilder builder;
    for (cmark_node* c = cmark_node_first_child(document); c; c = cmark_node_next(c)) {
        const int line = cmark_node_get_start_line(c);
        int start = line >= 1 && size_t(line) <= lines.size() ? lines[size_t(line - 1)] : from;
        if (!starts.empty())
            start = qMax(start, starts.back());
        std::vector<MarkdownBlock> built;
        builder.build(c, 0, built);
        for (auto& b : built) {
            blocks.push_back(std::make_shared<const MarkdownBlock>(std::move(b)));
            starts.push_back(start);
        }
    }
}

int MarkdownDocument::setText(const QString& rawText)
{
    // Line ends: a text that continues one without carriage returns needs a
    // look at what it adds only.
    const bool rawContinues = _stats.parses > 0 && !_rawHasCr && rawText.size() >= _text.size()
        && QStringView(rawText).startsWith(_text);
    _rawHasCr = rawContinues ? QStringView(rawText).mid(_text.size()).contains(QLatin1Char('\r'))
                             : rawText.contains(QLatin1Char('\r'));
    const QString text = _rawHasCr ? normalisedLineEnds(rawText) : rawText;
    if (text == _text && _stats.parses > 0)
        return int(_blocks.size());
    // Reference definitions: only the lines after the last one looked at.
    const bool textContinues = rawContinues && !_rawHasCr;
    if (textContinues) {
        if (!_hasReference)
            _hasReference = hasReferenceDefinition(QStringView(text).mid(_referenceScanFrom));
    } else {
        _hasReference = hasReferenceDefinition(text);
    }
    _referenceScanFrom = lastLineStart(text);

    std::vector<MarkdownBlockPtr> blocks;
    std::vector<int> starts;
    int firstChanged = 0;

    const bool continues = !_blocks.empty() && !_hasReference
        && (textContinues || (text.size() >= _text.size() && QStringView(text).startsWith(_text)));
    // A long text is parsed a piece at a time, each continuing the one
    // before as streamed text does, so that the parser's tree of only one
    // piece is held at a time.
    if (!continues && !_hasReference && !_inPieces && text.size() > wholeParseLimit) {
        _inPieces = true;
        const std::vector<MarkdownBlockPtr> oldBlocks = _blocks;
        const std::vector<int> oldStarts = _starts;
        qsizetype end = 0;
        while (end < text.size()) {
            end = MarkdownDocument::pieceEnd(text, end + parsePiece);
            setText(end < text.size() ? text.left(end) : text);
        }
        _inPieces = false;
        // The leading blocks whose source did not change stay the same objects.
        size_t i = 0;
        while (i < _blocks.size() && i < oldBlocks.size() && _starts[i] == oldStarts[i]
            && (_blocks[i] == oldBlocks[i] || *_blocks[i] == *oldBlocks[i])) {
            _blocks[i] = oldBlocks[i];
            ++i;
        }
        return int(i);
    }
    if (continues) {
        // One node can give several blocks (a paragraph of images): start at
        // the first block of the last node.
        auto firstOfNode = [this](size_t index) {
            while (index > 0 && _starts[index - 1] == _starts[index])
                --index;
            return index;
        };
        size_t keep = firstOfNode(_blocks.size() - 1);
        // The block before the last one is parsed again too when nothing
        // closed it for good: when the last block began on a line that is
        // still being written ("|" may yet become a table row), or right
        // after it without a blank line.
        const int lastStart = _starts[keep];
        if (keep > 0
            && (!QStringView(_text).mid(lastStart).contains(QLatin1Char('\n'))
                || !blankLineBefore(_text, lastStart)))
            keep = firstOfNode(keep - 1);
        const int from = _starts[keep];
        blocks.assign(_blocks.begin(), _blocks.begin() + qsizetype(keep));
        starts.assign(_starts.begin(), _starts.begin() + qsizetype(keep));
        std::vector<MarkdownBlockPtr> tail;
        std::vector<int> tailStarts;
        parseFrom(text, from, tail, tailStarts);
        firstChanged = int(keep);
        // The old last blocks often come back unchanged (the new text began
        // a block after them): keep the same objects.
        for (size_t i = 0; i < tail.size() && keep + i < _blocks.size(); ++i) {
            if (tailStarts[i] != _starts[keep + i] || *tail[i] != *_blocks[keep + i])
                break;
            tail[i] = _blocks[keep + i];
            ++firstChanged;
        }
        blocks.insert(blocks.end(), tail.begin(), tail.end());
        starts.insert(starts.end(), tailStarts.begin(), tailStarts.end());
    } else {
        parseFrom(text, 0, blocks, starts);
        size_t i = 0;
        while (
            i < blocks.size() && i < _blocks.size() && starts[i] == _starts[i] && *blocks[i] == *_blocks[i]) {
            blocks[i] = _blocks[i];
            ++i;
        }
        firstChanged = int(i);
    }
    _text = text;
    _blocks = std::move(blocks);
    _starts = std::move(starts);
    return firstChanged;
}
