#include "ui/markdown/markdown_document.h"

#include "ui/markdown/markdown_parser_api.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// Offsets of the starts of lines 1..n of `text` from `from` (index 0 is line 1).
std::vector<int> lineStarts(QStringView text, int from)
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
bool blankLineBefore(QStringView text, int lineStart)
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
    // A definition's label ends in "]:"; most texts hold none, and a long
    // line streamed is looked at again at every step.
    if (!text.contains(QLatin1String("]:")))
        return false;
    // One per thread: documents are parsed on workers too.
    static thread_local const QRegularExpression definition(
        QStringLiteral("(?:^|\\n) {0,3}\\[[^\\]\\n]+\\]:"));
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
    out.replace(MarkdownInline::hardBreak, QLatin1Char('\n'));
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
    std::vector<MarkdownBlock> out;
    for (auto& top : markdown_parser::parse(normalisedLineEnds(text).toUtf8())) {
        for (auto& b : top.blocks)
            out.push_back(std::move(b));
    }
    return out;
}

void MarkdownDocument::parseFrom(
    QStringView text, int from, std::vector<MarkdownBlockPtr>& blocks, std::vector<int>& starts)
{
    ++_stats.parses;
    _stats.charactersParsed += text.size() - from;
    _stats.lastParseStart = from;

    const QByteArray utf8 = text.mid(from).toUtf8();
    // A tail from where a parse was left off would be left off again, and
    // take as long each time.
    bool leftOff = from == _plainFrom;
    std::vector<markdown_parser::TopLevelBlock> parsed
        = leftOff ? markdown_parser::plain(utf8) : markdown_parser::parse(utf8, &leftOff);
    if (leftOff && _plainFrom == from)
        ++_stats.plainTails;
    if (leftOff)
        _plainFrom = from;
    placeBlocks(text, from, parsed, blocks, starts);
}

void MarkdownDocument::placeBlocks(QStringView text, int from,
    std::vector<markdown_parser::TopLevelBlock>& parsed, std::vector<MarkdownBlockPtr>& blocks,
    std::vector<int>& starts)
{
    const std::vector<int> lines = lineStarts(text, from);
    for (auto& top : parsed) {
        const int line = top.startLine;
        int start = line >= 1 && size_t(line) <= lines.size() ? lines[size_t(line - 1)] : from;
        if (!starts.empty())
            start = qMax(start, starts.back());
        for (auto& b : top.blocks) {
            blocks.push_back(std::make_shared<const MarkdownBlock>(std::move(b)));
            starts.push_back(start);
        }
    }
}

size_t MarkdownDocument::reparseFrom(QStringView before, const std::vector<int>& starts)
{
    // One node can give several blocks (a paragraph of images): start at
    // the first block of the last node.
    auto firstOfNode = [&starts](size_t index) {
        while (index > 0 && starts[index - 1] == starts[index])
            --index;
        return index;
    };
    size_t keep = firstOfNode(starts.size() - 1);
    // The block before the last one is parsed again too when nothing
    // closed it for good: when the last block began on a line that is
    // still being written ("|" may yet become a table row), or right
    // after it without a blank line.
    const int lastStart = starts[keep];
    if (keep > 0
        && (!before.mid(lastStart).contains(QLatin1Char('\n')) || !blankLineBefore(before, lastStart)))
        keep = firstOfNode(keep - 1);
    return keep;
}

