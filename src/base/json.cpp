#include "base/json.h"
#include "base/json_object_builder.h"
#include "base/json_text_writer.h"

#include "base/lenient_json.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json {

const Json& emptyObject()
{
    static const Json empty = Json::object();
    return empty;
}

ParseError::ParseError(Kind kind, const std::string& text)
    : std::runtime_error(text)
    , _kind(kind)
{ }

bool exceedsDepth(const char* begin, const char* end, int limit)
{
    // Nesting deeper than `limit` takes more than `limit` opening brackets:
    // a text with fewer (most are) is answered without following strings.
    if (end - begin <= limit)
        return false;
    if (limit >= 0) {
        std::ptrdiff_t opening = 0;
        for (const char* p = begin; p < end; ++p)
            opening += (*p == '{') | (*p == '[');
        if (opening <= limit)
            return false;
    }
    int depth = 0;
    bool inString = false;
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\')
                ++p;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

namespace {

// The library's reader takes a NUL byte for the end of the text and ignores
// what follows it. No JSON text holds one (a string escapes it as \u0000):
// parse() and parseOrThrow() refuse a text that does as malformed, so bytes
// after a NUL are trailing bytes like any others.
bool holdsNul(const char* begin, const char* end)
{
    return begin != end && std::memchr(begin, 0, size_t(end - begin)) != nullptr;
}

} // namespace

namespace {

// Builds the value of a text from the library's reader events. The library's
// own builder adds each key of an object by looking up every earlier one
// (its ordered object has no index), which takes time growing with the
// square of the keys; here an object's keys are gathered aside and it is made
// once when it closes, so a text reads in time linear in its size.
class ValueBuilder final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t value, const string_t&) override { return put(value); }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t&) override { return false; } // JSON text has none
    bool start_object(std::size_t) override
    {
        open(true);
        return true;
    }
    bool key(string_t& key) override
    {
        Open& top = _open[_depth - 1];
        top.value = &top.keys.at(std::move(key));
        return true;
    }
    bool end_object() override
    {
        Json object = _open[_depth - 1].keys.take();
        --_depth;
        return put(std::move(object));
    }
    bool start_array(std::size_t) override
    {
        open(false);
        return true;
    }
    bool end_array() override
    {
        Json array = std::move(_open[_depth - 1].array);
        --_depth;
        return put(std::move(array));
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& error) override
    {
        _error = error.what();
        return false;
    }

    Json& root() { return _root; }
    const std::string& error() const { return _error; }

private:
    // An object or array not closed yet. Kept for the next one opened at its
    // depth, with the room it took.
    struct Open {
        bool object = false;
        ObjectBuilder keys; // an object's
        Json* value = nullptr; // an object's: where its latest key's value goes
        Json array; // an array's
    };

    void open(bool object)
    {
        if (_depth == _open.size())
            _open.emplace_back();
        Open& next = _open[_depth++];
        next.object = object;
        next.value = nullptr;
        if (!object)
            next.array = Json::array();
    }

    template<typename Value> bool put(Value&& value)
    {
        if (_depth == 0) {
            _root = Json(std::forward<Value>(value));
            return true;
        }
        Open& top = _open[_depth - 1];
        if (top.object)
            *top.value = Json(std::forward<Value>(value));
        else
            top.array.get_ref<Json::array_t&>().emplace_back(std::forward<Value>(value));
        return true;
    }

    std::vector<Open> _open;
    std::size_t _depth = 0;
    Json _root;
    std::string _error;
};

// Reads a text already checked for NUL bytes and depth into `builder`; false,
// with the reader's message in the builder, for a malformed text.
bool readValue(const char* begin, const char* end, ValueBuilder& builder)
{
    try {
        return Json::sax_parse(begin, end, &builder);
    } catch (const Json::exception& e) {
        builder.parse_error(0, {}, e);
        return false;
    }
}

} // namespace

Json parseOrThrow(const char* begin, const char* end)
{
    if (holdsNul(begin, end))
        throw ParseError(ParseError::Kind::malformed, "a NUL byte in the JSON text");
    if (exceedsDepth(begin, end))
        throw ParseError(
            ParseError::Kind::tooDeep, "JSON nested deeper than " + std::to_string(maxDepth) + " levels");
    ValueBuilder builder;
    if (!readValue(begin, end, builder))
        throw ParseError(ParseError::Kind::malformed, builder.error());
    return std::move(builder.root());
}

