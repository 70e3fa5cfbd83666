#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Wire data is held as ordered JSON: server maps keep their key order and
// integers stay apart from floating-point numbers (60 is not 60.0).
using Json = nlohmann::ordered_json;

namespace json {

inline QString toQString(const std::string& s)
{
    return QString::fromStdString(s);
}
inline std::string toStd(const QString& s)
{
    return s.toStdString();
}

// The deepest nesting of arrays and objects a document may have. Deeper
// documents are refused before they are parsed: the JSON type copies and
// compares values recursively, so a body nested a hundred thousand deep
// would overflow the stack wherever it is copied.
constexpr int maxDepth = 256;

// Why a text could not be read as JSON.
class ParseError : public std::runtime_error {
public:
    enum class Kind { malformed, tooDeep };
    ParseError(Kind kind, const std::string& text);
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

// Whether the text nests arrays and objects deeper than `limit` (brackets
// inside strings do not count). Reads the bytes once, without parsing.
bool exceedsDepth(const char* begin, const char* end, int limit = maxDepth);

// Parses text, checking its depth first. Throws ParseError. A NUL byte
// anywhere makes the text malformed: bytes after it are never ignored. The
// value holds at most about 18 times the bytes read (a text of many empty
// arrays or objects; the readers' memory bench measures it).
Json parseOrThrow(const char* begin, const char* end);
Json parseOrThrow(const QByteArray& bytes);
// The same, giving std::nullopt for a malformed or too deeply nested text.
std::optional<Json> parse(const QByteArray& bytes);
std::optional<Json> parse(const QString& text);
QByteArray dump(const Json& value);

// A text with the older elements of some of its arrays taken out, found by
// a look at its structure alone (brackets, commas and where strings begin
// and end; no value is decoded): the part of a long document that is read
// at once, and where the elements left for later lie.
struct ArrayTails {
    // Elements [0, count) of one array, as they stand in the text: `begin`
    // and `end` are offsets into it, without the brackets (elements and the
    // commas between them).
    struct Older {
        qsizetype begin = 0;
        qsizetype end = 0;
        qsizetype count = 0;
    };
    // The text without those elements.
    QByteArray text;
    // For each path asked for, its older elements; none when the path holds
    // no array or an array of at most `keep` elements.
    std::vector<std::optional<Older>> older;
};
// Takes out of each array at one of `paths` (keys from the outer object
// down: {"data", "messages"}) all but its last `keep` elements. Nothing when
// no array has more than `keep`, when a path's key appears twice in its
// object, or when the text is not a well-formed nesting of objects and
// arrays at most maxDepth deep (the whole text then reads as it did, with
// parse()). Keys are matched as they are written (an escaped key does not
// match).
std::optional<ArrayTails> takeOlderElements(
    const QByteArray& text, const std::vector<std::vector<std::string_view>>& paths, qsizetype keep);

// The printed form of a value the way the wire shows it: strings without
// quotes, everything else as compact JSON.
QString printed(const Json& value);

// Thrown by the reading helpers when a key holds a value of the wrong JSON
// type. `what()` names the key and both types.
class TypeError : public std::runtime_error {
public:
    TypeError(const std::string& key, const char* expected, const Json& found);
    const std::string& key() const { return _key; }

    // The same failure seen from the value that holds it: the key becomes
    // `parent` + "." + key ("areas[2].rows[0].state" once each level has
    // added its part). Use json::within() to add a level.
    TypeError under(const std::string& parent) const;

protected:
    struct Message {
        std::string text;
    };
    TypeError(const std::string& key, Message message);

private:
    std::string _key;
    std::string _detail; // what follows the key in what()
};

// Thrown when a key holds a text that does not read as what the key holds,
// such as a date text that is no ISO-8601 time. A kind of TypeError, so a
// record's "unreadable value" handling covers both.
class FormatError : public TypeError {
public:
    FormatError(const std::string& key, const char* expected, const QString& text);
};

// Runs `read` and, when it throws TypeError, throws it again under `parent`
// (see TypeError::under). A FormatError is passed on as it is.
template<typename Read> auto within(const std::string& parent, Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const FormatError&) {
        throw;
    } catch (const TypeError& e) {
        throw e.under(parent);
    }
}

// Date and time on the wire: ISO-8601 text.
//  - Reading: "yyyy-MM-dd", optionally followed by "T" (or "t" or a blank)
//    and "HH", "HH:mm", "HH:mm:ss" or "HH:mm:ss.f..." (any number of fraction
//    digits, kept to the millisecond; colons may be left out), optionally
//    followed by "Z" or an offset "+HH", "+HH:mm" or "+HHmm". A zone
//    designator gives the instant in UTC, none a local time; "24:00" is the
//    next day's midnight. Anything else gives nothing.
//  - Writing: "yyyy-MM-ddTHH:mm:ss.zzz" of the value as it is held: a UTC time
//    ends in "Z", a local time has no designator, a time held with another
//    offset or zone is written as its UTC instant with "Z". An invalid time
//    gives the empty text.
// Reading what was written gives back the same instant and the same kind
// (UTC or local).
std::optional<QDateTime> parseDateTime(const QString& text);
QString dateTimeText(const QDateTime& value);

// Writing optional values: the value, or JSON null when unset.
Json orNull(const std::optional<QString>& value);
Json orNull(const std::optional<QDateTime>& value);
Json orNull(const std::optional<bool>& value);

// The one reader every record uses: a missing key or null gives the
// fallback (or nothing for the opt* forms), a key of the wrong type throws
// TypeError. The required* forms throw TypeError for a missing key or null
// too.
class Reader {
public:
    explicit Reader(const Json& object);

