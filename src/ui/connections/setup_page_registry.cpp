#include "ui/connections/setup_page_registry.h"

SetupPageRegistry& SetupPageRegistry::instance()
{
    static SetupPageRegistry registry;
    return registry;
}

void SetupPageRegistry::registerPage(SetupPageEntry entry)
{
    if (entry.key.isEmpty() || !entry.make)
        return;
    const QString key = entry.key;
    _entries.insert_or_assign(key, std::move(entry));
}

void SetupPageRegistry::unregisterPage(const QString& key)
{
    _entries.erase(key);
}

const SetupPageEntry* SetupPageRegistry::lookup(const QString& key) const
{
    const auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

const SetupPageEntry* SetupPageRegistry::lookupByRoute(const QString& routeName) const
{
    if (routeName.isEmpty())
        return nullptr;
    for (const auto& [key, entry] : _entries)
        if (entry.routeName == routeName)
            return &entry;
    return nullptr;
}

QStringList SetupPageRegistry::keys() const
{
    QStringList out;
    out.reserve(int(_entries.size()));
    for (const auto& [key, entry] : _entries)
        out.append(key);
    return out;
}
