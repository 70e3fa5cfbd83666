#include "platform/device_info.h"

#include "base/debug_print.h"
#include "platform/platform_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QSaveFile>
#include <QSysInfo>
#include <QUuid>

namespace {
// The application's namespace for the keyed hash; not a secret.
const QByteArray kAppNamespace = QByteArrayLiteral("vesk-desktop-device-id-v1");

std::optional<QString>& cachedId()
{
    static std::optional<QString> id;
    return id;
}

std::optional<QByteArray>& machineIdOverride()
{
    static std::optional<QByteArray> id;
    return id;
}

QString formatted(const QByteArray& digest)
{
    // The first 16 bytes as a UUID (version 4 and variant bits set), the
    // shape other device identifiers have.
    QByteArray bytes = digest.left(16);
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

QString storedRandomId()
{
    const QString folder = PlatformFolders::localAppData() + QStringLiteral("/vesk");
    const QString path = folder + QStringLiteral("/device_id");
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QUuid id = QUuid::fromString(QString::fromLatin1(existing.readAll().trimmed()));
        if (!id.isNull())
            return id.toString(QUuid::WithoutBraces);
    }
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
    PlatformFolders::makePrivateFolder(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fresh.toLatin1()) < 0 || !file.commit())
        debugPrint(QStringLiteral("[DeviceInfo] Could not keep the device id in ") + path
            + QStringLiteral("; it lasts for this run only"));
    else
        PlatformFolders::makePrivateFile(path);
    return fresh;
}
} // namespace

QString DeviceInfo::deviceId()
{
    auto& cached = cachedId();
    if (cached)
        return *cached;
    const QByteArray machineId = machineIdOverride() ? *machineIdOverride() : QSysInfo::machineUniqueId();
    if (!machineId.isEmpty())
        cached = formatted(
            QMessageAuthenticationCode::hash(machineId, kAppNamespace, QCryptographicHash::Sha256));
    else
        cached = storedRandomId();
    return *cached;
}

QString DeviceInfo::osVersion()
{
    QString text = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    if (!QSysInfo::kernelVersion().isEmpty())
        text += QStringLiteral("; ") + kernel;
    return text;
}

QString DeviceInfo::localeName()
{
    return QLocale::system().name();
}

QString DeviceInfo::productName()
{
    const QString name = QSysInfo::prettyProductName();
    return name.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0 ? QString() : name;
}

void DeviceInfo::resetForTesting(std::optional<QByteArray> machineId)
{
    cachedId().reset();
    machineIdOverride() = std::move(machineId);
}
