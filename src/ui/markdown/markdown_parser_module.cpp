// The markdown parser module: the only code that links cmark-gfm. It turns
// the text into the renderer's blocks (markdown_block.h), which is all that
// crosses back.
#include "ui/markdown/markdown_document.h"
#include "ui/markdown/markdown_parse_guard.h"
#include "ui/markdown/markdown_parser_api.h"

#include <QByteArray>
#include <QDebug>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <time.h>
#include <vector>

namespace {

// cmark's memory for the parses of one thread. A parse makes and lets go of
// many small pieces (nodes, line buffers, the inline parser's delimiters),
// while the blocks built from its tree, which outlive it, are made in
// between. Taken from the common heap, the pieces of a long document's
// parses left its free lists long and scattered, and every allocation slowed
// with them (a 16 MB text, parsed a piece at a time, took three times as long
// per piece as a 160 KB one). Here a parse takes its pieces one after the
// other from blocks of its thread's own, and lets them all go at once
// when it ends.
class ParseArena {
public:
    // Taken while a parse is under way; the outermost one lets the memory go.
    class Run {
    public:
        Run() { ++state().runs; }
        ~Run()
        {
            State& s = state();
            if (--s.runs == 0)
                s.reset();
        }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
    };

    enum class Outcome { whole, tooLarge, tooSlow };

    // Runs `parse` (which calls only into cmark) with the blocks of this
    // thread's parses kept within `limit` bytes and the thread's processor
    // time within `budgetNs`; anything but `whole` when it was left off for
    // passing one, and what it made is to be dropped unread.
    static Outcome bounded(std::size_t limit, qint64 budgetNs, void (*parse)(void*), void* context)
    {
        State& s = state();
        std::jmp_buf overflow;
        s.overflow = &overflow;
        s.limit = limit;
        s.deadlineNs = threadNs() + budgetNs;
        s.takes = 0;
        s.outcome = Outcome::whole;
        if (setjmp(overflow) != 0)
            return s.outcome;
        parse(context);
        s.overflow = nullptr;
        return Outcome::whole;
    }

    static cmark_mem* allocator()
    {
        static cmark_mem mem { &ParseArena::calloc, &ParseArena::realloc, &ParseArena::free };
        return &mem;
    }

private:
    // Each piece is preceded by its size, and starts at this alignment.
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kHeader = kAlign;
    // Under the C library's threshold for mapping memory of its own: the
    // blocks come from its heap and go back to it, still faulted in, for the
    // next parse (larger ones were mapped and unmapped for each).
    static constexpr std::size_t kBlock = 64 * 1024;

    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    struct State {
        std::vector<Block> blocks;
        char* next = nullptr; // where the next piece goes in the last block
        char* end = nullptr;
        int runs = 0;
        std::size_t held = 0; // bytes of the blocks
        // While a parse is bounded: where it leaves off when its blocks
        // would pass `limit`.
        std::jmp_buf* overflow = nullptr;
        std::size_t limit = 0;
        qint64 deadlineNs = 0; // of the thread's processor time
        unsigned takes = 0; // pieces taken, for looking at the clock now and then
        Outcome outcome = Outcome::whole;

        // Keeps the first block for the next parse, unless it was made for
        // one large piece, and lets the others go.
        void reset()
        {
            if (blocks.empty() || blocks.front().size != kBlock) {
                blocks.clear();
                next = end = nullptr;
                held = 0;
                return;
            }
            blocks.resize(1);
            held = kBlock;
            next = blocks.front().bytes.get();
            end = next + blocks.front().size;
        }
    };

    static State& state()
    {
        thread_local State s;
        return s;
    }

    static std::size_t rounded(std::size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }

    static qint64 threadNs()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    static char* take(std::size_t size)
    {
        State& s = state();
        // The forms where the parser's time grows faster than the text make
        // nodes as they go: every 64th piece is a point to look at the time.
        if (s.overflow && (++s.takes & 63) == 0 && threadNs() > s.deadlineNs)
            leave(s, Outcome::tooSlow);
        const std::size_t need = kHeader + rounded(size);
        if (need < size || std::size_t(s.end - s.next) < need) {
            if (need < size)
                outOfMemory();
            const std::size_t blockSize = std::max(kBlock, need);
            leaveOffPast(s, blockSize);
            Block block;
            block.size = blockSize;
            block.bytes.reset(new (std::nothrow) char[block.size]);
            if (!block.bytes)
                outOfMemory();
            s.next = block.bytes.get();
            s.end = s.next + block.size;
            s.blocks.push_back(std::move(block));
            s.held += blockSize;
        }
        char* piece = s.next + kHeader;
        std::memcpy(s.next, &size, sizeof size);
        s.next += need;
        return piece;
    }

