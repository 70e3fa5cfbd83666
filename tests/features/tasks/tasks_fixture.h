#pragma once

#include "base/json.h"

#include <QString>
#include <QTest>

#include <string>

// What the tasks tests build their replies from.

#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromUtf8(json::dump(actual)), QString::fromUtf8(json::dump(expected)))

// A task record as the server sends it, `extra` keys set over the defaults.
inline Json taskJson(
    const std::string& id, const std::string& status = "PENDING", Json extra = Json::object())
{
    Json t { { "id", id }, { "title", "Task " + id }, { "status", status },
        { "createdAt", "2026-01-01T00:00:00Z" }, { "updatedAt", "2026-01-01T00:00:00Z" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t[it.key()] = it.value();
    return t;
}

// `value` in the reply's "data" envelope.
inline Json dataOf(const Json& value)
{
    return Json { { "data", value } };
}