Json parseOrThrow(const QByteArray& bytes)
{
    return parseOrThrow(bytes.constData(), bytes.constData() + bytes.size());
}

std::optional<Json> parse(const QByteArray& bytes)
{
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (holdsNul(begin, end) || exceedsDepth(begin, end))
        return std::nullopt;
    ValueBuilder builder;
    if (!readValue(begin, end, builder))
        return std::nullopt;
    return std::move(builder.root());
}

std::optional<Json> parse(const QString& text)
{
    return parse(text.toUtf8());
}

namespace {

// One object or array of the text being looked at.
struct OpenContainer {
    bool object = false;
    bool expectKey = false; // an object between its '{' or ',' and the next key
    std::string_view key = {}; // an object's latest key, as written
    std::uint32_t onPaths = 0; // the paths (bits) this container lies on
    int depth = 0; // 1 for the outer one
    int target = -1; // an array at the end of this path
    qsizetype firstElement = -1;
    std::vector<qsizetype> commas = {}; // a target's, between its elements
};

// The end of the string whose opening quote is at `p`: just after its
// closing quote, or null when it does not close.
const char* skipString(const char* p, const char* end)
{
    for (++p; p < end; ++p) {
        const char* q = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
        if (!q)
            return nullptr;
        // The quote closes the string unless an odd number of backslashes
        // stands before it.
        const char* b = q;
        while (b > p && b[-1] == '\\')
            --b;
        if ((q - b) % 2 == 0)
            return q + 1;
        p = q;
    }
    return nullptr;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

std::optional<ArrayTails> takeOlderElements(
    const QByteArray& text, const std::vector<std::vector<std::string_view>>& paths, qsizetype keep)
{
    if (paths.empty() || paths.size() > 32 || keep < 0)
        return std::nullopt;
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    std::vector<OpenContainer> stack;
    std::vector<std::optional<ArrayTails::Older>> older(paths.size());
    std::vector<bool> seen(paths.size(), false);
    const std::uint32_t allPaths = paths.size() == 32 ? ~0u : (1u << paths.size()) - 1;
    bool split = false;
    bool rootSeen = false;

    // A value starts at `p`: an element of the array on top, or the value of
    // the object's latest key.
    const auto valueStarts = [&](const char* p) {
        if (stack.empty())
            return;
        OpenContainer& top = stack.back();
        if (!top.object && top.target >= 0 && top.firstElement < 0)
            top.firstElement = p - begin;
    };
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (isBlank(c))
            continue;
        OpenContainer* top = stack.empty() ? nullptr : &stack.back();
        if (top && top->object && top->expectKey) {
            if (c == '}') {
                // An empty object (or a trailing comma, which parse() refuses).
            } else if (c != '"') {
                return std::nullopt;
            } else {
                const char* close = skipString(p, end);
                if (!close)
                    return std::nullopt;
                top->key = std::string_view(p + 1, size_t(close - p - 2));
                top->expectKey = false;
                p = close - 1;
                continue;
            }
        }
        switch (c) {
        case '{':
        case '[': {
            if (!top && rootSeen)
                return std::nullopt;
            rootSeen = true;
            valueStarts(p);
            OpenContainer next;
            next.object = c == '{';
            next.expectKey = next.object;
            next.depth = top ? top->depth + 1 : 1;
            if (next.depth > maxDepth)
                return std::nullopt;
            if (!top) {
                next.onPaths = allPaths;
            } else if (top->object) {
                for (size_t i = 0; i < paths.size(); ++i) {
                    const size_t level = size_t(top->depth - 1);
                    if (!(top->onPaths & (1u << i)) || level >= paths[i].size()
                        || paths[i][level] != top->key)
                        continue;
                    if (level + 1 < paths[i].size()) {
                        next.onPaths |= 1u << i;
                    } else if (seen[i]) {
                        return std::nullopt; // the key twice: which one counts is the parser's
                    } else {
                        seen[i] = true;
                        if (!next.object)
                            next.target = int(i);
                    }
                }
            }
            stack.push_back(std::move(next));
            break;
        }
        case '}':
        case ']': {
            if (!top || top->object != (c == '}'))
                return std::nullopt;
            if (top->target >= 0 && top->firstElement >= 0) {
                const qsizetype count = qsizetype(top->commas.size()) + 1;
                if (count > keep) {
                    const qsizetype olderCount = count - keep;
                    ArrayTails::Older o;
                    o.begin = top->firstElement;
                    o.end = olderCount < count ? top->commas[size_t(olderCount - 1)] : p - begin;
                    o.count = olderCount;
                    older[size_t(top->target)] = o;
                    split = true;
                }
            }
            stack.pop_back();
            break;
        }
        case ',':
            if (!top)
                return std::nullopt;
            if (top->object)
                top->expectKey = true;
            else if (top->target >= 0)
                top->commas.push_back(p - begin);
            break;
        case ':':
            if (!top || !top->object)
                return std::nullopt;
            break;
        case '"': {
            if (!top && rootSeen)
                return std::nullopt;
            rootSeen = true;
            valueStarts(p);
            const char* close = skipString(p, end);
            if (!close)
                return std::nullopt;
            p = close - 1;
            break;
        }
        default: {
            // A number, true, false or null: up to the next delimiter.
            if (!top && rootSeen)
                return std::nullopt;
            rootSeen = true;
            valueStarts(p);
            while (p + 1 < end && !isBlank(p[1]) && p[1] != ',' && p[1] != ']' && p[1] != '}')
                ++p;
            break;
        }
        }
    }
    if (!stack.empty() || !split)
        return std::nullopt;

    // The text again, with each older run left out (the runs do not overlap:
    // no path lies inside another's array).
    std::vector<std::pair<qsizetype, qsizetype>> cuts;
    for (const auto& o : older) {
        if (!o)
            continue;
        // The comma after the last older element goes with it; with no
        // element kept the run ends at the closing bracket.
        const bool keptAny = o->end < text.size() && begin[o->end] == ',';
        cuts.push_back({ o->begin, keptAny ? o->end + 1 : o->end });
    }
    std::sort(cuts.begin(), cuts.end());
    ArrayTails out;
    qsizetype taken = 0;
    for (const auto& cut : cuts)
        taken += cut.second - cut.first;
    out.text.reserve(text.size() - taken);
    qsizetype from = 0;
    for (const auto& cut : cuts) {
        out.text.append(begin + from, cut.first - from);
        from = cut.second;
    }
    out.text.append(begin + from, text.size() - from);
    out.older = std::move(older);
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at `p` (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0.
int utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = p[0];
    const auto continuation = [&](int i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return p + i < end && p[i] >= low && p[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// How many bytes a chunk of plain text takes at a time.
#if defined(__SSE2__)
constexpr int kChunk = 16;
#else
constexpr int kChunk = 8;
#endif

#if !defined(__SSE2__)
// The bytes of `w` that need a look of their own (a control character, a
// quote, a backslash, a byte of a multi-byte sequence), as the high bit of
// each: zero when none does. (x - 0x01..) & ~x & 0x80.. marks the zero bytes
// of x, and (x - n*0x01..) & ~x & 0x80.. those below n; a byte above one so
// marked can be marked too, never one below it.
std::uint64_t specialBytes(std::uint64_t w)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const std::uint64_t quote = w ^ (ones * '"');
    const std::uint64_t backslash = w ^ (ones * '\\');
    return (w | ((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash))
        & highs;
}
#endif

// Copies the kChunk bytes at `from` to `to` and returns how many of them,
// from the first, are plain text (kChunk when all are): bytes to copy as
// they are, before the first one that needs a look of its own.
int copyPlainChunk(const unsigned char* from, char* to)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    // Compared as signed bytes, those of multi-byte sequences (0x80 and
    // up) are below 0x20 too.
    const __m128i special = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    const int mask = _mm_movemask_epi8(special);
    return mask == 0 ? kChunk : std::countr_zero(unsigned(mask));
#else
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    std::memcpy(to, &word, sizeof word);
    const std::uint64_t special = specialBytes(word);
    if (special == 0)
        return kChunk;
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(special) / 8;
    else
        return std::countl_zero(special) / 8;
#endif
}

} // namespace

namespace detail {

// The JSON text being written into a QByteArray: room is made before each
// piece (the array grows by doubling and is never filled with zeros first),
// so the pieces go in with plain stores.
class Writer {
public:
    Writer() { grow(256); }
    // The text written; room left over beyond about half of it is given
    // back.
    QByteArray take()
    {
        _out.resize(_size);
        if (_out.capacity() - _size > _size / 2 + 1024)
            _out.squeeze();
        QByteArray text = std::move(_out);
        _out = QByteArray();
        _base = nullptr;
        _size = 0;
        return text;
    }
    // Where the next `n` bytes go, once there is room for them; advance()
    // past what was written.
    char* room(qsizetype n)
    {
        if (_out.size() - _size < n)
            grow(n);
        return _base + _size;
    }
    void advance(const char* end) { _size = end - _base; }
    // The room left after `at`, a place inside the room made last.
    qsizetype roomAfter(const char* at) const { return _out.size() - (at - _base); }
    qsizetype size() const { return _size; }
    void truncate(qsizetype size) { _size = size; }
    void append(const char* bytes, qsizetype n)
    {
        std::memcpy(room(n), bytes, size_t(n));
        _size += n;
    }
    void append(char c) { append(&c, 1); }
    void append(const std::string& text) { append(text.data(), qsizetype(text.size())); }

private:
    void grow(qsizetype n)
    {
        _out.resize(std::max(_out.size() * 2, _size + n));
        _base = _out.data();
    }

    QByteArray _out;
    char* _base = nullptr;
    qsizetype _size = 0;
};

} // namespace detail

namespace {

using detail::Writer;

// Writes the escape of the control character, quote or backslash `c` as
// the JSON library writes it (short escapes for the five it knows, \u00xx
// for other control characters) and returns the end: at most six bytes.
char* writeEscape(char* o, unsigned char c)
{
    *o++ = '\\';
    switch (c) {
    case '"':
        *o++ = '"';
        break;
    case '\\':
        *o++ = '\\';
        break;
    case '\b':
        *o++ = 'b';
        break;
    case '\t':
        *o++ = 't';
        break;
    case '\n':
        *o++ = 'n';
        break;
    case '\f':
        *o++ = 'f';
        break;
    case '\r':
        *o++ = 'r';
        break;
    default: {
        static const char hex[] = "0123456789abcdef";
        *o++ = 'u';
        *o++ = '0';
        *o++ = '0';
        *o++ = hex[c >> 4];
        *o++ = hex[c & 0xF];
    }
    }
    return o;
}

// Appends `text` quoted and escaped exactly as the JSON library writes it
// (short escapes for the five it knows, \u00xx for other control
// characters, UTF-8 kept as it is). Text that is not well-formed UTF-8 goes
// to the library, which puts U+FFFD in place of the bad bytes.
void appendString(Writer& out, const char* text, qsizetype length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = p + length;
    const qsizetype start = out.size();
    // Room for the text, its quotes, a chunk past its end and an eighth
    // more for escapes (a short escape adds one byte, \u00xx five); when the
    // escapes take more, the one that finds too little room makes it.
    char* o = out.room(length + length / 8 + 2 + kChunk);
    *o++ = '"';
    while (p < end) {
        // Plain text a chunk at a time, stored whole and kept up to the
        // first byte to look at.
        if (end - p >= kChunk) {
            const int plain = copyPlainChunk(p, o);
            p += plain;
            o += plain;
            if (plain == kChunk)
                continue;
        }
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *o++ = char(c);
            ++p;
            continue;
        }
        if (c >= 0x80) {
            const int sequence = utf8SequenceLength(p, end);
            if (sequence == 0) {
                out.truncate(start);
                out.append(Json(std::string(text, std::size_t(length)))
                               .dump(-1, ' ', false, Json::error_handler_t::replace));
                return;
            }
            for (int i = 0; i < sequence; ++i)
                *o++ = char(p[i]);
            p += sequence;
            continue;
        }
        if (out.roomAfter(o) < qsizetype(end - p) + 6 + 1 + kChunk) {
            out.advance(o);
            o = out.room(qsizetype(end - p) + 6 + 1 + kChunk + length / 8);
        }
        o = writeEscape(o, c);
        ++p;
    }
    *o++ = '"';
    out.advance(o);
}

// Appends `text` quoted and escaped as appendString() does its UTF-8 form
// (toStd()), converting each unit as it goes instead of converting the text
// first. False, with nothing appended, when the text is not valid UTF-16:
// only Qt's converter gives its replacements.
bool appendUtf16String(Writer& out, const QString& text)
{
    const auto* p = reinterpret_cast<const char16_t*>(text.constData());
    const auto* const end = p + text.size();
    const qsizetype start = out.size();
    const qsizetype length = text.size();
    // As in appendString(): a byte a unit, the quotes, a step past the end
    // and an eighth more; a unit of more bytes or an escape that finds too
    // little room makes it.
    constexpr int kUnits = 16;
    char* o = out.room(length + length / 8 + 2 + kUnits);
    *o++ = '"';
    while (p < end) {
#if defined(__SSE2__)
        // Sixteen units at a time: packed to bytes (a unit above 0xFF
        // becomes 0xFF or 0), stored whole and kept up to the first that
        // needs a look.
        if (end - p >= kUnits) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
            const __m128i bytes = _mm_packus_epi16(low, high);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
            // A unit of 0x80 and up packs to a byte that is, compared as
            // signed, below 0x20 too.
            const __m128i special = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                _mm_or_si128(
                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
            const int mask = _mm_movemask_epi8(special);
            const int plain = mask == 0 ? kUnits : std::countr_zero(unsigned(mask));
            p += plain;
            o += plain;
            if (plain == kUnits)
                continue;
        }
#endif
        const char16_t c = *p;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *o++ = char(c);
            ++p;
            continue;
        }
        // Room for the rest a byte a unit after this one's six at most.
        if (out.roomAfter(o) < qsizetype(end - p) + 6 + 1 + kUnits) {
            out.advance(o);
            o = out.room(qsizetype(end - p) + 6 + 1 + kUnits + length / 8);
        }
        if (c < 0x80) {
            o = writeEscape(o, static_cast<unsigned char>(c));
            ++p;
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
            ++p;
        } else if ((c & 0xF800) != 0xD800) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
            ++p;
        } else {
            if (c >= 0xDC00 || end - p < 2 || (p[1] & 0xFC00) != 0xDC00) {
                out.truncate(start);
                return false;
            }
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
            *o++ = char(0xF0 | (u >> 18));
            *o++ = char(0x80 | ((u >> 12) & 0x3F));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
            *o++ = char(0x80 | (u & 0x3F));
            p += 2;
        }
    }
    *o++ = '"';
    out.advance(o);
    return true;
}

void appendValue(Writer& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out.append('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            appendString(out, it.key().data(), qsizetype(it.key().size()));
            out.append(':');
            appendValue(out, it.value());
        }
        out.append('}');
        return;
    }
    case Json::value_t::array: {
        out.append('[');
        bool first = true;
        for (const Json& item : value) {
            if (!first)
                out.append(',');
            first = false;
            appendValue(out, item);
        }
        out.append(']');
        return;
    }
    case Json::value_t::string: {
        const std::string& text = value.get_ref<const std::string&>();
        appendString(out, text.data(), qsizetype(text.size()));
        return;
    }
    case Json::value_t::number_integer:
        out.append(std::to_string(value.get<std::int64_t>()));
        return;
    case Json::value_t::number_unsigned:
        out.append(std::to_string(value.get<std::uint64_t>()));
        return;
    case Json::value_t::boolean:
        if (value.get<bool>())
            out.append("true", 4);
        else
            out.append("false", 5);
        return;
    case Json::value_t::null:
        out.append("null", 4);
        return;
    default: // floating point numbers, binary values, discarded values
        out.append(value.dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
}

} // namespace

