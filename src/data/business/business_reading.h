#pragma once

#include "base/json.h"

#include <QList>

#include <functional>

// The readings every business record shares, over json::Reader: a missing or
// null key takes its default; the strict kinds (optional string, count, real,
// list) throw json::TypeError for another JSON type, which fails the load.
namespace business {

// Any value in its text form; missing or null gives `fallback`. Never throws.
QString text(const json::Reader& r, const char* key, const QString& fallback = {});
// An ISO-8601 date-time from the value's text; anything else gives nothing.
std::optional<QDateTime> date(const json::Reader& r, const char* key);

// The objects of the list under `key`, each through `read`, in order (other
// entries skipped); missing gives none, another type throws.
template<typename T> QList<T> list(const json::Reader& r, const char* key, T (*read)(const Json&))
{
    QList<T> out;
    for (const Json& item : r.objectList(key))
        out.append(read(item));
    return out;
}

} // namespace business
