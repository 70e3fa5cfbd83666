#include "platform/audio/mpv_handle_setup.h"

#include "base/debug_print.h"
#include "base/loadable_module.h"
#include "platform/audio/mpv_api.h"

#include <QStringList>

namespace {

const MpvApi* loadMpvModule()
{
    const auto fn = reinterpret_cast<MpvApiFunction>(loadable_module::load(QStringLiteral("libvesk_mpv.so"),
        VESK_MPV_MODULE, mpvApiSymbol, QStringLiteral("[Audio] The libmpv module could not be loaded")));
    return fn ? fn() : nullptr;
}

} // namespace

namespace mpv_setup {

const MpvApi* api()
{
    static const MpvApi* const table = loadMpvModule();
    return table;
}

mpv_handle* create(Options options, const QString& audioOutput)
{
    const MpvApi* functions = api();
    if (!functions)
        return nullptr;
    mpv_handle* mpv = functions->create();
    if (!mpv) {
        debugPrint(QStringLiteral("[Audio] mpv could not be created"));
        return nullptr;
    }
    for (const auto& [name, value] : options) {
        if (functions->setOptionString(mpv, name, value) < 0) {
            debugPrint(QStringLiteral("[Audio] mpv refused the option ") + QLatin1String(name));
            functions->terminateDestroy(mpv);
            return nullptr;
        }
    }
    if (!audioOutput.isEmpty())
        functions->setOptionString(mpv, "ao", audioOutput.toUtf8().constData());
    if (functions->initialize(mpv) < 0) {
        debugPrint(QStringLiteral("[Audio] mpv could not be initialised"));
        functions->terminateDestroy(mpv);
        return nullptr;
    }
    return mpv;
}

void destroy(mpv_handle* mpv)
{
    if (!mpv)
        return;
    api()->setWakeupCallback(mpv, nullptr, nullptr);
    api()->terminateDestroy(mpv);
}

} // namespace mpv_setup
