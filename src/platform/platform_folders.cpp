#include "platform/platform_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {
struct Overrides {
    QString documents;
    QString temporary;
    QString localAppData;
};

std::optional<Overrides>& overrides()
{
    static std::optional<Overrides> value;
    return value;
}
} // namespace

QString PlatformFolders::documents()
{
    if (overrides())
        return overrides()->documents;
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    return QDir::cleanPath(path);
}

QString PlatformFolders::temporary()
{
    if (overrides())
        return overrides()->temporary;
    return QDir::cleanPath(QDir::tempPath());
}

QString PlatformFolders::localAppData()
{
    if (overrides())
        return overrides()->localAppData;
    const QString fromEnvironment = qEnvironmentVariable("LOCALAPPDATA");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

bool PlatformFolders::makePrivateFolder(const QString& path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool PlatformFolders::makePrivateFile(const QString& path)
{
    return QFileInfo(path).isFile() && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void PlatformFolders::overrideForTesting(
    const QString& documents, const QString& temporary, const QString& localAppData)
{
    if (documents.isEmpty() && temporary.isEmpty() && localAppData.isEmpty()) {
        overrides().reset();
        return;
    }
    overrides() = Overrides { documents, temporary, localAppData };
}
