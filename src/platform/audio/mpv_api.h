#pragma once

#include <mpv/client.h>

// The boundary between the audio players and the libmpv module
// (libvesk_mpv), which alone links libmpv and through it the media stack;
// it is loaded the first time a player is made, so that start-up never maps
// them. Only the functions of libmpv's client interface the players call
// cross it, as a table the module fills.
struct MpvApi {
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminateDestroy;
    decltype(&::mpv_set_option_string) setOptionString;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback;
    decltype(&::mpv_command_async) commandAsync;
    decltype(&::mpv_set_property_async) setPropertyAsync;
    decltype(&::mpv_get_property) getProperty;
    decltype(&::mpv_observe_property) observeProperty;
    decltype(&::mpv_wait_event) waitEvent;
    decltype(&::mpv_error_string) errorString;
};

// The module's one exported function: its table, valid while it is loaded.
using MpvApiFunction = const MpvApi* (*)();
inline constexpr const char* mpvApiSymbol = "vesk_mpv_api";

namespace mpv_setup {
// The table, loading the module on the first call (and keeping it loaded);
// null when it cannot be loaded (logged once).
const MpvApi* api();
} // namespace mpv_setup
