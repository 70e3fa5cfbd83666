#pragma once

#include "base/json.h"

#include <QList>
#include <QStringList>

#include <optional>

// The list and flag kinds the plan replies use, over json::Reader.
namespace plan_reading {

// A number truncated toward zero; absent or null gives the fallback;
// another kind throws json::TypeError.
std::optional<qint64> optTruncated(const json::Reader& r, const char* key);
qint64 truncated(const json::Reader& r, const char* key, qint64 fallback);
// True only for the JSON literal true; never throws.
bool exactTrue(const json::Reader& r, const char* key);
// A list whose members that are no texts are skipped; a value that is no
// list throws json::TypeError.
QStringList texts(const json::Reader& r, const char* key);
// The same, any value that is no list reading as none; never throws.
QStringList lenientTexts(const json::Reader& r, const char* key);
// The value when it is an object, else the empty object; never throws.
const Json& lenientObject(const json::Reader& r, const char* key);
// The value when it is an object, else nothing; never throws.
std::optional<Json> mapOnly(const json::Reader& r, const char* key);

// The list's objects, each read by T::fromJson, members of another kind
// skipped; a value that is no list throws json::TypeError.
template<typename T> QList<T> listOf(const json::Reader& r, const char* key)
{
    QList<T> out;
    const Json* list = r.raw(key);
    if (!list)
        return out;
    if (!list->is_array())
        throw json::TypeError(key, "array", *list);
    for (const Json& member : *list) {
        if (member.is_object())
            out.append(T::fromJson(member));
    }
    return out;
}

// The same, any value that is no list reading as none.
template<typename T> QList<T> lenientList(const json::Reader& r, const char* key)
{
    const Json* list = r.raw(key);
    if (!list || !list->is_array())
        return {};
    return listOf<T>(r, key);
}

} // namespace plan_reading