    // Leaves the bounded parse under way when a block of `size` more would
    // pass its limit. Only cmark's C frames lie between here and where it
    // left from, and the parse's memory is all in this arena, which its Run
    // lets go as a whole.
    static void leaveOffPast(State& s, std::size_t size)
    {
        if (s.overflow && s.held + size > s.limit)
            leave(s, Outcome::tooLarge);
    }

    [[noreturn]] static void leave(State& s, Outcome outcome)
    {
        std::jmp_buf* const to = s.overflow;
        s.overflow = nullptr;
        s.outcome = outcome;
        std::longjmp(*to, 1);
    }

    static std::size_t sizeOf(const void* piece)
    {
        std::size_t size = 0;
        std::memcpy(&size, static_cast<const char*>(piece) - kHeader, sizeof size);
        return size;
    }

    // As cmark's own allocator does: a parse cannot go on without memory.
    [[noreturn]] static void outOfMemory()
    {
        std::fputs("[markdown] out of memory while parsing\n", stderr);
        std::abort();
    }

    static void* calloc(std::size_t count, std::size_t size)
    {
        if (size != 0 && count > std::size_t(-1) / size)
            outOfMemory();
        char* piece = take(count * size);
        std::memset(piece, 0, count * size);
        return piece;
    }

    static void* realloc(void* piece, std::size_t size)
    {
        if (!piece)
            return take(size);
        const std::size_t old = sizeOf(piece);
        if (size <= old)
            return piece;
        State& s = state();
        // The last piece taken grows in place while its block has room.
        char* const at = static_cast<char*>(piece);
        if (at + rounded(old) == s.next && rounded(size) >= size
            && std::size_t(s.end - at) >= rounded(size)) {
            s.next = at + rounded(size);
            std::memcpy(at - kHeader, &size, sizeof size);
            return piece;
        }
        char* moved = take(size);
        std::memcpy(moved, piece, old);
        return moved;
    }

    static void free(void*) { }
};

// One parser run with the extensions this renderer shows (bare addresses
// as links only with `autolinks`).
class CmarkRun {
public:
    explicit CmarkRun(bool autolinks)
    {
        static const bool registered = [] {
            cmark_gfm_core_extensions_ensure_registered();
            return true;
        }();
        Q_UNUSED(registered);
        _parser = cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, ParseArena::allocator());
        for (const char* name : { "table", "strikethrough", "autolink", "tasklist" }) {
            if (!autolinks && std::strcmp(name, "autolink") == 0)
                continue;
            if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
                cmark_parser_attach_syntax_extension(_parser, ext);
        }
    }
    ~CmarkRun()
    {
        if (_document)
            cmark_node_free(_document);
        if (_parser)
            cmark_parser_free(_parser);
    }
    CmarkRun(const CmarkRun&) = delete;
    CmarkRun& operator=(const CmarkRun&) = delete;

    // The document's tree; null when building it would take more than
    // `limit` bytes or `budgetNs` of processor time (the parser is then
    // dropped with its memory, unread), and why in `outcome`.
    cmark_node* parse(
        const QByteArray& utf8, std::size_t limit, qint64 budgetNs, ParseArena::Outcome& outcome)
    {
        struct Feed {
            cmark_parser* parser;
            const QByteArray* utf8;
            cmark_node* document;
        } feed { _parser, &utf8, nullptr };
        outcome = ParseArena::bounded(
            limit, budgetNs,
            [](void* context) {
                auto* f = static_cast<Feed*>(context);
                cmark_parser_feed(f->parser, f->utf8->constData(), size_t(f->utf8->size()));
                f->document = cmark_parser_finish(f->parser);
            },
            &feed);
        if (outcome != ParseArena::Outcome::whole) {
            _parser = nullptr;
            return nullptr;
        }
        _document = feed.document;
        return _document;
    }

private:
    // Made first and let go last: the parser and its tree live in its memory.
    ParseArena::Run _arena;
    cmark_parser* _parser = nullptr;
    cmark_node* _document = nullptr;
};