int MarkdownDocument::continueBlocks(
    QStringView before, QStringView text, std::vector<MarkdownBlockPtr>& blocks, std::vector<int>& starts)
{
    const size_t keep = reparseFrom(before, starts);
    std::vector<MarkdownBlockPtr> tail;
    std::vector<int> tailStarts;
    parseFrom(text, starts[keep], tail, tailStarts);
    size_t firstChanged = keep;
    // The old last blocks often come back unchanged (the new text began
    // a block after them): keep the same objects.
    for (size_t i = 0; i < tail.size() && keep + i < blocks.size(); ++i) {
        if (tailStarts[i] != starts[keep + i] || *tail[i] != *blocks[keep + i])
            break;
        tail[i] = blocks[keep + i];
        ++firstChanged;
    }
    // The blocks before `keep` stay where they are: a step costs what it
    // parsed, not the length of the whole text. Room first (growing as
    // push_back() would), so that nothing below can fail halfway.
    const size_t needed = keep + tail.size();
    if (blocks.capacity() < needed)
        blocks.reserve(std::max(needed, 2 * blocks.capacity()));
    if (starts.capacity() < needed)
        starts.reserve(std::max(needed, 2 * starts.capacity()));
    blocks.erase(blocks.begin() + qsizetype(keep), blocks.end());
    starts.erase(starts.begin() + qsizetype(keep), starts.end());
    blocks.insert(blocks.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    starts.insert(starts.end(), tailStarts.begin(), tailStarts.end());
    return int(firstChanged);
}

qsizetype MarkdownDocument::parseLength(const QString& text) const
{
    if (_stats.parses > 0 && !_plainOnly && text == _text)
        return 0;
    if (_plainOnly || _blocks.empty() || _hasReference || _rawHasCr || text.size() < _text.size()
        || !QStringView(text).startsWith(_text))
        return text.size();
    const QStringView added = QStringView(text).mid(_referenceScanFrom);
    if (added.contains(QLatin1Char('\r')) || hasReferenceDefinition(added))
        return text.size();
    const int from = _starts[reparseFrom(_text, _starts)];
    return from == _plainFrom ? 0 : text.size() - from;
}

void MarkdownDocument::setPlainText(const QString& rawText)
{
    const QString text = normalisedLineEnds(rawText);
    std::vector<markdown_parser::TopLevelBlock> plain = markdown_parser::plain(text.toUtf8());
    std::vector<MarkdownBlockPtr> blocks;
    std::vector<int> starts;
    placeBlocks(text, 0, plain, blocks, starts);
    _text = text;
    _rawHasCr = rawText.contains(QLatin1Char('\r'));
    _hasReference = false;
    _referenceScanFrom = 0;
    _plainFrom = -1;
    _plainOnly = true;
    _blocks = std::move(blocks);
    _starts = std::move(starts);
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
    if (text == _text && _stats.parses > 0 && !_plainOnly)
        return int(_blocks.size());
    const bool wasPlain = std::exchange(_plainOnly, false);
    // Reference definitions: only the lines after the last one looked at.
    const bool textContinues = rawContinues && !_rawHasCr;
    if (textContinues) {
        if (!_hasReference)
            _hasReference = hasReferenceDefinition(QStringView(text).mid(_referenceScanFrom));
    } else {
        _hasReference = hasReferenceDefinition(text);
    }
    _referenceScanFrom = lastLineStart(text);

    const bool continues = !_blocks.empty() && !_hasReference && !wasPlain
        && (textContinues || (text.size() >= _text.size() && QStringView(text).startsWith(_text)));
    if (continues) {
        const int firstChanged = continueBlocks(_text, text, _blocks, _starts);
        _text = text;
        return firstChanged;
    }
    _plainFrom = -1;
    std::vector<MarkdownBlockPtr> blocks;
    std::vector<int> starts;
    if (!_hasReference && text.size() > wholeParseLimit) {
        // A long text is parsed a piece at a time, each continuing the one
        // before as streamed text does, so that the parser's tree of only
        // one piece is held at a time.
        QStringView done;
        qsizetype end = 0;
        while (end < text.size()) {
            end = MarkdownDocument::pieceEnd(text, end + parsePiece);
            const QStringView piece = QStringView(text).left(end);
            if (blocks.empty())
                parseFrom(piece, 0, blocks, starts);
            else
                continueBlocks(done, piece, blocks, starts);
            done = piece;
        }
    } else {
        parseFrom(text, 0, blocks, starts);
    }
    // The leading blocks whose source did not change stay the same objects.
    size_t kept = 0;
    while (kept < blocks.size() && kept < _blocks.size() && starts[kept] == _starts[kept]
        && *blocks[kept] == *_blocks[kept]) {
        blocks[kept] = _blocks[kept];
        ++kept;
    }
    _text = text;
    _blocks = std::move(blocks);
    _starts = std::move(starts);
    return int(kept);
}
