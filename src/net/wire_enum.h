#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// Enumerations that travel on the wire as their member names. An
// enumeration takes part by specialising WireNames with its names in member
// order:
//
//   template<> struct WireNames<Status> {
//       static constexpr std::array names = {"ACTIVE", "PENDING"};
//   };
template<typename E> struct WireNames;

template<typename E> QString toWire(E value)
{
    return QString::fromLatin1(WireNames<E>::names[static_cast<std::size_t>(value)]);
}

// The member whose name in `names` (one name per member, in member order)
// equals `text`; nothing when none does. Readers of enumerations kept as a
// local name list use this directly.
template<typename E, typename Names>
std::optional<E> memberNamed(
    const QString& text, const Names& names, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    std::size_t i = 0;
    for (const char* name : names) {
        if (text.compare(QLatin1String(name), cs) == 0)
            return static_cast<E>(i);
        ++i;
    }
    return std::nullopt;
}

// The same for a text that may be missing, with `fallback` for a missing or
// unknown name.
template<typename E, typename Names>
E memberNamed(const std::optional<QString>& text, const Names& names, E fallback,
    Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return text ? memberNamed<E>(*text, names, cs).value_or(fallback) : fallback;
}

// The first member whose name equals `text` exactly (case-sensitive);
// nothing when none does.
template<typename E> std::optional<E> fromWire(const QString& text)
{
    return memberNamed<E>(text, WireNames<E>::names);
}

template<typename E> std::optional<E> fromWire(const std::optional<QString>& text)
{
    return text ? fromWire<E>(*text) : std::nullopt;
}

// The member named `text`, else `fallback`.
template<typename E> E fromWire(const QString& text, E fallback)
{
    return fromWire<E>(text).value_or(fallback);
}
