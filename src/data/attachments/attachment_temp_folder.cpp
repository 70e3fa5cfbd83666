#include "data/attachments/attachment_temp_folder.h"

#include "base/debug_print.h"
#include "platform/platform_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

struct PrivateTempRoot {
    QString base;
    std::unique_ptr<QTemporaryDir> dir;
};

PrivateTempRoot& privateTempRoot()
{
    static PrivateTempRoot root;
    return root;
}

} // namespace

QString attachment_temp::privateFolder()
{
    PrivateTempRoot& root = privateTempRoot();
    const QString base = PlatformFolders::temporary();
    if (!root.dir || root.base != base || !root.dir->isValid() || !QDir(root.dir->path()).exists()) {
        root.base = base;
        QDir().mkpath(base);
        root.dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("vesk-attach-XXXXXX")));
        if (!root.dir->isValid()) {
            debugPrint(
                QStringLiteral("[AttachmentTemp] cannot make a private folder: ") + root.dir->errorString());
            root.dir.reset();
            return {};
        }
        // QTemporaryDir makes it for the owner alone; say so explicitly for
        // platforms where that is not the default.
        QFile::setPermissions(
            root.dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return root.dir->path();
}
