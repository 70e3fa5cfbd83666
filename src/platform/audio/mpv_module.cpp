// The libmpv module: the only code that links libmpv. Loaded by
// mpv_setup::api() the first time a player is made.

#include "platform/audio/mpv_api.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const MpvApi* vesk_mpv_api()
{
    static const MpvApi api {
        &::mpv_create,
        &::mpv_initialize,
        &::mpv_terminate_destroy,
        &::mpv_set_option_string,
        &::mpv_set_wakeup_callback,
        &::mpv_command_async,
        &::mpv_set_property_async,
        &::mpv_get_property,
        &::mpv_observe_property,
        &::mpv_wait_event,
        &::mpv_error_string,
    };
    return &api;
}
