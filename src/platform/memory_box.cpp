#include "platform/memory_box.h"

std::optional<Json> MemoryBox::get(const QString& key) const
{
    const auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return std::nullopt;
    return *it;
}

void MemoryBox::put(const QString& key, const Json& value)
{
    _values.insert(key, value);
    if (const auto n = integerKey(key); n && *n >= _nextIntegerKey)
        _nextIntegerKey = *n + 1;
}

qint64 MemoryBox::add(const Json& value)
{
    const qint64 key = _nextIntegerKey;
    put(QString::number(key), value);
    return key;
}

QStringList MemoryBox::keys() const
{
    QStringList list = _values.keys();
    sortKeys(list);
    return list;
}

void MemoryBox::batch(const std::function<void()>& writes)
{
    if (_batchDepth > 0) {
        writes();
        return;
    }
    const QHash<QString, Json> before = _values; // shared until the first write
    ++_batchDepth;
    try {
        writes();
    } catch (...) {
        --_batchDepth;
        _values = before;
        throw;
    }
    --_batchDepth;
}
