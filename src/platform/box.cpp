#include "platform/box.h"

#include <algorithm>

std::optional<qint64> Box::integerKey(const QString& key)
{
    if (key.isEmpty() || key.size() > 18)
        return std::nullopt;
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    if (key.size() > 1 && key.at(0) == QLatin1Char('0'))
        return std::nullopt;
    return key.toLongLong();
}

void Box::sortKeys(QStringList& keys)
{
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        const auto ia = integerKey(a);
        const auto ib = integerKey(b);
        if (ia && ib)
            return *ia < *ib;
        if (ia.has_value() != ib.has_value())
            return ia.has_value();
        return a < b;
    });
}
