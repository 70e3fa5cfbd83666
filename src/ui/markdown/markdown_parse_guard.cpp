#include "ui/markdown/markdown_parse_guard.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace markdown_parse_guard {

namespace {

// The character and length of a code fence ("```", "~~~" or longer) that the
// line [from, end) opens or closes, after any indent, quote and list item
// markers; 0 when it is none.
struct Fence {
    char mark = 0;
    int length = 0;
};

Fence fenceAt(const QByteArray& text, qsizetype from, qsizetype end)
{
    qsizetype at = from;
    // Indents, quote markers and list item markers ("-", "*", "+", "1." or
    // "1)" and a space) before it.
    for (;;) {
        while (at < end && (text[at] == ' ' || text[at] == '\t' || text[at] == '>'))
            ++at;
        qsizetype marker = at;
        while (marker < end && marker - at < 9 && text[marker] >= '0' && text[marker] <= '9')
            ++marker;
        const bool ordered = marker > at && marker < end && (text[marker] == '.' || text[marker] == ')');
        const bool bullet
            = marker == at && at < end && (text[at] == '-' || text[at] == '*' || text[at] == '+');
        if (!ordered && !bullet)
            break;
        const qsizetype after = ordered ? marker + 1 : at + 1;
        if (after >= end || (text[after] != ' ' && text[after] != '\t'))
            break;
        at = after;
    }
    if (at >= end || (text[at] != '`' && text[at] != '~'))
        return {};
    const char mark = text[at];
    int length = 0;
    while (at < end && text[at] == mark) {
        ++at;
        ++length;
    }
    if (length < 3)
        return {};
    // A backtick fence's info string holds no backtick.
    if (mark == '`') {
        for (qsizetype i = at; i < end; ++i) {
            if (text[i] == '`')
                return {};
        }
    }
    return { mark, length };
}

bool isBlank(const QByteArray& text, qsizetype from, qsizetype end)
{
    for (qsizetype i = from; i < end; ++i) {
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            return false;
    }
    return true;
}

// The runs of backticks of one line by their length, for finding where a
// code span closes without walking the rest of the line for each opener.
class BacktickRuns {
public:
    BacktickRuns(const QByteArray& text, qsizetype from, qsizetype end)
    {
        for (qsizetype i = from; i < end;) {
            if (text[i] != '`') {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < end && text[j] == '`')
                ++j;
            _starts[j - i].push_back(i);
            i = j;
        }
    }

    // The end of the first run of `length` backticks that starts at `from`
    // or later; -1 when there is none.
    qsizetype closingEnd(qsizetype from, qsizetype length) const
    {
        const auto runs = _starts.find(length);
        if (runs == _starts.end())
            return -1;
        const auto at = std::lower_bound(runs->second.begin(), runs->second.end(), from);
        return at == runs->second.end() ? -1 : *at + length;
    }

private:
    std::unordered_map<qsizetype, std::vector<qsizetype>> _starts;
};

// Walks a paragraph's lines, keeping the open brackets as the parser does:
// '[' and "![" open, ']' closes the last one open.
class Rewriter {
public:
    explicit Rewriter(const QByteArray& utf8)
        : _in(utf8)
    { }

    QByteArray run()
    {
        Fence open;
        qsizetype from = 0;
        while (from <= _in.size()) {
            qsizetype end = _in.indexOf('\n', from);
            if (end < 0)
                end = _in.size();
            const Fence fence = fenceAt(_in, from, end);
            if (open.mark) {
                if (fence.mark == open.mark && fence.length >= open.length)
                    open = {};
            } else if (fence.mark) {
                open = fence;
                endParagraph();
            } else if (isBlank(_in, from, end)) {
                endParagraph();
            } else {
                line(from, end);
            }
            if (end >= _in.size())
                break;
            from = end + 1;
        }
        return markdown_parse_guard::withBackslashesAt(_in, _escapes);
    }

private:
    void endParagraph()
    {
        _open.clear();
        _openImages = 0;
    }

    void line(qsizetype from, qsizetype end)
    {
        int pipes = 0;
        bool bang = false; // the character before is an unescaped '!'
        std::optional<BacktickRuns> backticks; // made at the first backtick
        for (qsizetype i = from; i < end; ++i) {
            const char c = _in[i];
            const bool image = bang;
            bang = c == '!';
            if (c == '\\') {
                ++i; // an escaped character opens and closes nothing
            } else if (c == '`') {
                int run = 1;
                while (i + run < end && _in[i + run] == '`')
                    ++run;
                if (!backticks)
                    backticks.emplace(_in, from, end);
                const qsizetype close = backticks->closingEnd(i + run, run);
                // Pipes in a code span still part a table row's cells.
                if (close >= 0) {
                    for (qsizetype j = i + run; j < close; ++j) {
                        if (_in[j] == '|' && ++pipes > maxRowCells)
                            _escapes.push_back(j);
                    }
                    i = close - 1;
                } else {
                    i += run - 1;
                }
            } else if (c == '|') {
                if (++pipes > maxRowCells)
                    _escapes.push_back(i);
            } else if (c == '[') {
                if (image && _openImages >= maxOpenImages) {
                    _escapes.push_back(i);
                } else {
                    _open.push_back(image);
                    _openImages += image ? 1 : 0;
                }
            } else if (c == ']') {
                if (!_open.empty()) {
                    _openImages -= _open.back() ? 1 : 0;
                    _open.pop_back();
                }
            }
        }
    }

    const QByteArray& _in;
    std::vector<qsizetype> _escapes; // where a backslash goes, in order
    std::vector<bool> _open; // the brackets open in the paragraph: an image's or not
    int _openImages = 0;
};

} // namespace

QByteArray withLinearForms(const QByteArray& utf8)
{
    return Rewriter(utf8).run();
}

bool hasLongAddressRun(const QByteArray& utf8)
{
    qsizetype run = 0;
    int ats = 0;
    for (const char c : utf8) {
        const bool address = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '-' || c == '_' || c == '@';
        if (!address) {
            run = 0;
            ats = 0;
            continue;
        }
        ++run;
        ats += c == '@' ? 1 : 0;
        if (run > maxAddressRun && ats > maxAddressRunAts)
            return true;
    }
    return false;
}

} // namespace markdown_parse_guard

QByteArray markdown_parse_guard::withBackslashesAt(const QByteArray& utf8, std::span<const qsizetype> at)
{
    if (at.empty())
        return utf8;
    QByteArray out;
    out.reserve(utf8.size() + qsizetype(at.size()));
    qsizetype copied = 0;
    for (const qsizetype position : at) {
        out.append(utf8.constData() + copied, position - copied);
        out += '\\';
        copied = position;
    }
    out.append(utf8.constData() + copied, utf8.size() - copied);
    return out;
}
