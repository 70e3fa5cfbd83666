#include "base/loadable_module.h"
#include "platform/sqlite_box_module_api.h"

namespace sqlite_box_module {

const Api* api()
{
    static const Api* const table = [] {
        const auto fn = reinterpret_cast<ApiFunction>(
            loadable_module::load(QStringLiteral("libvesk_sqlite_box.so"), VESK_SQLITE_BOX_MODULE, apiSymbol,
                QStringLiteral("[BoxStore] The box module could not be loaded")));
        return fn ? fn() : nullptr;
    }();
    return table;
}

} // namespace sqlite_box_module