    bool has(const char* key) const;
    const Json* raw(const char* key) const; // nullptr when missing or null

    QString string(const char* key, const QString& fallback = {}) const;
    std::optional<QString> optString(const char* key) const;
    QString requiredString(const char* key) const;
    bool boolean(const char* key, bool fallback = false) const;
    std::optional<bool> optBoolean(const char* key) const;
    qint64 integer(const char* key, qint64 fallback = 0) const; // accepts integral doubles
    std::optional<qint64> optInteger(const char* key) const;
    double number(const char* key, double fallback = 0.0) const;
    std::optional<double> optNumber(const char* key) const;
    // A strict text list: every element must be a text.
    QStringList stringList(const char* key) const;
    Json object(const char* key) const; // empty object when missing
    Json array(const char* key) const; // empty array when missing
    std::optional<Json> optObject(const char* key) const;
    std::optional<Json> optArray(const char* key) const;

    // Dates (see parseDateTime): a value that is no text throws TypeError, a
    // text that does not parse throws FormatError.
    std::optional<QDateTime> optDateTime(const char* key) const;
    QDateTime dateTime(const char* key, const QDateTime& fallback) const;
    QDateTime requiredDateTime(const char* key) const;
    // Lenient: anything but a text that parses gives nothing; never throws.
    std::optional<QDateTime> lenientDateTime(const char* key) const;

    // --- Kinds of the looser replies (the onboarding clients, among others).
    // Any number truncated toward zero (2.9 gives 2, -2.9 gives -2); a value
    // that is no number throws TypeError, as does one beyond the 64-bit range.
    qint64 truncatedInteger(const char* key, qint64 fallback = 0) const;
    std::optional<qint64> optTruncatedInteger(const char* key) const;
    // True only for the JSON literal true; never throws.
    bool exactTrue(const char* key) const;
    // A number clamped to 0..1; anything else (absent, null, a text) gives 0.
    // Never throws.
    double unitReal(const char* key) const;
    // A list whose elements of another kind are skipped: the objects of the
    // list, or its texts, in order. Missing or null gives none; a present
    // value that is no list throws TypeError.
    QList<Json> objectList(const char* key) const;
    QStringList textList(const char* key) const;
    // The same, but any value that is no list reads as empty; never throws.
    QList<Json> lenientObjectList(const char* key) const;
    QStringList lenientTextList(const char* key) const;
    // The value when it is an object, else the empty object; never throws.
    Json lenientObject(const char* key) const;
    // The value only when it is an object, else nothing; never throws.
    std::optional<Json> objectIfMap(const char* key) const;

private:
    const Json& _object;
};

// One empty object, for a reference to return when a value is missing.
const Json& emptyObject();

// Null-safe object access: a non-object value reads as an empty object.
const Json& asObject(const Json& value);

// `value` itself when it is an object; anything else throws TypeError naming
// `what`.
const Json& requireObject(const Json& value, const char* what);

// Lenient lookups that never throw: the value under `key` (nullptr when
// `object` is no object or the key is missing or null), its text when it is a
// text, its printed form (see printed()) when it is set.
const Json* find(const Json& object, const char* key);
// A pointer into a temporary would dangle once the statement ends: keep the
// value in a variable first.
const Json* find(Json&& object, const char* key) = delete;
std::optional<QString> lenientString(const Json& object, const char* key);
std::optional<QString> printedAt(const Json& object, const char* key);

} // namespace json