// The JSON library's compact form, byte for byte; its serializer decodes
// every byte of every string, which a long text pays for on each write.
QByteArray dump(const Json& value)
{
    Writer out;
    appendValue(out, value);
    return out.take();
}

TextWriter::TextWriter()
    : _out(std::make_unique<detail::Writer>())
{ }

TextWriter::~TextWriter() = default;

TextWriter& TextWriter::beginObject()
{
    _out->append('{');
    _firstInObject.push_back(true);
    return *this;
}

TextWriter& TextWriter::endObject()
{
    _out->append('}');
    _firstInObject.pop_back();
    return *this;
}

TextWriter& TextWriter::key(std::string_view utf8)
{
    if (!_firstInObject.back())
        _out->append(',');
    _firstInObject.back() = false;
    appendString(*_out, utf8.data(), qsizetype(utf8.size()));
    _out->append(':');
    return *this;
}

TextWriter& TextWriter::string(std::string_view utf8)
{
    appendString(*_out, utf8.data(), qsizetype(utf8.size()));
    return *this;
}

TextWriter& TextWriter::string(const QString& text)
{
    if (appendUtf16String(*_out, text))
        return *this;
    _replaced = true;
    const QByteArray utf8 = text.toUtf8(); // the bytes toStd() gives
    return string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

TextWriter& TextWriter::boolean(bool value)
{
    if (value)
        _out->append("true", 4);
    else
        _out->append("false", 5);
    return *this;
}

TextWriter& TextWriter::integer(qint64 value)
{
    _out->append(std::to_string(value));
    return *this;
}

QByteArray TextWriter::take()
{
    _replaced = false;
    return _out->take();
}

QString printed(const Json& value)
{
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_null())
        return QStringLiteral("null");
    return QString::fromUtf8(dump(value));
}

