#include "base/loadable_module.h"
#include "platform/audio/media_module_api.h"

namespace {

const media_module::Api* loadMediaModule()
{
    const auto fn = reinterpret_cast<media_module::ApiFunction>(
        loadable_module::load(QStringLiteral("libvesk_media.so"), VESK_MEDIA_MODULE, media_module::apiSymbol,
            QStringLiteral("[Audio] The multimedia module could not be loaded")));
    return fn ? fn() : nullptr;
}

} // namespace

namespace media_module {

const Api* api()
{
    static const Api* const table = loadMediaModule();
    return table;
}

} // namespace media_module
