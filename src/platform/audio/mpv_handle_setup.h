#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

struct mpv_handle;

namespace mpv_setup {

using Options = std::initializer_list<std::pair<const char*, const char*>>;

// A handle with every one of `options` set (one refused leaves no handle:
// nothing runs with a setting missing) and `audioOutput` as "ao" when given,
// initialised; null when libmpv could not make it (logged).
mpv_handle* create(Options options, const QString& audioOutput);
// Stops waking `mpv`'s owner and destroys it; null does nothing.
void destroy(mpv_handle* mpv);

} // namespace mpv_setup
