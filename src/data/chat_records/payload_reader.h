#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The reading rules every interrupt payload and resolution record of the chat
// contract follows, in one place:
//  - a missing key or null gives the caller's default (or nothing);
//  - a present text, number, integer or truth value of another JSON type
//    throws json::TypeError;
//  - a "number" accepts any JSON number and keeps its integer part
//    (truncation toward zero); an "integer" accepts only whole JSON numbers
//    written without a fraction (60 reads, 60.0 and 60.5 throw);
//  - an object-valued key whose value is no object, and a list-valued key
//    whose value is no list, count as missing;
//  - in a list of sub-records, non-object elements and elements their reader
//    rejects are skipped, the rest keep their order;
//  - enumerations are read by exact wire name; an unknown name gives nothing.
class PayloadReader {
public:
    explicit PayloadReader(const Json& map);

    const json::Reader& base() const { return _reader; }
    bool has(const char* key) const { return _reader.has(key); }
    const Json* raw(const char* key) const { return _reader.raw(key); }

    std::optional<QString> text(const char* key) const { return _reader.optString(key); }
    QString text(const char* key, const QString& fallback) const { return _reader.string(key, fallback); }

    // Any JSON number, cut toward zero (clamped to the 64-bit range).
    std::optional<qint64> number(const char* key) const;
    qint64 number(const char* key, qint64 fallback) const { return number(key).value_or(fallback); }
    // Whole JSON numbers only.
    std::optional<qint64> integer(const char* key) const;
    qint64 integer(const char* key, qint64 fallback) const { return integer(key).value_or(fallback); }
    // Any JSON number rounded to the nearest integer, halves away from zero.
    std::optional<qint64> rounded(const char* key) const;
    // The same, but a value that is no number (or is missing) gives `fallback`, never an
    // error.
    qint64 lenientRounded(const char* key, qint64 fallback) const;

    std::optional<bool> truth(const char* key) const;
    bool truth(const char* key, bool fallback) const { return truth(key).value_or(fallback); }
    // True only when the value is the JSON true; never throws.
    bool flag(const char* key) const;

    // The value when it is an object / a list; anything else counts as missing.
    std::optional<Json> object(const char* key) const;
    std::optional<Json> list(const char* key) const;
    // The object, or an empty object when the value is no object.
    Json objectOrEmpty(const char* key) const { return object(key).value_or(Json::object()); }

    // The text members of a list, in order; other members are dropped and a
    // value that is no list gives an empty list.
    QStringList texts(const char* key) const;

    // Validated but not kept: the value must have that type when present.
    void checkText(const char* key) const { (void)text(key); }
    void checkNumber(const char* key) const { (void)number(key); }

    // A text read by exact wire name; an unknown or missing name gives nothing.
    template<typename E> std::optional<E> wireEnum(const char* key) const { return fromWire<E>(text(key)); }

    // Rule for lists of sub-records: each object element through `read`
    // (which returns std::optional<T>), keeping those it accepts.
    template<typename T, typename Read> QList<T> records(const char* key, Read read) const
    {
        QList<T> out;
        const std::optional<Json> items = list(key);
        if (!items)
            return out;
        for (const Json& item : *items) {
            if (!item.is_object())
                continue;
            if (std::optional<T> value = read(item))
                out.append(std::move(*value));
        }
        return out;
    }

private:
    json::Reader _reader;
};

// Writes a record's JSON form key by key, in call order: required keys with
// put(), optional ones with putIfSet() (left out when unset) or putOrNull()
// (written as null when unset).
class PayloadWriter {
public:
    PayloadWriter() = default;

    PayloadWriter& put(const char* key, const QString& value);
    PayloadWriter& put(const char* key, const char* value) { return put(key, QString::fromUtf8(value)); }
    PayloadWriter& put(const char* key, qint64 value);
    PayloadWriter& put(const char* key, int value) { return put(key, qint64(value)); }
    PayloadWriter& put(const char* key, bool value);
    PayloadWriter& put(const char* key, const QStringList& value);
    PayloadWriter& put(const char* key, Json value);

    template<typename T> PayloadWriter& putIfSet(const char* key, const std::optional<T>& value)
    {
        if (value)
            put(key, *value);
        return *this;
    }
    template<typename T> PayloadWriter& putOrNull(const char* key, const std::optional<T>& value)
    {
        if (value)
            return put(key, *value);
        return put(key, Json());
    }

    // A list of records, each through its toJson().
    template<typename T> PayloadWriter& putRecords(const char* key, const QList<T>& records)
    {
        Json list = Json::array();
        for (const T& record : records)
            list.push_back(record.toJson());
        return put(key, std::move(list));
    }

    Json take() { return std::move(_object); }

private:
    Json _object = Json::object();
};

namespace payload {

// The one payload object an interrupt's `payload` metadata carries: the value
// when it is an object, else the first element of a non-empty list whose
// first element is an object; nothing otherwise.
std::optional<Json> firstObject(const Json& payload);

// Every object of a `payload` that is one object or a list of them (a batch
// of proposals of one kind); non-object elements are skipped.
QList<Json> objects(const Json& payload);

// The text form of a scalar id: a text as it stands, a number in decimal,
// anything else in its compact JSON form; nothing for missing or null.
std::optional<QString> idText(const Json* value);

} // namespace payload
