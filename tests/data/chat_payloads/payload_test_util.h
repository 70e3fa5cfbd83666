#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// Outcome of reading one recorded payload, as comparable text:
// "none" when the reader rejects it, "TypeError" when it throws
// json::TypeError, else the compact JSON of what the record holds (its
// toJson() or a description of its fields), keys in order and 60 apart from
// 60.0.
template<typename Read> QByteArray readOutcome(Read read)
{
    try {
        const std::optional<Json> value = read();
        if (!value)
            return QByteArrayLiteral("none");
        return json::dump(*value);
    } catch (const json::TypeError&) {
        return QByteArrayLiteral("TypeError");
    }
}

// `expected` as written in a table: "none", "TypeError", or JSON text
// (normalised through the parser so spacing does not matter).
inline QByteArray expectedOutcome(const QByteArray& expected)
{
    if (expected == "none" || expected == "TypeError")
        return expected;
    const std::optional<Json> parsed = json::parse(expected);
    if (!parsed)
        throw std::runtime_error("bad expected JSON in test table: " + expected.toStdString());
    return json::dump(*parsed);
}

inline Json parsedInput(const QByteArray& text)
{
    const std::optional<Json> parsed = json::parse(text);
    if (!parsed)
        throw std::runtime_error("bad input JSON in test table: " + text.toStdString());
    return *parsed;
}

inline Json textOrNull(const std::optional<QString>& value)
{
    return value ? Json(json::toStd(*value)) : Json();
}

inline Json intOrNull(const std::optional<qint64>& value)
{
    return value ? Json(*value) : Json();
}
