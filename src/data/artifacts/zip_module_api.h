#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The boundary to the zip module (libvesk_zip), which alone links QuaZip and
// through it Qt's compatibility library and bzip2; it is loaded the first
// time an archive is opened (a workbook read, an office file recognised), so
// that start-up never maps them. Only plain classes cross it.
namespace zip_module {

// An archive opened from bytes in memory.
class Archive {
public:
    virtual ~Archive() = default;

    // The entries' names, as stored: about 3 times the bytes of the
    // archive's directory, which the archive holds.
    virtual QStringList entryNames() const = 0;

    enum class ReadError { missing, corrupt, tooLarge };
    struct Entry {
        QByteArray bytes;
        std::optional<ReadError> error;
    };
    // The entry `name` (case-sensitive), decompressed; `tooLarge` as soon as
    // it holds more than `maxBytes`, so an entry that inflates a
    // thousandfold never holds more than that bound.
    virtual Entry read(const QString& name, qint64 maxBytes) = 0;
};

struct Api {
    // The archive in `bytes`; null when they are not a readable zip archive.
    std::unique_ptr<Archive> (*open)(const QByteArray& bytes);
};

using ApiFunction = const Api* (*)();
inline constexpr const char* apiSymbol = "vesk_zip_api";

// The table, loading the module on the first call (and keeping it loaded);
// null when it cannot be loaded (logged once).
const Api* api();

// api()->open(bytes), or null when the module is missing.
std::unique_ptr<Archive> open(const QByteArray& bytes);

} // namespace zip_module
