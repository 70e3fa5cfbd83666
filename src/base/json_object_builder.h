#pragma once

#include "base/json.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace json {

// An object built a key at a time in the time of its text. The ordered
// object looks up every earlier key when one is added, so filling it key by
// key takes time growing with the square of its size; this keeps the keys
// aside, with an index once there are more than a few, and makes the object
// once at the end.
//
// A repeated key keeps its first place and takes the value given last, as
// the library's own reader does.
class ObjectBuilder {
public:
    // The value under `key`: a new null value at the end, or the one the key
    // already has. The reference holds until the next call.
    Json& at(std::string&& key);
    // The object of the keys given so far, in the order they first came; the
    // builder is empty again afterwards (and keeps its room for the next).
    Json take();
    std::size_t size() const { return _entries.size(); }

private:
    using Entry = std::pair<std::string, Json>;

    std::size_t slotOf(std::string_view key) const;
    void rebuildIndex(std::size_t count);

    std::vector<Entry> _entries;
    // Open addressing over _entries: each slot is an entry's place plus one,
    // zero for none. Empty while the object has few keys.
    std::vector<std::uint32_t> _slots;
};

// `base` with `over` laid on it key by key: base's keys in their order, each
// with over's value where over has the key, then over's other keys in their
// order (what assigning each of over's keys to a copy of base gives, in time
// linear in both). A `base` that is no object counts as the empty object; an
// `over` that is no object changes nothing.
Json overlaid(const Json& base, const Json& over);

} // namespace json