TypeError::TypeError(const std::string& key, const char* expected, const Json& found)
    : std::runtime_error("key \"" + key + "\": expected " + expected + ", found " + found.type_name())
    , _key(key)
    , _detail(std::string(": expected ") + expected + ", found " + found.type_name())
{ }

TypeError::TypeError(const std::string& key, Message message)
    : std::runtime_error(message.text)
    , _key(key)
{
    const std::string head = "key \"" + key + "\"";
    _detail = message.text.rfind(head, 0) == 0 ? message.text.substr(head.size()) : ": " + message.text;
}

TypeError TypeError::under(const std::string& parent) const
{
    const std::string key = _key.empty() ? parent : _key.front() == '[' ? parent + _key : parent + "." + _key;
    return TypeError(key, Message { "key \"" + key + "\"" + _detail });
}

FormatError::FormatError(const std::string& key, const char* expected, const QString& text)
    : TypeError(
        key, Message { "key \"" + key + "\": expected " + expected + ", found \"" + toStd(text) + "\"" })
{ }

namespace {

// The form written for a time with its offset, "yyyy-MM-ddTHH:mm:ss.zzz"
// then "Z" or "+hh:mm", read field by field (the pattern below costs far
// more, and queued events are read in this form by the hundred). Null for
// any other text and for a field out of range (an hour of 24 included),
// which the pattern then reads.
std::optional<QDateTime> writtenForm(const QString& text)
{
    const qsizetype length = text.size();
    if (length != 24 && length != 29)
        return std::nullopt;
    const QChar* c = text.constData();
    bool ok = true;
    const auto number = [&](qsizetype at, int count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t u = c[i].unicode();
            ok = ok && u >= u'0' && u <= u'9';
            value = value * 10 + (u - u'0');
        }
        return value;
    };
    const auto is = [&](qsizetype at, char16_t expected) { ok = ok && c[at].unicode() == expected; };
    // Where each field of the date and time stands, and each mark between.
    static constexpr std::array<std::pair<int, int>, 7> fieldsAt { { { 0, 4 }, { 5, 2 }, { 8, 2 }, { 11, 2 },
        { 14, 2 }, { 17, 2 }, { 20, 3 } } };
    static constexpr std::array<std::pair<int, char16_t>, 6> marksAt { { { 4, u'-' }, { 7, u'-' },
        { 10, u'T' }, { 13, u':' }, { 16, u':' }, { 19, u'.' } } };
    std::array<int, 7> field {};
    for (std::size_t i = 0; i < fieldsAt.size(); ++i)
        field[i] = number(fieldsAt[i].first, fieldsAt[i].second);
    for (const auto& [at, mark] : marksAt)
        is(at, mark);
    const auto [year, month, day, hour, minute, second, ms] = field;
    int offsetSeconds = 0;
    if (length == 24) {
        is(23, u'Z');
    } else {
        const char16_t sign = c[23].unicode();
        ok = ok && (sign == u'+' || sign == u'-');
        const int hh = number(24, 2);
        is(26, u':');
        const int mm = number(27, 2);
        ok = ok && hh <= 23 && mm <= 59;
        offsetSeconds = (sign == u'-' ? -1 : 1) * (hh * 3600 + mm * 60);
    }
    if (!ok || year < 1000 || hour > 23)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

} // namespace

