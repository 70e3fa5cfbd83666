#include "base/loadable_module.h"
#include "data/chat/stream_json_module_api.h"

namespace stream_json_module {

const Api* api()
{
    static const Api* const table = [] {
        const auto fn = reinterpret_cast<ApiFunction>(
            loadable_module::load(QStringLiteral("libvesk_stream_json.so"), VESK_STREAM_JSON_MODULE,
                apiSymbol, QStringLiteral("[ChatService] The stream JSON module could not be loaded")));
        return fn ? fn() : nullptr;
    }();
    return table;
}

} // namespace stream_json_module
