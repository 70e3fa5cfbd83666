#include "base/json_object_builder.h"

#include <QByteArrayView>
#include <QHash>
#include <QHashFunctions>

#include <bit>

namespace json {

namespace {

// Up to this many keys a look along them costs less than an index.
constexpr std::size_t kLinearKeys = 12;

// The hash of a key. Qt's seeded hash: keys that a hostile server chose to
// collide under a fixed hash do not collide under a seed of this process.
std::size_t hashOf(std::string_view key)
{
    return qHash(QByteArrayView(key.data(), qsizetype(key.size())), QHashSeed::globalSeed());
}

} // namespace

std::size_t ObjectBuilder::slotOf(std::string_view key) const
{
    const std::size_t mask = _slots.size() - 1;
    std::size_t slot = hashOf(key) & mask;
    while (_slots[slot] != 0 && _entries[_slots[slot] - 1].first != key)
        slot = (slot + 1) & mask;
    return slot;
}

void ObjectBuilder::rebuildIndex(std::size_t count)
{
    _slots.assign(count, 0);
    const std::size_t mask = count - 1;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        std::size_t slot = hashOf(_entries[i].first) & mask;
        while (_slots[slot] != 0)
            slot = (slot + 1) & mask;
        _slots[slot] = std::uint32_t(i + 1);
    }
}

Json& ObjectBuilder::at(std::string&& key)
{
    if (_slots.empty()) {
        for (Entry& entry : _entries) {
            if (entry.first == key)
                return entry.second;
        }
        _entries.emplace_back(std::move(key), Json());
        if (_entries.size() > kLinearKeys)
            rebuildIndex(std::bit_ceil(_entries.size() * 4));
        return _entries.back().second;
    }
    const std::size_t slot = slotOf(key);
    if (_slots[slot] != 0)
        return _entries[_slots[slot] - 1].second;
    _entries.emplace_back(std::move(key), Json());
    _slots[slot] = std::uint32_t(_entries.size());
    // At most half the slots taken keeps the runs short.
    if (_entries.size() * 2 > _slots.size())
        rebuildIndex(_slots.size() * 2);
    return _entries.back().second;
}

Json ObjectBuilder::take()
{
    Json object(Json::value_t::object);
    auto& map = object.get_ref<Json::object_t&>();
    // Made at its size once: the ordered object's elements hold a const key,
    // so growing it would copy every value made so far.
    map.reserve(_entries.size());
    for (Entry& entry : _entries)
        map.emplace_back(std::move(entry.first), std::move(entry.second));
    _entries.clear();
    _slots.clear();
    return object;
}

Json overlaid(const Json& base, const Json& over)
{
    if (!over.is_object() || over.empty())
        return base.is_object() ? base : Json::object();
    ObjectBuilder out;
    if (base.is_object()) {
        for (const auto& [key, value] : base.get_ref<const Json::object_t&>())
            out.at(std::string(key)) = value;
    }
    for (const auto& [key, value] : over.get_ref<const Json::object_t&>())
        out.at(std::string(key)) = value;
    return out.take();
}

} // namespace json
