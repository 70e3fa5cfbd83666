#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading rules the work-item records share, beside json::Reader (which
// holds the "default when missing, fail on a wrong type" rule).
namespace planning_json {

// Text form: any value turned into its text (42 gives "42"); missing or
// null gives the fallback / nothing.
QString textForm(const Json& object, const char* key, const QString& fallback = {});
std::optional<QString> optTextForm(const Json& object, const char* key);
// A number truncated toward zero; missing or null gives nothing; another
// type throws json::TypeError.
std::optional<qint64> truncated(const Json& object, const char* key);
// Lenient: an integer, a number truncated, or a text holding an integer;
// anything else gives nothing. Never throws.
std::optional<qint64> lenientInteger(const Json& object, const char* key);
// True only for the boolean true.
bool isTrue(const Json& object, const char* key);
// The text form of every member; a value that is no list gives none.
QStringList textForms(const Json* list);
// Only the members that are texts; a value that is no list gives none.
QStringList textMembers(const Json* list);
Json stringsJson(const QStringList& texts);
// The members of a list that are objects, in order; no list gives none.
QList<Json> objectsIn(const Json* list);
// The text trimmed, or nothing when it is empty after trimming.
std::optional<QString> trimmedOrNone(const std::optional<QString>& text);
// A time held as written, or null.
Json timeOrNull(const std::optional<QDateTime>& time);

// {key: value, ...} in argument order. Coroutine bodies build their request
// bodies through this rather than a braced Json initializer list.
inline void addFields(Json&) { }
template<typename... Rest> void addFields(Json& object, const char* key, Json value, Rest&&... rest)
{
    object[key] = std::move(value);
    addFields(object, std::forward<Rest>(rest)...);
}
template<typename... Pairs> Json fields(Pairs&&... pairs)
{
    Json object = Json::object();
    addFields(object, std::forward<Pairs>(pairs)...);
    return object;
}

} // namespace planning_json