std::optional<QDateTime> parseDateTime(const QString& text)
{
    if (std::optional<QDateTime> written = writtenForm(text))
        return written;
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
                       "(?:[Tt ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?)?"
                       "\\s*([Zz]|[+-]\\d{2}(?::?\\d{2})?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const int ms
        = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // "24:00" is the end of the day.
    bool endOfDay = false;
    if (hour == 24 && minute == 0 && second == 0 && ms == 0) {
        hour = 0;
        endOfDay = true;
    }
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;

    const QString zone = m.captured(8);
    QDateTime result;
    if (zone.isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else {
        int offsetSeconds = 0;
        if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) != 0) {
            const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
            QString digits = zone.mid(1);
            digits.remove(QLatin1Char(':'));
            const int hh = digits.left(2).toInt();
            const int mm = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
            if (hh > 23 || mm > 59)
                return std::nullopt;
            offsetSeconds = sign * (hh * 3600 + mm * 60);
        }
        result = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    }
    if (endOfDay)
        result = result.addDays(1);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QString dateTimeText(const QDateTime& value)
{
    static const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    if (!value.isValid())
        return {};
    if (value.timeSpec() == Qt::LocalTime)
        return value.toString(format);
    return value.toUTC().toString(format) + QLatin1Char('Z');
}