QString fromUtf8(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// The link and image targets one parse hands out. cmark copies a target each
// time it is asked for one, and a reference definition names the same target
// for every use: a long one used many times would be copied for each. Once
// the targets given pass the budget, later links show as text alone.
class LinkTargets {
public:
    explicit LinkTargets(qint64 budget)
        : _left(budget)
    { }

    // The target of a link or image node; empty past the budget.
    QString of(cmark_node* node)
    {
        if (_left <= 0)
            return {};
        const char* url = cmark_node_get_url(node);
        const qint64 bytes = url ? qint64(std::strlen(url)) : 0;
        _left -= bytes;
        return _left >= 0 ? fromUtf8(url) : QString();
    }

private:
    qint64 _left;
};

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
void collectInlines(cmark_node* parent, MarkdownInline& out, LinkTargets& targets)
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
                appendText(out, QString(MarkdownInline::hardBreak));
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
                span.href = targets.of(node);
                span.style = span.href.isEmpty() ? 0 : MarkdownSpan::link;
                break;
            case CMARK_NODE_IMAGE: {
                // An image among text shows its alt text as a link to the picture.
                if (span.length == 0) {
                    appendText(out, QStringLiteral("image"));
                    span.length = int(out.text.size()) - o.start;
                }
                span.href = targets.of(node);
                span.style
                    = span.href.isEmpty() ? MarkdownSpan::italic : MarkdownSpan::link | MarkdownSpan::italic;
                break;
            }
            default:
                span.style = MarkdownSpan::strike;
                break;
            }
            if (span.length > 0 && span.style != 0)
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
    explicit BlockBuilder(LinkTargets& targets)
        : _targets(targets)
    { }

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
                    image.imageSource = _targets.of(c);
                    collectInlines(c, image.text, _targets);
                    image.text.spans.clear();
                    out.push_back(std::move(image));
                }
                return;
            }
            b.kind = MarkdownBlockKind::paragraph;
            collectInlines(node, b.text, _targets);
            break;
        case CMARK_NODE_HEADING:
            b.kind = MarkdownBlockKind::heading;
            b.level = qBound(1, cmark_node_get_heading_level(node), 6);
            collectInlines(node, b.text, _targets);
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
                collectInlines(cell, text, _targets);
                cells.append(std::move(text));
            }
            while (cells.size() < shownColumns)
                cells.append(MarkdownInline {});
            b.rows.append(std::move(cells));
        }
        b.totalRows = bodyRows;
    }

    LinkTargets& _targets;
};

qint64 linkTargetBudget(qsizetype inputBytes)
{
    return std::max<qint64>(MarkdownDocument::minLinkTargetBudget,
        MarkdownDocument::linkTargetBudgetPerByte * qint64(inputBytes));
}

// Where the line at `from` ends (its '\n', or the end).
qsizetype lineEnd(const QByteArray& text, qsizetype from)
{
    const qsizetype end = text.indexOf('\n', from);
    return end < 0 ? text.size() : end;
}

// Where a link reference definition's label opens on the line [from, end)
// ("[label]:" after at most three spaces); -1 when the line is none.
qsizetype definitionAt(const QByteArray& text, qsizetype from, qsizetype end)
{
    qsizetype at = from;
    while (at < end && at - from < 3 && text[at] == ' ')
        ++at;
    if (at >= end || text[at] != '[')
        return -1;
    const qsizetype close = text.indexOf(']', at + 1);
    if (close < 0 || close == at + 1 || close + 1 >= end || text[close + 1] != ':')
        return -1;
    return at;
}

bool isBlankLine(const QByteArray& text, qsizetype from, qsizetype end)
{
    return std::all_of(text.begin() + from, text.begin() + end, [](char c) { return c == ' ' || c == '\t'; });
}

// `utf8` with the reference definitions whose uses could pass the link
// target budget made plain text (a backslash before their '['). cmark copies
// a definition's target and title into every use as it parses, so a long
// target used many times would take gigabytes before any budget is looked
// at. A definition reaches to a blank line or the next definition, and any
// ']' may end a use: one whose reach times the uses passes the budget is not
// kept, so that those kept stay within it together.
QByteArray withAffordableDefinitions(const QByteArray& utf8)
{
    const qint64 uses = utf8.count(']');
    if (uses == 0)
        return utf8;
    const qint64 budget = linkTargetBudget(utf8.size());
    QList<qsizetype> costly;
    qsizetype from = 0;
    while (from < utf8.size()) {
        const qsizetype end = lineEnd(utf8, from);
        const qsizetype label = definitionAt(utf8, from, end);
        if (label < 0) {
            from = end + 1;
            continue;
        }
        qsizetype reach = end;
        qsizetype next = end + 1;
        while (next < utf8.size()) {
            const qsizetype nextEnd = lineEnd(utf8, next);
            if (isBlankLine(utf8, next, nextEnd) || definitionAt(utf8, next, nextEnd) >= 0)
                break;
            reach = nextEnd;
            next = nextEnd + 1;
        }
        if (qint64(reach - label) * uses > budget)
            costly << label;
        from = next;
    }
    return markdown_parse_guard::withBackslashesAt(utf8, costly);
}

