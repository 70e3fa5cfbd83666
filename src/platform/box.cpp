#include "platform/box.h"

#include <algorithm>
#include <vector>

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
    // Each key read once (a full buffer sorts hundreds of keys per call).
    struct Decorated {
        std::optional<qint64> number;
        QString key;
    };
    std::vector<Decorated> decorated;
    decorated.reserve(size_t(keys.size()));
    for (QString& key : keys)
        decorated.push_back({ integerKey(key), std::move(key) });
    std::sort(decorated.begin(), decorated.end(), [](const Decorated& a, const Decorated& b) {
        if (a.number && b.number)
            return *a.number < *b.number;
        if (a.number.has_value() != b.number.has_value())
            return a.number.has_value();
        return a.key < b.key;
    });
    for (qsizetype i = 0; i < keys.size(); ++i)
        keys[i] = std::move(decorated[size_t(i)].key);
}
