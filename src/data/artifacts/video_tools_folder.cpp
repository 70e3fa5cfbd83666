#include "data/artifacts/video_tools_folder.h"

#include "base/json.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

VideoToolsFolder& VideoToolsFolder::shared()
{
    static VideoToolsFolder folder;
    return folder;
}

QString VideoToolsFolder::executableName(const QString& tool)
{
#ifdef Q_OS_WIN
    return tool + QStringLiteral(".exe");
#else
    return tool;
#endif
}

QString VideoToolsFolder::root() const
{
    if (!_rootOverride.isEmpty())
        return _rootOverride;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("video-tools"));
}

std::optional<QString> VideoToolsFolder::installedToolsDir() const
{
    const QDir rootDir(root());
    if (!rootDir.exists())
        return std::nullopt;
    std::optional<QString> chosen;
    QDateTime newest;
    const QFileInfoList entries = rootDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QStringLiteral(".tmp-")))
            continue;
        const QDir build(entry.absoluteFilePath());
        if (!QFileInfo::exists(build.filePath(executableName(QStringLiteral("ffmpeg"))))
            || !QFileInfo::exists(build.filePath(executableName(QStringLiteral("ffprobe")))))
            continue;
        const QDateTime modified = entry.lastModified();
        if (!chosen || modified > newest) {
            chosen = entry.absoluteFilePath();
            newest = modified;
        }
    }
    return chosen;
}

bool VideoToolsFolder::verifyInstalledBuild(const QString& buildDir)
{
    const QDir dir(buildDir);
    QFile record(dir.filePath(QString::fromLatin1(hashesFileName)));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const std::optional<Json> hashes = json::parse(record.readAll());
    if (!hashes || !hashes->is_object())
        return false;
    for (const QString& tool : { QStringLiteral("ffmpeg"), QStringLiteral("ffprobe") }) {
        const QString name = executableName(tool);
        const std::optional<QString> expected = json::lenientString(*hashes, json::toStd(name).c_str());
        if (!expected || expected->isEmpty())
            return false;
        if (fileSha256(dir.filePath(name)) != expected->toLower())
            return false;
    }
    return true;
}
