#pragma once

#include "base/json.h"

#include <QStringList>
#include <QTest>

// JSON values compared as their compact text.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromUtf8(json::dump(actual)), QString::fromUtf8(json::dump(expected)))

// The keys of a JSON object in their written order.
inline QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

inline QStringList words(const char* spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

inline Json parsed(const char* text)
{
    return json::parse(QByteArray(text)).value_or(Json());
}
