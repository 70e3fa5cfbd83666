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

// The first member whose name equals `text` exactly (case-sensitive);
// nothing when none does.
template<typename E> std::optional<E> fromWire(const QString& text)
{
    const auto& names = WireNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == QLatin1String(names[i]))
            return static_cast<E>(i);
    }
    return std::nullopt;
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