Json orNull(const std::optional<QString>& value)
{
    return value ? Json(toStd(*value)) : Json();
}

Json orNull(const std::optional<QDateTime>& value)
{
    return value ? Json(toStd(dateTimeText(*value))) : Json();
}

Json orNull(const std::optional<bool>& value)
{
    return value ? Json(*value) : Json();
}

const Json& asObject(const Json& value)
{
    return value.is_object() ? value : emptyObject();
}

const Json& requireObject(const Json& value, const char* what)
{
    if (!value.is_object())
        throw TypeError(what, "object", value);
    return value;
}

const Json* find(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> lenientString(const Json& object, const char* key)
{
    const Json* v = find(object, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return toQString(v->get<std::string>());
}

std::optional<QString> printedAt(const Json& object, const char* key)
{
    const Json* v = find(object, key);
    if (!v)
        return std::nullopt;
    return printed(*v);
}

Reader::Reader(const Json& object)
    : _object(asObject(object))
{ }

bool Reader::has(const char* key) const
{
    return raw(key) != nullptr;
}

const Json* Reader::raw(const char* key) const
{
    return find(_object, key);
}

QString Reader::string(const char* key, const QString& fallback) const
{
    return optString(key).value_or(fallback);
}

std::optional<QString> Reader::optString(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw TypeError(key, "string", *v);
    return toQString(v->get<std::string>());
}

QString Reader::requiredString(const char* key) const
{
    std::optional<QString> value = optString(key);
    if (!value)
        throw TypeError(key, "string", Json());
    return *value;
}

bool Reader::boolean(const char* key, bool fallback) const
{
    return optBoolean(key).value_or(fallback);
}

std::optional<bool> Reader::optBoolean(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw TypeError(key, "boolean", *v);
    return v->get<bool>();
}

qint64 Reader::integer(const char* key, qint64 fallback) const
{
    return optInteger(key).value_or(fallback);
}

std::optional<qint64> Reader::optInteger(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    // Values beyond the 64-bit range are refused rather than wrapped.
    if (v->is_number_unsigned()) {
        if (v->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(v->get<quint64>());
    } else if (v->is_number_integer()) {
        return v->get<qint64>();
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // 2^63 is the first double past the range.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9223372036854775808.0
            && d < 9223372036854775808.0)
            return static_cast<qint64>(d);
    }
    throw TypeError(key, "integer", *v);
}

double Reader::number(const char* key, double fallback) const
{
    return optNumber(key).value_or(fallback);
}

std::optional<double> Reader::optNumber(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw TypeError(key, "number", *v);
    return v->get<double>();
}

QStringList Reader::stringList(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return {};
    if (!v->is_array())
        throw TypeError(key, "array", *v);
    QStringList out;
    out.reserve(int(v->size()));
    for (const Json& item : *v) {
        if (!item.is_string())
            throw TypeError(key, "array of strings", item);
        out << toQString(item.get<std::string>());
    }
    return out;
}

Json Reader::object(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return Json::object();
    if (!v->is_object())
        throw TypeError(key, "object", *v);
    return *v;
}

Json Reader::array(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return Json::array();
    if (!v->is_array())
        throw TypeError(key, "array", *v);
    return *v;
}

std::optional<Json> Reader::optObject(const char* key) const
{
    if (!has(key))
        return std::nullopt;
    return object(key);
}

std::optional<Json> Reader::optArray(const char* key) const
{
    if (!has(key))
        return std::nullopt;
    return array(key);
}

namespace {
constexpr const char* kDateText = "ISO-8601 date text";
}

std::optional<QDateTime> Reader::optDateTime(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw TypeError(key, kDateText, *v);
    const QString text = toQString(v->get<std::string>());
    std::optional<QDateTime> parsed = parseDateTime(text);
    if (!parsed)
        throw FormatError(key, kDateText, text);
    return parsed;
}

QDateTime Reader::dateTime(const char* key, const QDateTime& fallback) const
{
    return optDateTime(key).value_or(fallback);
}

QDateTime Reader::requiredDateTime(const char* key) const
{
    if (!has(key))
        throw TypeError(key, kDateText, Json());
    return *optDateTime(key);
}

std::optional<QDateTime> Reader::lenientDateTime(const char* key) const
{
    const Json* v = raw(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return parseDateTime(toQString(v->get<std::string>()));
}

qint64 Reader::truncatedInteger(const char* key, qint64 fallback) const
{
    return optTruncatedInteger(key).value_or(fallback);
}

std::optional<qint64> Reader::optTruncatedInteger(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return std::nullopt;
    if (v->is_number()) {
        if (std::optional<qint64> value = lenient::integer(v))
            return value;
    }
    throw TypeError(key, "number", *v);
}

bool Reader::exactTrue(const char* key) const
{
    const Json* v = raw(key);
    return v && v->is_boolean() && v->get<bool>();
}

double Reader::unitReal(const char* key) const
{
    const Json* v = raw(key);
    if (!v || !v->is_number())
        return 0.0;
    const double d = v->get<double>();
    if (std::isnan(d))
        return 0.0;
    return std::clamp(d, 0.0, 1.0);
}

namespace {
QList<Json> objectsOf(const Json& list)
{
    QList<Json> out;
    for (const Json& item : list) {
        if (item.is_object())
            out.append(item);
    }
    return out;
}

QStringList textsOf(const Json& list)
{
    QStringList out;
    for (const Json& item : list) {
        if (item.is_string())
            out.append(toQString(item.get<std::string>()));
    }
    return out;
}
} // namespace

QList<Json> Reader::objectList(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return {};
    if (!v->is_array())
        throw TypeError(key, "array", *v);
    return objectsOf(*v);
}

QStringList Reader::textList(const char* key) const
{
    const Json* v = raw(key);
    if (!v)
        return {};
    if (!v->is_array())
        throw TypeError(key, "array", *v);
    return textsOf(*v);
}

QList<Json> Reader::lenientObjectList(const char* key) const
{
    const Json* v = raw(key);
    return v && v->is_array() ? objectsOf(*v) : QList<Json>();
}

QStringList Reader::lenientTextList(const char* key) const
{
    const Json* v = raw(key);
    return v && v->is_array() ? textsOf(*v) : QStringList();
}

Json Reader::lenientObject(const char* key) const
{
    const Json* v = raw(key);
    return v && v->is_object() ? *v : Json::object();
}

std::optional<Json> Reader::objectIfMap(const char* key) const
{
    const Json* v = raw(key);
    if (v && v->is_object())
        return *v;
    return std::nullopt;
}

} // namespace json