// The most a parse's tree may take for a text of `inputBytes`.
std::size_t parseMemoryLimit(qsizetype inputBytes)
{
    return std::size_t(std::max<qint64>(
        MarkdownDocument::minParseMemory, MarkdownDocument::parseMemoryPerByte * qint64(inputBytes)));
}

std::atomic<qint64> minParseTimeNs = markdown_parse_guard::minParseTimeMs * 1000000;
std::atomic<qint64> parseTimeNsPerByte = markdown_parse_guard::parseTimeNsPerByte;

void setTimeBudget(qint64 minNs, qint64 nsPerByte)
{
    minParseTimeNs = minNs;
    parseTimeNsPerByte = nsPerByte;
}

// The most processor time a parse may take for a text of `inputBytes`.
qint64 parseTimeBudgetNs(qsizetype inputBytes)
{
    return std::max<qint64>(minParseTimeNs, parseTimeNsPerByte * qint64(inputBytes));
}

// The text as it stands, a paragraph for each run of lines between blank
// lines: what is shown of a text whose tree would take too much memory or
// time.
std::vector<markdown_parser::TopLevelBlock> plainTopLevel(const QByteArray& utf8)
{
    std::vector<markdown_parser::TopLevelBlock> out;
    qsizetype from = 0;
    int line = 1;
    markdown_parser::TopLevelBlock* open = nullptr;
    while (from < utf8.size()) {
        const qsizetype end = lineEnd(utf8, from);
        if (isBlankLine(utf8, from, end)) {
            open = nullptr;
        } else {
            if (!open) {
                out.push_back({ line, {} });
                open = &out.back();
                MarkdownBlock b;
                b.kind = MarkdownBlockKind::paragraph;
                open->blocks.push_back(std::move(b));
            } else {
                appendText(open->blocks.back().text, QStringLiteral("\n"));
            }
            appendText(
                open->blocks.back().text, QString::fromUtf8(utf8.constData() + from, end - from).trimmed());
        }
        from = end + 1;
        ++line;
    }
    return out;
}

std::vector<markdown_parser::TopLevelBlock> parseTopLevel(const QByteArray& utf8, bool* leftOff)
{
    if (leftOff)
        *leftOff = false;
    CmarkRun run(!markdown_parse_guard::hasLongAddressRun(utf8));
    const QByteArray parsed = markdown_parse_guard::withLinearForms(withAffordableDefinitions(utf8));
    ParseArena::Outcome outcome = ParseArena::Outcome::whole;
    cmark_node* document
        = run.parse(parsed, parseMemoryLimit(utf8.size()), parseTimeBudgetNs(utf8.size()), outcome);
    if (!document) {
        if (outcome == ParseArena::Outcome::tooSlow) {
            static std::atomic<bool> logged = false;
            if (!logged.exchange(true)) {
                qWarning().noquote() << QStringLiteral("[Markdown] A text took too long to parse as markdown "
                                                       "and is shown as plain text (%1 bytes)")
                                            .arg(utf8.size());
            }
        }
        if (leftOff)
            *leftOff = true;
        return plainTopLevel(utf8);
    }
    std::vector<markdown_parser::TopLevelBlock> out;
    LinkTargets targets(linkTargetBudget(utf8.size()));
    BlockBuilder builder(targets);
    for (cmark_node* c = cmark_node_first_child(document); c; c = cmark_node_next(c)) {
        markdown_parser::TopLevelBlock top;
        top.startLine = cmark_node_get_start_line(c);
        builder.build(c, 0, top.blocks);
        out.push_back(std::move(top));
    }
    return out;
}

} // namespace

extern "C" Q_DECL_EXPORT const markdown_parser::Api* vesk_markdown_parser_api()
{
    static const markdown_parser::Api api { &parseTopLevel, &plainTopLevel, &setTimeBudget };
    return &api;
}
