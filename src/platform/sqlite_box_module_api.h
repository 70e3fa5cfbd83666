#pragma once

#include "platform/box.h"

#include <QString>

#include <memory>

// The boundary to the SQLite box module (libvesk_sqlite_box), which alone
// links Qt SQL: the boxes kept on disk. It is loaded when the first box is
// opened from the store's folder, so start-up never maps it before then.
namespace sqlite_box_module {

// Where the module's few log lines go (the application's log).
using Log = void (*)(const QString& line);

struct Api {
    // Opens or creates the box file and checks it; throws BoxError when the
    // file is not a usable box (not a database, damaged, locked, wrong table).
    std::unique_ptr<Box> (*open)(const QString& name, const QString& filePath, Log log);
};

using ApiFunction = const Api* (*)();
inline constexpr const char* apiSymbol = "vesk_sqlite_box_api";

// The table, loading the module on the first call (and keeping it loaded);
// null when it cannot be loaded (logged once).
const Api* api();

} // namespace sqlite_box_module
