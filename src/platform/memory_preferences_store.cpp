#include "platform/memory_preferences_store.h"

std::optional<QVariant> MemoryPreferencesStore::typed(const QString& key, QMetaType::Type type) const
{
    const auto it = _values.constFind(key);
    if (it == _values.constEnd() || it->typeId() != type)
        return std::nullopt;
    return *it;
}

std::optional<bool> MemoryPreferencesStore::getBool(const QString& key) const
{
    if (const auto v = typed(key, QMetaType::Bool))
        return v->toBool();
    return std::nullopt;
}

std::optional<qint64> MemoryPreferencesStore::getInt(const QString& key) const
{
    if (const auto v = typed(key, QMetaType::LongLong))
        return v->toLongLong();
    return std::nullopt;
}

std::optional<double> MemoryPreferencesStore::getDouble(const QString& key) const
{
    if (const auto v = typed(key, QMetaType::Double))
        return v->toDouble();
    return std::nullopt;
}

std::optional<QString> MemoryPreferencesStore::getString(const QString& key) const
{
    if (const auto v = typed(key, QMetaType::QString))
        return v->toString();
    return std::nullopt;
}

std::optional<QStringList> MemoryPreferencesStore::getStringList(const QString& key) const
{
    if (const auto v = typed(key, QMetaType::QStringList))
        return v->toStringList();
    return std::nullopt;
}

void MemoryPreferencesStore::setBool(const QString& key, bool value)
{
    put(key, QVariant(value));
}

void MemoryPreferencesStore::setInt(const QString& key, qint64 value)
{
    put(key, QVariant::fromValue<qlonglong>(value));
}

void MemoryPreferencesStore::setDouble(const QString& key, double value)
{
    put(key, QVariant(value));
}

void MemoryPreferencesStore::setString(const QString& key, const QString& value)
{
    put(key, QVariant(value));
}

void MemoryPreferencesStore::setStringList(const QString& key, const QStringList& value)
{
    put(key, QVariant(value));
}

bool MemoryPreferencesStore::contains(const QString& key) const
{
    return _values.contains(key);
}

void MemoryPreferencesStore::remove(const QString& key)
{
    if (_values.remove(key))
        changed(key, nullptr);
}

QStringList MemoryPreferencesStore::keys() const
{
    return _values.keys();
}

void MemoryPreferencesStore::put(const QString& key, QVariant value)
{
    auto it = _values.insert(key, std::move(value));
    changed(key, &it.value());
}
