#include "base/loadable_module.h"
#include "data/voice/web_socket_module_api.h"

namespace web_socket_module {

const Api* api()
{
    static const Api* const table = [] {
        const auto fn = reinterpret_cast<ApiFunction>(
            loadable_module::load(QStringLiteral("libvesk_web_socket.so"), VESK_WEB_SOCKET_MODULE, apiSymbol,
                QStringLiteral("[Voice] The WebSocket module could not be loaded")));
        return fn ? fn() : nullptr;
    }();
    return table;
}

SocketPtr create()
{
    const Api* table = api();
    return SocketPtr(table ? table->create() : nullptr);
}

} // namespace web_socket_module
