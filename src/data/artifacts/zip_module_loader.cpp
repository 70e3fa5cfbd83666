#include "base/loadable_module.h"
#include "data/artifacts/zip_module_api.h"

namespace zip_module {

const Api* api()
{
    static const Api* const table = [] {
        const auto fn = reinterpret_cast<ApiFunction>(loadable_module::load(QStringLiteral("libvesk_zip.so"),
            VESK_ZIP_MODULE, apiSymbol, QStringLiteral("[Artifacts] The zip module could not be loaded")));
        return fn ? fn() : nullptr;
    }();
    return table;
}

std::unique_ptr<Archive> open(const QByteArray& bytes)
{
    const Api* table = api();
    return table ? table->open(bytes) : nullptr;
}

} // namespace zip_module
