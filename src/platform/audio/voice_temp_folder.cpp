#include "platform/audio/voice_temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

VoiceTempFolder::VoiceTempFolder()
    : _dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vesk-voice-XXXXXX")))
{
    // QTemporaryDir creates the folder for its owner only (0700).
    if (_dir->isValid())
        QFile::setPermissions(_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

VoiceTempFolder::~VoiceTempFolder() = default;

bool VoiceTempFolder::isValid() const
{
    return _dir->isValid();
}

QString VoiceTempFolder::path() const
{
    return _dir->path();
}

QString VoiceTempFolder::filePath(const QString& fileName) const
{
    if (!isValid() || fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
        || fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String(".")
        || fileName == QLatin1String(".."))
        return {};
    return QDir(_dir->path()).filePath(fileName);
}

std::optional<QString> VoiceTempFolder::write(const QString& fileName, const QByteArray& bytes) const
{
    const QString target = filePath(fileName);
    if (target.isEmpty())
        return std::nullopt;
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.close();
        file.remove();
        return std::nullopt;
    }
    return target;
}

bool VoiceTempFolder::remove(const QString& path) const
{
    if (path.isEmpty() || !isValid())
        return false;
    const QFileInfo info(path);
    if (info.absoluteDir().absolutePath() != QDir(_dir->path()).absolutePath())
        return false;
    return !info.exists() || QFile::remove(info.absoluteFilePath());
}
