#include "platform/box_store.h"

#include "base/debug_print.h"
#include "platform/memory_box.h"
#include "platform/platform_folders.h"
#include "platform/sqlite_box_module_api.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kBoxStoreTag = QStringLiteral("[BoxStore] ");

// Moves a damaged box file and its SQLite companions out of the way; true
// when nothing of it is left under the original name.
bool setAside(const QString& filePath, QString* renamedTo)
{
    const QString suffix = QStringLiteral(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    bool ok = true;
    for (const QString& companion : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        const QString from = filePath + companion;
        if (!QFile::exists(from))
            continue;
        const QString to = filePath + suffix + companion;
        if (!QFile::rename(from, to) && !QFile::remove(from))
            ok = false;
        if (companion.isEmpty())
            *renamedTo = to;
    }
    return ok;
}
} // namespace

BoxStore::~BoxStore() = default;

BoxStore& BoxStore::instance()
{
    static BoxStore store;
    return store;
}

QString BoxStore::extension()
{
    return QStringLiteral(".sqlite");
}

QString BoxStore::fileNameFor(const QString& boxName)
{
    return boxName + extension();
}

bool BoxStore::isValidName(const QString& boxName)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,127}$"));
    return pattern.match(boxName).hasMatch();
}

void BoxStore::init(const QString& folder)
{
    if (folder.isEmpty())
        throw BoxStoreError("no folder given for the box store");
    const QString clean = QDir::cleanPath(folder);
    if (!PlatformFolders::makePrivateFolder(clean))
        throw BoxStoreError(QString(QStringLiteral("cannot create the box folder ") + clean).toStdString());
    _folder = clean;
}

std::shared_ptr<Box> BoxStore::openBox(const QString& name)
{
    if (auto open = _boxes.value(name))
        return open;
    if (!isValidName(name))
        throw BoxStoreError(
            QString(QStringLiteral("invalid box name \"") + name + QLatin1Char('"')).toStdString());
    if (!isInitialized())
        throw BoxStoreError(QString(
            QStringLiteral("the box store is not initialised; cannot open \"") + name + QLatin1Char('"'))
                                .toStdString());
    auto opened = openFromDisk(name);
    _boxes.insert(name, opened);
    return opened;
}

std::shared_ptr<Box> BoxStore::openFromDisk(const QString& name)
{
    const QString filePath = QDir(_folder).filePath(fileNameFor(name));
    const sqlite_box_module::Api* sqlite = sqlite_box_module::api();
    if (!sqlite) {
        // The file is left as it is for a later run that has the module.
        debugPrint(kBoxStoreTag + QStringLiteral("Box \"") + name
            + QStringLiteral("\" kept in memory for this session: boxes on disk are not available"));
        return std::make_shared<MemoryBox>(name);
    }
    const auto open = [&] {
        // The file and its companions are the user's alone; SQLite gives the
        // companions the database file's mode, so a new file starts as 0600.
        if (!QFileInfo::exists(filePath)) {
            QFile created(filePath);
            if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                created.close();
        }
        for (const QString& companion : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
            PlatformFolders::makePrivateFile(filePath + companion);
        return std::shared_ptr<Box>(
            sqlite->open(name, filePath, [](const QString& line) { debugPrint(line); }));
    };
    try {
        return open();
    } catch (const BoxError& e) {
        QString renamedTo;
        const bool cleared = setAside(filePath, &renamedTo);
        debugPrint(kBoxStoreTag + QStringLiteral("Box \"") + name + QStringLiteral("\" unusable (")
            + QString::fromStdString(e.what()) + QStringLiteral("); ")
            + (renamedTo.isEmpty() ? QStringLiteral("starting a fresh box")
                                   : QStringLiteral("set aside as ") + renamedTo
                        + QStringLiteral(", starting a fresh box")));
        if (cleared) {
            try {
                return open();
            } catch (const BoxError& again) {
                debugPrint(kBoxStoreTag + QStringLiteral("Fresh box \"") + name
                    + QStringLiteral("\" failed too (") + QString::fromStdString(again.what())
                    + QStringLiteral("); keeping it in memory for this session"));
                return std::make_shared<MemoryBox>(name);
            }
        }
        debugPrint(kBoxStoreTag + QStringLiteral("Could not set aside ") + filePath
            + QStringLiteral("; keeping box \"") + name + QStringLiteral("\" in memory for this session"));
        return std::make_shared<MemoryBox>(name);
    }
}

std::shared_ptr<Box> BoxStore::openMemoryBox(const QString& name)
{
    if (auto open = _boxes.value(name))
        return open;
    auto memory = std::make_shared<MemoryBox>(name);
    _boxes.insert(name, memory);
    return memory;
}

void BoxStore::reset()
{
    _boxes.clear();
    _folder.clear();
}
