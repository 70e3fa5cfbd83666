#pragma once

#include "base/json.h"

#include <QString>

#include <optional>
#include <type_traits>

namespace onboarding {

// One member of an enumeration and its text on the wire.
template<typename E> struct WireValue {
    E member;
    const char* wire;
};

// How a wire text is compared with the table's texts.
enum class CaseRule { exact, ignoreCase };

// The member whose wire text equals `text` by `rule`; `fallback` for an
// absent text or one the table does not hold.
template<typename E, std::size_t N>
E parseEnum(const std::optional<QString>& text, const WireValue<E> (&values)[N], E fallback,
    CaseRule rule = CaseRule::exact)
{
    if (!text)
        return fallback;
    const Qt::CaseSensitivity cs = rule == CaseRule::exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const WireValue<E>& value : values) {
        if (text->compare(QLatin1String(value.wire), cs) == 0)
            return value.member;
    }
    return fallback;
}

// The wire text of `member`; empty when the table does not hold it.
template<typename E, std::size_t N> QString wireText(E member, const WireValue<E> (&values)[N])
{
    for (const WireValue<E>& value : values) {
        if (value.member == member)
            return QLatin1String(value.wire);
    }
    return {};
}

// The member under `key`: a text read by the table, `fallback` for an
// unknown text, `absent` (by default `fallback`) when the key is missing or
// null. A value that is no text throws json::TypeError.
template<typename E, std::size_t N>
E readEnum(const json::Reader& reader, const char* key, const WireValue<E> (&values)[N], E fallback,
    CaseRule rule = CaseRule::exact, std::type_identity_t<std::optional<E>> absent = std::nullopt)
{
    const std::optional<QString> text = reader.optString(key);
    if (!text)
        return absent.value_or(fallback);
    return parseEnum(text, values, fallback, rule);
}

// The same for a value that may be of any kind: anything but a known text
// gives `fallback`; never throws.
template<typename E, std::size_t N>
E lenientEnum(const Json* value, const WireValue<E> (&values)[N], E fallback, CaseRule rule = CaseRule::exact)
{
    if (!value || !value->is_string())
        return fallback;
    return parseEnum(
        std::optional<QString>(json::toQString(value->get<std::string>())), values, fallback, rule);
}

} // namespace onboarding
