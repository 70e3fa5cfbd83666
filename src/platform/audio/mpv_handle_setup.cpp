#include "platform/audio/mpv_handle_setup.h"

#include "base/debug_print.h"

#include <mpv/client.h>

namespace mpv_setup {

mpv_handle* create(Options options, const QString& audioOutput)
{
    mpv_handle* mpv = mpv_create();
    if (!mpv) {
        debugPrint(QStringLiteral("[Audio] mpv could not be created"));
        return nullptr;
    }
    for (const auto& [name, value] : options) {
        if (mpv_set_option_string(mpv, name, value) < 0) {
            debugPrint(QStringLiteral("[Audio] mpv refused the option ") + QLatin1String(name));
            mpv_terminate_destroy(mpv);
            return nullptr;
        }
    }
    if (!audioOutput.isEmpty())
        mpv_set_option_string(mpv, "ao", audioOutput.toUtf8().constData());
    if (mpv_initialize(mpv) < 0) {
        debugPrint(QStringLiteral("[Audio] mpv could not be initialised"));
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    return mpv;
}

void destroy(mpv_handle* mpv)
{
    if (!mpv)
        return;
    mpv_set_wakeup_callback(mpv, nullptr, nullptr);
    mpv_terminate_destroy(mpv);
}

} // namespace mpv_setup
